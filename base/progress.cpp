#include "base/progress.h"

#include <algorithm>
#include <exception>

namespace zel {

namespace {

struct ProgressState {
    ProgressSink* sink = nullptr;
    bool shown = false;
    // Wider than the int arguments, so Max + 1 and long runs of steps cannot overflow.
    long long position = 0; // steps done
    long long limit = 1;    // steps for 100 %
    int percent = 0;  // the gauge, always 0..100
    std::string headline;
};

ProgressState& State() {
    static ProgressState s;
    return s;
}

// Blank after trimming: only blanks and control characters.
bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c <= ' '; });
}

void SetGauge(long long value) {
    State().percent = static_cast<int>(std::clamp<long long>(value, 0, 100));
}

void Redraw() {
    ProgressState& s = State();
    if (s.sink) {
        s.sink->Draw(s.percent, s.headline);
        s.sink->ProcessEvents();
    }
}

} // namespace

ProgressSink* SetProgressSink(ProgressSink* sink) {
    ProgressSink* previous = State().sink;
    State().sink = sink;
    return previous;
}

bool ShowProgress(int max, const std::string& caption) {
    ProgressState& s = State();
    try {
        if (!s.shown) {
            if (s.sink)
                s.sink->Open();
            s.shown = true;
        }
        if (max != -1) {
            s.limit = static_cast<long long>(max) + 1;
            s.position = 0;
        }
        SetGauge(0);
        s.headline = caption;
        Redraw();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool StepProgress(int step, const std::string& caption) {
    ProgressState& s = State();
    if (!s.shown)
        return false;
    if (step != -1) {
        s.position += step;
        // Whole-number arithmetic: in floating point 29 / 100 * 100 is 28.999..., which would
        // show one percent too few. Division truncates toward zero like the gauge's cut; the
        // limit is never 0 (Max + 1 with Max != -1, or the initial 1), guarded all the same.
        long long limit = s.limit == 0 ? 1 : s.limit;
        SetGauge(s.position * 100 / limit);
    }
    if (!IsBlank(caption))
        s.headline = caption;
    Redraw();
    return true;
}

bool CloseProgress() {
    ProgressState& s = State();
    if (!s.shown)
        return false;
    try {
        SetGauge(100);
        Redraw();
        s.shown = false;
        if (s.sink) {
            s.sink->Close();
            s.sink->ProcessEvents();
        }
        return true;
    } catch (const std::exception&) {
        s.shown = false;
        try {
            if (s.sink)
                s.sink->Close();
        } catch (const std::exception&) {
        }
        return false;
    }
}

bool ProgressShown() { return State().shown; }
int ProgressPercent() { return State().percent; }
const std::string& ProgressHeadline() { return State().headline; }

} // namespace zel
