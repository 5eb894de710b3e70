#include "ui/message.h"

#include <cstdio>

namespace zel {

namespace {
StderrPresenter defaultPresenter;
MessagePresenter* current = &defaultPresenter;
} // namespace

const char* MsgCaption(MsgKind kind) {
    switch (kind) {
    case MsgKind::Error: return "오류";
    case MsgKind::Warning: return "경고";
    case MsgKind::Confirm: return "확인";
    case MsgKind::Info: return "알림";
    case MsgKind::Plain: return "";
    }
    return "";
}

MessagePresenter* SetMessagePresenter(MessagePresenter* presenter) {
    MessagePresenter* previous = current;
    current = presenter ? presenter : &defaultPresenter;
    return previous == &defaultPresenter ? nullptr : previous;
}

MsgAnswer ShowMessage(MsgKind kind, const std::string& text, MsgButtons buttons) {
    return current->Show(kind, text, buttons);
}

void Beep() { current->Beep(); }

MsgAnswer StderrPresenter::Show(MsgKind kind, const std::string& text, MsgButtons buttons) {
    const char* caption = MsgCaption(kind);
    if (*caption)
        std::fprintf(stderr, "%s: %s\n", caption, text.c_str());
    else
        std::fprintf(stderr, "%s\n", text.c_str());
    return buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
}

void StderrPresenter::Beep() {}

} // namespace zel
