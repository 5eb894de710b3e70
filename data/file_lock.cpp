#include "data/file_lock.h"

#include "data/system_error_text.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>

namespace zel {

namespace {

int SetLock(int fd, short type) {
    struct flock l {};
    l.l_type = type;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 0; // to the end of the file, however it grows
    l.l_pid = 0; // required for OFD locks
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &l) == 0) return 0;
        if (errno != EINTR) return errno;
    }
}

} // namespace

bool TryLockFile(int fd, LockKind kind) {
    int err = SetLock(fd, kind == LockKind::Exclusive ? F_WRLCK : F_RDLCK);
    if (err == 0) return true;
    if (err == EAGAIN || err == EACCES) return false;
    throw SystemError(err, "화일을 잠그지 못했습니다");
}

void UnlockFile(int fd) {
    SetLock(fd, F_UNLCK);
}

} // namespace zel
