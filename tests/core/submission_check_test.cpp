// The check before submission on the composite fixture, started and calculated: each kind of
// finding from one change made to the bid, the original missing or damaged, the row a finding
// shows, and the check changing nothing.
#include "bill/calculation.h"
#include "bill/price_booking.h"
#include "check/submission_check.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/kept_files.h"
#include "data/mem_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// A finding as the test compares it: level, row, field and a part of the message.
struct Expected {
    // level, part, seq and field must match exactly, while text need only appear somewhere in the
    // finding's message.
    FindingLevel level;
    std::string part;
    long seq;
    std::string field;
    std::string text;
};

// Joins the level text, part, seq, field and message on one line for failure output.
std::string Shown(const Finding& f) {
    return std::string(FindingLevelText(f.level)) + " " + f.part + " " + std::to_string(f.seq) + " " +
           f.field + " " + f.message;
}

class SubmissionCheck : public ::testing::Test {
public:
    // Every test starts from a freshly started and calculated fixture. EachChangeGivesItsFinding
    // calls Start again for each case.
    void SetUp() override { Start(); }

    // The fixture in a new directory, started and calculated, and its findings.
    void Start() {
        // The session is replaced and the old temporary directory dropped before a new directory
        // is made, so no case sees another's files.
        session = BidSession();
        tmp.reset();
        tmp.emplace();
        dir = tmp->path();
        CopyFixture("composite", dir);
        ASSERT_TRUE(RunStartup(session, dir.string()));
        ASSERT_TRUE(CalculateAllParts(session).ok);
        // baseline holds the findings of the unchanged calculated bid, and NewFindings reports
        // only what is not among them.
        baseline = CheckBeforeSubmission(session);
    }

    void GoTo(const std::string& code, int seq) {
        TZelTable& t = *session.table;
        t.Query("");
        char key[16];
        // The key is the part padded to two characters, then seq right-aligned in six: U2 and 77
        // give "U2    77". The test fails if Seek finds no such key.
        std::snprintf(key, sizeof key, "%-2s%6d", code.c_str(), seq);
        ASSERT_TRUE(t.Seek(key)) << key;
    }
    void Set(const std::string& code, int seq, const char* field, double value) {
        GoTo(code, seq);
        // Each edit is made under a TableCommand and posted. Nothing is recalculated unless the
        // test calls Recalculate.
        TableCommand command(*session.table);
        session.table->SetDouble(field, value);
        session.table->Post();
    }
    void SetText(const std::string& code, int seq, const char* field, const std::string& cp949) {
        GoTo(code, seq);
        TableCommand command(*session.table);
        session.table->SetString(field, cp949);
        session.table->Post();
    }
    void Recalculate() { ASSERT_TRUE(CalculateAllParts(session).ok); }

    // The findings that are not among those of the calculated fixture.
    std::vector<Finding> NewFindings() {
        // A finding is new when no baseline finding has the same part, seq, field and message.
        // Level and record number are not compared.
        std::vector<Finding> now = CheckBeforeSubmission(session), added;
        for (const Finding& f : now)
            if (std::none_of(baseline.begin(), baseline.end(), [&](const Finding& b) {
                    return b.part == f.part && b.seq == f.seq && b.field == f.field && b.message == f.message;
                }))
                added.push_back(f);
        return added;
    }

    // tmp is declared before session, so session is destroyed first.
    std::optional<TempDir> tmp;
    fs::path dir;
    MessageRecorder messages;
    BidSession session;
    std::vector<Finding> baseline;
};

// Calculated, the fixture's errors are its rows without a price; its warnings are the rows whose
// negative quantities give negative amounts.
TEST_F(SubmissionCheck, TheCalculatedFixtureHasOnlyItsUnpricedRowsAndNegativeAmounts) {
    ASSERT_TRUE(HasErrors(baseline));
    for (const Finding& f : baseline) {
        // Every baseline finding must already carry the record that RecordOfFinding finds for it.
        const long rec = RecordOfFinding(*session.table, f);
        ASSERT_EQ(rec, f.recNo) << Shown(f);
        session.table->Go(rec);
        // A warning must point at a field whose value is negative in its row.
        if (f.level == FindingLevel::Warning) {
            EXPECT_NE(f.message.find("음수인 단가나 금액이 있습니다"), std::string::npos) << Shown(f);
            EXPECT_LT(session.table->GetDouble(f.field), 0) << Shown(f);
            continue;
        }
        // Every error is an unpriced row: F_PRIC is zero, and F_MA0, F_LA0 and F_EQ0 add up to
        // zero.
        EXPECT_EQ(f.field, "F_PRIC") << Shown(f);
        EXPECT_NE(f.message.find("단가가 입력되지 않았습니다"), std::string::npos) << Shown(f);
        EXPECT_EQ(session.table->GetDouble("F_PRIC"), 0);
        EXPECT_EQ(session.table->GetDouble("F_MA0") + session.table->GetDouble("F_LA0") +
                      session.table->GetDouble("F_EQ0"),
                  0);
    }
}

TEST_F(SubmissionCheck, EachChangeGivesItsFinding) {
    struct Case {
        const char* what;
        std::function<void()> change;
        std::vector<Expected> expected;
    };
    const Case cases[] = {
        {"a name changed",
         [&] { SetText("U2", 77, "F_DES", "other"); },
         {{FindingLevel::Error, "U2", 77, "F_DES", "현재 \"other\""}}},
        {"a quantity changed and calculated",
         [&] {
             // The changed quantity is shown with three decimals, as 12345.000.
             Set("U2", 77, "F_QQTY", 12345);
             Recalculate();
         },
         {{FindingLevel::Error, "U2", 77, "F_QQTY", "현재 \"12345.000\""}}},
        {"a row added",
         [&] {
             TZelTable& t = *session.table;
             TableCommand command(t);
             // The appended row gets only part, seq, level and name, and is posted without
             // recalculation.
             t.Append();
             t.SetString("F_PART", "U2");
             t.SetDouble("F_SEQ", 99999);
             t.SetString("F_LVL", "0");
             t.SetString("F_DES", "added");
             t.Post();
         },
         {{FindingLevel::Error, "U2", 99999, "", "원본에 없는 행입니다: \"added\""}}},
        {"a row removed",
         [&] {
             GoTo("U2", 77);
             TableCommand command(*session.table);
             // The row is deleted and the bid recalculated, leaving one finding at the removed
             // row's part and seq.
             session.table->Delete();
             Recalculate();
         },
         {{FindingLevel::Error, "U2", 77, "", "원본에 있는 행이 없습니다"}}},
        {"a row moved",
         [&] {
             // Only F_SEQ changes. The finding names the new seq and the original row 77.
             Set("U2", 77, "F_SEQ", 99998);
             Recalculate(); // out of its group: the group's amounts change
         },
         {{FindingLevel::Error, "U2", 99998, "", "원본의 U2 77번 행이 옮겨졌습니다"}}},
        {"a price that is not the calculation's",
         [&] {
             GoTo("U2", 77);
             // The booked price is 1,000 above the calculated one. The bill total in this case's
             // CMN_IPMT finding, 1,522,893,801, and the one in the next case, 1,522,718,801,
             // differ by 175,000. T2 2's 392,195,157 and 392,370,157 differ by the same amount.
             ApplyUnitPrice(*session.table, session.table->GetDouble("F_PRIC") + 1000);
         },
         // the row's own amount is booked with its price; its groups, the part's summary row and
         // the total are not
         {{FindingLevel::Error, "", 0, "CMN_IPMT", "내역서의 총액 1,522,893,801과(와) 다릅니다"},
          {FindingLevel::Error, "T2", 2, "F_COST", "금액(F_COST) 392,195,157(계산 392,370,157)"},
          {FindingLevel::Error, "U2", 38, "F_COST", "계산한 금액과 다릅니다"},
          {FindingLevel::Error, "U2", 39, "F_COST", "계산한 금액과 다릅니다"}}},
        {"the total of BID.MEM alone",
         [&] { SetMemVar(dir, "CMN_IPMT", "1", 'N'); },
         {{FindingLevel::Error, "", 0, "CMN_IPMT",
           "\"1\"이(가) 내역서의 총액 1,522,718,801과(와) 다릅니다"}}},
        {"a project variable changed; the bidder's own entries are no change",
         [&] {
             // Only CMN_DESC is reported; the change to CMN_COMP gives no finding.
             SetMemVar(dir, "CMN_DESC", "other work", 'C');
             SetMemVar(dir, "CMN_COMP", "our company", 'C');
         },
         {{FindingLevel::Error, "", 0, "CMN_DESC", "현재 \"other work\""}}},
        {"a negative unit price, calculated",
         [&] {
             GoTo("U2", 77);
             // A negative price, once calculated, gives a warning rather than an error.
             ApplyUnitPrice(*session.table, -500);
             Recalculate();
         },
         {{FindingLevel::Warning, "U2", 77, "F_PRIC", "음수인 단가나 금액이 있습니다: 단가(F_PRIC) -500"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh fixture and must give exactly the listed new findings, in
        // the listed order.
        Start();
        c.change();
        const std::vector<Finding> got = NewFindings();
        std::string all;
        for (const Finding& f : got)
            all += Shown(f) + "\n";
        // The count is asserted first so that the indexed checks stay within got. All new findings
        // are printed on any failure.
        ASSERT_EQ(got.size(), c.expected.size()) << all;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const Expected& e = c.expected[i];
            EXPECT_EQ(got[i].level, e.level) << all;
            EXPECT_EQ(got[i].part, e.part) << all;
            EXPECT_EQ(got[i].seq, e.seq) << all;
            EXPECT_EQ(got[i].field, e.field) << all;
            EXPECT_NE(got[i].message.find(e.text), std::string::npos) << all;
        }
    }
}

TEST_F(SubmissionCheck, ARemovedRowShowsTheRowNowInItsPlace) {
    // The row is deleted without recalculating. The finding for seq 77 then has no record of its
    // own (recNo 0), and RecordOfFinding gives a later row of part U2 instead.
    GoTo("U2", 77);
    {
        TableCommand command(*session.table);
        session.table->Delete();
    }
    const std::vector<Finding> got = NewFindings();
    const auto removed = std::find_if(got.begin(), got.end(), [](const Finding& f) { return f.seq == 77; });
    ASSERT_NE(removed, got.end());
    EXPECT_EQ(removed->recNo, 0);
    const long rec = RecordOfFinding(*session.table, *removed);
    ASSERT_GT(rec, 0);
    session.table->Go(rec);
    EXPECT_EQ(session.table->GetString("F_PART"), "U2");
    EXPECT_GT(session.table->GetDouble("F_SEQ"), 77);
}

TEST_F(SubmissionCheck, AMissingOrDamagedOriginalIsSaidAndTheRestChecked) {
    // A damaged or missing original must not stop the check from running.
    const fs::path original = OriginalFolder(dir.string());
    struct Case {
        const char* what;
        std::function<void()> damage;
        const char* text;
    };
    const Case cases[] = {
        {"damaged", [&] { WriteFileBytes(original / "BID.DBF", "short"); },
         "손상되어 원본과 비교하지 못했습니다"},
        {"missing", [&] { fs::remove_all(original); }, "없어 원본과 비교하지 못했습니다"},
    };
    // This change can be found only by comparing with the original, so it must go unreported while
    // the original is unusable.
    SetText("U2", 77, "F_DES", "other"); // found only against the original
    // The missing case runs after the damaged one and removes the already damaged folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.damage();
        const std::vector<Finding> got = CheckBeforeSubmission(session);
        ASSERT_FALSE(got.empty());
        // The first finding is a warning saying why no comparison was made. The total is the
        // baseline plus that warning, so the other checks still ran.
        EXPECT_EQ(got[0].level, FindingLevel::Warning);
        EXPECT_NE(got[0].message.find(c.text), std::string::npos) << got[0].message;
        EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const Finding& f) { return f.field == "F_DES"; }),
                  0);
        EXPECT_EQ(got.size(), baseline.size() + 1) << "the unpriced rows are still found";
    }
}

TEST_F(SubmissionCheck, ChangesNothing) {
    // The edit is flushed so that the file bytes read below already hold it.
    SetText("U2", 77, "F_DES", "other");
    session.table->Flush();
    TZelTable& t = *session.table;
    // A filter and a record position are set so the test can see that the check leaves both as
    // they were.
    t.Query("F_PART = \"U1\"");
    t.GoTop();
    t.Skip(2);
    const long rec = t.RecNo();
    const std::string dbf = ReadFileBytes(dir / "BID.DBF"), mem = ReadFileBytes(dir / "BID.MEM");
    EXPECT_TRUE(HasErrors(CheckBeforeSubmission(session)));
    EXPECT_EQ(t.RecNo(), rec);
    EXPECT_EQ(t.QueryExpression(), "F_PART = \"U1\"");
    // Flushing again must write nothing new: both files must match the bytes read before the
    // check.
    session.table->Flush();
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), dbf);
    EXPECT_EQ(ReadFileBytes(dir / "BID.MEM"), mem);
}

} // namespace
