// What the window program (and every widget test) does once after creating the QApplication:
// Korean standard buttons, the forms' font, the message presenter and the progress window.
#pragma once

class QApplication;

namespace zel {

// Loads Qt's Korean translation (예/아니요/확인/취소), maps "굴림체"/"GulimChe" to the installed
// Nanum coding font, sets "굴림체" 12 px as the application font and installs the presenter that
// shows messages as Qt message boxes, and the progress window as the display of the progress
// routines. Safe to call more than once.
void SetUpApplication(QApplication& app);

inline constexpr const char* kNoHangulFontText = "한글 글꼴이 없습니다: fonts-nanum-coding 패키지를 설치하십시오.";

// At start-up: when no installed font has Hangul, says so once ("경고", and on standard error)
// instead of letting every text be drawn as empty boxes. True when there is no such font.
bool WarnWhenNoHangulFont();

// Maps "굴림체" and "GulimChe" to the installed Nanum coding face (part of SetUpApplication; also
// for programs that draw reports without the window program's set-up).
void SubstituteGulimChe();

} // namespace zel
