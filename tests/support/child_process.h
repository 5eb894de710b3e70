// A piece of a test run in a forked child process: for crash tests (the child is killed half-way
// through a write) and for locks held by another process.
#pragma once

#include <functional>
#include <string>

namespace zel::test {

struct ChildResult {
    bool exited = false; // ended by _exit (not by a signal)
    int status = -1;     // exit status, or the signal number
    std::string output;  // what the child wrote to its pipe
};

// Runs body in a forked child; body writes what the parent should see into out and returns the
// child's exit status. The child never returns into the test framework.
ChildResult RunInChild(const std::function<int(std::string& out)>& body);

} // namespace zel::test
