/*
 * Writes each fuzz input into one file per process under TMPDIR, or /tmp when TMPDIR is unset or
 * empty, truncating it on every call so a reader that takes a path sees exactly this input.
 */
#include "tests/fuzz/fuzz_scratch.h"

#include "base/unique_fd.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace zel::fuzz {

std::string WriteScratch(const std::uint8_t* data, std::size_t size, const char* suffix) {
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps parallel fuzz processes apart, while one process reuses its path.
    const std::string path =
        std::string(dir && *dir ? dir : "/tmp") + "/zelbid-fuzz-" + std::to_string(::getpid()) + suffix;
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
    if (!fd) {
        std::perror(path.c_str());
        std::abort();
    }
    std::size_t done = 0;
    // write may take fewer bytes than asked, so it loops; an error or a zero write aborts rather
    // than leave a short file.
    while (done < size) {
        const ssize_t n = ::write(fd.Get(), data + done, size - done);
        if (n <= 0) {
            std::perror(path.c_str());
            std::abort();
        }
        done += static_cast<std::size_t>(n);
    }
    return path;
}

} // namespace zel::fuzz
