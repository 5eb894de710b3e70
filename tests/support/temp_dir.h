// A scratch directory for one test (or one benchmark run), removed with everything in it when it
// ends, and the bids written by another xBase tool.
#pragma once

#include <filesystem>
#include <string>

namespace zel::test {

class TempDir {
public:
    // A new directory under the system's temporary directory (TMPDIR), named prefix + "-" and six
    // letters or digits.
    explicit TempDir(const std::string& prefix = "zelbid-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// tests/fixtures/<name>: a bid written by another xBase tool (read-only for tests); copy before
// changing.
std::filesystem::path XbaseFixture(const std::string& name);

// Copies a fixture folder into dir, with write permission on the copies.
void CopyFixture(const std::string& name, const std::filesystem::path& dir);

// The bytes of a file of a fixture bid.
std::string FixtureBytes(const std::string& name, const std::string& file = "BID.DBF");

} // namespace zel::test
