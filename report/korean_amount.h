// The amount of a bid in Korean number words, as the cover page writes it before "원정":
// 1234000 -> "일백이십삼만사천", 10000 -> "일만", 305 -> "삼백오", 0 -> "".
#pragma once

#include <string>

namespace zel {

// The amount rounded to whole won (halves away from zero), in groups of four digits named by
// 조, 억 and 만 (and 경 above them), each group as digit names followed by 천, 백, 십; one is
// written "일" everywhere, also before 천, 백 and 십. Zero gives the empty text; a negative amount
// gives "-" before the words of its magnitude. UTF-8.
std::string AmountToKoreanWords(long double amount);

} // namespace zel
