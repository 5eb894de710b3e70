/*
 * Turns an errno into a short Korean reason for the user. KnownText holds the fixed texts.
 * SystemErrorText falls back to the system's own text, prefixed with the number. One category
 * object, built on first use, sends std::error_code messages through SystemErrorText. It defers
 * comparisons to the generic category, so codes still match std::errc values. SystemError builds
 * exceptions in that category, so what() carries both the caller's text and the reason.
 */
#include "data/system_error_text.h"

#include <cerrno>
#include <cstring>

namespace zel {

namespace {

// Returns a string literal, or nullptr for any errno not listed, which SystemErrorText takes as
// the cue to fall back. Errno values that share one reason share one case, as EACCES and EPERM do.
const char* KnownText(int err) {
    switch (err) {
    case ENOSPC:
        return "디스크 공간이 부족합니다";
    case EDQUOT:
        return "디스크 사용 한도를 넘었습니다";
    case EACCES:
    case EPERM:
        return "접근 권한이 없습니다";
    case EROFS:
        return "읽기 전용 디스크입니다";
    case EIO:
        return "디스크나 매체를 읽고 쓰는 중에 오류가 났습니다";
    case ENOENT:
        return "화일이나 디렉토리가 없습니다";
    case ENOTDIR:
        return "경로 중에 디렉토리가 아닌 것이 있습니다";
    case EISDIR:
        return "화일이 아니라 디렉토리입니다";
    case EEXIST:
        return "같은 이름의 화일이 이미 있습니다";
    case ENOTEMPTY:
        return "디렉토리가 비어 있지 않습니다";
    case EBUSY:
    case ETXTBSY:
        return "다른 프로그램이 사용하고 있습니다";
    case EMFILE:
    case ENFILE:
        return "열린 화일이 너무 많습니다";
    case ENAMETOOLONG:
        return "화일 이름이 너무 깁니다";
    case EFBIG:
        return "화일이 너무 큽니다";
    case ENOMEM:
        return "메모리가 부족합니다";
    case ENODEV:
    case ENXIO:
        return "장치가 없습니다 (매체가 빠졌을 수 있습니다)";
    case ESTALE:
        return "네트워크 화일이 더 이상 유효하지 않습니다";
    case ENOLCK:
        return "화일 잠금을 쓸 수 없는 디스크입니다";
    case EXDEV:
        return "다른 디스크로는 옮길 수 없습니다";
    case ELOOP:
        return "심볼릭 링크가 너무 많이 이어져 있습니다";
    case EAGAIN:
        return "잠시 쓸 수 없는 상태입니다";
    case EINTR:
        return "작업이 중단되었습니다";
    case ETIMEDOUT:
        return "응답 시간이 지났습니다";
    case EINVAL:
        return "이 화일에는 할 수 없는 작업입니다";
    case EBADF:
        return "열려 있지 않은 화일입니다";
    default:
        return nullptr;
    }
}

class KoreanErrnoCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "errno"; }
    std::string message(int err) const override { return SystemErrorText(err); }
    // Delegating here makes std::error_code(ENOSPC, SystemErrorCategory()) map to the generic
    // condition, so comparing it with std::errc::no_space_on_device holds.
    std::error_condition default_error_condition(int err) const noexcept override {
        return std::generic_category().default_error_condition(err);
    }
};

} // namespace

std::string SystemErrorText(int err) {
    if (const char* text = KnownText(err)) return text;
    // strerror_r of glibc (the GNU form) gives a text in the C locale.
    char buf[256];
    // The GNU form may return a pointer to a static string rather than fill buf, so the returned
    // pointer is used, never buf itself.
    const char* system = ::strerror_r(err, buf, sizeof buf);
    return "시스템 오류 " + std::to_string(err) + " (" + system + ")";
}

const std::error_category& SystemErrorCategory() {
    // A function-local static is initialised once, even with threads, and every caller gets the
    // same object; categories compare by address, so a second instance would break equality.
    static const KoreanErrnoCategory category;
    return category;
}

std::system_error SystemError(int err, const std::string& what) {
    return std::system_error(err, SystemErrorCategory(), what);
}

} // namespace zel
