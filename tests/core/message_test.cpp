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
