/*
 * Closes a held descriptor whenever ownership changes. Reset restores errno after closing, Close
 * reports close's result, and Release hands the descriptor out unclosed.
 */
#include "base/unique_fd.h"

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace zel {

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
}

int UniqueFd::Release() noexcept {
    return std::exchange(fd_, -1);
}

void UniqueFd::Reset(int fd) noexcept {
    const int old = std::exchange(fd_, fd < 0 ? -1 : fd);
    // Passing the held descriptor again leaves it open.
    if (old < 0 || old == fd_) return;
    const int saved = errno;
    ::close(old);
    errno = saved;
}

int UniqueFd::Close() noexcept {
    const int old = std::exchange(fd_, -1);
    return old < 0 ? 0 : ::close(old);
}

} // namespace zel
