// The progress display of zelbid-cli: one line on standard error, "<headline> NN %", redrawn in
// place while the percentage changes and ended with a line break when the display closes.
#pragma once

#include "base/progress.h"

#include <string>

namespace zel::cli {

class TerminalProgress : public ProgressSink {
public:
    void Open() override;
    void Draw(int percent, const std::string& headline) override;
    void Close() override;

private:
    int lastPercent_ = -1;
    std::string lastHeadline_;
};

// Installs a TerminalProgress for the life of the object when standard error is a terminal (a
// redirected log gets no carriage-return noise); otherwise leaves the display off.
class TerminalProgressScope {
public:
    TerminalProgressScope();
    ~TerminalProgressScope();
    TerminalProgressScope(const TerminalProgressScope&) = delete;
    TerminalProgressScope& operator=(const TerminalProgressScope&) = delete;

private:
    TerminalProgress sink_;
    bool installed_ = false;
    ProgressSink* previous_ = nullptr;
};

} // namespace zel::cli
