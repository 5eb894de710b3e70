#include "tests/support/temp_dir.h"

#include "tests/support/file_bytes.h"

#include <cstdlib>
#include <stdexcept>
#include <unistd.h>

namespace fs = std::filesystem;

namespace zel::test {

TempDir::TempDir(const std::string& prefix) {
    std::string templ = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(templ.data()))
        throw std::runtime_error("cannot create a temporary directory");
    path_ = templ;
}

TempDir::~TempDir() {
    std::error_code ec;
    // Give back write permission first, so read-only test files can go too.
    for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

fs::path XbaseFixture(const std::string& name) {
    return fs::path(ZELBID_SOURCE_DIR) / "tests" / "fixtures" / name;
}

void CopyFixture(const std::string& name, const fs::path& dir) {
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(XbaseFixture(name))) {
        fs::path target = dir / entry.path().filename();
        fs::copy_file(entry.path(), target, fs::copy_options::overwrite_existing);
        fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    }
}

std::string FixtureBytes(const std::string& name, const std::string& file) {
    return ReadFileBytes(XbaseFixture(name) / file);
}

} // namespace zel::test
