// A report table written whole is byte for byte the table the engine makes for the same fields
// and the same appended values, and the engine reads it back.
#include "data/ZelTable.h"
#include "data/code_page.h"
#include "data/dbf_error.h"
#include "report/report_table_image.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <variant>

namespace zel {
namespace {

// The engine sets fields by column name while the image takes a ReportField, so each value carries
// both. Text is converted to CP949 before it reaches either writer.
struct Value {
    ReportField field;
    const char* name;
    std::variant<std::string, double> value; // text in UTF-8
};

TEST(ReportTableImage, SameBytesAsTheEngineWrites) {
    // Five records. The first has a description longer than F_DES, a value needing rounding, a
    // negative number, a 12-digit whole number and the largest page number that fits. The second
    // holds only a page, the third is empty, and the fourth has a tiny quantity, a zero and an
    // empty text. The last holds whole numbers, including -0.0.
    const std::vector<std::vector<Value>> lines = {
        {{ReportField::Des, "F_DES",
          std::string("   가나다라마바사아자차카타파하 가나다라마바사")}, // cut inside a syllable
         {ReportField::Qqty, "F_QQTY", 2.675},
         {ReportField::Ma0, "F_MA0", -1234.5},
         {ReportField::Cost, "F_COST", 999999999999.0},
         {ReportField::Bigo, "F_BIGO", std::string("단가고정")},
         {ReportField::Page, "F_PAGE", 999.0}},
        {{ReportField::Page, "F_PAGE", 1.0}},
        {},
        {{ReportField::Qunit, "F_QUNIT", std::string("식")},
         {ReportField::Qqty, "F_QQTY", 0.00000005},
         {ReportField::Eq, "F_EQ", 0.0},
         {ReportField::Size, "F_SIZE", std::string("")}},
        // whole numbers, written by the short path, and the signs
        {{ReportField::Pric, "F_PRIC", -0.0},
         {ReportField::Cost, "F_COST", -5.0},
         {ReportField::Qqty, "F_QQTY", -9999999999.0},
         {ReportField::Ma, "F_MA", 123456789012.0},
         {ReportField::La0, "F_LA0", 0.0},
         {ReportField::Page, "F_PAGE", 0.0}},
    };
    test::TempDir dir;
    // Both layouts are checked. The plain one has 8 fields and the split one has 14, one more than
    // the report columns each. F_PAGE is read back from both, so it belongs to both.
    for (bool split : {false, true}) {
        SCOPED_TRACE(split);
        const auto enginePath = dir / (split ? "E4.DBF" : "E3.DBF");
        TZelTable t;
        const auto fields = ReportTableFields(split);
        ASSERT_EQ(fields.size(), split ? 14u : 8u);
        // The engine's table is built from the same field list the image uses, so any difference
        // in the compared bytes comes from how values are written.
        t.CreateNew(enginePath.string(), ttSXFOX, static_cast<int>(fields.size()));
        for (const DbfField& f : fields)
            t.CreateField(f.name, std::string(1, f.type), f.width, f.decimals);
        ASSERT_TRUE(t.CreateExec());
        ASSERT_TRUE(t.OpenTable(dir.str(), enginePath.filename().string(), "CDX"));

        ReportTableImage image(split, (dir / "R.DBF").string());
        {
            TableCommand command(t);
            for (const auto& line : lines) {
                // Both writers append a record for every line, including the empty one, so both
                // end with five records.
                t.Append();
                image.AppendLine();
                for (const Value& v : line) {
                    // In the plain layout, values for fields the engine table lacks are skipped
                    // (FieldNum gives 0). The image would throw a logic_error for them, as the
                    // last test shows.
                    if (!split && t.FieldNum(v.name) == 0) continue;
                    if (const auto* text = std::get_if<std::string>(&v.value)) {
                        t.SetString(v.name, Utf8ToCp949(*text));
                        image.SetText(v.field, Utf8ToCp949(*text));
                    } else {
                        t.SetDouble(v.name, std::get<double>(v.value));
                        image.SetNumber(v.field, std::get<double>(v.value));
                    }
                }
                t.Post();
            }
        }
        t.Close();
        EXPECT_EQ(image.Lines(), 5);
        // Finish returns the whole file as one string, which is compared byte for byte with what
        // the engine wrote to disk.
        const std::string bytes = image.Finish();
        EXPECT_EQ(bytes, test::ReadFileBytes(enginePath));

        // The engine reads ours.
        test::WriteFileBytes(dir / "R.DBF", bytes);
        TZelTable r;
        ASSERT_TRUE(r.OpenTable(dir.str(), "R.DBF", "CDX")) << r.LastError();
        EXPECT_EQ(r.RecCount(), 5);
        r.GoTop();
        EXPECT_EQ(r.GetDouble("F_PAGE"), 999);
        // 2.675 reads back right-aligned as 19 characters: ten blanks and "2.6750000", with seven
        // decimals.
        EXPECT_EQ(r.GetString("F_QQTY"), "          2.6750000");
    }
}

TEST(ReportTableImage, IndentedTextIsCutAsTheIndentedWhole) {
    // Twenty two-byte syllables exactly fill the 40-byte F_DES field.
    const std::string name = Utf8ToCp949("가나다라마바사아자차카타파하거너더러머버"); // 40 bytes
    for (int indent : {0, 1, 2, 3, 39, 40, 45}) {
        SCOPED_TRACE(indent);
        ReportTableImage image(false, "/x/R.DBF");
        image.AppendLine();
        // The indent is prepended before the cut. With an indent of 1, byte 40 falls inside the
        // last syllable, so 39 bytes are kept and one blank pads the field. An indent of 2 cuts
        // cleanly after 19 syllables. An indent of 45 leaves only blanks.
        image.SetText(ReportField::Des, name, indent);
        const std::string whole = std::string(static_cast<std::size_t>(indent), ' ') + name;
        std::string expected = whole.substr(0, Cp949CutLength(whole, 40));
        expected.resize(40, ' ');
        const std::string bytes = image.Finish();
        // The count starts at 1 for the record's deleted flag.
        std::size_t recordLength = 1;
        for (const DbfField& f : ReportTableFields(false))
            recordLength += static_cast<std::size_t>(f.width);
        // F_DES is the first field, right after the record's deleted flag; the end-of-file mark follows.
        EXPECT_EQ(bytes.substr(bytes.size() - 1 - recordLength + 1, 40), expected);
    }
}

// Two lines are appended, so the error names record 2. Records are counted from 1.
TEST(ReportTableImage, RefusesNumbersTooWideAndFieldsItHasNot) {
    ReportTableImage image(false, "/x/BidRpt3.DBF");
    image.AppendLine();
    image.AppendLine();
    try {
        image.SetNumber(ReportField::Page, 1000);
        FAIL() << "no error";
    } catch (const TableError& e) {
        EXPECT_EQ(std::string(e.what()), "/x/BidRpt3.DBF: record 2, field F_PAGE: the number 1000 does not "
                                         "fit the field (width 3, 0 decimals)");
    }
    // A 13-digit cost is refused, while a negative 11-digit one fits. The sign takes one of the
    // field's places.
    EXPECT_THROW(image.SetNumber(ReportField::Cost, 1e13), TableError);
    EXPECT_NO_THROW(image.SetNumber(ReportField::Cost, -99999999999.0));
    // Asking for a field the layout lacks throws logic_error, not TableError, so callers can tell
    // a misuse from a bad value.
    EXPECT_THROW(image.SetNumber(ReportField::Ma, 1), std::logic_error); // no split fields here
}

} // namespace
} // namespace zel
