#include "tests/support/message_recorder.h"

#include <gtest/gtest.h>

using namespace zel;

TEST(Message, RecorderSeesTextAndAnswersFromQueue) {
    test::MessageRecorder rec;
    rec.QueueAnswer(MsgAnswer::No);
    EXPECT_EQ(ShowMessage(MsgKind::Confirm, "ZEL-BID 시스템을 종료하겠습니까?", MsgButtons::YesNo), MsgAnswer::No);
    EXPECT_EQ(ShowMessage(MsgKind::Info, "x"), MsgAnswer::Ok);
    ASSERT_EQ(rec.messages.size(), 2u);
    EXPECT_EQ(rec.messages[0].text, "ZEL-BID 시스템을 종료하겠습니까?");
    EXPECT_STREQ(MsgCaption(rec.messages[0].kind), "확인");
}

TEST(Message, TerminalGetsOneLineBreakPerBoxLineBreak) {
    StderrPresenter terminal;
    const struct {
        const char* text;
        const char* printed;
    } cases[] = {
        {"/bid/BID.DBF\r다른 사용자가 사용하고 있습니다.", "오류: /bid/BID.DBF\n다른 사용자가 사용하고 있습니다.\n"},
        {"a\n\rb", "오류: a\nb\n"},
        {"a\r\nb\r\rc", "오류: a\nb\n\nc\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        terminal.Show(MsgKind::Error, c.text, MsgButtons::Ok);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    }
}
