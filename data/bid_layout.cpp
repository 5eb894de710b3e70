#include "data/bid_layout.h"

#include "base/ascii_case.h"
#include "base/byte_order.h"
#include "base/file_read.h"
#include "base/unique_fd.h"
#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/dbf_error.h"
#include "data/dbf_table.h"
#include "data/system_error_text.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace zel {

namespace {

bool NewInLayout(const char* name) {
    for (const char* n : kBidFieldsNewInLayout)
        if (std::strcmp(n, name) == 0)
            return true;
    return false;
}

// Numbers of either numeric type hold the same values.
bool SameKind(char have, char want) {
    if (want == 'N')
        return have == 'N' || have == 'F';
    return have == want;
}

const DbfField* FindField(const std::vector<DbfField>& fields, const char* name) {
    for (const DbfField& f : fields)
        if (EqualIgnoringAsciiCase(f.name, name))
            return &f;
    return nullptr;
}

void AddName(std::string& list, const char* name) {
    if (!list.empty())
        list += ", ";
    list += name;
}

// Reads up to n bytes from offset 0; fewer only at the end of the file.
std::string ReadPrefix(int fd, std::size_t n, const std::string& path) {
    std::string bytes;
    if (const int err = ReadFileStart(fd, n, bytes))
        throw TableError(path + ": 테이블을 읽을 수 없습니다: " + SystemErrorText(err));
    return bytes;
}

// "14,2" (or "40" for a text): a field's width and decimals as a message shows them.
std::string SizeText(int width, int decimals, char type) {
    return std::to_string(width) + (type == 'C' ? std::string() : "," + std::to_string(decimals));
}

// Whether a field of a bill holds its values as the layout does. A bill of the current layout must
// have the layout's sizes exactly: a narrower or rounder field would cut what the calculation writes
// (quantities rounded, amounts refused), a wider one what other programs expect. A bill of the
// earlier layout is copied into a new bill of this layout, so its fields may be narrower, never
// wider or with more decimals, whose values the copy would lose.
bool SizeFits(const DbfField& f, const BidFieldDef& def, bool exact) {
    if (exact) return f.width == def.width && (def.type == 'C' || f.decimals == def.decimals);
    if (def.type == 'C') return f.width <= def.width;
    const int wholeDigits = f.width - f.decimals - (f.decimals > 0 ? 1 : 0);
    const int wholeDigitsHeld = def.width - def.decimals - (def.decimals > 0 ? 1 : 0);
    return f.decimals <= def.decimals && wholeDigits <= wholeDigitsHeld;
}

} // namespace

BidLayout ClassifyBidLayout(const std::vector<DbfField>& fields, std::string* problem) {
    std::string missingShared, missingNew, wrongType;
    for (const BidFieldDef& def : kBidFields) {
        const DbfField* f = FindField(fields, def.name);
        if (!f)
            AddName(NewInLayout(def.name) ? missingNew : missingShared, def.name);
        else if (!SameKind(f->type, def.type))
            AddName(wrongType, def.name);
    }
    if (problem)
        problem->clear();
    if (missingShared.empty() && wrongType.empty()) {
        const bool current = missingNew.empty();
        std::string wrongSize;
        for (const BidFieldDef& def : kBidFields) {
            const DbfField* f = FindField(fields, def.name);
            if (f && !SizeFits(*f, def, current))
                AddName(wrongSize, (std::string(def.name) + "(" + SizeText(f->width, f->decimals, def.type) +
                                    "; " + SizeText(def.width, def.decimals, def.type) + "이어야 함)")
                                       .c_str());
        }
        if (wrongSize.empty()) return current ? BidLayout::Current : BidLayout::Old;
        if (problem) *problem = "크기가 다른 필드: " + wrongSize;
        return BidLayout::Unknown;
    }
    if (problem) {
        if (!missingShared.empty())
            *problem = "없는 필드: " + missingShared;
        if (!wrongType.empty())
            *problem += (problem->empty() ? "" : "; ") + std::string("형식이 다른 필드: ") + wrongType;
    }
    return BidLayout::Unknown;
}

BidLayout ClassifyBidLayout(const TZelTable& table, std::string* problem) {
    const DbfTable* engine = table.Engine();
    if (!engine) throw TableError(table.TableName() + ": 테이블이 열려 있지 않습니다");
    return ClassifyBidLayout(engine->Fields(), problem);
}

BidLayout ReadBidLayout(const std::string& path, std::string* problem) {
    const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) throw TableError(path + ": 테이블을 열 수 없습니다: " + SystemErrorText(errno));
    struct stat st;
    if (::fstat(fd.Get(), &st) != 0)
        throw TableError(path + ": 테이블을 읽을 수 없습니다: " + SystemErrorText(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string head = ReadPrefix(fd.Get(), 32, path);
    const std::size_t headerLength = head.size() >= 12 ? GetLe16(head.data() + 8) : 0;
    if (headerLength > head.size())
        head = ReadPrefix(fd.Get(), headerLength, path);
    return ClassifyBidLayout(ParseDbfHeader(head, size, path).fields, problem);
}

} // namespace zel
