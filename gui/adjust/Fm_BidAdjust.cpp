/*
 * A modal dialog that turns its inputs into an AdjustRequest, asks MakeAdjustPlan for a plan and
 * shows it, then hands that plan back through AcceptedPlan when Apply is pressed. The constructor
 * wires every input change to DropPlan, so plan_ exists only while the inputs still match the last
 * preview. Preview runs Request, then MakeAdjustPlan, then ShowPlan, and enables Apply. Apply
 * moves plan_ into accepted_ and closes. The session is held only by const reference, so the
 * caller applies the plan.
 */
#include "gui/adjust/Fm_BidAdjust.h"

#include "base/message.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "gui/dialog_frame.h"
#include "gui/wait_cursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zel {

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Only ItemIsEnabled is set, so the cell can be neither selected nor edited; the table takes
// ownership through setItem.
QTableWidgetItem* Cell(const QString& text, bool number) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled);
    if (number) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

TFm_BidAdjust::TFm_BidAdjust(const BidSession& session, QWidget* parent)
    : QDialog(parent), session_(session) {
    SetUpDialog(this, QStringLiteral("금액 조정"));
    setObjectName(QStringLiteral("Fm_BidAdjust"));
    {
        // The parts from a copy: the panel's filter stays as it is.
        WaitCursor wait;
        parts_ = PartsOfBid(session);
    }

    auto* how = new QGroupBox(QStringLiteral("조정 방법"), this);
    C_Rbt_Rate = new QRadioButton(QStringLiteral("조정률(&R):"), how);
    C_Edt_Rate = new QLineEdit(QStringLiteral("100"), how);
    auto* percent = new QLabel(QStringLiteral("%  (소수점 아래 넷째 자리까지)"), how);
    C_Rbt_Target = new QRadioButton(QStringLiteral("목표 금액(&T):"), how);
    C_Edt_Target = new QLineEdit(how);
    auto* won = new QLabel(QStringLiteral("원"), how);
    C_Chk_Exact = new QCheckBox(QStringLiteral("원 단위까지 맞춤: 나머지를 수량 1인 항목 하나에(&E)"), how);
    C_Rbt_Target->setChecked(true);
    C_Chk_Exact->setChecked(true);
    for (QLineEdit* e : {C_Edt_Rate, C_Edt_Target})
        e->setAlignment(Qt::AlignRight);
    auto* howGrid = new QGridLayout(how);
    howGrid->addWidget(C_Rbt_Target, 0, 0);
    howGrid->addWidget(C_Edt_Target, 0, 1);
    howGrid->addWidget(won, 0, 2);
    howGrid->addWidget(C_Chk_Exact, 1, 1, 1, 2);
    howGrid->addWidget(C_Rbt_Rate, 2, 0);
    howGrid->addWidget(C_Edt_Rate, 2, 1);
    howGrid->addWidget(percent, 2, 2);

    auto* what = new QGroupBox(QStringLiteral("조정할 단가"), this);
    auto* whatGrid = new QGridLayout(what);
    C_Lst_Parts = new QListWidget(what);
    C_Lst_Parts->setObjectName(QStringLiteral("C_Lst_Parts"));
    // Row i of the list stands for parts_[i]: Request maps checked rows back by index, so the list
    // must keep the order of parts_.
    for (const BidPart& part : parts_) {
        auto* item = new QListWidgetItem(Q(PartLabel(part.part, part.name)), C_Lst_Parts);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    C_Lst_Parts->setMaximumHeight(90);
    // With single works the list is also left out of the grid below, and Request and ShowPlan skip
    // the parts.
    C_Lst_Parts->setVisible(!session.SingleWorks());
    const char* const names[3] = {"재료비(&M)", "노무비(&L)", "경비(&X)"};
    auto* components = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        // Box c feeds components.chosen[c] in Request, so the order of names must match that
        // array.
        C_Chk_Component[c] = new QCheckBox(QString::fromUtf8(names[c]), what);
        C_Chk_Component[c]->setChecked(true);
        components->addWidget(C_Chk_Component[c]);
    }
    C_Cmb_Unit = new QComboBox(what);
    for (int unit : {1, 10, 100})
        C_Cmb_Unit->addItem(QStringLiteral("%1원").arg(unit), unit);
    auto* unitLabel = new QLabel(QStringLiteral("자를 단위(&U):"), what);
    unitLabel->setBuddy(C_Cmb_Unit);
    C_Cmb_Remainder = new QComboBox(what);
    auto* remainderLabel = new QLabel(QStringLiteral("나머지 항목(&O):"), what);
    remainderLabel->setBuddy(C_Cmb_Remainder);
    // Data 0 stands for the largest row. After a target preview, ShowPlan refills this box with
    // the record numbers of the plan's candidates.
    C_Cmb_Remainder->addItem(QStringLiteral("가장 큰 항목"), 0);
    int row = 0;
    // The row counter lets the components start at row 0 when the parts list is left out.
    if (!session.SingleWorks()) whatGrid->addWidget(C_Lst_Parts, row++, 0, 1, 2);
    whatGrid->addLayout(components, row++, 0, 1, 2);
    whatGrid->addWidget(unitLabel, row, 0);
    whatGrid->addWidget(C_Cmb_Unit, row++, 1);
    whatGrid->addWidget(remainderLabel, row, 0);
    whatGrid->addWidget(C_Cmb_Remainder, row++, 1);

    C_Bbt_Preview = new QPushButton(QStringLiteral("미리보기(&P)"), this);
    C_Bbt_Preview->setObjectName(QStringLiteral("C_Bbt_Preview"));
    // Enter in a field previews once, through the field; no button is the dialog's default.
    C_Bbt_Preview->setAutoDefault(false);
    C_Tbl_Totals = new QTableWidget(0, 3, this);
    C_Tbl_Totals->setHorizontalHeaderLabels(
        {QStringLiteral("공종"), QStringLiteral("조정 전"), QStringLiteral("조정 후")});
    C_Tbl_Totals->verticalHeader()->hide();
    C_Tbl_Totals->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    C_Tbl_Totals->setMinimumHeight(140);
    C_Lbl_Plan = new QLabel(
        QStringLiteral("미리보기를 누르면 조정 결과를 보여 줍니다. 그때까지 아무것도 바뀌지 않습니다."),
        this);
    C_Lbl_Plan->setWordWrap(true);
    C_Lbl_Plan->setTextInteractionFlags(Qt::TextSelectableByMouse);

    const OkCancelButtons buttons = NewOkCancel(this, "C_Bbt_Apply", "C_Bbt_Cancel");
    C_Bbt_Apply = buttons.ok;
    C_Bbt_Cancel = buttons.cancel;
    C_Bbt_Apply->setText(QStringLiteral("적용(&A)"));
    // Apply stays disabled until Preview produces a plan; DropPlan disables it again.
    C_Bbt_Apply->setEnabled(false);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(C_Bbt_Preview);
    buttonRow->addStretch();
    buttonRow->addWidget(C_Bbt_Apply);
    buttonRow->addWidget(C_Bbt_Cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(how);
    layout->addWidget(what);
    layout->addWidget(C_Tbl_Totals);
    layout->addWidget(C_Lbl_Plan);
    layout->addWidget(NewBevelLine(this));
    layout->addLayout(buttonRow);
    resize(560, sizeHint().height());

    // The remainder choice matters only in target mode with the exact total wanted. Any mode
    // change invalidates a shown plan.
    auto modeChanged = [this] {
        const bool target = C_Rbt_Target->isChecked();
        C_Edt_Target->setEnabled(target);
        C_Chk_Exact->setEnabled(target);
        C_Edt_Rate->setEnabled(!target);
        C_Cmb_Remainder->setEnabled(target && C_Chk_Exact->isChecked());
        DropPlan();
    };
    connect(C_Rbt_Target, &QRadioButton::toggled, this, modeChanged);
    connect(C_Chk_Exact, &QCheckBox::toggled, this, modeChanged);
    for (QLineEdit* e : {C_Edt_Rate, C_Edt_Target}) {
        // textEdited fires only for user edits, so text set by code does not drop the plan.
        connect(e, &QLineEdit::textEdited, this, &TFm_BidAdjust::DropPlan);
        connect(e, &QLineEdit::returnPressed, this, &TFm_BidAdjust::Preview);
    }
    for (QCheckBox* c : C_Chk_Component)
        connect(c, &QCheckBox::toggled, this, &TFm_BidAdjust::DropPlan);
    // itemChanged also fires when a check box in the list is toggled, which is the only change the
    // items allow.
    connect(C_Lst_Parts, &QListWidget::itemChanged, this, &TFm_BidAdjust::DropPlan);
    connect(C_Cmb_Unit, &QComboBox::currentIndexChanged, this, &TFm_BidAdjust::DropPlan);
    // ShowPlan refills this box under a QSignalBlocker, so its own refill does not drop the plan
    // it is showing.
    connect(C_Cmb_Remainder, &QComboBox::currentIndexChanged, this, &TFm_BidAdjust::DropPlan);
    connect(C_Bbt_Preview, &QPushButton::clicked, this, &TFm_BidAdjust::Preview);
    connect(C_Bbt_Apply, &QPushButton::clicked, this, &TFm_BidAdjust::Apply);
    connect(C_Bbt_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // This sets the initial enabled states. plan_ is still empty, so DropPlan returns at once and
    // the hint text stays.
    modeChanged();
    C_Edt_Target->setFocus();
}

// Only the fields of the checked mode are read. On a bad value the method warns, focuses that
// field and returns nothing, and no plan is made.
std::optional<AdjustRequest> TFm_BidAdjust::Request() {
    AdjustRequest r;
    if (C_Rbt_Target->isChecked()) {
        const auto won = ParseWon(C_Edt_Target->text().trimmed().toStdString());
        if (!won) {
            ShowMessage(MsgKind::Warning, "목표 금액을 원 단위의 숫자로 입력하십시오 (예: 1,400,000,000).");
            C_Edt_Target->setFocus();
            return std::nullopt;
        }
        r.mode = AdjustMode::Target;
        r.target = *won;
        r.exact = C_Chk_Exact->isChecked();
        // 0 is the largest-row entry; any other value is a candidate's record number from the last
        // ShowPlan.
        r.remainderRecNo = C_Cmb_Remainder->currentData().toInt();
    } else {
        const auto rate = ParseRatePercent(C_Edt_Rate->text().trimmed().toStdString());
        if (!rate) {
            ShowMessage(MsgKind::Warning,
                        "조정률을 백분율로 입력하십시오 (소수점 아래 넷째 자리까지, 예: 87.5).");
            C_Edt_Rate->setFocus();
            return std::nullopt;
        }
        r.rate = *rate;
    }
    // r.parts is set only for a strict subset. For example, with three parts and two checked it
    // gets those two codes; with all three checked it is left as constructed.
    if (!session_.SingleWorks()) {
        std::vector<std::string> chosen;
        for (int i = 0; i < C_Lst_Parts->count(); ++i)
            if (C_Lst_Parts->item(i)->checkState() == Qt::Checked)
                chosen.push_back(parts_[static_cast<std::size_t>(i)].part);
        // The dialog refuses an empty choice itself instead of passing it to the plan.
        if (chosen.empty()) {
            ShowMessage(MsgKind::Warning, "조정할 공종을 하나 이상 고르십시오.");
            return std::nullopt;
        }
        if (chosen.size() != parts_.size()) r.parts = chosen;
    }
    for (int c = 0; c < 3; ++c)
        r.components.chosen[c] = C_Chk_Component[c]->isChecked();
    // The value is 1, 10 or 100, from the combo's item data.
    r.unit = C_Cmb_Unit->currentData().toInt();
    return r;
}

void TFm_BidAdjust::Preview() {
    // Dropping first means a failed preview leaves no stale plan and Apply stays disabled.
    DropPlan();
    const std::optional<AdjustRequest> request = Request();
    if (!request) return;
    PlanOutcome outcome;
    {
        WaitCursor wait;
        outcome = MakeAdjustPlan(session_, *request);
    }
    // A missing plan comes with the refusal text, which is shown as it is.
    if (!outcome.plan) {
        ShowMessage(MsgKind::Warning, outcome.refusal);
        return;
    }
    plan_ = std::move(outcome.plan);
    ShowPlan(*plan_);
    C_Bbt_Apply->setEnabled(true);
    // Focus moves to Apply so the user can confirm straight away.
    C_Bbt_Apply->setFocus();
}

void TFm_BidAdjust::ShowPlan(const AdjustPlan& plan) {
    // The rows are rebuilt each time: one per part for composite works, then the grand total.
    C_Tbl_Totals->setRowCount(0);
    auto addRow = [this](const QString& name, long double before, long double after) {
        const int r = C_Tbl_Totals->rowCount();
        C_Tbl_Totals->insertRow(r);
        C_Tbl_Totals->setItem(r, 0, Cell(name, false));
        C_Tbl_Totals->setItem(r, 1, Cell(Q(WonText(before)), true));
        C_Tbl_Totals->setItem(r, 2, Cell(Q(WonText(after)), true));
    };
    if (!session_.SingleWorks())
        for (const PartTotals& p : plan.partTotals)
            addRow(Q(PartLabel(p.part, p.name)), p.before, p.after);
    addRow(QStringLiteral("총입찰금액"), plan.totalBefore, plan.totalAfter);

    QString text = QStringLiteral("조정률: %1%   바뀌는 항목: %2")
                       .arg(Q(RatePercentText(plan.rate)))
                       .arg(plan.changes.size());
    if (plan.remainder) text += QStringLiteral("\n나머지 항목: ") + Q(RemainderText(*plan.remainder));
    // A non-empty note means part of the remainder could not be placed; remainderLeft won stays,
    // and the note gives the reason.
    if (!plan.remainderNote.empty())
        text += QStringLiteral("\n나머지 %1원은 남습니다: ").arg(Q(WonText(plan.remainderLeft))) +
                Q(plan.remainderNote);
    C_Lbl_Plan->setText(text);

    // The rows the remainder may go to, to choose another next time.
    if (plan.request.mode == AdjustMode::Target) {
        // Without the blocker, clear() and addItem would emit currentIndexChanged into DropPlan
        // and reset the plan_ that Preview has just stored.
        const QSignalBlocker block(C_Cmb_Remainder);
        // The previous choice is reselected by record number. If no candidate matches it, the box
        // stays on index 0, the largest-row entry added first.
        const long chosen = plan.request.remainderRecNo;
        C_Cmb_Remainder->clear();
        C_Cmb_Remainder->addItem(QStringLiteral("가장 큰 항목"), 0);
        for (const RemainderCandidate& c : plan.remainderCandidates) {
            C_Cmb_Remainder->addItem(Q(RowLabel(c.part, c.seq, c.name) + ": " + WonText(c.priceAtRate)),
                                     static_cast<int>(c.recNo));
            if (c.recNo == chosen) C_Cmb_Remainder->setCurrentIndex(C_Cmb_Remainder->count() - 1);
        }
    }
}

void TFm_BidAdjust::DropPlan() {
    // With no plan there is nothing to drop. This keeps the initial hint text when modeChanged
    // runs from the constructor.
    if (!plan_) return;
    plan_.reset();
    C_Bbt_Apply->setEnabled(false);
    C_Tbl_Totals->setRowCount(0);
    C_Lbl_Plan->setText(QStringLiteral("입력이 바뀌었습니다. 미리보기를 다시 누르십시오."));
}

void TFm_BidAdjust::Apply() {
    // The guard covers an Apply click with no plan, even though the button is disabled then.
    if (!plan_) return;
    accepted_ = std::move(plan_);
    accept();
}

} // namespace zel
