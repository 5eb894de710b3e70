/*
 * Runs a test body in a forked child process. The child sends its text back through a pipe and
 * leaves with _exit. The parent reads that text until the pipe ends, then collects the exit status
 * or the signal number.
 */
#include "tests/support/child_process.h"

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace zel::test {

ChildResult RunInChild(const std::function<int(std::string& out)>& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe");
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork");
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        // If body throws, the exception text is added to the output and the child exits with 99.
        int status = 99;
        try {
            status = body(out);
        } catch (const std::exception& e) {
            out += std::string("exception: ") + e.what();
        }
        std::size_t done = 0;
        // Loops because write may accept only part of the text; it stops on an error or a
        // zero-byte write.
        while (done < out.size()) {
            ssize_t n = ::write(fds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(status);
    }
    ::close(fds[1]);
    ChildResult r;
    char buf[4096];
    ssize_t n;
    // The pipe ends only once the child's write end is closed, which happens when the child exits;
    // the parent closed its own copy first.
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        r.output.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    r.exited = WIFEXITED(status);
    // Normal exit gives the exit status, a kill gives the signal number, and anything else gives
    // -1.
    r.status = r.exited ? WEXITSTATUS(status) : (WIFSIGNALED(status) ? WTERMSIG(status) : -1);
    return r;
}

} // namespace zel::test
