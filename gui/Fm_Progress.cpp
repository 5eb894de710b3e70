#include "gui/Fm_Progress.h"

#include "gui/FlatGauge.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace zel {

namespace {

const QColor kPanelColor(149, 198, 166);
const QColor kFrameColor(160, 150, 131);
const QColor kBarColor(51, 102, 153);

constexpr int kWidth = 402;
constexpr int kHeight = 54;
constexpr int kHeadHeight = 25;
constexpr int kGaugeHeight = 27;

} // namespace

TFm_Progress::TFm_Progress(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Fm_Progress"));
    setWindowTitle(QStringLiteral("진행"));
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(kWidth, kHeight);
    QFont font(QStringLiteral("굴림체"));
    font.setPixelSize(12);
    setFont(font);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    // The headline and the bar fill the window inside a one-pixel margin.
    C_Pnl_Head = new QLabel(this);
    C_Pnl_Head->setObjectName(QStringLiteral("C_Pnl_Head"));
    C_Pnl_Head->setGeometry(1, 1, kWidth - 2, kHeadHeight);
    C_Pnl_Head->setAlignment(Qt::AlignCenter);
    C_Pnl_Head->setTextFormat(Qt::PlainText);
    C_Pnl_Head->setStyleSheet(QStringLiteral("QLabel { background-color: %1; border: 1px solid %2; color: black; }")
                                  .arg(kPanelColor.name(), kFrameColor.name()));

    C_Gag_Progress = new TFlatGauge(this);
    C_Gag_Progress->setObjectName(QStringLiteral("C_Gag_Progress"));
    C_Gag_Progress->setGeometry(1, 1 + kHeadHeight, kWidth - 2, kGaugeHeight);
    C_Gag_Progress->SetColors(kPanelColor, kFrameColor, kBarColor);
}

TFm_Progress::~TFm_Progress() {
    // Never leave the routines drawing on a window that is gone.
    ProgressSink* current = SetProgressSink(nullptr);
    if (current != this)
        SetProgressSink(current);
}

void TFm_Progress::Open() {
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    show();
    raise();
}

void TFm_Progress::Draw(int percent, const std::string& headline) {
    C_Pnl_Head->setText(QString::fromUtf8(headline.data(), qsizetype(headline.size())));
    C_Gag_Progress->SetProgress(percent);
}

void TFm_Progress::Close() { hide(); }

// The window repaints while a long command runs, but keys and clicks wait until it has ended: one
// reaching the bill now (a scroll, a price entry, another calculation) would move or change the
// table under the command's feet.
void TFm_Progress::ProcessEvents() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace zel
