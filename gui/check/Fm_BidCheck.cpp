/*
 * Shows the findings of the pre-submission check in a read-only table fed by FindingsModel, with a
 * summary line above and mode-specific buttons below. SetFindings counts errors and warnings,
 * writes the summary, replaces the model's rows and selects the first one. Activating a row goes
 * through Choose. Choose ignores findings without a part and otherwise emits RowChosen; in Ask
 * mode it closes the dialog by rejecting first. The caller reads CopyAnyway after exec to learn
 * whether "예" was pressed.
 */
#include "gui/check/Fm_BidCheck.h"

#include "gui/dialog_frame.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zel {

// The findings as rows of a table; a list of a whole bill's findings is shown without a widget per
// row.
class FindingsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes every attached view re-read all rows and columns, so a new list of any
    // length replaces the old one in one step.
    void Set(std::vector<Finding> findings) {
        beginResetModel();
        findings_ = std::move(findings);
        endResetModel();
    }
    const std::vector<Finding>& Get() const { return findings_; }

    int rowCount(const QModelIndex& parent) const override {
        // The list is flat: only the root has rows, and no finding has children.
        return parent.isValid() ? 0 : static_cast<int>(findings_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 4; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= static_cast<int>(findings_.size())) return {};
        const Finding& f = findings_[static_cast<std::size_t>(index.row())];
        // Only the level column of an Error finding is drawn in red; warnings keep the view's
        // colour.
        if (role == Qt::ForegroundRole && index.column() == 0 && f.level == FindingLevel::Error)
            return QColor(Qt::red);
        // Tooltips repeat the display text, so a message cut off by the stretched last column can
        // still be read in full.
        if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
        switch (index.column()) {
        case 0:
            return QString::fromUtf8(FindingLevelText(f.level));
        case 1:
            return PartText(f.part);
        case 2:
            // The sequence stays blank for findings about the whole bid or a whole part; only
            // findings on a single row show their number.
            return f.part.empty() || f.WholePart() ? QString() : QString::number(f.seq);
        default:
            return QString::fromStdString(f.message);
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const kHeads[] = {"구분", "공사", "순번", "내용"};
        // Any section outside 0..3 gets no header text.
        return section >= 0 && section < 4 ? QString::fromUtf8(kHeads[section]) : QVariant();
    }

private:
    // "1" for the rows of part 1, "총괄 1" for its summary row, "" for the one part of single works.
    static QString PartText(const std::string& code) {
        if (code.empty()) return {};
        // Everything after the first character is kept, so "T2" becomes "2" before the prefix is
        // added.
        const QString part = code.size() > 1 ? QString::fromStdString(code.substr(1)) : QString();
        // A leading 'T' marks a summary row, giving "총괄 2". Any other first character yields the
        // bare remainder.
        return code[0] == 'T' ? QStringLiteral("총괄 ") + part : part;
    }

    std::vector<Finding> findings_;
};

TFm_BidCheck::TFm_BidCheck(Mode mode, QWidget* parent) : QDialog(parent), mode_(mode) {
    setObjectName("TFm_BidCheck");
    setWindowTitle(QStringLiteral("제출 전 검사"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Browse stays modeless so the user can work in the main window while the list stays open.
    setModal(mode == Mode::Ask);

    C_Lbl_Summary = new QLabel(this);
    C_Lbl_Summary->setObjectName("C_Lbl_Summary");
    C_Lbl_Summary->setWordWrap(true);

    model_ = new FindingsModel(this);
    C_Tbl_Findings = new QTableView(this);
    C_Tbl_Findings->setObjectName("C_Tbl_Findings");
    C_Tbl_Findings->setModel(model_);
    C_Tbl_Findings->setSelectionBehavior(QAbstractItemView::SelectRows);
    C_Tbl_Findings->setSelectionMode(QAbstractItemView::SingleSelection);
    C_Tbl_Findings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the buttons instead of moving between cells.
    C_Tbl_Findings->setTabKeyNavigation(false);
    C_Tbl_Findings->setWordWrap(false);
    C_Tbl_Findings->verticalHeader()->hide();
    C_Tbl_Findings->horizontalHeader()->setStretchLastSection(true);
    C_Tbl_Findings->setColumnWidth(0, 50);
    C_Tbl_Findings->setColumnWidth(1, 70);
    C_Tbl_Findings->setColumnWidth(2, 70);
    // Double-click and Enter both activate a row.
    connect(C_Tbl_Findings, &QAbstractItemView::activated, this,
            [this](const QModelIndex& i) { Choose(i.row()); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto button = [&](const char* text, const char* name) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(name);
        // With autoDefault off, a button does not become the default when it receives focus, so
        // Enter keeps its meaning.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    if (mode == Mode::Browse) {
        C_Bbt_Again = button("다시 검사", "C_Bbt_Again");
        C_Bbt_Close = button("닫기", "C_Bbt_Close");
        connect(C_Bbt_Again, &QPushButton::clicked, this, &TFm_BidCheck::CheckAgain);
        connect(C_Bbt_Close, &QPushButton::clicked, this, &QDialog::close);
    } else {
        C_Bbt_Yes = button("예", "C_Bbt_Yes");
        C_Bbt_No = button("아니오", "C_Bbt_No");
        // In Ask mode the declining button is the default, so Enter alone never copies.
        C_Bbt_No->setDefault(true);
        connect(C_Bbt_Yes, &QPushButton::clicked, this, [this] {
            // The flag is set before accept, so CopyAnyway already reads true when exec returns.
            copyAnyway_ = true;
            accept();
        });
        connect(C_Bbt_No, &QPushButton::clicked, this, &QDialog::reject);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(C_Lbl_Summary);
    layout->addWidget(C_Tbl_Findings, 1);
    layout->addLayout(buttons);
    resize(760, 420);
    // Ask mode opens with focus on "아니오".
    if (mode == Mode::Ask) C_Bbt_No->setFocus();
}

TFm_BidCheck::~TFm_BidCheck() = default;

void TFm_BidCheck::SetFindings(std::vector<Finding> findings) {
    const auto errors = std::count_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.level == FindingLevel::Error; });
    // Every finding that is not an Error counts as a warning. For example, 5 findings with 2
    // errors gives "오류 2건, 경고 3건".
    const auto warnings = static_cast<long long>(findings.size()) - errors;
    QString summary = QStringLiteral("오류 %1건, 경고 %2건").arg(errors).arg(warnings);
    // Ask mode replaces the count with the question about copying. Browse mode with an empty list
    // shows the no-problem text instead of two zero counts.
    if (mode_ == Mode::Ask)
        summary =
            QStringLiteral(
                "제출 전 검사에서 오류가 %1건 있습니다(경고 %2건). 그래도 제출용 화일을 복사하시겠습니까?")
                .arg(errors)
                .arg(warnings);
    else if (findings.empty())
        summary = QStringLiteral("검사 결과 이상이 없습니다.");
    C_Lbl_Summary->setText(summary);
    model_->Set(std::move(findings));
    // Selecting the first row lets keyboard activation start at once.
    if (model_->rowCount({}) > 0) C_Tbl_Findings->setCurrentIndex(model_->index(0, 0));
}

const std::vector<Finding>& TFm_BidCheck::Findings() const {
    return model_->Get();
}

void TFm_BidCheck::Choose(int row) {
    const std::vector<Finding>& findings = model_->Get();
    if (row < 0 || row >= static_cast<int>(findings.size())) return;
    // A copy: a handler of RowChosen may replace the model's list, which would leave a reference
    // to the old element dangling.
    const Finding finding = findings[static_cast<std::size_t>(row)];
    if (finding.part.empty()) {
        QApplication::beep(); // the bid as a whole: no row to show
        return;
    }
    // Ask mode rejects before emitting, so its exec returns without copying and the receiver acts
    // on a closed dialog.
    if (mode_ == Mode::Ask) reject();
    emit RowChosen(finding);
}

} // namespace zel
