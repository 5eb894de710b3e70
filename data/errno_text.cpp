/*
 * Turns a system error number into a Korean reason for messages about file operations. Some
 * numbers share one text: EACCES and EPERM, EMFILE and ENFILE, EBUSY and ETXTBSY, ENXIO and
 * ENODEV. Any number not listed gets its number followed by strerror's text.
 */
#include "data/errno_text.h"

#include <cerrno>
#include <cstring>

namespace zel {

std::string KoreanErrnoText(int err) {
    switch (err) {
    case ENOENT:
        return "화일이나 디렉토리가 없습니다";
    case EACCES:
    case EPERM:
        return "접근 권한이 없습니다";
    case EROFS:
        return "읽기 전용 장치입니다";
    case ENOSPC:
        return "디스크 공간이 부족합니다";
    case EDQUOT:
        return "디스크 사용 한도를 넘었습니다";
    case EIO:
        return "입출력 오류입니다(장치나 매체가 불량일 수 있습니다)";
    case EISDIR:
        return "화일이 아니라 디렉토리입니다";
    case ENOTDIR:
        return "경로의 일부가 디렉토리가 아닙니다";
    case ENAMETOOLONG:
        return "화일 이름이 너무 깁니다";
    case ELOOP:
        return "심볼릭 링크가 너무 많이 이어집니다";
    case EMFILE:
    case ENFILE:
        return "열린 화일이 너무 많습니다";
    case ENOMEM:
        return "메모리가 부족합니다";
    case EFBIG:
        return "화일이 너무 큽니다";
    case EBUSY:
    case ETXTBSY:
        return "다른 프로그램이 사용하고 있습니다";
    case EAGAIN:
        return "다른 프로그램이 잠그고 있습니다";
    case ENXIO:
    case ENODEV:
        return "장치가 준비되지 않았습니다";
    case EEXIST:
        return "같은 이름의 화일이 이미 있습니다";
    case EXDEV:
        return "다른 장치로는 이름을 바꿀 수 없습니다";
    default:
        // strerror follows the process locale, so this is the only branch whose wording may come
        // out in another language.
        return "시스템 오류 " + std::to_string(err) + " (" + std::strerror(err) + ")";
    }
}

} // namespace zel
