#include "data/bid_layout.h"

#include "data/ZelTable.h"
#include "data/bid_table.h"
#include "data/dbf_error.h"
#include "data/dbf_table.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
        if (strcasecmp(f.name.c_str(), name) == 0)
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
    std::string bytes(n, '\0');
    std::size_t got = 0;
    while (got < n) {
        ssize_t r = ::pread(fd, bytes.data() + got, n - got, static_cast<off_t>(got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            throw TableError(path + ": cannot read the table: " + std::strerror(errno));
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    bytes.resize(got);
    return bytes;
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
    if (missingShared.empty() && wrongType.empty())
        return missingNew.empty() ? BidLayout::Current : BidLayout::Old;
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
    if (!engine)
        throw TableError("table " + table.TableName() + " is not open");
    return ClassifyBidLayout(engine->Fields(), problem);
}

BidLayout ReadBidLayout(const std::string& path, std::string* problem) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw TableError(path + ": cannot open the table: " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw TableError(path + ": cannot read the table: " + std::strerror(errno));
    const auto size = static_cast<std::uint64_t>(st.st_size);
    std::string head = ReadPrefix(fd, 32, path);
    std::size_t headerLength = head.size() >= 12 ? (static_cast<unsigned char>(head[8]) |
                                                     static_cast<unsigned char>(head[9]) << 8)
                                                  : 0;
    if (headerLength > head.size())
        head = ReadPrefix(fd, headerLength, path);
    return ClassifyBidLayout(ParseDbfHeader(head, size, path).fields, problem);
}

} // namespace zel
