#include "app/cli_output.h"

#include "data/system_error_text.h"

#include <cerrno>
#include <cstdio>
#include <string>

namespace zel::cli {

namespace {

int firstError = 0; // errno of the first write that failed

} // namespace

bool WriteStandardOutput(std::string_view bytes) {
    errno = 0;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return true;
    if (firstError == 0) firstError = errno;
    return false;
}

bool FinishStandardOutput() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    if (firstError == 0) firstError = errno;
    std::string text = "zelbid-cli: 표준 출력에 쓸 수 없습니다";
    if (firstError != 0) text += ": " + SystemErrorText(firstError);
    std::fprintf(stderr, "%s\n", text.c_str());
    return false;
}

} // namespace zel::cli
