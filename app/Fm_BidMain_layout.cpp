// The controls, menus and pop-up menus of the main window and the actions behind them.
#include "app/Fm_BidMain.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zel {

namespace {

// Builds a fixed caption label from UTF-8 text; captions get no object name because nothing reads
// or changes them after layout.
QLabel* Caption(const char* text, QWidget* parent) { return new QLabel(QString::fromUtf8(text), parent); }

// Builds an empty value label named after its member, so code and tests can find it by object
// name; NoTextInteraction keeps its text from being selected or edited.
QLabel* Value(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A value label for the price panel: right-aligned, sunken and at least 110 pixels wide, so the
// four amounts of a row line up under one another.
QLabel* Amount(QWidget* parent, const char* name) {
    QLabel* label = Value(parent, name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(110);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return label;
}

// A pop-up item of a command. Keys that the main menu carries already (F3, F4) are only shown:
// the main menu's shortcut serves the grid too. The others work while the grid has the focus,
// that is while the pop-up is the grid's (the panel adds the pop-up's items to its grid).
QAction* PopupItem(QMenu* menu, const char* text, const char* key, bool shownOnly, QAction* command) {
    QString caption = QString::fromUtf8(text);
    // A shown-only key goes after a tab character, which QMenu draws in its shortcut column
    // without binding it, e.g. "내역서계산\tF3".
    if (shownOnly && key)
        caption += QLatin1Char('\t') + QString::fromLatin1(key);
    auto* item = new QAction(caption, menu);
    // The item is named after its command with "_Popup" added, e.g. "MenuItem25Click_Popup", so
    // each pop-up item can be traced to the action it forwards to.
    item->setObjectName(command->objectName() + QStringLiteral("_Popup"));
    // With Qt::WidgetShortcut the key fires only while a widget the item was added to has the
    // focus, so it never competes with the window-wide shortcuts of the same key elsewhere.
    if (!shownOnly && key) {
        item->setShortcut(QKeySequence(QString::fromLatin1(key)));
        item->setShortcutContext(Qt::WidgetShortcut);
    }
    // The item starts with the command's enabled state and follows it through QAction::changed;
    // with the item as context object, the connection ends when the item is destroyed.
    item->setEnabled(command->isEnabled());
    QObject::connect(command, &QAction::changed, item, [item, command] { item->setEnabled(command->isEnabled()); });
    // Triggering the item triggers the command, so the handler runs only through the command's own
    // connections and is never connected twice.
    QObject::connect(item, &QAction::triggered, command, [command] { command->trigger(); });
    menu->addAction(item);
    return item;
}

} // namespace

// A tool button that stands for an action without owning it: it mirrors the action's enabled state
// and triggers the action on click. Several buttons may share one action, as the three calculation
// buttons do. NoFocus keeps the keyboard focus where it was, such as on the grid, when the button
// is clicked.
QToolButton* TFm_BidMain::CommandButton(QWidget* parent, const QString& caption, const QString& hint,
                                        QAction* action) {
    auto* button = new QToolButton(parent);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setEnabled(action->isEnabled());
    connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    connect(button, &QToolButton::clicked, action, [action] { action->trigger(); });
    return button;
}

// Creates every action, the tool bar, the information panel, the second line, the price panel and
// the status line. BuildMenus adds these same actions to the menus, so it must run after this
// method; before it, the action members are still null.
void TFm_BidMain::BuildWindow() {
    // Commands: one action each with its key; those built by other pieces start disabled.
    struct CommandDef {
        const char* handler;
        const char* text;
        const char* key;
    };
    // The i-th entry becomes commands_[i], and CommandAction indexes that array by the Command
    // value. The order of the entries must therefore follow the values of Command, and the table
    // holds exactly kCommandCount entries.
    static const CommandDef kCommands[kCommandCount] = {
        {"MenuItem25Click", "내역서계산", "F3"},   {"C_SBT_FindClick", "공종찾기", "F4"},
        {"C_Sbt_ModClick", "단가입력/수정", nullptr}, {"MenuItem30Click", "입력형식", nullptr},
        {"C_Sbt_JungBo2Click", "공사정보", nullptr}, {"C_Sbt_ReportClick", "보고서", nullptr},
        {"C_SBT_DiskMakeClick", "디스켓만들기", "Ctrl+D"}, // the key its button's hint names
        // Shift+F3: beside F3 and clashing with no key of the program; Ctrl+F3 switches the
        // virtual desktop under some Linux desktops.
        {"CalculateAllClick", "전체 계산", "Shift+F3"},
        {"ExportClick", "내보내기…", nullptr},
        {"ImportPricesClick", "단가 가져오기…", nullptr},
        {"ImportFromBidClick", "이전 입찰 단가 가져오기…", nullptr},
    };
    // Each action starts disabled until WireCommand connects its handler; added to the window, its
    // shortcut works with the default WindowShortcut context wherever the focus is inside the
    // window.
    for (int i = 0; i < kCommandCount; ++i) {
        auto* a = new QAction(QString::fromUtf8(kCommands[i].text), this);
        a->setObjectName(QString::fromLatin1(kCommands[i].handler));
        if (kCommands[i].key)
            a->setShortcut(QKeySequence(QString::fromLatin1(kCommands[i].key)));
        a->setEnabled(false);
        addAction(a); // window-wide shortcut
        commands_[static_cast<std::size_t>(i)] = a;
    }
    // Builds an action for a command handled here; its trigger runs the member handler through
    // RunCommand, so an error ending the command is shown as a message. The action is not added to
    // the window, so a shortcut set on it works only after an explicit addAction, as done for the
    // open, help and next-unpriced actions.
    auto command = [this](const char* text, const char* name, void (TFm_BidMain::*handler)()) {
        auto* a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, [this, handler] { RunCommand([&] { (this->*handler)(); }); });
        return a;
    };
    closeAction_ = command("종료", "C_Sbt_CloseClick", &TFm_BidMain::C_Sbt_CloseClick);
    switchInputModeAction_ = command("입력형식 전환", "C_Sbt_LMEClick", &TFm_BidMain::C_Sbt_LMEClick);
    summaryAction_ = command("공사총괄집계", "MenuItem21Click", &TFm_BidMain::MenuItem21Click);
    constructionAction_ = command("해당공사집계", "MenuItem22Click", &TFm_BidMain::MenuItem22Click);
    detailAction_ = command("해당공사내역", "MenuItem23Click", &TFm_BidMain::MenuItem23Click);
    openOtherAction_ = command("다른 입찰 열기…", "OpenOtherBidClick", &TFm_BidMain::OpenOtherBidClick);
    // QKeySequence::Open is the platform's standard open key, e.g. Ctrl+O on most desktops.
    openOtherAction_->setShortcut(QKeySequence::Open);
    addAction(openOtherAction_);
    // The help action lives only on the window, reached by its F1 shortcut; no menu here lists it.
    auto* help = command("도움말", "HelpClick", &TFm_BidMain::ShowHelp);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(help);
    // F8: beside F7 (price entry), the key that takes the estimator to the next row to price.
    nextUnpricedAction_ = command("다음 미입력 단가", "GoToNextUnpricedClick", &TFm_BidMain::GoToNextUnpricedClick);
    nextUnpricedAction_->setShortcut(QKeySequence(Qt::Key_F8));
    addAction(nextUnpricedAction_);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    setCentralWidget(central);

    // The confirm panel holds the tool bar, the information panel and the second line. Its layout
    // is kept in confirmLayout_ rather than reached through the widget.
    C_PNL_Confirm = new QWidget(central);
    C_PNL_Confirm->setObjectName(QStringLiteral("C_PNL_Confirm"));
    confirmLayout_ = new QVBoxLayout(C_PNL_Confirm);
    confirmLayout_->setContentsMargins(2, 2, 2, 2);
    confirmLayout_->setSpacing(2);
    // Stretch 1 gives the confirm panel all height left over, while the price panel below keeps
    // its natural height.
    centralLayout->addWidget(C_PNL_Confirm, 1);
    C_PNL_Confirm->hide(); // shown by the show steps

    // Tool bar: the tabs with the buttons of each view, and the buttons of every view.
    C_PNL_ToolBar = new QWidget(C_PNL_Confirm);
    C_PNL_ToolBar->setObjectName(QStringLiteral("C_PNL_ToolBar"));
    auto* toolLayout = new QHBoxLayout(C_PNL_ToolBar);
    toolLayout->setContentsMargins(0, 0, 0, 0);
    C_Pct_Main = new QTabWidget(C_PNL_ToolBar);
    C_Pct_Main->setObjectName(QStringLiteral("C_Pct_Main"));
    // A Maximum vertical policy keeps the tab widget no taller than its pages need, as it only
    // carries buttons.
    C_Pct_Main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // Each page gets an empty horizontal layout; its buttons are added to it later through
    // parentWidget()->layout().
    auto page = [this](const char* name, const char* caption) {
        auto* w = new QWidget;
        w->setObjectName(QString::fromLatin1(name));
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(4, 2, 4, 2);
        C_Pct_Main->addTab(w, QString::fromUtf8(caption));
        return w;
    };
    C_Tsh_Chong = page("C_Tsh_Chong", "총괄집계");
    C_Tsh_Jib = page("C_Tsh_Jib", "공사집계");
    C_Tsh_Nae = page("C_Tsh_Nae", "공사내역");
    // One Calculate action serves the buttons on all three pages, so enabling it enables all three
    // at once.
    QAction* calculate = CommandAction(Command::Calculate);
    const QString calcCaption = QStringLiteral("내역서계산");
    const QString calcHint = QStringLiteral("내역서계산(F3)");
    SpeedButton1 = CommandButton(C_Tsh_Chong, calcCaption, calcHint, calculate);
    SpeedButton2 = CommandButton(C_Tsh_Jib, calcCaption, calcHint, calculate);
    C_SBT_Find = CommandButton(C_Tsh_Nae, QStringLiteral("공종찾기"), QStringLiteral("공종찾기(F4)"),
                               CommandAction(Command::Find));
    // Both input-mode buttons trigger the same switch action.
    C_Sbt_LME = CommandButton(C_Tsh_Nae, QStringLiteral("입력형식(재/노/경)"), QStringLiteral("재노경입력(F7)"),
                              switchInputModeAction_);
    C_Sbt_Price = CommandButton(C_Tsh_Nae, QStringLiteral("입력형식(단가)"), QStringLiteral("단가입력(F7)"),
                                switchInputModeAction_);
    C_Sbt_Mod = CommandButton(C_Tsh_Nae, QStringLiteral("단가입력/수정"), QStringLiteral("단가입력/수정(F7)"),
                              CommandAction(Command::EditPrice));
    C_Sbt_Calculate = CommandButton(C_Tsh_Nae, calcCaption, calcHint, calculate);
    // Each button goes into its own page's layout in this list's order, left to right; the stretch
    // added next pushes the buttons to the left edge.
    for (QToolButton* b : {SpeedButton1, SpeedButton2, C_SBT_Find, C_Sbt_LME, C_Sbt_Price, C_Sbt_Mod, C_Sbt_Calculate})
        b->parentWidget()->layout()->addWidget(b);
    for (QWidget* p : {C_Tsh_Chong, C_Tsh_Jib, C_Tsh_Nae})
        static_cast<QHBoxLayout*>(p->layout())->addStretch(1);
    // Object names are set here because CommandButton gives none.
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    C_SBT_Find->setObjectName(QStringLiteral("C_SBT_Find"));
    C_Sbt_LME->setObjectName(QStringLiteral("C_Sbt_LME"));
    C_Sbt_Price->setObjectName(QStringLiteral("C_Sbt_Price"));
    C_Sbt_Mod->setObjectName(QStringLiteral("C_Sbt_Mod"));
    C_Sbt_Calculate->setObjectName(QStringLiteral("C_Sbt_Calculate"));
    toolLayout->addWidget(C_Pct_Main, 1);

    Panel1 = new QWidget(C_PNL_ToolBar);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* p1 = new QHBoxLayout(Panel1);
    p1->setContentsMargins(4, 0, 4, 0);
    C_Sbt_Close = CommandButton(Panel1, QStringLiteral("닫기"), QStringLiteral("닫기(Alt+X)"), closeAction_);
    C_Sbt_Close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    C_Sbt_JungBo2 = CommandButton(Panel1, QStringLiteral("공사정보"), QStringLiteral("공사정보를 수정/저장(Ctrl+I)"),
                                  CommandAction(Command::ProjectInfo));
    C_Sbt_Report = CommandButton(Panel1, QStringLiteral("보고서"), QStringLiteral("보고서 작성(Ctrl+P)"),
                                 CommandAction(Command::Report));
    C_Sbt_Report->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    C_SBT_DiskMake = CommandButton(Panel1, QStringLiteral("디스켓만들기"), QStringLiteral("배포디스켓 만들기(Ctrl+D)"),
                                   CommandAction(Command::Diskette));
    C_Sbt_Close->setObjectName(QStringLiteral("C_Sbt_Close"));
    C_Sbt_JungBo2->setObjectName(QStringLiteral("C_Sbt_JungBo2"));
    C_Sbt_Report->setObjectName(QStringLiteral("C_Sbt_Report"));
    C_SBT_DiskMake->setObjectName(QStringLiteral("C_SBT_DiskMake"));
    // The adding order places the close button rightmost, even though it was created first.
    for (QToolButton* b : {C_Sbt_JungBo2, C_Sbt_Report, C_SBT_DiskMake, C_Sbt_Close})
        p1->addWidget(b);
    // AlignBottom sets Panel1's buttons level with the bottom of the tab pages rather than centred
    // beside the tab bar.
    toolLayout->addWidget(Panel1, 0, Qt::AlignBottom);
    confirmLayout_->addWidget(C_PNL_ToolBar);

    // Information panel: the project data of BID.MEM, for display only.
    C_PNL_Info = new QFrame(C_PNL_Confirm);
    C_PNL_Info->setObjectName(QStringLiteral("C_PNL_Info"));
    C_PNL_Info->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    {
        // Disabled, the labels keep their normal colour: the panel is read, not greyed.
        QPalette pal = C_PNL_Info->palette();
        // Only the two text roles are copied from the Active to the Disabled group; the background
        // roles keep their disabled values.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text})
            pal.setColor(QPalette::Disabled, role, pal.color(QPalette::Active, role));
        C_PNL_Info->setPalette(pal);
    }
    auto* info = new QGridLayout(C_PNL_Info);
    info->setContentsMargins(6, 3, 6, 3);
    info->setHorizontalSpacing(6);
    info->setVerticalSpacing(2);
    C_Lbl_MTNo = Value(C_PNL_Info, "C_Lbl_MTNo");
    C_Lbl_CdNo = Value(C_PNL_Info, "C_Lbl_CdNo");
    C_Lbl_Auth = Value(C_PNL_Info, "C_Lbl_Auth");
    C_Lbl_Name = Value(C_PNL_Info, "C_Lbl_Name");
    C_Lbl_Tel = Value(C_PNL_Info, "C_Lbl_Tel");
    C_Lbl_Des = Value(C_PNL_Info, "C_Lbl_Des");
    C_Lbl_Path = Value(C_PNL_Info, "C_Lbl_Path");
    C_LBL_Type = Value(C_PNL_Info, "C_LBL_Type");
    C_LBL_Part = Value(C_PNL_Info, "C_LBL_Part");
    lbl_tot = Value(C_PNL_Info, "lbl_tot");
    // The grid has four rows and six columns, with caption and value pairs in columns 0/1, 2/3 and
    // 4/5. C_LBL_Type and C_LBL_Part fill row 1, columns 4 and 5, with no caption. The work name
    // spans columns 1 to 3 and the data path columns 1 to 5.
    info->addWidget(Caption("관리번호:", C_PNL_Info), 0, 0);
    info->addWidget(C_Lbl_MTNo, 0, 1);
    info->addWidget(Caption("코드번호:", C_PNL_Info), 0, 2);
    info->addWidget(C_Lbl_CdNo, 0, 3);
    info->addWidget(Caption("수요기관:", C_PNL_Info), 0, 4);
    info->addWidget(C_Lbl_Auth, 0, 5);
    info->addWidget(Caption("담 당 자:", C_PNL_Info), 1, 0);
    info->addWidget(C_Lbl_Name, 1, 1);
    info->addWidget(Caption("연 락 처:", C_PNL_Info), 1, 2);
    info->addWidget(C_Lbl_Tel, 1, 3);
    info->addWidget(C_LBL_Type, 1, 4);
    info->addWidget(C_LBL_Part, 1, 5);
    info->addWidget(Caption("공 사 명:", C_PNL_Info), 2, 0);
    info->addWidget(C_Lbl_Des, 2, 1, 1, 3);
    info->addWidget(Caption("총 공사금액 : ", C_PNL_Info), 2, 4);
    info->addWidget(lbl_tot, 2, 5);
    info->addWidget(Caption("자료경로:", C_PNL_Info), 3, 0);
    info->addWidget(C_Lbl_Path, 3, 1, 1, 5);
    // Extra width goes to the value columns in the ratio 2:2:3, while the caption columns keep
    // their natural width.
    info->setColumnStretch(1, 2);
    info->setColumnStretch(3, 2);
    info->setColumnStretch(5, 3);
    confirmLayout_->addWidget(C_PNL_Info);

    // Second line: the item name and the position of the cursor row.
    Panel2 = new QWidget(C_PNL_Confirm);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* p2 = new QHBoxLayout(Panel2);
    p2->setContentsMargins(6, 0, 6, 0);
    C_LBL_Bimok = Value(Panel2, "C_LBL_Bimok");
    C_LBL_Position = Value(Panel2, "C_LBL_Position");
    p2->addWidget(C_LBL_Bimok, 1);
    p2->addWidget(C_LBL_Position);
    confirmLayout_->addWidget(Panel2);

    // Price panel of the detail view, at the bottom of the window.
    Pnl_DisMon = new QFrame(central);
    Pnl_DisMon->setObjectName(QStringLiteral("Pnl_DisMon"));
    Pnl_DisMon->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* prices = new QGridLayout(Pnl_DisMon);
    prices->setContentsMargins(6, 2, 6, 2);
    Ma_Unit = Amount(Pnl_DisMon, "Ma_Unit");
    La_Unit = Amount(Pnl_DisMon, "La_Unit");
    Eq_Unit = Amount(Pnl_DisMon, "Eq_Unit");
    Tot_Unit = Amount(Pnl_DisMon, "Tot_Unit");
    Ma_Pric = Amount(Pnl_DisMon, "Ma_Pric");
    La_Pric = Amount(Pnl_DisMon, "La_Pric");
    Eq_Pric = Amount(Pnl_DisMon, "Eq_Pric");
    Tot_Pric = Amount(Pnl_DisMon, "Tot_Pric");
    prices->addWidget(Caption("단가 ", Pnl_DisMon), 0, 0);
    prices->addWidget(Caption("금액", Pnl_DisMon), 1, 0);
    // Pair i takes columns 1+2i and 2+2i: i=0 gives columns 1 and 2, i=3 gives columns 7 and 8.
    // Row 0 holds the unit prices, each captioned "단 :", and row 1 the amounts captioned 재, 노, 경
    // and 합.
    QLabel* units[4] = {Ma_Unit, La_Unit, Eq_Unit, Tot_Unit};
    QLabel* amounts[4] = {Ma_Pric, La_Pric, Eq_Pric, Tot_Pric};
    const char* amountCaptions[4] = {"재 :", "노 :", "경 :", "합 :"};
    for (int i = 0; i < 4; ++i) {
        prices->addWidget(Caption("단 :", Pnl_DisMon), 0, 1 + 2 * i);
        prices->addWidget(units[i], 0, 2 + 2 * i);
        prices->addWidget(Caption(amountCaptions[i], Pnl_DisMon), 1, 1 + 2 * i);
        prices->addWidget(amounts[i], 1, 2 + 2 * i);
    }
    // Column 9, after the last pair, takes all extra width, so the amounts stay packed at the
    // left.
    prices->setColumnStretch(9, 1);
    centralLayout->addWidget(Pnl_DisMon);
    Pnl_DisMon->hide();

    // Status line: passing notes on the left, the item rows still without a price on the right.
    C_LBL_Unpriced = Value(this, "C_LBL_Unpriced");
    statusBar()->addPermanentWidget(C_LBL_Unpriced);

    // The signal is connected only after all three tabs exist, so the currentChanged signal that
    // the first addTab emits never reaches TabChangedByUser; lastTab_ starts at the index that is
    // current then.
    connect(C_Pct_Main, &QTabWidget::currentChanged, this, &TFm_BidMain::TabChangedByUser);
    lastTab_ = C_Pct_Main->currentIndex();
}

// The menus reuse the QAction objects of the buttons, so a command enabled through WireCommand
// becomes usable in its menu item and its buttons at once.
void TFm_BidMain::BuildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("파일"));
    file->setObjectName(QStringLiteral("FileMenu"));
    file->addAction(openOtherAction_);
    file->addSeparator();
    file->addAction(CommandAction(Command::Export));
    file->addSeparator();
    file->addAction(CommandAction(Command::ImportPrices));
    file->addAction(CommandAction(Command::ImportFromBid));

    QMenu* work = menuBar()->addMenu(QStringLiteral("작업"));
    work->addAction(summaryAction_);
    work->addAction(constructionAction_);
    work->addAction(detailAction_);
    work->addSeparator();
    work->addAction(CommandAction(Command::CalculateAll));
    work->addSeparator();
    work->addAction(CommandAction(Command::Diskette));
    work->addSeparator();
    work->addAction(closeAction_);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("편집"));
    edit->addAction(CommandAction(Command::Calculate));
    edit->addSeparator();
    edit->addAction(CommandAction(Command::Find));
    edit->addAction(nextUnpricedAction_);
    edit->addSeparator();
    edit->addAction(CommandAction(Command::ProjectInfo));
    edit->addAction(CommandAction(Command::InputModeDialog));

    // Report sits on the menu bar itself as an item that triggers directly, with no menu under it.
    menuBar()->addAction(CommandAction(Command::Report));

    // Pop-up menus of the grid, one per view.
    QAction* calculate = CommandAction(Command::Calculate);
    QAction* info = CommandAction(Command::ProjectInfo);
    QAction* report = CommandAction(Command::Report);
    // Builds a pop-up for a summary view; the overall and the construction summary each get their
    // own copy with the same items, one per view as PopupMenuOf expects.
    auto summaryMenu = [&](const char* name) {
        auto* m = new QMenu(this);
        m->setObjectName(QString::fromLatin1(name));
        // F3 is only shown here because the Calculate action already holds F3 window-wide; Ctrl+I,
        // Ctrl+P and Alt+X are bound on the pop-up items themselves.
        PopupItem(m, "내역서계산", "F3", true, calculate);
        m->addSeparator();
        PopupItem(m, "공사정보", "Ctrl+I", false, info);
        PopupItem(m, "보고서작성", "Ctrl+P", false, report);
        m->addSeparator();
        PopupItem(m, "종료", "Alt+X", false, closeAction_);
        return m;
    };
    C_Mnu_Chong = summaryMenu("C_Mnu_Chong");
    C_Mnu_Head = summaryMenu("C_Mnu_Head");
    C_Mnu_Detail = new QMenu(this);
    C_Mnu_Detail->setObjectName(QStringLiteral("C_Mnu_Detail"));
    // F7 is bound on this item because the EditPrice action carries no key of its own in the
    // command table.
    PopupItem(C_Mnu_Detail, "수  정", "F7", false, CommandAction(Command::EditPrice));
    C_Mnu_Detail->addSeparator();
    PopupItem(C_Mnu_Detail, "내역서 계산", "F3", true, calculate);
    C_Mnu_Detail->addSeparator();
    // F4 is only shown here, as the Find action carries F4 window-wide.
    PopupItem(C_Mnu_Detail, "공종찾기", "F4", true, CommandAction(Command::Find));
    C_Mnu_Detail->addSeparator();
    PopupItem(C_Mnu_Detail, "공사정보", "Ctrl+I", false, info);
    PopupItem(C_Mnu_Detail, "보고서작성", "Ctrl+P", false, report);
    C_Mnu_Detail->addSeparator();
    PopupItem(C_Mnu_Detail, "종료", "Alt+X", false, closeAction_);
}

} // namespace zel
