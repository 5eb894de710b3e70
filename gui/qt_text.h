// Bill and project texts (CP949 bytes) for the widgets, decoded one field at a time.
#pragma once

#include "data/code_page.h"

#include <QString>

#include <string_view>

namespace zel {

inline QString FromCp949(std::string_view cp949) { return QString::fromStdString(Cp949ToUtf8(cp949)); }

} // namespace zel
