// Reading one sheet of an XLSX workbook: the archive with libzip, its XML parts with pugixml.
// The parts read: xl/workbook.xml (the sheets and their names), xl/_rels/workbook.xml.rels (where
// each sheet and the shared strings are), the shared strings and the chosen sheet's cells.
#include "exchange/sheet_export.h"
#include "exchange/sheet_reading.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>

namespace zel {

namespace {

// The name of an element or attribute without its namespace prefix.
std::string_view LocalName(const char* name) {
    const char* colon = std::strrchr(name, ':');
    return colon ? colon + 1 : name;
}

// First child element with the given local name, whatever its prefix; an empty node when none,
// which pugixml lets callers chain on without checks.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element && LocalName(c.name()) == local) return c;
    return {};
}

// Read-only view of the workbook archive: Read returns one part's bytes within maxBytes, Parse
// makes a document that points into the caller's buffer, and each error becomes a SheetReadError
// naming the file.
class Archive {
public:
    Archive(const std::string& path, std::size_t maxBytes) : path_(path), maxBytes_(maxBytes) {
        int error = 0;
        zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
        if (!zip_) {
            zip_error_t ze;
            // zip_open reports a failure only as a code, turned into text through a zip_error_t.
            zip_error_init_with_code(&ze, error);
            const std::string why = zip_error_strerror(&ze);
            zip_error_fini(&ze);
            throw SheetReadError("'" + path +
                                 "' 파일을 XLSX 통합 문서로 읽을 수 없습니다 (손상된 ZIP 파일): " + why);
        }
    }
    ~Archive() { zip_discard(zip_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool Has(const std::string& name) const { return zip_name_locate(zip_, name.c_str(), 0) >= 0; }

    // The unpacked bytes of one part; refused when missing, damaged or larger than maxBytes.
    std::string Read(const std::string& name) const {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat(zip_, name.c_str(), 0, &st) != 0)
            throw SheetReadError("'" + path_ + "' 통합 문서에 " + name +
                                 "이(가) 없습니다: XLSX 파일이 아니거나 손상되었습니다.");
        // The size in the directory is checked first so an oversized part is refused before
        // reading; the loop checks again, since that size need not be present.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > maxBytes_) throw TooLarge(name);
        std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> f(zip_fopen(zip_, name.c_str(), 0), zip_fclose);
        if (!f) throw Damaged(name, zip_strerror(zip_));
        std::string bytes;
        if (st.valid & ZIP_STAT_SIZE)
            bytes.reserve(static_cast<std::size_t>(st.size)); // one buffer for a sheet of many megabytes
        char buf[1 << 16];
        for (;;) {
            const zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
            if (n < 0) throw Damaged(name, zip_file_strerror(f.get()));
            if (n == 0) break;
            bytes.append(buf, static_cast<std::size_t>(n));
            // Stops as soon as the bytes pass maxBytes, whatever size the directory stated.
            if (bytes.size() > maxBytes_) throw TooLarge(name);
        }
        return bytes;
    }

    // Parses a part in place (the document views the bytes it keeps).
    pugi::xml_document Parse(const std::string& name, std::string& bytes) const {
        // bytes must outlive the returned document, because load_buffer_inplace parses inside that
        // buffer instead of copying it.
        bytes = Read(name);
        pugi::xml_document doc;
        const pugi::xml_parse_result r =
            doc.load_buffer_inplace(bytes.data(), bytes.size(),
                                    pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_utf8);
        if (!r)
            throw Damaged(name, std::string("XML 오류 (") + r.description() + ", 위치 " +
                                    std::to_string(r.offset) + ")");
        return doc;
    }

private:
    SheetReadError TooLarge(const std::string& name) const {
        return SheetReadError("'" + path_ + "'의 " + name + "이(가) 너무 큽니다 (" +
                              std::to_string(maxBytes_ >> 20) + " MB 초과): 시트를 나누어 가져오십시오.");
    }
    SheetReadError Damaged(const std::string& name, const std::string& why) const {
        return SheetReadError("'" + path_ + "'의 " + name + "을(를) 읽을 수 없습니다: " + why);
    }

    std::string path_;
    std::size_t maxBytes_;
    zip_t* zip_ = nullptr;
};

// A target of the workbook's relationships as a name inside the archive.
std::string PartName(const std::string& target) {
    // A leading '/' names a path from the archive root: "/xl/worksheets/sheet1.xml" becomes
    // "xl/worksheets/sheet1.xml".
    if (!target.empty() && target[0] == '/') return target.substr(1);
    std::string t = target;
    std::string base = "xl";
    // Other targets are relative to xl: "worksheets/sheet2.xml" becomes
    // "xl/worksheets/sheet2.xml", while any run of "../" drops xl, so "../media/a.xml" becomes
    // "media/a.xml".
    while (t.rfind("../", 0) == 0) {
        t = t.substr(3);
        base.clear();
    }
    return base.empty() ? t : base + "/" + t;
}

// The text of a shared or inline string: its <t>, or the <t> of each run (phonetic runs left out).
std::string StringItem(pugi::xml_node si) {
    std::string text;
    for (pugi::xml_node c = si.first_child(); c; c = c.next_sibling()) {
        // Only t and r children count, so phonetic runs (rPh) and other elements add no text.
        const std::string_view n = LocalName(c.name());
        if (n == "t")
            text += c.text().get();
        else if (n == "r")
            text += Child(c, "t").text().get();
    }
    return text;
}

// "G12" -> column 6, row 11 (0-based); false when it is no cell reference.
bool ParseReference(const char* ref, std::size_t& row, std::size_t& col) {
    std::size_t c = 0, i = 0;
    // At most three capital letters: "G12" gives c 7 and "AA3" gives c 27; a reference starting
    // with a lowercase letter is refused.
    while (ref[i] >= 'A' && ref[i] <= 'Z' && i < 3)
        c = c * 26 + static_cast<std::size_t>(ref[i++] - 'A' + 1);
    // 16384 and 1048576 are the largest column and row number a worksheet allows.
    if (i == 0 || c > 16384) return false;
    std::size_t r = 0;
    const char* end = ref + std::strlen(ref);
    auto [p, ec] = std::from_chars(ref + i, end, r);
    // Everything after the letters must be the row number: "G12x", "G0" and "G" alone are refused.
    if (ec != std::errc() || p != end || r == 0 || r > 1048576) return false;
    row = r - 1, col = c - 1;
    return true;
}

} // namespace

SheetGrid ReadXlsxSheet(const std::string& path, std::size_t maxBytes) {
    Archive zip(path, maxBytes);
    SheetGrid grid;
    grid.fileName = path;

    // Each bytes string holds the text its document points into, so it is declared before that
    // document and outlives it.
    std::string relsBytes, bookBytes;
    std::map<std::string, std::string> targets; // relationship id -> part name
    std::string sharedStringsPart;
    // Without the relationships file, sheet targets stay unknown and the shared strings are looked
    // for under their usual name.
    if (zip.Has("xl/_rels/workbook.xml.rels")) {
        pugi::xml_document rels = zip.Parse("xl/_rels/workbook.xml.rels", relsBytes);
        for (pugi::xml_node r = Child(rels, "Relationships").first_child(); r; r = r.next_sibling()) {
            const std::string target = PartName(r.attribute("Target").value());
            targets[r.attribute("Id").value()] = target;
            const std::string_view type = r.attribute("Type").value();
            // A relationship whose Type ends in "/sharedStrings" names the shared strings part,
            // whatever namespace URI comes before.
            if (type.size() >= 14 && type.substr(type.size() - 14) == "/sharedStrings")
                sharedStringsPart = target;
        }
    }
    if (sharedStringsPart.empty() && zip.Has("xl/sharedStrings.xml"))
        sharedStringsPart = "xl/sharedStrings.xml";

    // The sheet "내역", else the first one.
    pugi::xml_document book = zip.Parse("xl/workbook.xml", bookBytes);
    std::string sheetPart;
    bool chosen = false;
    for (pugi::xml_node s = Child(Child(book, "workbook"), "sheets").first_child(); s; s = s.next_sibling()) {
        if (LocalName(s.name()) != "sheet") continue;
        std::string id;
        for (pugi::xml_attribute a = s.first_attribute(); a; a = a.next_attribute())
            if (LocalName(a.name()) == "id" && std::strchr(a.name(), ':')) id = a.value();
        const std::string name = s.attribute("name").value();
        const bool wanted = name == kBillSheetName;
        // After a first sheet is taken only the wanted one replaces it: with sheets 총괄 then 내역,
        // the loop takes 총괄, then 내역, and stops.
        if (chosen && !wanted) continue;
        auto it = targets.find(id);
        grid.sheetName = name;
        // A sheet with no known relationship is read from xl/worksheets/sheet1.xml.
        sheetPart = it != targets.end() ? it->second : "xl/worksheets/sheet" + std::to_string(1) + ".xml";
        chosen = true;
        if (wanted) break;
    }
    if (!chosen) throw SheetReadError("'" + path + "' 통합 문서에 시트가 없습니다.");

    // shared[k] is the text of the k-th si element, the index a cell of type "s" holds.
    std::vector<std::string> shared;
    if (!sharedStringsPart.empty()) {
        std::string bytes;
        pugi::xml_document sst = zip.Parse(sharedStringsPart, bytes);
        for (pugi::xml_node si = Child(sst, "sst").first_child(); si; si = si.next_sibling())
            if (LocalName(si.name()) == "si") shared.push_back(StringItem(si));
    }

    std::string sheetBytes;
    pugi::xml_document doc = zip.Parse(sheetPart, sheetBytes);
    const std::string where = "'" + path + "' 시트 '" + grid.sheetName + "'";
    std::size_t rowIndex = 0;
    bool firstRow = true;
    for (pugi::xml_node row = Child(Child(doc, "worksheet"), "sheetData").first_child(); row;
         row = row.next_sibling()) {
        if (LocalName(row.name()) != "row") continue;
        const unsigned r = row.attribute("r").as_uint(0);
        // Rows carry a 1-based r; a row without one follows the previous row, or is row 0 when
        // first: rows with r 3, then none, give indexes 2 and 3.
        rowIndex = r > 0 ? r - 1 : (firstRow ? 0 : rowIndex + 1);
        firstRow = false;
        if (rowIndex >= 1048576)
            throw SheetReadError(where + "의 행 번호가 잘못되었습니다: " + std::to_string(r));
        std::size_t col = 0;
        bool firstCell = true;
        for (pugi::xml_node c = row.first_child(); c; c = c.next_sibling()) {
            if (LocalName(c.name()) != "c") continue;
            // Likewise a cell without r follows the previous cell of its row, starting at column
            // 0; a cell's own r sets both its row and column.
            std::size_t refRow = rowIndex, refCol = firstCell ? 0 : col + 1;
            const char* ref = c.attribute("r").value();
            if (*ref && !ParseReference(ref, refRow, refCol))
                throw SheetReadError(where + "의 셀 주소가 잘못되었습니다: " + ref);
            col = refCol;
            firstCell = false;
            SheetCell cell;
            const std::string_view type = c.attribute("t").value();
            pugi::xml_node v = Child(c, "v");
            // A formula counts only by its saved value in v: no v with a formula gives
            // FormulaNoValue, no v without one an empty cell.
            const bool formula = Child(c, "f");
            if (type == "inlineStr") {
                cell.kind = SheetCell::Kind::Text;
                cell.text = StringItem(Child(c, "is"));
            } else if (!v) {
                cell.kind = formula ? SheetCell::Kind::FormulaNoValue : SheetCell::Kind::Empty;
            } else if (type == "s") {
                // A missing or non-numeric index reads as ~0, which is out of range and refused
                // like any index past the shared strings.
                const unsigned long k = v.text().as_ullong(~0ull);
                if (k >= shared.size())
                    throw SheetReadError(where + " 셀 " + CellName(rowIndex, col) +
                                         "의 공유 문자열 번호가 잘못되었습니다.");
                cell.kind = SheetCell::Kind::Text;
                cell.text = shared[k];
            } else if (type == "str") {
                cell.kind = SheetCell::Kind::Text;
                cell.text = v.text().get();
            } else if (type.empty() || type == "n") {
                const char* s = v.text().get();
                const char* end = s + std::strlen(s);
                // from_chars reads with the C rules whatever the locale and must take the whole
                // text: "1.5e3" is 1500, "1,5" is refused.
                auto [p, ec] = std::from_chars(s, end, cell.number);
                if (ec != std::errc() || p != end)
                    throw SheetReadError(where + " 셀 " + CellName(rowIndex, col) +
                                         "의 숫자가 잘못되었습니다: " + s);
                cell.kind = SheetCell::Kind::Number;
            } else {
                // Other types keep their text as Other; a boolean becomes TRUE when its value is
                // "1", else FALSE.
                cell.kind = SheetCell::Kind::Other;
                cell.text = type == "b" ? (std::string_view(v.text().get()) == "1" ? "TRUE" : "FALSE")
                                        : v.text().get();
            }
            // Empty cells are not stored, so rows stay short and Cell answers an empty cell for
            // the gaps.
            if (cell.kind == SheetCell::Kind::Empty) continue;
            if (grid.rows.size() <= refRow) grid.rows.resize(refRow + 1);
            auto& cells = grid.rows[refRow];
            if (cells.size() <= refCol) {
                // The first growth of a row reserves at least 24 cells, room for all 18 bill
                // columns at once; a wider row reserves just what it needs.
                if (cells.capacity() <= refCol) cells.reserve(std::max<std::size_t>(refCol + 1, 24));
                cells.resize(refCol + 1);
            }
            cells[refCol] = std::move(cell);
        }
    }
    return grid;
}

} // namespace zel
