// One way to show a message box, for the core and the windows alike.
//
// The core never shows a box itself: it calls ShowMessage(), which hands the message to the
// presenter installed by the program. The window program installs one that shows a QMessageBox,
// zelbid-cli one that writes "caption: text" to standard error, and tests a recorder that keeps
// every message and answers from a queue.
#pragma once

#include <string>

namespace zel {

// The kind decides caption and icon: "오류" (stop), "경고" (exclamation), "확인" (warning, or
// question when the box asks Yes/No), "알림" (information). Plain is the application's simple box
// with the text alone and no caption of its own.
enum class MsgKind { Error, Warning, Confirm, Info, Plain };
// YesNoCancel asks whether to do something first: Yes (do it, then go on), No (go on without it),
// Cancel (stop).
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

// Caption of a kind, UTF-8 ("" for Plain).
const char* MsgCaption(MsgKind kind);

class MessagePresenter {
public:
    virtual ~MessagePresenter() = default;
    // text is UTF-8.
    virtual MsgAnswer Show(MsgKind kind, const std::string& text, MsgButtons buttons) = 0;
    virtual void Beep() = 0;
};

// Installs the presenter used from now on; returns the previous one. nullptr restores the
// default, which writes to standard error and answers Ok/Yes.
MessagePresenter* SetMessagePresenter(MessagePresenter* presenter);

MsgAnswer ShowMessage(MsgKind kind, const std::string& text, MsgButtons buttons = MsgButtons::Ok);
void Beep();

// Writes "caption: text" lines to standard error; answers Ok, or Yes to a question.
class StderrPresenter : public MessagePresenter {
public:
    MsgAnswer Show(MsgKind kind, const std::string& text, MsgButtons buttons) override;
    void Beep() override;
};

} // namespace zel
