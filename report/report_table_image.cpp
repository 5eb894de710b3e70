#include "report/report_table_image.h"

#include "base/byte_order.h"
#include "data/code_page.h"
#include "data/dbf_error.h"
#include "data/dbf_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zel {

namespace {

struct FieldDef {
    ReportField id;
    const char* name;
    char type;
    int width;
    int decimals;
    bool splitOnly;
};

constexpr FieldDef kFields[] = {
    {ReportField::Des, "F_DES", 'C', 40, 0, false},   {ReportField::Size, "F_SIZE", 'C', 40, 0, false},
    {ReportField::Qqty, "F_QQTY", 'N', 19, 7, false}, {ReportField::Qunit, "F_QUNIT", 'C', 6, 0, false},
    {ReportField::Ma0, "F_MA0", 'N', 19, 6, true},    {ReportField::Ma, "F_MA", 'N', 19, 6, true},
    {ReportField::La0, "F_LA0", 'N', 19, 6, true},    {ReportField::La, "F_LA", 'N', 19, 6, true},
    {ReportField::Eq0, "F_EQ0", 'N', 19, 6, true},    {ReportField::Eq, "F_EQ", 'N', 19, 6, true},
    {ReportField::Pric, "F_PRIC", 'N', 19, 6, false}, {ReportField::Cost, "F_COST", 'N', 19, 6, false},
    {ReportField::Bigo, "F_BIGO", 'C', 12, 0, false}, {ReportField::Page, "F_PAGE", 'N', 3, 0, false},
};
constexpr std::size_t kFieldIds = sizeof kFields / sizeof kFields[0];

std::string NumberText(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

} // namespace

std::vector<DbfField> ReportTableFields(bool split) {
    std::vector<DbfField> fields;
    for (const FieldDef& d : kFields) {
        if (d.splitOnly && !split) continue;
        DbfField f;
        f.name = d.name;
        f.type = d.type;
        f.width = d.width;
        f.decimals = d.decimals;
        fields.push_back(f);
    }
    return fields;
}

ReportTableImage::ReportTableImage(bool split, std::string path)
    : path_(std::move(path)), fields_(ReportTableFields(split)), index_(kFieldIds, -1) {
    bytes_ = BuildDbfHeader(fields_); // fills in the offsets
    headerLength_ = bytes_.size();
    recordLength_ = 1;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        recordLength_ += static_cast<std::size_t>(fields_[i].width);
        for (std::size_t k = 0; k < kFieldIds; ++k)
            if (fields_[i].name == kFields[k].name)
                index_[static_cast<std::size_t>(kFields[k].id)] = static_cast<int>(i);
    }
}

const DbfField& ReportTableImage::Field(ReportField field) const {
    const int i = index_[static_cast<std::size_t>(field)];
    if (i < 0) throw std::logic_error(path_ + ": the report table has no such field");
    return fields_[static_cast<std::size_t>(i)];
}

char* ReportTableImage::Current() {
    if (count_ == 0) throw std::logic_error(path_ + ": no line to write into");
    return bytes_.data() + headerLength_ + std::size_t(count_ - 1) * recordLength_;
}

void ReportTableImage::Reserve(long lines) {
    if (lines > 0) bytes_.reserve(headerLength_ + static_cast<std::size_t>(lines) * recordLength_ + 1);
}

void ReportTableImage::AppendLine() {
    bytes_.append(recordLength_, ' ');
    ++count_;
}

void ReportTableImage::SetText(ReportField field, std::string_view cp949, int indent) {
    const DbfField& f = Field(field);
    char* at = Current() + f.offset;
    const std::size_t width = static_cast<std::size_t>(f.width);
    const std::size_t blanks = std::min(static_cast<std::size_t>(indent > 0 ? indent : 0), width);
    const std::size_t room = width - blanks;
    // Blanks are single bytes, so cutting the text after them cuts the whole at the same place.
    const std::size_t n = cp949.size() <= room ? cp949.size() : Cp949CutLength(cp949, room);
    std::memset(at, ' ', blanks);
    std::memcpy(at + blanks, cp949.data(), n);
    std::memset(at + blanks + n, ' ', room - n);
}

void ReportTableImage::SetNumber(ReportField field, double value) {
    const DbfField& f = Field(field);
    char* at = Current() + f.offset;
    // Whole numbers (all money of a bill, page numbers) take a shorter way, twice as fast: the
    // digits, the point and the field's zero decimals, as the engine's formatting gives them (a test
    // holds the two together). A negative zero goes the general way, which keeps its sign.
    if (value == std::trunc(value) && std::fabs(value) < 1e15 && !(value == 0 && std::signbit(value))) {
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(value));
        const std::size_t intLen = static_cast<std::size_t>(r.ptr - digits);
        const std::size_t dec = static_cast<std::size_t>(f.decimals);
        const std::size_t len = intLen + (dec > 0 ? dec + 1 : 0);
        if (len <= static_cast<std::size_t>(f.width)) {
            const std::size_t pad = static_cast<std::size_t>(f.width) - len;
            std::memset(at, ' ', pad);
            std::memcpy(at + pad, digits, intLen);
            if (dec > 0) {
                at[pad + intLen] = '.';
                std::memset(at + pad + intLen + 1, '0', dec);
            }
            return;
        }
    }
    if (!FormatFieldNumberInto(value, f.width, f.decimals, at))
        throw TableError(path_ + ": record " + std::to_string(count_) + ", field " + f.name +
                         ": the number " + NumberText(value) + " does not fit the field (width " +
                         std::to_string(f.width) + ", " + std::to_string(f.decimals) + " decimals)");
}

std::string ReportTableImage::Finish() {
    PutLe32(bytes_.data() + kDbfCountOffset, count_);
    bytes_.push_back(static_cast<char>(kDbfEofByte));
    return std::move(bytes_);
}

} // namespace zel
