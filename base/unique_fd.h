// An open file descriptor with one owner, closed when the owner goes: on every return and every
// exception of the code that opened it, so no error path leaks a descriptor or needs a close of
// its own.
#pragma once

namespace zel {

class UniqueFd {
public:
    UniqueFd() noexcept = default;
    // Takes fd (a negative fd holds nothing: pass ::open's result as it is).
    explicit UniqueFd(int fd) noexcept : fd_(fd < 0 ? -1 : fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const noexcept { return fd_; }
    bool Valid() const noexcept { return fd_ >= 0; }
    explicit operator bool() const noexcept { return Valid(); }

    // Gives the descriptor up without closing it; the caller owns it.
    int Release() noexcept;
    // Closes the descriptor held (if any) and takes fd. errno is kept as it was: closing on an
    // error path must not change the error the path reports.
    void Reset(int fd = -1) noexcept;
    // Closes the descriptor now and returns what close returned (0, or -1 with errno set): a file
    // just written whose close fails may not be on disk. Holds nothing afterwards either way.
    int Close() noexcept;

private:
    int fd_ = -1;
};

} // namespace zel
