// Whole-file locks that stand in for the exclusive use of a table. They are open-file-description
// locks (F_OFD_SETLK): they belong to one open of the file, so two opens in one process conflict
// just as two processes do, and closing some other descriptor of the file does not drop them
// (as a classic fcntl lock would). They are taken without waiting and end when the last
// descriptor of that open is closed.
#pragma once

namespace zel {

enum class LockKind { Shared, Exclusive };

// True when the lock was taken; false when another open holds a conflicting one. Other errors
// (a file system without locks) throw std::system_error. An exclusive lock needs a descriptor
// opened for writing.
bool TryLockFile(int fd, LockKind kind);

// Drops the lock of this open (closing the descriptor does it too).
void UnlockFile(int fd);

} // namespace zel
