/*
 * Starts a program with posix_spawnp, without a shell. Standard output and error go to pipes, or
 * standard output goes to an existing file. Both pipes are read with poll until each reaches end
 * of stream, and then the exit status is collected. LastLine and ArgsText format the results for
 * test assertions.
 */
#include "tests/support/cli_run.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to the spawned program so it inherits the test's environment.
extern char** environ;

namespace zel::test {

namespace {

// Both ends of a pipe, closed when it goes.
struct Pipe {
    // -1 marks an end that is already closed, so the destructor skips it.
    int fd[2] = {-1, -1};
    Pipe() {
        // Close-on-exec keeps the pipe ends out of the program; the copies made by dup2 onto
        // descriptors 1 and 2 do not carry the flag.
        if (::pipe2(fd, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    // The parent must drop its write end after spawning, or read never reaches end of stream.
    void CloseWriteEnd() {
        ::close(fd[1]);
        fd[1] = -1;
    }
};

} // namespace

CliRun RunCli(const std::vector<std::string>& args, const std::string& outputFile) {
    return RunProgram(ZELBID_CLI, args, outputFile);
}

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile) {
    Pipe out, err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outputFile.empty())
        posix_spawn_file_actions_adddup2(&actions, out.fd[1], STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputFile.c_str(), O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err.fd[1], STDERR_FILENO);
    std::vector<char*> argv;
    // argv needs writable char pointers, so the name and the arguments are copied into strings
    // that live past the spawn.
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    CliRun r;
    // If the spawn fails, status stays -1 and out and err stay empty.
    if (spawned != 0) return r;
    out.CloseWriteEnd();
    err.CloseWriteEnd();

    // Read both streams as they come, so neither pipe fills while the other is waited on.
    pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {err.fd[0], POLLIN, 0}};
    std::string* into[2] = {&r.out, &r.err};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            // Streams that have already ended have fd -1, which poll ignores.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                into[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                fds[i].fd = -1; // the end of this stream
                --open;
            }
        }
    }
    int status = 0;
    pid_t waited;
    // Retries only after EINTR; any other failure leaves status at -1.
    while ((waited = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (waited == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    return r;
}

std::string LastLine(const std::string& out) {
    std::string s = out;
    // One trailing newline is dropped first, so "a\nb\n" gives "b", not an empty string.
    if (!s.empty() && s.back() == '\n') s.pop_back();
    const std::size_t end = s.rfind('\n');
    return end == std::string::npos ? s : s.substr(end + 1);
}

std::string ArgsText(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& a : args)
        text += (text.empty() ? "" : " ") + a;
    return text;
}

} // namespace zel::test
