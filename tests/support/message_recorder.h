// A message presenter for tests: keeps every message shown and answers from a queue, so no test
// ever blocks on a box and each can assert the exact text.
#pragma once

#include "base/message.h"

#include <deque>
#include <string>
#include <vector>

namespace zel::test {

struct RecordedMessage {
    MsgKind kind;
    std::string text; // UTF-8
    MsgButtons buttons;
};

class MessageRecorder : public MessagePresenter {
public:
    MessageRecorder() { previous_ = SetMessagePresenter(this); }
    ~MessageRecorder() override { SetMessagePresenter(previous_); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    // Answers given to the next questions, in order; when empty, Ok or Yes.
    void QueueAnswer(MsgAnswer answer) { answers_.push_back(answer); }

    MsgAnswer Show(MsgKind kind, const std::string& text, MsgButtons buttons) override {
        messages.push_back({kind, text, buttons});
        if (!answers_.empty()) {
            MsgAnswer a = answers_.front();
            answers_.pop_front();
            return a;
        }
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
    }
    void Beep() override { ++beeps; }

    std::vector<RecordedMessage> messages;
    int beeps = 0;

private:
    MessagePresenter* previous_ = nullptr;
    std::deque<MsgAnswer> answers_;
};

} // namespace zel::test
