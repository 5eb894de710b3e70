// The table engine's settings shared by the whole process (deleted rows hidden, exact comparison)
// put back as they were when the guard was made, however the test leaves, so a test that changes
// them cannot change the rows the next test sees.
#pragma once

#include "data/dbf_environment.h"

namespace zel::test {

class XbaseSettingsGuard {
public:
    XbaseSettingsGuard() : deletedHidden_(DeletedHidden()), exact_(ExactCompare()) {}
    ~XbaseSettingsGuard() {
        SetDeleted(deletedHidden_);
        SetExact(exact_);
    }
    XbaseSettingsGuard(const XbaseSettingsGuard&) = delete;
    XbaseSettingsGuard& operator=(const XbaseSettingsGuard&) = delete;

private:
    bool deletedHidden_;
    bool exact_;
};

} // namespace zel::test
