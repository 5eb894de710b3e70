// The progress display of long operations (checking the bill data at start-up, writing the
// submission medium): ShowProgress opens it with a step count and a headline, StepProgress
// advances it, CloseProgress fills it and closes it. The routines keep the arithmetic; a sink
// draws: the progress window in the window program, a terminal line in zelbid-cli, a recorder
// in tests.
#pragma once

#include <string>

namespace zel {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // Opens the display (called when none is shown).
    virtual void Open() = 0;
    // Gauge in percent (0..100) and the headline (UTF-8) to show now.
    virtual void Draw(int percent, const std::string& headline) = 0;
    virtual void Close() = 0;
    // Lets the user interface repaint (pending window events); nothing for a terminal.
    virtual void ProcessEvents() {}
};

// Installs the sink used from now on (nullptr: no display, the arithmetic still runs);
// returns the previous one.
ProgressSink* SetProgressSink(ProgressSink* sink);

// Max: steps for 100 % less one (the limit is Max + 1); -1 keeps position and limit.
bool ShowProgress(int max, const std::string& caption);
// Step 1 or any count adds to the position; -1 changes only the headline. An empty or blank
// caption keeps the old headline. False when no display is shown.
bool StepProgress(int step, const std::string& caption = std::string());
// Fills the gauge and closes. False when no display is shown or closing failed.
bool CloseProgress();

// For the display and tests: whether a display is shown, and its state.
bool ProgressShown();
int ProgressPercent();
const std::string& ProgressHeadline();

} // namespace zel
