// Why a file operation failed, in Korean, for the messages that name the file and the operation.
#pragma once

#include <string>

namespace zel {

// The reason behind a system error number ("화일이 없습니다", "접근 권한이 없습니다", ...). Numbers
// without a text of their own give the number and the system's own wording.
std::string KoreanErrnoText(int err);

} // namespace zel
