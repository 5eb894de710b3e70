/*
 * Builds the folder chooser from the recent folders, keeping only those that HoldsBid accepts,
 * each labelled with its CMN_DESC read from BID.MEM. Each list item stores its folder as raw
 * bytes, so the path returns to OpenFolder unchanged. Enter or a double-click on the list, the
 * "열기" button and the folder picker all end in OpenFolder. It sets chosen_ and accepts only when
 * HoldsBid passes; otherwise the chooser stays open. The picker is a stored function that
 * SetFolderPicker can replace.
 */
#include "gui/open/Fm_BidOpen.h"

#include "base/message.h"
#include "base/text_trim.h"
#include "data/file_routines.h"
#include "data/mem_file.h"
#include "gui/dialog_frame.h"
#include "gui/qt_text.h"
#include "open/bid_folder.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace zel {

namespace {

constexpr int kFolderRole = Qt::UserRole;

QString PathText(const std::string& path) {
    // The path is decoded from local file-name bytes for display and for the picker's start only;
    // the item keeps the original bytes.
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The work name of the bid in folder, "" when its BID.MEM cannot tell.
QString WorkName(const std::string& folder) {
    // An empty result means no BID.MEM was found, and the work name stays empty.
    const std::string mem = ResolvePathNoCase(folder + "/BID.MEM");
    if (mem.empty()) return QString();
    // Any std::exception from reading or decoding gives an empty name, so the folder is still
    // listed, by its path alone.
    try {
        return FromCp949(Trim(ReadMemVar(mem, "CMN_DESC"), TrimRule::Controls));
    } catch (const std::exception&) {
        return QString();
    }
}

} // namespace

TFm_BidOpen::TFm_BidOpen(const std::vector<std::string>& recentBids, QWidget* parent) : QDialog(parent) {
    SetUpDialog(this, QStringLiteral("입찰 폴더 열기"));
    C_Lbl_Recent = new QLabel(QStringLiteral("최근에 연 입찰(&R):"), this);
    C_Lbl_Recent->setObjectName(QStringLiteral("C_Lbl_Recent"));
    C_Lst_Recent = new QListWidget(this);
    C_Lst_Recent->setObjectName(QStringLiteral("C_Lst_Recent"));
    C_Lst_Recent->setMinimumSize(520, 220);
    C_Lbl_Recent->setBuddy(C_Lst_Recent);
    for (const std::string& folder : recentBids) {
        // Folders that no longer hold a bid are skipped; the rest keep their given order, newest
        // first.
        if (!HoldsBid(folder)) continue;
        const QString name = WorkName(folder);
        const QString path = PathText(folder);
        auto* item =
            new QListWidgetItem(name.isEmpty() ? path : name + QStringLiteral("  —  ") + path, C_Lst_Recent);
        item->setData(kFolderRole, QByteArray::fromStdString(folder));
        item->setToolTip(path);
    }
    // With no listed bids the list is hidden, Open is disabled, the label asks for a folder, and
    // the focus goes to "다른 폴더…".
    const bool any = C_Lst_Recent->count() > 0;
    if (any)
        C_Lst_Recent->setCurrentRow(0);
    else
        C_Lbl_Recent->setText(QStringLiteral("최근에 연 입찰이 없습니다. 입찰 폴더를 고르십시오."));
    C_Lst_Recent->setVisible(any);

    C_Btn_Open = new QPushButton(QStringLiteral("열기(&O)"), this);
    C_Btn_Open->setObjectName(QStringLiteral("C_Btn_Open"));
    C_Btn_Open->setEnabled(any);
    C_Btn_Other = new QPushButton(QStringLiteral("다른 폴더(&F)…"), this);
    C_Btn_Other->setObjectName(QStringLiteral("C_Btn_Other"));
    C_Btn_Cancel = new QPushButton(QStringLiteral("취소"), this);
    C_Btn_Cancel->setObjectName(QStringLiteral("C_Btn_Cancel"));
    // No button becomes the default button on focus, so Enter in the list is left to its
    // itemActivated.
    for (QPushButton* b : {C_Btn_Open, C_Btn_Other, C_Btn_Cancel})
        b->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(C_Btn_Other);
    buttons->addStretch();
    buttons->addWidget(C_Btn_Open);
    buttons->addWidget(C_Btn_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(C_Lbl_Recent);
    layout->addWidget(C_Lst_Recent, 1);
    layout->addWidget(NewBevelLine(this));
    layout->addLayout(buttons);

    connect(C_Lst_Recent, &QListWidget::itemActivated, this,
            &TFm_BidOpen::OpenSelected); // Enter, double click
    connect(C_Btn_Open, &QPushButton::clicked, this, &TFm_BidOpen::OpenSelected);
    connect(C_Btn_Other, &QPushButton::clicked, this, &TFm_BidOpen::PickFolder);
    connect(C_Btn_Cancel, &QPushButton::clicked, this, &TFm_BidOpen::reject);
    (any ? static_cast<QWidget*>(C_Lst_Recent) : C_Btn_Other)->setFocus();

    // This default picker is the standard folder dialog; SetFolderPicker replaces it.
    picker_ = [](QWidget* owner, const QString& start) {
        return QFileDialog::getExistingDirectory(owner, QStringLiteral("입찰 폴더 선택"), start);
    };
}

void TFm_BidOpen::SetFolderPicker(std::function<QString(QWidget*, const QString&)> picker) {
    picker_ = std::move(picker);
}

void TFm_BidOpen::OpenSelected() {
    const QListWidgetItem* item = C_Lst_Recent->currentItem();
    // With no current item nothing happens.
    if (item) OpenFolder(item->data(kFolderRole).toByteArray().toStdString());
}

void TFm_BidOpen::PickFolder() {
    // Start beside the bid opened last: bids of one company tend to sit side by side.
    QString start = QDir::homePath();
    // The start is the parent of the newest listed folder. For example, "/home/u/bids/A" plus
    // "/.." becomes "/home/u/bids" after cleanPath. It is the home folder when the list is empty.
    if (C_Lst_Recent->count() > 0)
        start = PathText(C_Lst_Recent->item(0)->data(kFolderRole).toByteArray().toStdString()) +
                QStringLiteral("/..");
    const QString folder = picker_(this, QDir::cleanPath(start));
    // An empty answer is a cancel. The chosen folder is encoded back into local file-name bytes,
    // the form the list items store.
    if (!folder.isEmpty()) OpenFolder(QFile::encodeName(folder).toStdString());
}

void TFm_BidOpen::OpenFolder(const std::string& folder) {
    if (!HoldsBid(folder)) {
        // The refusal only shows a message: chosen_ keeps its value and the dialog stays open.
        ShowMessage(MsgKind::Confirm,
                    "\"" + PathText(folder).toStdString() +
                        "\" 폴더에 데이타화일(BID.DBF)이 없습니다. 입찰 폴더를 고르십시오.");
        return;
    }
    // chosen_ is set before accept, so ChosenFolder holds the folder once exec returns.
    chosen_ = folder;
    accept();
}

} // namespace zel
