#pragma once
// The per-user lock that one conversion holds from configuring the virtual
// printer until the default printer is back, and on through the merge into
// an existing output, so that a second conversion waits instead of
// redirecting the first one's job or merging into the same file. The holder
// writes who it is into the lock file; the printer writes a job to the
// configured path only for the holder's own job (printing/PrintJobMark.h).
#include <string>

namespace scrivola {

// "printer.lock" in the user's configuration folder.
std::string PrinterJobLockPath();

class PrinterJobLock {
  public:
    // Blocks until the lock is ours. When the lock cannot be taken, Held()
    // is false and the job must not run: unlocked, it could redirect another
    // conversion's job or have its own redirected. A lock this thread
    // already holds on the same file is taken again at once (the conversion
    // loop holds it around the printer's part of the job).
    explicit PrinterJobLock(const std::string& lockPath = PrinterJobLockPath());
    ~PrinterJobLock();
    PrinterJobLock(const PrinterJobLock&) = delete;
    PrinterJobLock& operator=(const PrinterJobLock&) = delete;

    bool Held() const { return m_held; }

  private:
    bool m_held = false;
};

}  // namespace scrivola
