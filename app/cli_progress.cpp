#include "app/cli_progress.h"

#include <cstdio>
#include <unistd.h>

namespace zel::cli {

void TerminalProgress::Open() {
    lastPercent_ = -1;
    lastHeadline_.clear();
}

void TerminalProgress::Draw(int percent, const std::string& headline) {
    // Every row steps the display; the terminal only hears of a changed line.
    if (percent == lastPercent_ && headline == lastHeadline_)
        return;
    lastPercent_ = percent;
    lastHeadline_ = headline;
    std::fprintf(stderr, "\r%s %3d %%", headline.c_str(), percent);
    std::fflush(stderr);
}

void TerminalProgress::Close() {
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

TerminalProgressScope::TerminalProgressScope() {
    if (::isatty(STDERR_FILENO)) {
        previous_ = SetProgressSink(&sink_);
        installed_ = true;
    }
}

TerminalProgressScope::~TerminalProgressScope() {
    if (installed_)
        SetProgressSink(previous_);
}

} // namespace zel::cli
