// The header of a DBF table: the 32-byte table header and the field descriptors, read with care
// (every length is checked against the others and against the file before it is trusted) and
// built for new tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel {

struct DbfField {
    std::string name; // as stored (upper case by convention), ASCII
    char type = 'C';  // 'C', 'N', 'F', 'L', 'D', 'M'
    int offset = 0;   // from the start of the record; the deleted flag is byte 0
    int width = 0;
    int decimals = 0;
};

struct DbfLayout {
    std::uint8_t version = 0x03;
    std::uint32_t recordCount = 0;
    std::uint16_t headerLength = 0;
    std::uint16_t recordLength = 0;
    std::vector<DbfField> fields;
};

// Header byte positions we own and rewrite: the date of last update and the record count.
constexpr int kDbfDateOffset = 1;   // YY (year - 1900), MM, DD
constexpr int kDbfCountOffset = 4;  // 32-bit little endian
constexpr int kDbfFlagsOffset = 28; // table flags: kept as found
constexpr int kDbfCodePageOffset = 29;
constexpr std::uint8_t kDbfFieldEnd = 0x0D;
constexpr std::uint8_t kDbfEofByte = 0x1A;
constexpr std::uint8_t kKoreanCodePageMark = 0x79; // code page 949

// Parses and checks the header at the start of file (the whole file's bytes, or at least its
// header; fileSize is the file's real size). Throws TableError naming path and what is wrong (in
// Korean): a file shorter than its header, lengths that disagree with the descriptors, a header
// length reaching over the first record, a record count the file cannot hold, an unknown field
// type, a field running past the record. Records the file holds beyond the count are the table
// reader's to judge (DbfTable).
DbfLayout ParseDbfHeader(std::string_view bytes, std::uint64_t fileSize, const std::string& path);

// Checks a field declaration for a new table; returns "" when it is fine, else what is wrong.
std::string CheckNewField(const DbfField& field);

// The header bytes (table header, descriptors, terminator) of a new empty table of FoxPro 2.x
// style: version 0x03, today's date, no records, table flags 0, code-page mark 0x79. Offsets of
// the fields are computed here.
std::string BuildDbfHeader(std::vector<DbfField>& fields);

// Writes today's date (local time) into the three date bytes of a header.
void StampDbfDate(char* header);

} // namespace zel
