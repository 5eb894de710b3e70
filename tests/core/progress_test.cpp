#include "base/progress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace zel;

namespace {

// Records what a display would show: "open", "draw <percent> <headline>", "close".
class RecorderSink : public ProgressSink {
public:
    void Open() override {
        if (failOpen)
            throw std::runtime_error("no window");
        events.push_back("open");
    }
    void Draw(int percent, const std::string& headline) override {
        events.push_back("draw " + std::to_string(percent) + " " + headline);
        lastPercent = percent;
    }
    void Close() override {
        ++closeCalls;
        if (failClose)
            throw std::runtime_error("cannot close");
        events.push_back("close");
    }
    void ProcessEvents() override { ++processed; }

    std::vector<std::string> events;
    int lastPercent = -1;
    int processed = 0;
    int closeCalls = 0;
    bool failOpen = false;
    bool failClose = false;
};

class Progress : public ::testing::Test {
public:
    void SetUp() override {
        SetProgressSink(nullptr);
        CloseProgress(); // the display is application-wide: start hidden
        SetProgressSink(&sink);
    }
    void TearDown() override {
        sink.failClose = false;
        CloseProgress();
        SetProgressSink(nullptr);
    }
    RecorderSink sink;
};

} // namespace

TEST_F(Progress, StepsShowTheShareOfMaxPlusOne) {
    struct Case {
        int max;
        std::vector<int> steps;
        std::vector<int> percents; // after each step
    } cases[] = {
        {0, {1}, {100}},                    // no division by zero
        {3, {1, 1, 1}, {25, 50, 75}},       // 100 % only from closing
        {2, {1, 1}, {33, 66}},              // truncated
        {3, {5}, {100}},                    // beyond the limit
        {9, {5, 1}, {50, 60}},              // several steps at once
        {99, {29, 28}, {29, 57}},           // whole-number arithmetic: not 28 % from 28.999...
        {3, {2, -1}, {50, 50}},             // -1 leaves the position alone
        {3, {1, 1, 1, -2}, {25, 50, 75, 25}}, // other negative counts go back
        {-2, {1}, {0}},                     // a negative limit clamps to 0
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(ShowProgress(c.max, "h"));
        EXPECT_EQ(ProgressPercent(), 0);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            ASSERT_TRUE(StepProgress(c.steps[i]));
            EXPECT_EQ(ProgressPercent(), c.percents[i]) << "max " << c.max << ", step " << i;
            EXPECT_EQ(sink.lastPercent, c.percents[i]) << "max " << c.max << ", step " << i;
        }
        ASSERT_TRUE(CloseProgress());
    }
}

TEST_F(Progress, ShowStepAndCloseDrawThroughTheSink) {
    ASSERT_TRUE(ShowProgress(3, "데이타정보를 확인하고 있습니다."));
    ASSERT_TRUE(ShowProgress(3, "again")); // already shown: not opened twice
    ASSERT_TRUE(StepProgress(1));
    ASSERT_TRUE(CloseProgress());
    const std::vector<std::string> expected = {
        "open",      "draw 0 데이타정보를 확인하고 있습니다.", "draw 0 again", "draw 25 again",
        "draw 100 again", "close",
    };
    EXPECT_EQ(sink.events, expected);
    EXPECT_FALSE(ProgressShown());
    EXPECT_GE(sink.processed, 4); // every routine lets the display repaint
    // Closed: the next Show opens a display again.
    ASSERT_TRUE(ShowProgress(1, "x"));
    EXPECT_EQ(sink.events[6], "open");
}

TEST_F(Progress, HeadlineRules) {
    ASSERT_TRUE(ShowProgress(3, "first"));
    ASSERT_TRUE(StepProgress(1, "   "));
    EXPECT_EQ(ProgressHeadline(), "first"); // a blank caption keeps the headline
    ASSERT_TRUE(StepProgress(1, "\t"));
    EXPECT_EQ(ProgressHeadline(), "first");
    ASSERT_TRUE(StepProgress(-1, "second"));
    EXPECT_EQ(ProgressHeadline(), "second"); // -1 changes only the headline
    EXPECT_EQ(ProgressPercent(), 50);
    ASSERT_TRUE(StepProgress(1, " third "));
    EXPECT_EQ(ProgressHeadline(), " third "); // taken untrimmed
    EXPECT_EQ(ProgressPercent(), 75);
}

TEST_F(Progress, ShowWithMinusOneKeepsPositionAndLimit) {
    ASSERT_TRUE(ShowProgress(3, "a"));
    ASSERT_TRUE(StepProgress(1));
    ASSERT_TRUE(ShowProgress(-1, "b"));
    EXPECT_EQ(ProgressPercent(), 0);
    EXPECT_EQ(ProgressHeadline(), "b");
    ASSERT_TRUE(StepProgress(1));
    EXPECT_EQ(ProgressPercent(), 50); // back to the old share plus one step
    // Without -1 the position starts again.
    ASSERT_TRUE(ShowProgress(3, "c"));
    ASSERT_TRUE(StepProgress(1));
    EXPECT_EQ(ProgressPercent(), 25);
}

TEST_F(Progress, StepAndCloseWithoutADisplayDoNothing) {
    EXPECT_FALSE(StepProgress(1));
    EXPECT_FALSE(StepProgress(-1, "x"));
    EXPECT_FALSE(CloseProgress());
    EXPECT_TRUE(sink.events.empty());
    EXPECT_EQ(sink.processed, 0);
    // The same after a display was closed.
    ASSERT_TRUE(ShowProgress(2, "h"));
    ASSERT_TRUE(CloseProgress());
    sink.events.clear();
    EXPECT_FALSE(StepProgress(1));
    EXPECT_FALSE(CloseProgress());
    EXPECT_TRUE(sink.events.empty());
}

TEST_F(Progress, FailuresOfTheDisplayGiveFalse) {
    sink.failOpen = true;
    EXPECT_FALSE(ShowProgress(3, "h"));
    EXPECT_FALSE(ProgressShown());
    sink.failOpen = false;

    ASSERT_TRUE(ShowProgress(3, "h"));
    sink.failClose = true;
    EXPECT_FALSE(CloseProgress());
    EXPECT_EQ(sink.closeCalls, 2); // tried once more
    EXPECT_FALSE(ProgressShown());
    EXPECT_FALSE(CloseProgress());
}

TEST_F(Progress, ArithmeticRunsWithoutASink) {
    SetProgressSink(nullptr);
    ASSERT_TRUE(ShowProgress(3, "h"));
    ASSERT_TRUE(StepProgress(2));
    EXPECT_EQ(ProgressPercent(), 50);
    ASSERT_TRUE(CloseProgress());
    EXPECT_EQ(ProgressPercent(), 100);
    EXPECT_TRUE(sink.events.empty());
}
