#include "bill/unpriced_rows.h"

#include "base/text_trim.h"
#include "bill/row_kind.h"
#include "data/ZelTable.h"
#include "data/dbf_number.h"
#include "data/dbf_table.h"

#include <algorithm>
#include <stdexcept>

namespace zel {

namespace {

// The fields an unpriced item row is told by, found once per walk.
class ItemReader {
public:
    explicit ItemReader(const TZelTable& bill) : table_(Engine(bill)) {
        part_ = &table_.FieldAt("F_PART");
        lvl_ = &table_.FieldAt("F_LVL");
        nlvl_ = &table_.FieldAt("F_NLVL");
        sw3_ = &table_.FieldAt("F_3SW");
        qty_ = &table_.FieldAt("F_QQTY");
        for (const char* name : {"F_PRIC", "F_MA0", "F_LA0", "F_EQ0"})
            prices_.push_back(&table_.FieldAt(name));
    }

    long RecCount() const { return table_.RecCount(); }
    const DbfTable& Table() const { return table_; }

    // The record's part code when it is an unpriced item row; empty otherwise.
    std::string_view UnpricedPart(long recNo) const {
        const std::string_view bytes = table_.RecordBytes(recNo);
        if (bytes.empty() || bytes[0] == '*') return {};
        const std::string_view part = Trim(Field(bytes, *part_), TrimRule::Blanks);
        if (part.empty() || part[0] != 'U') return {};
        if (RowKindOf(Field(bytes, *lvl_), Field(bytes, *nlvl_), Field(bytes, *sw3_), Number(bytes, *qty_)) !=
            kKindPriced)
            return {};
        if (Trim(Field(bytes, *sw3_), TrimRule::Blanks) == "*") return {};
        for (const DbfField* f : prices_)
            if (Number(bytes, *f) != 0) return {};
        return part;
    }

private:
    static const DbfTable& Engine(const TZelTable& bill) {
        if (!bill.Engine()) throw std::logic_error("the bill is not open");
        return *bill.Engine();
    }
    static std::string_view Field(std::string_view bytes, const DbfField& f) {
        return bytes.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    }
    // A damaged number (refused when the table was opened) counts as a price: the row is not
    // offered as unpriced.
    static double Number(std::string_view bytes, const DbfField& f) {
        double value = 0;
        return ParseFieldNumber(Field(bytes, f), value) ? value : 1;
    }

    const DbfTable& table_;
    const DbfField* part_;
    const DbfField* lvl_;
    const DbfField* nlvl_;
    const DbfField* sw3_;
    const DbfField* qty_;
    std::vector<const DbfField*> prices_;
};

} // namespace

bool IsUnpricedItem(const TZelTable& bill, long recNo) {
    const ItemReader reader(bill);
    return recNo >= 1 && recNo <= reader.RecCount() && !reader.UnpricedPart(recNo).empty();
}

void UnpricedTally::Recount(const TZelTable& bill) {
    const ItemReader reader(bill);
    const long count = reader.RecCount();
    unpriced_.assign(static_cast<std::size_t>(count) + 1, 0);
    byPart_.clear();
    total_ = 0;
    for (long rec = 1; rec <= count; ++rec) {
        const std::string_view part = reader.UnpricedPart(rec);
        if (part.empty()) continue;
        unpriced_[static_cast<std::size_t>(rec)] = 1;
        auto it = byPart_.find(part);
        if (it == byPart_.end()) it = byPart_.emplace(std::string(part), 0).first;
        ++it->second;
        ++total_;
    }
}

void UnpricedTally::Update(const TZelTable& bill, long recNo) {
    const ItemReader reader(bill);
    if (recNo < 1 || recNo > reader.RecCount()) return;
    if (static_cast<std::size_t>(recNo) >= unpriced_.size()) {
        Recount(bill); // rows were appended since the last count
        return;
    }
    // A price entry changes prices only, never the part: the row's part is read as it stands.
    const std::string_view part = reader.UnpricedPart(recNo);
    const bool now = !part.empty();
    char& was = unpriced_[static_cast<std::size_t>(recNo)];
    if (static_cast<bool>(was) == now) return;
    std::string code;
    if (now) {
        code = std::string(part);
    } else {
        const std::string_view bytes = reader.Table().RecordBytes(recNo);
        const DbfField& f = reader.Table().FieldAt("F_PART");
        code = std::string(
            Trim(bytes.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)),
                 TrimRule::Blanks));
    }
    was = now ? 1 : 0;
    byPart_[code] += now ? 1 : -1;
    total_ += now ? 1 : -1;
}

long UnpricedTally::InPart(std::string_view partCode) const {
    const auto it = byPart_.find(partCode);
    return it == byPart_.end() ? 0 : it->second;
}

namespace {

// The bill's order (tag 1, F_PART + F_SEQ), or the physical order of a bill without it.
class BillOrder {
public:
    explicit BillOrder(const DbfTable& table) {
        if (table.TagCount() > 0) {
            order_ = &table.TagRecords(1);
        } else {
            physical_.resize(static_cast<std::size_t>(table.RecCount()));
            for (std::size_t i = 0; i < physical_.size(); ++i)
                physical_[i] = static_cast<std::uint32_t>(i + 1);
            order_ = &physical_;
        }
    }
    const std::vector<std::uint32_t>& Records() const { return *order_; }

private:
    std::vector<std::uint32_t> physical_;
    const std::vector<std::uint32_t>* order_ = nullptr;
};

// The first unpriced item row from position start of the order on, going on from its beginning
// after its end.
NextUnpriced SearchFrom(const ItemReader& reader, const std::vector<std::uint32_t>& order,
                        std::size_t start) {
    const std::size_t n = order.size();
    for (std::size_t step = 0; step < n; ++step) {
        const std::size_t i = (start + step) % n;
        const long rec = static_cast<long>(order[i]);
        if (!reader.UnpricedPart(rec).empty()) return {rec, start + step >= n};
    }
    return {};
}

} // namespace

NextUnpriced FindNextUnpriced(const TZelTable& bill, long fromRecNo) {
    const ItemReader reader(bill);
    const BillOrder order(reader.Table());
    const std::vector<std::uint32_t>& records = order.Records();
    std::size_t start = 0;
    if (fromRecNo > 0) {
        const auto at = std::find(records.begin(), records.end(), static_cast<std::uint32_t>(fromRecNo));
        if (at != records.end()) start = static_cast<std::size_t>(at - records.begin()) + 1;
    }
    return SearchFrom(reader, records, start);
}

NextUnpriced FindFirstUnpricedOfPart(const TZelTable& bill, std::string_view partCode) {
    const ItemReader reader(bill);
    const BillOrder order(reader.Table());
    const std::vector<std::uint32_t>& records = order.Records();
    const DbfField& part = reader.Table().FieldAt("F_PART");
    std::size_t start = 0;
    while (start < records.size()) {
        const std::string_view bytes = reader.Table().RecordBytes(static_cast<long>(records[start]));
        const std::string_view code =
            Trim(bytes.substr(static_cast<std::size_t>(part.offset), static_cast<std::size_t>(part.width)),
                 TrimRule::Blanks);
        if (code >= partCode) break;
        ++start;
    }
    return SearchFrom(reader, records, start);
}

} // namespace zel
