// Standard output of zelbid-cli: what the commands print goes through stdio; a write that fails
// (a full disk, /dev/full) must end the command with a message and status 1, never pass as done.
#pragma once

#include <string_view>

namespace zel::cli {

// Writes bytes to standard output; false when the write failed (the reason is kept for
// FinishStandardOutput). A command that prints much stops at the first failure.
bool WriteStandardOutput(std::string_view bytes);

// Flushes standard output. When it or an earlier write failed, says so on standard error
// ("zelbid-cli: 표준 출력에 쓸 수 없습니다: <reason>") and returns false.
bool FinishStandardOutput();

} // namespace zel::cli
