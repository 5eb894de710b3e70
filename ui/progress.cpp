#include "ui/progress.h"

#include <algorithm>
#include <exception>

namespace zel {

namespace {

struct ProgressState {
    ProgressSink* sink = nullptr;
    bool shown = false;
    int position = 0; // steps done
    int limit = 1;    // steps for 100 %
    int percent = 0;  // the gauge, always 0..100
    std::string headline;
};

ProgressState& State() {
    static ProgressState s;
    return s;
}

bool IsBlank(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); });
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
            s.limit = max + 1;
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
        // A limit of 0 comes only from Max = -1 on a display never given a limit; treat as 1.
        long long limit = s.limit == 0 ? 1 : s.limit;
        SetGauge(static_cast<long long>(static_cast<double>(s.position) / static_cast<double>(limit) * 100.0));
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
