// zelbid: the window program.
//
//     zelbid [FOLDER | FOLDER/BID.DBF]
//
// opens the bid in FOLDER. Without one it opens the folder it was started from when that holds a
// BID.DBF (a program copied into a bid folder opens that bid), else the current folder when it
// holds one, else it asks with the folder chooser (open/bid_folder.h). Every bid opened is
// remembered for the chooser (open/recent_bids.h). --help and --version need no display.
//
// ZELBID_SCREENSHOT=<file.png> (a test and demonstration aid, not a setting): once the bill is
// shown, the main window is saved as a picture into that file and the program ends.
#include "app/Fm_BidMain.h"
#include "app/wire_commands.h"
#include "base/command_line.h"
#include "base/message.h"
#include "data/executable_dir.h"
#include "gui/gui_setup.h"
#include "gui/open/Fm_BidOpen.h"
#include "open/bid_folder.h"
#include "open/recent_bids.h"

#include "zelbid_version.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kUsageStatus = 2;
constexpr const char* kUsage = "사용법: zelbid [폴더 | 폴더/BID.DBF]\n"
                               "       zelbid --help | --version\n";

std::string HelpText() {
    std::string text = kUsage;
    text += "\n"
            "입찰 폴더(BID.DBF와 BID.MEM이 있는 폴더)를 엽니다. 폴더를 주지 않으면 프로그램이 있는\n"
            "폴더에, 그다음 현재 폴더에 BID.DBF가 있을 때 그 입찰을 열고, 둘 다 아니면 입찰 폴더를\n"
            "고르는 창(최근에 연 입찰 10개)을 엽니다. 실행 중에는 파일 > 다른 입찰 열기…(Ctrl+O).\n";
    const std::string help = zel::FindHelpFile(zel::ExecutableDirectory());
    text += "\n도움말: " + (help.empty() ? std::string("(찾을 수 없습니다)") : help) + "\n";
    return text;
}

// --help, -h and --version are answered before Qt starts, so they work without a display; the
// options stop at "--".
std::optional<int> AnswerWithoutWindow(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--")
            break;
        const char* text = nullptr;
        std::string help;
        if (a == "--help" || a == "-h")
            text = (help = HelpText()).c_str();
        else if (a == "--version")
            text = "zelbid " ZELBID_VERSION "\n";
        else
            continue;
        std::fputs(text, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    return std::nullopt;
}

std::string CurrentFolder() {
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::string() : cwd.string();
}

// The bid folder to open: from the argument, the program's folder, the current folder or the
// chooser. nullopt when there is none to open (refused with a message, or the chooser cancelled).
std::optional<std::string> BidFolderToOpen(const zel::ParsedArgs& args, const char* argv0) {
    const std::string cwd = CurrentFolder();
    zel::BidFolderChoice choice;
    if (!args.operands.empty()) {
        choice = zel::BidFolderOfArgument(args.operands[0], cwd);
    } else {
        const char* path = std::getenv("PATH");
        std::string programFolder = zel::ProgramFolder(argv0, path ? path : "", cwd);
        if (programFolder.empty())
            programFolder = zel::ExecutableDirectory();
        choice = zel::StartFolder(programFolder, cwd);
    }
    switch (choice.kind) {
    case zel::BidFolderChoice::Kind::Folder:
        return choice.folder;
    case zel::BidFolderChoice::Kind::Refused:
        zel::ShowMessage(zel::MsgKind::Confirm, choice.problem);
        return std::nullopt;
    case zel::BidFolderChoice::Kind::Ask:
        break;
    }
    zel::TFm_BidOpen chooser(zel::ReadRecentBids(zel::RecentBidsFile()));
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return chooser.ChosenFolder();
}

} // namespace

int main(int argc, char** argv) {
    if (const std::optional<int> answered = AnswerWithoutWindow(argc, argv))
        return *answered;
    const std::string argv0 = argc > 0 ? argv[0] : "";

    QApplication app(argc, argv); // takes Qt's own options (-platform, -style …) out of argv
    zel::ParsedArgs args;
    try {
        args = zel::ParseArgs(std::vector<std::string>(argv + 1, argv + argc), {});
        zel::ExpectOperands(args, 0, 1, "폴더");
    } catch (const zel::UsageError& e) {
        std::fprintf(stderr, "zelbid: %s\n%s", e.what(), kUsage);
        return kUsageStatus;
    }
    zel::SetUpApplication(app);
    QApplication::setApplicationVersion(QStringLiteral(ZELBID_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.zelbid.Zelbid"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1/zelbid.png").arg(size));
    QApplication::setWindowIcon(icon);
    zel::WarnWhenNoHangulFont();

    const std::optional<std::string> folder = BidFolderToOpen(args, argv0.c_str());
    if (!folder)
        return args.operands.empty() ? 0 : 1;

    zel::TFm_BidMain window(*folder);
    if (window.StartFailed())
        return 1;
    zel::WireCommands(window);
    // Every bid shown is remembered for the folder chooser; a list that cannot be written costs
    // nothing of the bid, so it is only noted.
    QObject::connect(&window, &zel::TFm_BidMain::Shown, &window, [&window] {
        const std::string why = zel::RememberBid(zel::RecentBidsFile(), window.Session().dataDir);
        if (!why.empty())
            std::fprintf(stderr, "zelbid: 최근에 연 입찰 목록을 저장하지 못했습니다: %s\n", why.c_str());
    });

    const QString screenshot = qEnvironmentVariable("ZELBID_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        QObject::connect(&window, &zel::TFm_BidMain::Shown, &window, [&window, screenshot] {
            // Give the window a moment to be laid out and painted at its final size.
            QTimer::singleShot(1000, &window, [&window, screenshot] {
                const bool saved = window.grab().save(screenshot, "PNG");
                std::fprintf(stderr, saved ? "screenshot: %s\n" : "screenshot not written: %s\n",
                             screenshot.toLocal8Bit().constData());
                window.Session().closeConfirmation = false;
                window.close();
            });
        });
    }
    // Maximized; where no window manager maximizes windows, it covers the screen all the same.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window.setGeometry(screen->availableGeometry());
    window.showMaximized();
    const int rc = app.exec();
    return window.StartFailed() ? 1 : rc;
}
