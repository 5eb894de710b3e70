// Start-up of a bid: the fixtures of another tool, the conversion of the earlier layout, every way
// start-up refuses the data (with its message, leaving the files as they were), and the conversion
// failing or killed half-way.
#include "base/progress.h"
#include "data/ZelTable.h"
#include "data/atomic_file.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/bid_table.h"
#include "data/kept_files.h"
#include "tests/support/bill_rows.h"
#include "tests/support/child_process.h"
#include "tests/support/file_bytes.h"
#include "tests/support/mem_vars.h"
#include "tests/support/message_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"
#include "tests/support/write_fault.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// Expected as the last message whenever the conversion fails and the bill of the earlier layout is
// kept.
const char* const kConversionFailed = "구버전 Bid를 신버전 Bid로 갱신하는데 실패했습니다.";

// Progress is closed before and after each test so that a display left open by one test cannot
// show up in another's `ProgressShown`; the recorder collects every message start-up shows.
class Startup : public ::testing::Test {
public:
    void SetUp() override { CloseProgress(); }
    void TearDown() override { CloseProgress(); }

    // Joins each message as caption, '|' and text on its own line, so a test can compare
    // everything shown as one string; it is empty when nothing was shown.
    std::string Messages() const {
        std::string all;
        for (const RecordedMessage& m : messages.messages)
            all += std::string(MsgCaption(m.kind)) + "|" + m.text + "\n";
        return all;
    }

    TempDir dir;
    MessageRecorder messages;
};

// `strtod` reads the leading number of a padded field; a blank field reads as 0.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Records of the file in the F_PS order: part code, then F_SEQ.
std::vector<std::uint32_t> IndexOrder(const RawDbf& raw) {
    std::vector<std::uint32_t> recs;
    for (std::uint32_t r = 1; r <= raw.count; ++r)
        recs.push_back(r);
    // A stable sort keeps records with equal part and sequence in physical order; F_PART is
    // compared as padded text and F_SEQ as a number, so sequence 10 sorts after sequence 2.
    std::stable_sort(recs.begin(), recs.end(), [&](std::uint32_t a, std::uint32_t b) {
        std::string pa = raw.Field(a, "F_PART"), pb = raw.Field(b, "F_PART");
        if (pa != pb)
            return pa < pb;
        return Number(raw.Field(a, "F_SEQ")) < Number(raw.Field(b, "F_SEQ"));
    });
    return recs;
}

// The state both passes leave: next level = level of the next row of the part (own on its last
// row), group rows holding their F_TQTY as quantity.
void ExpectLevelsRefreshed(const RawDbf& raw) {
    std::vector<std::uint32_t> order = IndexOrder(raw);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::uint32_t r = order[i];
        // A row is the last of its part when it is the last in index order or the next record in
        // that order has another part code.
        const bool last = i + 1 == order.size() || raw.Field(order[i + 1], "F_PART") != raw.Field(r, "F_PART");
        const std::string want = last ? raw.Field(r, "F_LVL") : raw.Field(order[i + 1], "F_LVL");
        EXPECT_EQ(raw.Field(r, "F_NLVL"), want) << "record " << r;
        // A single-digit level compares as text just as it does as a number: with F_LVL "1" and
        // F_NLVL "2" the row is a group, and its F_QQTY must equal its F_TQTY.
        if (raw.Field(r, "F_LVL") < raw.Field(r, "F_NLVL")) {
            EXPECT_EQ(Number(raw.Field(r, "F_QQTY")), Number(raw.Field(r, "F_TQTY"))) << "record " << r;
        }
    }
}

// The names in the directory, but for the program's own folder .zelbid (kept_original_test.cpp).
std::set<std::string> Entries(const fs::path& d) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(d))
        if (e.path().filename() != ".zelbid") names.insert(e.path().filename().string());
    return names;
}

// A child process that holds BID.DBF exclusively until Release().
class LockHolder {
public:
    // Forks so that the exclusive open happens in another process. Pipe `ready` carries 'y' or 'n'
    // from child to parent after the open, and pipe `release` lets the parent free the child by
    // closing its end.
    explicit LockHolder(const std::string& dir) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            TZelTable t;
            // Keeps the child's messages from being shown while it opens the bill.
            MessageRecorder quiet;
            char ok = t.OpenTableExclusive(dir, "BID.DBF", "CDX") ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            // The read blocks until the parent closes its end of `release`; the child then leaves
            // with `_exit`, skipping the exit handlers of the copied test process, and exiting
            // closes the bill.
            char c;
            (void)!::read(release[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        // Starts as 'n': if the child ends before writing, the read finds end of file and the
        // holder reports no lock.
        char ok = 'n';
        (void)!::read(ready[0], &ok, 1);
        ::close(ready[0]);
        locked_ = ok == 'y';
    }
    // A child never outlives the holder, even when an assertion returns early.
    ~LockHolder() { Release(); }
    bool Locked() const { return locked_; }
    // Closing `release` frees the child, and `waitpid` waits until it is gone, so the bill is free
    // again when this returns; setting `pid_` to -1 makes a second call do nothing.
    void Release() {
        if (pid_ <= 0)
            return;
        ::close(release_);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

} // namespace

TEST_F(Startup, StartsTheBidsOfAnotherTool) {
    struct Case {
        const char* fixture;
        WorkType workType;
        long rows;
    };
    // Expected record counts of each fixture after start-up.
    for (const Case& c : {Case{"composite", WorkType::Composite, 64}, Case{"single", WorkType::Single, 42}}) {
        SCOPED_TRACE(c.fixture);
        TempDir d;
        CopyFixture(c.fixture, d.path());
        // An index left by another program, in another spelling, that the engine could not read:
        // start-up replaces it instead of trusting it.
        WriteFileBytes(d / "bid.cdx", "not an index");
        BidSession s;
        // The trailing slash is given on purpose; the session's directory is expected without it.
        ASSERT_TRUE(RunStartup(s, d.str() + "/")) << Messages();
        EXPECT_EQ(Messages(), "");
        EXPECT_EQ(s.dataDir, d.str());
        EXPECT_EQ(s.workType, c.workType);
        EXPECT_TRUE(s.closeConfirmation);
        EXPECT_TRUE(s.table->Exclusive());
        EXPECT_EQ(s.table->RecCount(), c.rows);
        EXPECT_EQ(s.table->TagName(s.table->Order()), "F_PS");
        EXPECT_FALSE(ProgressShown());
        s.table->Close();

        const RawDbf raw = RawDbf::Load(d / "BID.DBF");
        ExpectLevelsRefreshed(raw);
        std::set<std::string> names = Entries(d.path());
        EXPECT_EQ(names.count("bid.cdx"), 0u);
        EXPECT_EQ(names.size(), 3u); // BID.DBF, BID.MEM and the one index
        // Opened again, not exclusively: the index start-up wrote has exactly the one tag with the
        // bill's key.
        TZelTable again;
        ASSERT_TRUE(again.OpenTable(d.str(), "BID.DBF", "CDX"));
        ASSERT_EQ(again.TagCount(), 1);
        EXPECT_EQ(again.TagExpression(1), kBidTagKey);
    }
}

TEST_F(Startup, ConvertsTheEarlierLayoutKeepingEverySharedValue) {
    // The bill's name in two spellings: the new bill takes the name the old one had.
    for (const char* name : {"BID.DBF", "bid.dbf"}) {
        SCOPED_TRACE(name);
        TempDir d;
        CopyFixture("old-layout", d.path());
        if (std::string(name) != "BID.DBF")
            fs::rename(d / "BID.DBF", d / name);
        const RawDbf old = RawDbf::Load(d / name);
        // The earlier layout has 17 fields; the new bill must have those values under the new
        // layout.
        ASSERT_EQ(old.fields.size(), 17u);

        BidSession s;
        ASSERT_TRUE(PrepareBidData(s, d.str()));
        ASSERT_TRUE(SetInit(s)) << Messages();
        EXPECT_EQ(Messages(), "");
        // Twice the rows for 100 %: the copy took the first half.
        EXPECT_EQ(ProgressPercent(), 34 * 100 / 69);
        EXPECT_TRUE(s.table->Exclusive());

        const RawDbf now = RawDbf::Load(d / name);
        ASSERT_EQ(now.fields.size(), kBidFields.size());
        for (std::size_t i = 0; i < kBidFields.size(); ++i) {
            EXPECT_EQ(now.fields[i].name, kBidFields[i].name);
            EXPECT_EQ(now.fields[i].type, kBidFields[i].type);
            EXPECT_EQ(now.fields[i].width, kBidFields[i].width);
        }
        ASSERT_EQ(now.count, old.count);
        for (std::uint32_t r = 1; r <= old.count; ++r) {
            // Character fields must match byte for byte; numeric fields only by value, so a
            // different width or padding in the new layout does not count as a change.
            for (const RawField& f : old.fields) {
                if (f.type == 'C')
                    EXPECT_EQ(now.Field(r, f.name), old.Field(r, f.name)) << "record " << r << " " << f.name;
                else
                    EXPECT_EQ(Number(now.Field(r, f.name)), Number(old.Field(r, f.name)))
                        << "record " << r << " " << f.name;
            }
            // Next levels stay blank after the conversion alone; the level passes fill them later.
            EXPECT_EQ(now.Field(r, "F_NLVL"), " ");
            for (const char* added : {"F_MA", "F_LA", "F_EQ"}) {
                const std::string v = now.Field(r, added);
                // Fields the new layout adds must be blank or zero in every converted row.
                EXPECT_TRUE(v.find_first_not_of(' ') == std::string::npos || Number(v) == 0) << v;
            }
        }
        std::set<std::string> names = Entries(d.path());
        EXPECT_EQ(names.size(), 3u) << "files of the conversion left behind";
        EXPECT_EQ(names.count(name), 1u);

        // The passes run on the converted bill and leave it with refreshed levels, as checked
        // after closing.
        ASSERT_TRUE(RunLevelPasses(s));
        EXPECT_FALSE(ProgressShown());
        s.table->Close();
        ExpectLevelsRefreshed(RawDbf::Load(d / name));
    }
}

TEST_F(Startup, MissingDataFilesStopItWithTheirMessage) {
    for (const char* missing : {"BID.DBF", "BID.MEM"}) {
        SCOPED_TRACE(missing);
        TempDir d;
        CopyFixture("single", d.path());
        fs::remove(d / missing);
        MessageRecorder rec;
        BidSession s;
        EXPECT_FALSE(RunStartup(s, d.str()));
        // A refused start-up does not ask for confirmation on close.
        EXPECT_FALSE(s.closeConfirmation);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Confirm);
        EXPECT_EQ(rec.messages[0].text,
                  "\"" + d.str() + "\"" + "디렉토리에 데이타화일(" + missing + ")이 없습니다.");
    }
}

TEST_F(Startup, BillHeldByAnotherProcessLeavesTheDirectoryAsItWas) {
    CopyFixture("composite", dir.path());
    {
        BidSession first;
        ASSERT_TRUE(RunStartup(first, dir.str()));
    }
    // What a running copy has in the directory: its index, and a temporary file it is writing.
    const std::string index = ReadFileBytes(dir / "BID.CDX");
    // The name looks like a temporary of a running copy; it has to survive, so start-up must stop
    // at the lock before removing any leftovers.
    WriteFileBytes(dir / ".BID.MEM.new-Ab12Cd", "being written");
    const std::string bill = ReadFileBytes(dir / "BID.DBF");
    const std::set<std::string> before = Entries(dir.path());
    LockHolder other(dir.str());
    ASSERT_TRUE(other.Locked());
    BidSession s;
    EXPECT_FALSE(RunStartup(s, dir.str()));
    EXPECT_FALSE(s.closeConfirmation);
    // The whole output is the one error: the bill's path, a carriage return, then the message
    // text.
    EXPECT_EQ(Messages(), "오류|" + dir.str() + "/Bid.dbf\r다른 사용자가 사용하고 있습니다.\n");
    EXPECT_EQ(Entries(dir.path()), before);
    EXPECT_EQ(ReadFileBytes(dir / "BID.CDX"), index);
    EXPECT_EQ(ReadFileBytes(dir / ".BID.MEM.new-Ab12Cd"), "being written");
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), bill);
}

TEST_F(Startup, TheBillStaysHeldFromThePreparationToTheEnd) {
    CopyFixture("composite", dir.path());
    BidSession s;
    ASSERT_TRUE(PrepareBidData(s, dir.str()));
    EXPECT_TRUE(s.table->Active() && s.table->Exclusive());
    // A copy started between the preparation and the show of the window cannot win the bill.
    EXPECT_FALSE(LockHolder(dir.str()).Locked());
    ASSERT_TRUE(SetInit(s));
    ASSERT_TRUE(RunLevelPasses(s));
    EXPECT_FALSE(LockHolder(dir.str()).Locked());
    s.table->Close();
    // Once the session closes the bill, another process can open it exclusively.
    EXPECT_TRUE(LockHolder(dir.str()).Locked());
    EXPECT_EQ(Messages(), "");
}

TEST_F(Startup, RemovesOnlyOurOwnLeftoversOfACrash) {
    CopyFixture("composite", dir.path());
    // Our leftovers: a leading dot, a data or report file name in any letter case, then ".new-"
    // with exactly six letters or digits, or ".journal".
    const std::vector<std::string> ours = {
        ".BID.DBF.new-Ab12Cd", ".BID.MEM.new-xY9zQw", ".Bid.CDX.new-000000", ".BidRpt3.DBF.new-abcdef",
        ".bidchg.dbf.new-ZZZZZZ", ".BIDChg.DBF.journal"};
    // Each of these differs from ours in one respect: a suffix of three or seven characters, an
    // unknown base name, no leading dot, an underscore in the suffix, or text after ".journal".
    const std::vector<std::string> others = {".BID.DBF.new-abc", ".BID.DBF.new-Ab12Cd7", ".notes.new-Ab12Cd",
                                             "BID.MEM.new-Ab12Cd", ".BID.MEM.new-Ab_2Cd", ".hidden", "notes.txt",
                                             ".BidRpt3.DBF.journal.old"};
    for (const std::string& name : ours)
        WriteFileBytes(dir / name, "left by a crash");
    for (const std::string& name : others)
        WriteFileBytes(dir / name, "not ours");
    fs::create_directory(dir / ".BID.MEM.new-Dir123"); // a directory of that name is not ours either
    {
        BidSession s;
        ASSERT_TRUE(RunStartup(s, dir.str()));
    }
    // Beyond the data files and the one index, only names that are not ours remain, the directory
    // included.
    std::set<std::string> expected = {"BID.DBF", "BID.MEM", "BID.CDX", ".BID.MEM.new-Dir123"};
    expected.insert(others.begin(), others.end());
    EXPECT_EQ(Entries(dir.path()), expected);
    EXPECT_EQ(Messages(), "");
}

TEST_F(Startup, TheConvertedBillKeepsTheModeAndOwnerOfTheOldOne) {
    // A fixed mask makes the new index's mode predictable; it is put back right after start-up,
    // before any assertion can return.
    const mode_t mask = ::umask(022);
    CopyFixture("old-layout", dir.path());
    const fs::path bill = dir / "BID.DBF";
    ASSERT_EQ(::chmod(bill.c_str(), 0600), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(bill.c_str(), 4321, 8765), 0);
    }
    BidSession s;
    const bool started = RunStartup(s, dir.str());
    ::umask(mask);
    ASSERT_TRUE(started) << Messages();
    // The field count shows the conversion really ran before the mode is checked.
    ASSERT_EQ(RawDbf::Load(bill).fields.size(), kBidFields.size()); // converted
    struct stat st;
    ASSERT_EQ(::stat(bill.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    if (root) {
        EXPECT_EQ(st.st_uid, 4321u);
        EXPECT_EQ(st.st_gid, 8765u);
    }
    // The index is a new file: it follows the umask.
    ASSERT_EQ(::stat((dir / "BID.CDX").c_str(), &st), 0);
    // The index mode is 0666 & ~022 = 0644.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

TEST_F(Startup, RefusesATableThatIsNotABillWithoutTouchingItOrItsIndex) {
    struct Case {
        const char* what;
        std::vector<FieldDecl> fields;
        const char* problem;
    };
    // The field at index 5 is F_QQTY, turned into a character field.
    std::vector<FieldDecl> wrongType = BillFields();
    wrongType[5] = {"F_QQTY", "C", 14, 0};
    // Dropping the last of `BillFields` is expected to leave F_PART missing.
    std::vector<FieldDecl> noPart(BillFields().begin(), BillFields().end() - 1);
    const std::vector<Case> cases = {
        {"another table", {{"F_SEQ", "N", 6, 0}, {"NAME", "C", 10, 0}, {"F_PART", "C", 2, 0}}, "없는 필드: F_LVL, F_DES"},
        {"no part code", noPart, "(없는 필드: F_PART)"},
        {"quantity as text", wrongType, "(형식이 다른 필드: F_QQTY)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        TZelTable t;
        t.CreateNew((d / "BID.DBF").string(), ttSXFOX, static_cast<int>(c.fields.size()));
        for (const FieldDecl& f : c.fields)
            t.CreateField(f.name, f.type, f.width, f.decimals);
        ASSERT_TRUE(t.CreateExec());
        ASSERT_TRUE(t.OpenTableExclusive(d.str(), "BID.DBF", "CDX"));
        t.Append();
        t.SetInteger("F_SEQ", 1);
        t.Post();
        t.Append();
        t.SetInteger("F_SEQ", 2);
        t.Post();
        // A deleted row stays in the file; because a pack would rewrite it, unchanged bytes also
        // show that start-up did not pack.
        t.Delete(); // a pack would rewrite the file
        t.Close();
        WriteBidMem(d.path(), "2");
        // An index under another spelling must survive the refusal, as must the bill.
        WriteFileBytes(d / "Bid.CDX", "the index of that table");
        const std::string before = ReadFileBytes(d / "BID.DBF");

        MessageRecorder rec;
        BidSession s;
        EXPECT_FALSE(RunStartup(s, d.str()));
        EXPECT_FALSE(s.closeConfirmation);
        ASSERT_EQ(rec.messages.size(), 1u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
        const std::string& text = rec.messages[0].text;
        // `rfind` with position 0 tests for a prefix: the message starts with the bill's path and
        // a newline.
        EXPECT_EQ(text.rfind(d.str() + "/BID.DBF\n입찰내역 화일의 필드 구성이 아닙니다", 0), 0u) << text;
        EXPECT_NE(text.find(c.problem), std::string::npos) << text;
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), before);
        EXPECT_EQ(ReadFileBytes(d / "Bid.CDX"), "the index of that table");
    }
}

TEST_F(Startup, DamagedBillHeaderIsRefusedNamingTheFile) {
    CopyFixture("single", dir.path());
    std::string bytes = ReadFileBytes(dir / "BID.DBF");
    // Bytes 8 and 9 of a dBASE header hold the header length in little-endian order; 0x7f7f =
    // 32639 lies past the end mark of the field descriptors.
    bytes[8] = '\x7f'; // header length past the field descriptors' end mark
    bytes[9] = '\x7f';
    WriteFileBytes(dir / "BID.DBF", bytes);
    WriteFileBytes(dir / "Bid.CDX", "kept");
    BidSession s;
    EXPECT_FALSE(RunStartup(s, dir.str()));
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].kind, MsgKind::Error);
    // The message starts with the bill's path and ": ", followed by whatever the reader reported.
    EXPECT_EQ(messages.messages[0].text.rfind(dir.str() + "/BID.DBF: ", 0), 0u) << messages.messages[0].text;
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), bytes);
    EXPECT_EQ(ReadFileBytes(dir / "Bid.CDX"), "kept");
}

TEST_F(Startup, LevelThatIsNotADigitFailsNamingRecordAndField) {
    for (const char* level : {" ", "x"}) {
        SCOPED_TRACE(std::string("\"") + level + "\"");
        TempDir d;
        // The second row is deleted, yet the message names the third record: deleted rows count in
        // the record number.
        WriteBill(d / "BID.DBF",
                  {Row{"U1", 1, "1", "2"}.Qty(0).Tqty(1), Row{"U1", 2, "2", "2"}.Qty(1).Tqty(0).Deleted(),
                   Row{"U1", 3, level, "2"}.Qty(1).Tqty(0), Row{"U1", 4, "2", "2"}.Qty(1).Tqty(0)});
        WriteBidMem(d.path(), "2");
        const std::string before = ReadFileBytes(d / "BID.DBF");
        MessageRecorder rec;
        BidSession s;
        EXPECT_FALSE(RunStartup(s, d.str()));
        EXPECT_FALSE(s.closeConfirmation);
        EXPECT_FALSE(ProgressShown());
        // The data error comes first, then a plain message with `kDataErrorText`.
        ASSERT_EQ(rec.messages.size(), 2u);
        EXPECT_EQ(rec.messages[0].kind, MsgKind::Error);
        // A blank level is shown as a word in parentheses; any other value is shown in quotes.
        const std::string shown = std::string(level) == " " ? "(공백)" : "\"x\"";
        EXPECT_EQ(rec.messages[0].text, d.str() + "/BID.DBF\n3번째 레코드(F_PART \"U1\", F_SEQ 3)의 F_LVL 값 " + shown +
                                            "이(가) 0에서 9까지의 숫자가 아닙니다.");
        EXPECT_EQ(rec.messages[1].kind, MsgKind::Plain);
        EXPECT_EQ(rec.messages[1].text, kDataErrorText);
        // Not even packed: the deleted row is still there.
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), before);
    }
}

TEST_F(Startup, ReadOnlyDataIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* what;
        mode_t dirMode, dbfMode;
        std::string message; // after the directory or file path
    };
    const std::vector<Case> cases = {
        {"read-only directory", 0555, 0666,
         "디렉토리에 쓸 수 없습니다(읽기 전용). 입찰 자료를 저장할 수 없으므로 시작하지 않습니다."},
        {"read-only bill", 0777, 0444, "\n읽기 전용 화일입니다. 입찰 자료를 저장할 수 없으므로 시작하지 않습니다."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir d;
        const fs::path bid = d / "bid";
        CopyFixture("composite", bid);
        WriteFileBytes(bid / "Bid.CDX", "left from an earlier run");
        const std::string dbf = ReadFileBytes(bid / "BID.DBF"), mem = ReadFileBytes(bid / "BID.MEM");
        ::chmod(d.str().c_str(), 0755);
        ::chmod((bid / "BID.DBF").c_str(), c.dbfMode);
        ::chmod((bid / "BID.MEM").c_str(), 0666);
        ::chmod(bid.c_str(), c.dirMode);
        // Permissions do not bind the superuser: run start-up as an ordinary user then.
        ChildResult r = RunInChild([&](std::string& out) {
            // An ordinary user is needed so that the modes bind; 98 marks a failed `setuid` and
            // differs from every status the test expects.
            if (::geteuid() == 0 && ::setuid(65534) != 0)
                return 98;
            MessageRecorder rec;
            BidSession s;
            bool ok = RunStartup(s, bid.string());
            for (const RecordedMessage& m : rec.messages)
                out += std::string(MsgCaption(m.kind)) + "|" + m.text + "\n";
            // The exit status encodes the outcome: 0 started, 2 refused with close confirmation
            // set, 1 refused without it.
            return ok ? 0 : s.closeConfirmation ? 2 : 1;
        });
        ASSERT_TRUE(r.exited);
        EXPECT_EQ(r.status, 1) << r.output;
        // A read-only directory is named by its quoted path, a read-only bill by its file path.
        const std::string where = std::string(c.dirMode == 0555 ? "\"" + bid.string() + "\"" : bid.string() + "/BID.DBF");
        EXPECT_EQ(r.output, "확인|" + where + c.message + "\n");
        EXPECT_EQ(ReadFileBytes(bid / "BID.DBF"), dbf);
        EXPECT_EQ(ReadFileBytes(bid / "BID.MEM"), mem);
        EXPECT_EQ(ReadFileBytes(bid / "Bid.CDX"), "left from an earlier run");
    }
}

TEST_F(Startup, WriteFailureDuringTheConversionLeavesTheOldBillOrTheWholeNewOne) {
    const std::string oldBytes = FixtureBytes("old-layout");
    const RawDbf old = RawDbf::Load(XbaseFixture("old-layout") / "BID.DBF");
    int keptOld = 0;
    bool converted = false;
    // Let the disk fill up after more and more bytes, through every write of the conversion:
    // the new bill's header, its rows, the rename, the index of the new bill.
    for (long long limit = 0; !converted && limit < 200000; limit += 1200) {
        // The limit grows by 1200 bytes a round until one conversion succeeds or 200000 bytes are
        // reached.
        SCOPED_TRACE("fault after " + std::to_string(limit) + " bytes");
        TempDir d;
        CopyFixture("old-layout", d.path());
        MessageRecorder rec;
        BidSession s;
        ASSERT_TRUE(PrepareBidData(s, d.str()));
        {
            const DiskFullAfter full(limit);
            converted = SetInit(s);
        }
        // Dropping the table gives up the exclusive hold before the file is read and opened again.
        s.table.reset();
        CloseProgress();

        const RawDbf now = RawDbf::Load(d / "BID.DBF");
        // The field count alone tells which bill holds the name: the old one, byte for byte, or
        // the whole new one.
        if (now.fields.size() == old.fields.size()) {
            EXPECT_FALSE(converted);
            EXPECT_EQ(now.bytes, oldBytes);
            ASSERT_FALSE(rec.messages.empty());
            EXPECT_EQ(rec.messages.back().text, kConversionFailed);
            EXPECT_FALSE(s.closeConfirmation);
            ++keptOld;
        } else {
            // The new bill took the name only whole; a failure after that is the index's.
            ASSERT_EQ(now.fields.size(), kBidFields.size());
            ASSERT_EQ(now.count, old.count);
            for (std::uint32_t r = 1; r <= old.count; ++r)
                EXPECT_EQ(now.Field(r, "F_DES"), old.Field(r, "F_DES"));
            // The size of a whole file: header, every record, and one end-of-file byte.
            EXPECT_EQ(now.bytes.size(), std::size_t(now.headerLength) + now.count * now.recordLength + 1);
        }
        TZelTable check;
        EXPECT_TRUE(check.OpenTable(d.str(), "BID.DBF", "CDX")) << check.LastError();
        std::set<std::string> names = Entries(d.path());
        names.erase("BID.DBF");
        names.erase("BID.MEM");
        names.erase("BID.CDX");
        // The index may be in either spelling; anything else left is a stray temporary.
        names.erase("Bid.CDX");
        EXPECT_TRUE(names.empty()) << *names.begin();
    }
    EXPECT_TRUE(converted);
    // Besides one success, more than two faulted rounds must have kept the old bill.
    EXPECT_GT(keptOld, 2);
}

TEST_F(Startup, KilledConversionLeavesTheOldBillAndTheNextStartConverts) {
    CopyFixture("old-layout", dir.path());
    ChildResult r = RunInChild([&](std::string&) {
        // Dies in the middle of copying the rows, as a power cut or a kill would stop it.
        struct Killer : ProgressSink {
            int draws = 0;
            void Open() override {}
            void Draw(int, const std::string&) override {
                if (++draws == 20)
                    ::raise(SIGKILL);
            }
            void Close() override {}
        } killer;
        SetProgressSink(&killer);
        MessageRecorder quiet;
        BidSession s;
        RunStartup(s, dir.str());
        return 0;
    });
    // A killed child did not exit; its status is the signal.
    ASSERT_FALSE(r.exited);
    EXPECT_EQ(r.status, SIGKILL);
    EXPECT_EQ(ReadFileBytes(dir / "BID.DBF"), FixtureBytes("old-layout"));

    BidSession s;
    ASSERT_TRUE(RunStartup(s, dir.str())) << Messages();
    s.table->Close();
    EXPECT_EQ(RawDbf::Load(dir / "BID.DBF").fields.size(), kBidFields.size());
    EXPECT_EQ(Entries(dir.path()).size(), 3u);
    // The next start keeps the original bill, byte for byte, in the folder `OriginalFolder` names.
    EXPECT_EQ(ReadFileBytes(fs::path(OriginalFolder(dir.str())) / "BID.DBF"), FixtureBytes("old-layout"));
}
