// Shows the program's messages as Qt message boxes: the caption and icon follow the kind of the
// message, the buttons are OK or Yes/No, and the beep is the desktop's.
#pragma once

#include "base/message.h"

namespace zel {

class QtMessagePresenter : public MessagePresenter {
public:
    MsgAnswer Show(MsgKind kind, const std::string& text, MsgButtons buttons) override;
    void Beep() override;
};

} // namespace zel
