// Helpers of the bid start-up tests: small bills written through CreateBidTable and the engine, a
// BID.MEM beside them, a progress display that records what it was told, and running a piece of
// a test in a child process.
#pragma once

#include "tests/support/progress_recorder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zel::test {

struct LevelRow {
    std::string part;
    int seq;
    std::string lvl;
    std::string nlvl;
    double qqty = 0;
    double tqty = 0;
    bool deleted = false;
};

// BID.DBF in dir with these rows in this physical order (no index file).
void WriteLevelBill(const std::filesystem::path& dir, const std::vector<LevelRow>& rows);
// BID.MEM in dir with the work type and everything else empty or 0.
void WriteBidMem(const std::filesystem::path& dir, const std::string& workType);

struct ChildResult {
    bool exited = false; // ended by _exit (not by a signal)
    int status = -1;     // exit status, or the signal number
    std::string output;  // what the child wrote to its pipe
};

// Runs body in a forked child; body writes what the parent should see into out and returns the
// child's exit status. The child never returns into the test framework.
ChildResult RunInChild(const std::function<int(std::string& out)>& body);

// The bytes of a file of a fixture bid (tests/fixtures).
std::string FixtureBytes(const std::string& name, const std::string& file = "BID.DBF");

} // namespace zel::test
