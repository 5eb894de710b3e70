// A progress display for tests: counts what the progress routines hand to it.
#pragma once

#include "base/progress.h"

#include <string>

namespace zel::test {

// Counts what the progress routines hand to a display.
class CountingSink : public ProgressSink {
public:
    CountingSink() { previous_ = SetProgressSink(this); }
    ~CountingSink() override { SetProgressSink(previous_); }
    void Open() override { ++opened; }
    void Draw(int percent, const std::string& headline) override {
        ++draws;
        lastPercent = percent;
        lastHeadline = headline;
    }
    void Close() override { ++closed; }

    int opened = 0, closed = 0, draws = 0, lastPercent = -1;
    std::string lastHeadline;

private:
    ProgressSink* previous_ = nullptr;
};

} // namespace zel::test
