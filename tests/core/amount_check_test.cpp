// The check whether a bid's amounts are those a calculation gives now: it follows every change of a
// price, a summary row or the total, finds a part that cannot be calculated, and writes nothing.
#include "bill/amount_check.h"
#include "bill/calculation.h"
#include "bill/price_booking.h"
#include "bill/view_filter.h"
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/mem_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

using namespace zel;
using zel::test::MessageRecorder;
using zel::test::TempDir;
namespace fs = std::filesystem;

namespace {

using Parts = std::vector<std::string>;

// Every file of a directory with its bytes.
std::map<std::string, std::string> DirectoryBytes(const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = test::ReadFileBytes(entry.path());
    return files;
}

// Moves to the row of the part with this sequence number (index order, any filter cleared).
void GoToRow(TZelTable& t, const std::string& code, int seq) {
    t.Query("");
    char key[16];
    std::snprintf(key, sizeof key, "%-2s%6d", code.c_str(), seq);
    ASSERT_TRUE(t.Seek(key)) << key;
}

void SetNumber(TZelTable& t, const char* field, double value) {
    TableCommand command(t);
    t.SetDouble(field, value);
    t.Post();
}

TEST(CheckAmounts, FollowsTheCalculation) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    MessageRecorder recorder;
    BidSession session;
    ASSERT_TRUE(RunStartup(session, dir.str()));
    TZelTable& t = *session.table;

    // Handed out, the bid has amounts of its own: none is as a calculation makes it.
    const std::string view = ViewFilterExpression(BillView::Detail, WorkType::Composite, "2");
    t.Query(view);
    t.GoTop();
    t.Skip(3);
    const long rec = t.RecNo();
    const auto files = DirectoryBytes(dir.path());
    AmountCheck c = CheckAmounts(session);
    EXPECT_EQ(c.staleParts, (Parts{"1", "2", "3"}));
    EXPECT_TRUE(c.totalDiffers);
    EXPECT_EQ(c.calculatedTotal, 1522718801);
    // Nothing written, the table where it stood.
    EXPECT_EQ(DirectoryBytes(dir.path()), files);
    EXPECT_EQ(t.QueryExpression(), view);
    EXPECT_EQ(t.RecNo(), rec);

    ASSERT_TRUE(CalculateAllParts(session).ok);
    c = CheckAmounts(session);
    EXPECT_TRUE(c.UpToDate());
    EXPECT_EQ(c.calculatedTotal, 1522718801);

    struct Step {
        const char* what;
        std::function<void()> change;
        Parts stale;
        bool totalDiffers;
        std::string recalculate; // the part F3 then calculates; "" none
    };
    const Step steps[] = {
        {"a unit price entered in part 2",
         [&] {
             GoToRow(t, "U2", 77);
             ApplyUnitPrice(t, t.GetDouble("F_PRIC") + 1000);
         },
         {"2"}, true, "2"},
        {"the summary row of part 1 changed",
         [&] {
             GoToRow(t, "T1", 1);
             SetNumber(t, "F_COST", t.GetDouble("F_COST") + 1);
         },
         {"1"}, false, "1"},
        {"the unit price of a group row not yet cleared",
         [&] {
             GoToRow(t, "U3", 1);
             SetNumber(t, "F_MA0", 5);
         },
         {"3"}, false, "3"},
        {"CMN_IPMT alone",
         [&] {
             MemValues values;
             for (const MemVar& v : ReadMemFile((dir / "BID.MEM").string()))
                 values[static_cast<std::size_t>(MemVarIndex(v.name))] = v.value;
             values[static_cast<std::size_t>(MemVarIndex("CMN_IPMT"))] = "1522718800";
             WriteMemFile((dir / "BID.MEM").string(), values);
         },
         {}, true, "1"},
        // 2 x 999999999999 does not fit the amount: the calculation would stop with an error.
        {"a part that cannot be calculated",
         [&] {
             GoToRow(t, "U3", 1023);
             SetNumber(t, "F_QQTY", 2);
             SetNumber(t, "F_PRIC", 999999999999);
         },
         {"3"}, true, ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.change();
        c = CheckAmounts(session);
        EXPECT_EQ(c.staleParts, s.stale);
        EXPECT_EQ(c.totalDiffers, s.totalDiffers);
        if (!s.recalculate.empty()) {
            session.currentPart = s.recalculate;
            ASSERT_TRUE(CalculateCurrentPart(session).ok);
            EXPECT_TRUE(CheckAmounts(session).UpToDate());
        }
    }
}

TEST(CheckAmounts, SingleWorks) {
    TempDir dir;
    test::CopyFixture("single", dir.path());
    MessageRecorder recorder;
    BidSession session;
    ASSERT_TRUE(RunStartup(session, dir.str()));
    AmountCheck c = CheckAmounts(session);
    EXPECT_EQ(c.staleParts, Parts{""});
    EXPECT_EQ(c.calculatedTotal, 2190225708.0L);
    ASSERT_TRUE(CalculateAllParts(session).ok);
    c = CheckAmounts(session);
    EXPECT_TRUE(c.UpToDate());
    EXPECT_FALSE(c.totalDiffers);
}

// The bid read for a check as start-up would leave it, in memory: the same answer as the started
// bid, and nothing in the directory written, made or removed (the index neither).
TEST(OpenBidForChecking, ReadsWithoutWriting) {
    TempDir dir;
    test::CopyFixture("composite", dir.path());
    MessageRecorder recorder;
    const auto files = DirectoryBytes(dir.path());
    AmountCheck read;
    {
        BidSession session;
        ASSERT_TRUE(OpenBidForChecking(session, dir.str()));
        EXPECT_EQ(session.workType, WorkType::Composite);
        read = CheckAmounts(session);
    }
    EXPECT_EQ(DirectoryBytes(dir.path()), files);
    BidSession started;
    ASSERT_TRUE(RunStartup(started, dir.str()));
    const AmountCheck startedCheck = CheckAmounts(started);
    EXPECT_EQ(read.staleParts, startedCheck.staleParts);
    EXPECT_EQ(read.calculatedTotal, startedCheck.calculatedTotal);
    EXPECT_TRUE(recorder.messages.empty());
}

TEST(OpenBidForChecking, Refusals) {
    MessageRecorder recorder;
    struct Case {
        const char* what;
        const char* fixture;
        std::function<void(const fs::path&)> spoil;
        std::string message; // part of the message shown
    };
    const Case cases[] = {
        {"BID.MEM missing", "composite", [](const fs::path& d) { fs::remove(d / "BID.MEM"); },
         "데이타화일(BID.MEM)이 없습니다."},
        {"earlier layout", "old-layout", [](const fs::path&) {}, "이전 필드 구성의 입찰내역 화일입니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        test::CopyFixture(c.fixture, dir.path());
        c.spoil(dir.path());
        const auto files = DirectoryBytes(dir.path());
        recorder.messages.clear();
        BidSession session;
        EXPECT_FALSE(OpenBidForChecking(session, dir.str()));
        EXPECT_FALSE(session.table);
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_NE(recorder.messages[0].text.find(c.message), std::string::npos) << recorder.messages[0].text;
        EXPECT_EQ(DirectoryBytes(dir.path()), files);
    }

    // The bid open in the program: its lock keeps the check out.
    TempDir dir;
    test::CopyFixture("single", dir.path());
    BidSession working;
    ASSERT_TRUE(RunStartup(working, dir.str()));
    recorder.messages.clear();
    BidSession session;
    EXPECT_FALSE(OpenBidForChecking(session, dir.str()));
    EXPECT_EQ(recorder.messages.size(), 1u);
}

} // namespace
