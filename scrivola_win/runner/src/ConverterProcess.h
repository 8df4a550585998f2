#pragma once
// Runs the console converter as a child on the calling thread, which it
// blocks until the child has ended: callers are worker threads (Make PDF's
// run, the monitor), never the UI thread. Its standard output and standard
// error arrive on pipes of their own, so a line of one is never cut by a
// line of the other.
#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace runner {

// Chunks of child output are handed over in pieces of at most this size.
inline constexpr std::size_t kMaxOutputChunk = 8191;

using OutputHandler = std::function<void(std::string_view chunk)>;

// Ends a run from another thread: every child running now gets SIGTERM
// (the converter then keeps its output as it was before the document it was
// on), and no child starts afterwards. Any thread.
class StopSwitch {
  public:
    void Stop();
    bool Stopped() const;

    // For RunChildWithOutput: a child to end on Stop, until it is reaped.
    // False (and nothing recorded) when the switch is already set.
    bool Attach(pid_t child);
    void Detach(pid_t child);

  private:
    mutable std::mutex m_mutex;
    std::vector<pid_t> m_children;
    bool m_stopped = false;
};

enum class ChildRun {
    kEnded,       // started and ended; all of its output was delivered
    kNotStarted,  // the program could not be started
    kRefused,     // the stop switch was already set
};

// Starts `arguments` (program first, looked up in PATH without a '/') with
// standard input from /dev/null, and hands over what it writes until it has
// ended. A child that leaves a descendant holding its pipes open still
// counts as ended when it exits: what was written by then is delivered.
ChildRun RunChildWithOutput(const std::vector<std::string>& arguments,
                            const OutputHandler& onStandardOutput,
                            const OutputHandler& onStandardError, StopSwitch* stop = nullptr);

}  // namespace runner
