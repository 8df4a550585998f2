#include "ErasedOutputs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace monitor {

namespace {

// Holds the record's lock file while the record is read and rewritten, so
// two monitors (two front ends) never drop each other's entries.
class RecordLock {
  public:
    explicit RecordLock(const std::string& file) {
        m_fd = ::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd >= 0) {
            ::flock(m_fd, LOCK_EX);
        }
    }
    ~RecordLock() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    RecordLock(const RecordLock&) = delete;
    RecordLock& operator=(const RecordLock&) = delete;

  private:
    int m_fd = -1;
};

}  // namespace

ErasedOutputs::ErasedOutputs(std::string file) : m_file(std::move(file)) {}

std::string ErasedOutputs::DefaultFile() {
    return platform::JoinPath(platform::ConfigDirectory(), "monitor-erased.list");
}

std::set<std::string> ErasedOutputs::Load() const {
    std::set<std::string> outputs;
    std::istringstream lines(platform::ReadWholeFile(m_file).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            outputs.insert(line);
        }
    }
    return outputs;
}

bool ErasedOutputs::Holds(const std::string& output) const {
    return platform::StampOf(output).has_value() && Load().count(output) != 0;
}

void ErasedOutputs::Add(const std::string& output) {
    const std::string folder = platform::SplitPath(m_file).directory;
    if (!folder.empty() && !platform::MakePrivateFolder(folder)) {
        platform::OutputDebugText("Directory monitor: no settings folder for " + m_file + "\n");
        return;
    }
    const RecordLock lock(m_file);
    std::set<std::string> outputs = Load();
    outputs.insert(output);
    std::string text;
    for (const std::string& path : outputs) {
        // Entries whose PDF is gone free their names again.
        if (platform::StampOf(path).has_value()) {
            text += path + "\n";
        }
    }
    std::string error;
    if (!platform::WriteFileAtomically(m_file, text, &error, 0600)) {
        platform::OutputDebugText("Directory monitor: cannot record erased originals: " + error +
                                  "\n");
    }
}

}  // namespace monitor
