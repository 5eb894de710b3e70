// A write fault injected into the file layer for one stretch of a test, ended however the test
// leaves it (also on a failed assertion), so it can never reach the next test:
//     const test::DiskFullAfter full(1000);
#pragma once

#include "data/atomic_file.h"

namespace zel::test {

// Ends the injected fault when it goes.
class WriteFaultGuard {
public:
    ~WriteFaultGuard() { ClearWriteFault(); }
    WriteFaultGuard(const WriteFaultGuard&) = delete;
    WriteFaultGuard& operator=(const WriteFaultGuard&) = delete;

protected:
    WriteFaultGuard() = default;
};

// Every write through WriteAll/WriteAllAt fails with a full disk once `bytes` more bytes have been
// written.
class DiskFullAfter : public WriteFaultGuard {
public:
    explicit DiskFullAfter(long long bytes) { SetWriteFaultAfterBytes(bytes); }
};

// The process kills itself once `bytes` more bytes have been written (crash tests, in a child
// process).
class CrashAfter : public WriteFaultGuard {
public:
    explicit CrashAfter(long long bytes) { SetCrashAfterBytes(bytes); }
};

} // namespace zel::test
