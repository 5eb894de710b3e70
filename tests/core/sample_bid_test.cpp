// Sample bids: the same bytes for the same seed, every class of row present, and a clean start;
// and zelbid-cli sample / open run as the separate program they are.
#include "data/ZelTable.h"
#include "data/bid_session.h"
#include "data/bid_startup.h"
#include "data/code_page.h"
#include "data/mem_file.h"
#include "data/sample_bid.h"
#include "tests/support/cli_run.h"
#include "tests/support/file_bytes.h"
#include "tests/support/message_recorder.h"
#include "tests/support/raw_dbf.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>

using namespace zel;
using namespace zel::test;
namespace fs = std::filesystem;

namespace {

// strtod stops at the first character it cannot parse and gives 0 for text with no number, so
// padded fields parse as their number.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The file without the date of last update (bytes 1-3), which is today's.
std::string WithoutDate(std::string bytes) {
    // Bytes 1 to 3 are replaced with blanks, so files written on different days still compare
    // equal.
    bytes.replace(1, 3, "   ");
    return bytes;
}

} // namespace

// The same seed must give the same BID.DBF apart from its date, and an identical BID.MEM. Seed 43
// must give a different table.
TEST(SampleBid, SameSeedSameFilesOtherSeedOtherBill) {
    TempDir d;
    SampleBidOptions o;
    o.seed = 42;
    WriteSampleBid((d / "a").string(), o);
    WriteSampleBid((d / "b").string(), o);
    o.seed = 43;
    WriteSampleBid((d / "c").string(), o);
    const std::string a = ReadFileBytes(d / "a" / "BID.DBF");
    EXPECT_EQ(WithoutDate(a), WithoutDate(ReadFileBytes(d / "b" / "BID.DBF")));
    EXPECT_EQ(ReadFileBytes(d / "a" / "BID.MEM"), ReadFileBytes(d / "b" / "BID.MEM"));
    EXPECT_NE(WithoutDate(a), WithoutDate(ReadFileBytes(d / "c" / "BID.DBF")));
}

// 2000 rows in 4 parts, checked row by row to show the generator produced every class of row the
// rest of the program handles.
TEST(SampleBid, CompositeBidHasEveryClassOfRow) {
    TempDir d;
    SampleBidOptions o;
    o.parts = 4;
    o.rows = 2000;
    o.seed = 7;
    WriteSampleBid(d.str(), o);
    const RawDbf raw = RawDbf::Load(d / "BID.DBF");
    ASSERT_EQ(raw.count, 2000u);
    EXPECT_EQ(ReadMemVar((d / "BID.MEM").string(), "CMN_TYPE"), "2");

    std::map<std::string, int> parts;
    std::set<char> levels;
    int groups = 0, heldSeveral = 0, negative = 0, fractional = 0, fixed = 0, summaryMarks = 0, unitPriced = 0,
        split = 0, unpriced = 0;
    std::map<std::string, double> lastSeq;
    for (std::uint32_t r = 1; r <= raw.count; ++r) {
        const std::string part = raw.Field(r, "F_PART");
        ++parts[part];
        const double seq = Number(raw.Field(r, "F_SEQ"));
        // lastSeq defaults to 0 for a part not yet seen, so the first F_SEQ of each part must also
        // be positive.
        EXPECT_GT(seq, lastSeq[part]) << "record " << r; // written in F_SEQ order within each part
        lastSeq[part] = seq;
        // Rows whose F_PART starts with 'T' are checked only for the description text and skipped
        // for everything else.
        if (part[0] == 'T') {
            EXPECT_FALSE(Cp949ToUtf8(raw.Field(r, "F_DES")).find("공사") == std::string::npos);
            continue;
        }
        const char lvl = raw.Field(r, "F_LVL")[0], next = raw.Field(r, "F_NLVL")[0];
        levels.insert(lvl);
        const double q = Number(raw.Field(r, "F_QQTY")), held = Number(raw.Field(r, "F_TQTY"));
        // A row followed by a deeper level is counted as a group. Its F_QQTY must equal its F_TQTY
        // and be at least 1.
        if (lvl < next) {
            ++groups;
            EXPECT_EQ(q, held) << "record " << r;
            EXPECT_GE(held, 1);
            heldSeveral += held > 1;
            summaryMarks += raw.Field(r, "F_REMK")[11] == '*';
            continue;
        }
        negative += q < 0;
        fractional += q != static_cast<long long>(q);
        fixed += raw.Field(r, "F_3SW") == "*";
        const double price = Number(raw.Field(r, "F_PRIC")), ma0 = Number(raw.Field(r, "F_MA0"));
        // When F_MA0 is positive, F_PRIC must equal the three split prices added together,
        // compared exactly as doubles.
        if (ma0 > 0) {
            ++split;
            EXPECT_EQ(price, ma0 + Number(raw.Field(r, "F_LA0")) + Number(raw.Field(r, "F_EQ0")));
        } else if (price > 0) {
            ++unitPriced;
        } else {
            ++unpriced;
        }
    }
    // One 'T' row and 499 'U' rows per part, totalling 2000.
    EXPECT_EQ(parts, (std::map<std::string, int>{{"T1", 1}, {"T2", 1}, {"T3", 1}, {"T4", 1},
                                                 {"U1", 499}, {"U2", 499}, {"U3", 499}, {"U4", 499}}));
    EXPECT_EQ(levels, (std::set<char>{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    EXPECT_GT(groups, 100);
    EXPECT_GT(heldSeveral, 0);
    EXPECT_GT(summaryMarks, 0);
    EXPECT_GT(negative, 0);
    EXPECT_GT(fractional, 500);
    EXPECT_GT(fixed, 0);
    EXPECT_GT(split, 0);
    EXPECT_GT(unitPriced, 0);
    // Rows with no price must outnumber the unit-priced, split and fixed rows taken together.
    EXPECT_GT(unpriced, unitPriced + split + fixed); // most rows still wait for a price
}

TEST(SampleBid, StartsUpCleanlyAndTheLevelPassesFindNothingToChange) {
    // Both work types must start without a message, report their own type and leave BID.DBF and
    // CMN_TYPE exactly as written. In other words, startup's level passes find nothing to rewrite.
    for (WorkType type : {WorkType::Single, WorkType::Composite}) {
        SCOPED_TRACE(WorkTypeCode(type));
        TempDir d;
        SampleBidOptions o;
        o.workType = type;
        o.rows = 500;
        WriteSampleBid(d.str(), o);
        const std::string before = ReadFileBytes(d / "BID.DBF");
        MessageRecorder rec;
        BidSession s;
        ASSERT_TRUE(RunStartup(s, d.str()));
        EXPECT_TRUE(rec.messages.empty());
        EXPECT_EQ(s.workType, type);
        s.table->Close();
        EXPECT_EQ(ReadFileBytes(d / "BID.DBF"), before);
        EXPECT_EQ(ReadMemVar((d / "BID.MEM").string(), "CMN_TYPE"), WorkTypeCode(type));
        // A single bid has no part number: every F_PART is "U" padded with a blank.
        if (type == WorkType::Single) {
            const RawDbf raw = RawDbf::Load(d / "BID.DBF");
            for (std::uint32_t r = 1; r <= raw.count; ++r)
                ASSERT_EQ(raw.Field(r, "F_PART"), "U ");
        }
    }
}

TEST(SampleBid, RefusesImpossibleOptionsAndNeverOverwritesABid) {
    TempDir d;
    constexpr WorkType composite = WorkType::Composite;
    // Rejected before writing: 0 parts, 36 parts, 5 rows across 3 parts, and a single bid of 0
    // rows.
    for (SampleBidOptions o :
         {SampleBidOptions{composite, 0, 300, 1}, SampleBidOptions{composite, 36, 300, 1},
          SampleBidOptions{composite, 3, 5, 1}, SampleBidOptions{WorkType::Single, 1, 0, 1}})
        EXPECT_THROW(WriteSampleBid((d / "x").string(), o), std::invalid_argument);
    WriteSampleBid(d.str(), {});
    const std::string before = ReadFileBytes(d / "BID.DBF");
    // The bid is renamed to lower case. Writing a sample there must still fail with runtime_error,
    // so the check for an existing bid ignores the case of the name, and the file stays untouched.
    fs::remove(d / "BID.DBF");
    WriteFileBytes(d / "bid.dbf", before);
    EXPECT_THROW(WriteSampleBid(d.str(), {WorkType::Single, 1, 10, 9}), std::runtime_error);
    EXPECT_EQ(ReadFileBytes(d / "bid.dbf"), before);
}

// A shuffled sample holds the records of the sample in key order with the same seed, stored in
// another order, and starts up as cleanly.
TEST(SampleBid, ShuffledHoldsTheSameRecordsOutOfKeyOrder) {
    // Same seed and options, with only the shuffle changed.
    TempDir d;
    SampleBidOptions o;
    o.parts = 4;
    o.rows = 800;
    o.seed = 8;
    WriteSampleBid((d / "sorted").string(), o);
    o.shuffled = true;
    WriteSampleBid((d / "shuffled").string(), o);
    const RawDbf sorted = RawDbf::Load(d / "sorted" / "BID.DBF");
    const RawDbf shuffled = RawDbf::Load(d / "shuffled" / "BID.DBF");
    // The records are compared as multisets of whole records, so only their order may differ. More
    // than 700 of the 800 must sit in a different slot.
    ASSERT_EQ(shuffled.count, sorted.count);
    std::multiset<std::string> a, b;
    long outOfPlace = 0;
    for (std::uint32_t r = 1; r <= sorted.count; ++r) {
        a.insert(sorted.Record(r));
        b.insert(shuffled.Record(r));
        outOfPlace += sorted.Record(r) != shuffled.Record(r);
    }
    EXPECT_EQ(a, b);
    EXPECT_GT(outOfPlace, 700);
    EXPECT_EQ(ReadFileBytes(d / "shuffled" / "BID.MEM"), ReadFileBytes(d / "sorted" / "BID.MEM"));

    MessageRecorder rec;
    BidSession s;
    ASSERT_TRUE(RunStartup(s, (d / "shuffled").string()));
    EXPECT_TRUE(rec.messages.empty());
    s.table->Close();
}

// A part holds at most 999999 rows (F_SEQ has six digits); a bid of a million rows needs parts.
TEST(SampleBid, RowLimitIsPerPart) {
    // CheckSampleBidOptions returns an empty result when the options are acceptable.
    struct Case {
        WorkType type;
        int parts;
        long rows;
        bool fine;
    };
    for (const Case& c :
         {Case{WorkType::Single, 1, 999999, true}, Case{WorkType::Single, 1, 1000000, false},
          Case{WorkType::Composite, 5, 1000000, true}, Case{WorkType::Composite, 2, 2000000, true},
          Case{WorkType::Composite, 2, 2000001, false}}) {
        SampleBidOptions o;
        o.workType = c.type;
        o.parts = c.parts;
        o.rows = c.rows;
        EXPECT_EQ(CheckSampleBidOptions(o).empty(), c.fine) << c.rows << " rows in " << c.parts << " parts";
    }
}

// Another xBase reader (Perl's XBase, package libdbd-xbase-perl) reads every record of a sample
// bid and decodes every text field as CP949: it must see the same texts as our reader, and only
// Hangul syllables and printable ASCII, which is all the generator writes. A UTF-8 text written
// into a CP949 field reads there as a Hanja followed by a stray byte. Skipped where that library is
// not installed.
TEST(SampleBid, AnotherXbaseReaderReadsEveryTextAsKorean) {
    // std::system returns nonzero when perl or either module is missing, and the test is then
    // skipped.
    if (std::system("perl -MXBase -MEncode -e 1 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "Perl XBase is not installed";
    TempDir d;
    SampleBidOptions o;
    o.rows = 3000;
    o.seed = 5;
    WriteSampleBid(d.str(), o);
    const RawDbf raw = RawDbf::Load(d / "BID.DBF");

    // Builds from our own reader the exact text the Perl script prints: one "record, tab, field,
    // tab, text" line per character field, with trailing blanks removed and the text decoded from
    // CP949.
    std::string expected;
    bool koreanRemark = false;
    for (std::uint32_t r = 1; r <= raw.count; ++r)
        for (const RawField& f : raw.fields) {
            if (f.type != 'C') continue;
            std::string v = raw.Field(r, f.name);
            // For an all-blank field, find_last_not_of returns npos, and npos + 1 wraps to 0, so
            // the whole value is erased.
            v.erase(v.find_last_not_of(' ') + 1);
            // The check needs at least one remark that starts with "가". Without one, the Korean
            // text path in remarks would go untested.
            koreanRemark |= f.name == "F_REMK" && v.rfind(Utf8ToCp949("가"), 0) == 0;
            expected += std::to_string(r) + "\t" + f.name + "\t" + Cp949ToUtf8(v) + "\n";
        }
    ASSERT_TRUE(koreanRemark) << "the sample should hold a Korean remark";

    // The script decodes with FB_CROAK, so any byte sequence that is not valid CP949 stops it with
    // an error. The doubled backslashes reach Perl as \t and \n inside qq().
    WriteFileBytes(d / "texts.pl",
                   "use XBase; use Encode;\n"
                   "my $t = XBase->new(shift) or die XBase->errstr;\n"
                   "my @names = $t->field_names; my @types = $t->field_types;\n"
                   "binmode STDOUT;\n"
                   "for my $i (0 .. $t->last_record) {\n"
                   "  my ($deleted, @v) = $t->get_record($i);\n"
                   "  die 'record ' . ($i + 1) . ': ' . $t->errstr unless defined $deleted;\n"
                   "  for my $j (0 .. $#names) {\n"
                   "    next unless $types[$j] eq 'C';\n"
                   "    my $s = decode('cp949', $v[$j], Encode::FB_CROAK); $s =~ s/ +$//;\n"
                   "    print encode('UTF-8', ($i + 1) . qq(\\t$names[$j]\\t$s\\n));\n"
                   "  }\n"
                   "}\n");
    const std::string out = (d / "texts.txt").string();
    // Paths are single-quoted for the shell, and standard error goes to the same file, so a
    // failure message shows up in the assertion output.
    const std::string cmd = "perl '" + (d / "texts.pl").string() + "' '" + (d / "BID.DBF").string() + "' > '" +
                            out + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << ReadFileBytes(out);
    const std::string read = ReadFileBytes(out);
    EXPECT_EQ(read, expected);

    // Every character of every text: a Hangul syllable (three UTF-8 bytes from EA B0 80 to ED 9E A3),
    // a blank or printable ASCII.
    for (std::size_t i = 0; i < read.size();) {
        const unsigned char c = static_cast<unsigned char>(read[i]);
        if (c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F)) {
            ++i;
            continue;
        }
        const std::string ch = read.substr(i, 3);
        ASSERT_TRUE(ch.size() == 3 && ch >= "\xEA\xB0\x80" && ch <= "\xED\x9E\xA3")
            << "not a Hangul syllable at byte " << i << ": " << read.substr(read.rfind('\n', i) + 1, 60);
        i += 3;
    }
}

// The two parts list 19 rows each, while the total reads 40.
TEST(CliSampleOpen, WritesASampleAndOpensItWithASummary) {
    TempDir d;
    const fs::path bid = d / "bid";
    CliRun made =
        RunCli({"sample", bid.string(), "--type", "2", "--parts", "2", "--rows", "40", "--seed", "3"});
    ASSERT_EQ(made.status, 0) << made.err;
    CliRun opened = RunCli({"open", bid.string()});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.err, ""); // no terminal: no progress line
    EXPECT_EQ(opened.out, "work type: 2 (복합공사)\n"
                          "part 1: 토목공사, 19 rows\n"
                          "part 2: 건축공사, 19 rows\n"
                          "rows: 40\n"
                          "CMN_IPMT: 0\n");

    // A second sample into an existing bid exits with 1. Bad option values exit with 2 and a
    // message. The directory "other" must never be created, so options are rejected before
    // anything is written.
    CliRun again = RunCli({"sample", bid.string()});
    EXPECT_EQ(again.status, 1);
    CliRun bad = RunCli({"sample", (d / "other").string(), "--rows", "many"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--rows 옵션의 값은 1에서"), std::string::npos) << bad.err;
    for (const char* type : {"3", "", "12"}) {
        CliRun badType = RunCli({"sample", (d / "other").string(), "--type", type});
        EXPECT_EQ(badType.status, 2) << type;
        EXPECT_NE(badType.err.find("--type 옵션의 값은 1(단일공사) 또는 2(복합공사)입니다"), std::string::npos)
            << badType.err;
    }
    EXPECT_FALSE(fs::exists(d / "other"));
}

// Opening a directory without a bid exits with 1, prints nothing on standard output and names the
// directory in quotes in the message.
TEST(CliSampleOpen, FailedStartExitsWithOneAndTheMessageOnStandardError) {
    TempDir d;
    CliRun r = RunCli({"open", d.str()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "확인: \"" + d.str() + "\"디렉토리에 데이타화일(BID.DBF)이 없습니다.\n");
}
