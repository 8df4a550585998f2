#include "printing/PrinterJobLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Termination.h"
#include "printing/PrintJobMark.h"

namespace scrivola {

namespace {

// The lock this thread holds. A second flock on another descriptor of the
// same file would wait for ourselves, so nested holders on one thread share
// this one; another thread opens its own and waits like another process.
struct HeldLock {
    int fd = -1;
    std::string path;
    int holders = 0;
};

HeldLock& ThreadLock() {
    thread_local HeldLock lock;
    return lock;
}

// The locked descriptor, or -1.
int OpenAndLock(const std::string& lockPath) {
    platform::CreateDirectories(platform::SplitPath(lockPath).directory);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        platform::OutputDebugText("cannot open " + lockPath + ": " + std::strerror(errno) + "\n");
        return -1;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        // Interrupted by a request to end the program: no job starts.
        if (errno != EINTR || platform::TerminationRequested()) {
            platform::OutputDebugText("cannot lock " + lockPath + ": " + std::strerror(errno) +
                                      "\n");
            ::close(fd);
            return -1;
        }
    }
    // Who holds it, for the printer to compare with a job's sender. Readers
    // take the first line, so an earlier holder's longer line needs no
    // truncation, which can wait for the file system's journal for tens of
    // milliseconds on a busy disk.
    const std::string holder = FormatProcessIdentity(CurrentProcessIdentity()) + "\n";
    if (::pwrite(fd, holder.data(), holder.size(), 0) != static_cast<ssize_t>(holder.size())) {
        platform::OutputDebugText("cannot note the holder in " + lockPath + ": " +
                                  std::strerror(errno) + "\n");
    }
    return fd;
}

}  // namespace

std::string PrinterJobLockPath() {
    return platform::JoinPath(platform::ConfigDirectory(), "printer.lock");
}

PrinterJobLock::PrinterJobLock(const std::string& lockPath) {
    HeldLock& held = ThreadLock();
    if (held.holders > 0 && held.path == lockPath) {
        ++held.holders;
        m_held = true;
        return;
    }
    if (held.holders > 0) {
        return;  // one lock file per thread; another one is a mistake
    }
    held.fd = OpenAndLock(lockPath);
    if (held.fd < 0) {
        return;
    }
    held.path = lockPath;
    held.holders = 1;
    m_held = true;
}

PrinterJobLock::~PrinterJobLock() {
    if (!m_held) {
        return;
    }
    HeldLock& held = ThreadLock();
    if (--held.holders == 0) {
        ::close(held.fd);
        held.fd = -1;
        held.path.clear();
    }
}

}  // namespace scrivola
