/*
 * Routes every message through one presenter pointer. The pointer starts at a standard-error
 * presenter and is swapped by SetMessagePresenter. ShowMessage and Beep forward to whichever
 * presenter is current.
 */
#include "base/message.h"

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
    // The default is returned as nullptr, so passing the returned value back installs the default
    // again.
    return previous == &defaultPresenter ? nullptr : previous;
}

MsgAnswer ShowMessage(MsgKind kind, const std::string& text, MsgButtons buttons) {
    return current->Show(kind, text, buttons);
}

void Beep() { current->Beep(); }

// Message texts break lines with "\r", "\n\r" or "\r\n" as the message boxes do; a terminal wants
// "\n" alone, or the second line overwrites the first.
static std::string TerminalLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            char next = i + 1 < text.size() ? text[i + 1] : 0;
            // Two different break characters in a row count as one break: "\r\n" and "\n\r" each
            // give one '\n', while "\n\n" gives two.
            if ((next == '\r' || next == '\n') && next != c)
                ++i;
            out += '\n';
        } else {
            out += c;
        }
    }
    return out;
}

MsgAnswer StderrPresenter::Show(MsgKind kind, const std::string& text, MsgButtons buttons) {
    const char* caption = MsgCaption(kind);
    const std::string lines = TerminalLines(text);
    if (*caption)
        std::fprintf(stderr, "%s: %s\n", caption, lines.c_str());
    else
        std::fprintf(stderr, "%s\n", lines.c_str());
    // No one can answer on a terminal, so an Ok box returns Ok and any question returns Yes; No
    // and Cancel never come back.
    return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Yes;
}

void StderrPresenter::Beep() {}

} // namespace zel
