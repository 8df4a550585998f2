/*
 * Appends to an existing file in place and undoes the append unless Commit completes. Open takes
 * an exclusive flock, waiting for any other holder, and records the file's length afterwards as
 * the original length. The original contents can then be read through a lazy read-only mapping or
 * pread. Write only buffers bytes; Flush writes them with pwrite just past the original length
 * plus what is already written, checking for a termination request before each chunk. Any failure
 * goes through Fail, which truncates back to the original length, or the destructor does so when
 * no Commit happened. m_written is what both use to know whether anything reached the file.
 */
#include "pdftool/InPlaceAppend.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "pdftool/ToolError.h"
#include "platform/Termination.h"

namespace pdftool {
namespace {

// Large enough that a big page costs few system calls, small enough that a
// request to end is noticed quickly.
constexpr std::size_t kFlushBytes = 1 << 20;

// Reads errno at the time of the call, so callers take the text before close can change it.
std::string ErrnoText() {
    return std::strerror(errno);
}

}  // namespace

std::optional<InPlaceAppend> InPlaceAppend::Open(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<InPlaceAppend> {
        if (error) {
            *error = "cannot open " + path + " for writing: " + why;
        }
        return std::nullopt;
    };
    // O_RDWR makes read-only files fail here, with errno saying why.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return fail(ErrnoText());
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    // Another toolkit appending to the same file waits for us.
    while (::flock(fd, LOCK_EX) != 0) {
        // An interrupted wait is retried unless termination was requested; any other error gives
        // up.
        if (errno != EINTR || platform::TerminationRequested()) {
            const std::string why = ErrnoText();
            ::close(fd);
            return fail(why);
        }
    }
    // The length after the lock: an appender before us has finished.
    if (::fstat(fd, &status) != 0) {
        const std::string why = ErrnoText();
        ::close(fd);
        return fail(why);
    }
    // Whoever held the lock may have replaced the file by another one.
    struct stat named {};
    // Compares device and inode of the name with those of the open descriptor. A mismatch, or a
    // name that is gone, means we would append to a file no longer at `path`.
    if (::stat(path.c_str(), &named) != 0 || named.st_dev != status.st_dev ||
        named.st_ino != status.st_ino) {
        ::close(fd);
        return fail("it was replaced while we waited for it");
    }
    return InPlaceAppend(fd, path, static_cast<std::uint64_t>(status.st_size));
}

InPlaceAppend::InPlaceAppend(int fd, std::string path, std::uint64_t length)
    : m_fd(fd), m_path(std::move(path)), m_originalLength(length) {}

// Taking the descriptor and the mapping leaves `other` with m_fd -1, so its destructor returns at
// once, with no cut back and no munmap.
InPlaceAppend::InPlaceAppend(InPlaceAppend&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_path(std::move(other.m_path)),
      m_originalLength(other.m_originalLength),
      m_written(other.m_written),
      m_buffer(std::move(other.m_buffer)),
      m_committed(other.m_committed),
      m_map(std::exchange(other.m_map, nullptr)) {}

InPlaceAppend::~InPlaceAppend() {
    if (m_fd < 0) {
        return;
    }
    if (!m_committed) {
        CutBack();
    }
    // Unmaps with the same length it was mapped with.
    if (m_map != nullptr) {
        ::munmap(m_map, static_cast<std::size_t>(m_originalLength));
    }
    ::close(m_fd);  // also releases the lock
}

// Maps once and reuses the mapping on later calls. An empty file is never mapped, since a
// zero-length mmap fails. The view covers only the original bytes, not anything appended.
std::optional<std::string_view> InPlaceAppend::MapOriginal() {
    if (m_originalLength == 0) {
        return std::nullopt;
    }
    if (m_map == nullptr) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(m_originalLength), PROT_READ,
                           MAP_SHARED, m_fd, 0);
        if (map == MAP_FAILED) {
            return std::nullopt;
        }
        m_map = map;
    }
    return std::string_view(static_cast<const char*>(m_map),
                            static_cast<std::size_t>(m_originalLength));
}

std::string InPlaceAppend::ReadOriginal(std::uint64_t offset, std::size_t count) const {
    std::string bytes;
    if (offset >= m_originalLength) {
        return bytes;
    }
    // Clamped to the original length, not to what was appended: with an original of 1000 bytes,
    // offset 990 and count 50 read 10 bytes.
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_originalLength - offset));
    bytes.resize(count);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got =
            ::pread(m_fd, bytes.data() + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // At end of file or on an error other than EINTR, the bytes read so far are returned, so
        // the result may be short.
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

// Small writes accumulate; the file is touched only once the buffer reaches kFlushBytes, or in
// Commit.
void InPlaceAppend::Write(std::string_view bytes) {
    m_buffer.append(bytes);
    if (m_buffer.size() >= kFlushBytes) {
        Flush();
    }
}

// pwrite at an explicit offset does not depend on the descriptor's file position. Bytes go at
// original length plus m_written, so the file grows contiguously.
void InPlaceAppend::Flush() {
    std::size_t done = 0;
    while (done < m_buffer.size()) {
        // Checked before every chunk, so that even a huge stream is left
        // off within moments of the request.
        if (platform::TerminationRequested()) {
            Fail("asked to end");
        }
        // At most kFlushBytes per call, so the termination check runs between chunks.
        const std::size_t chunk = std::min(m_buffer.size() - done, kFlushBytes);
        const ssize_t put = ::pwrite(m_fd, m_buffer.data() + done, chunk,
                                     static_cast<off_t>(m_originalLength + m_written));
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            Fail(put < 0 ? ErrnoText() : "nothing was written");
        }
        done += static_cast<std::size_t>(put);
        // Counted as soon as they are in the file, so CutBack knows there is something to
        // truncate.
        m_written += static_cast<std::uint64_t>(put);
    }
    m_buffer.clear();
}

// Buffered bytes are written and fsynced before the final check. A failure in any of these steps
// still cuts back.
void InPlaceAppend::Commit() {
    Flush();
    if (::fsync(m_fd) != 0) {
        Fail(ErrnoText());
    }
    // The last moment to back out. A request after this one finds the
    // append complete and reported as done, which is just as consistent.
    if (platform::TerminationRequested()) {
        Fail("asked to end");
    }
    m_committed = true;
}

// noexcept because the destructor calls it. Returns false when truncation or fsync fails, and then
// leaves m_written as it was.
bool InPlaceAppend::CutBack() noexcept {
    m_buffer.clear();
    // Nothing reached the file, so there is nothing to truncate.
    if (m_written == 0) {
        return true;
    }
    int result = 0;
    while ((result = ::ftruncate(m_fd, static_cast<off_t>(m_originalLength))) != 0 &&
           errno == EINTR) {
    }
    if (result != 0 || ::fsync(m_fd) != 0) {
        return false;
    }
    m_written = 0;
    return true;
}

// Always throws. The message says whether the file was restored or whether the cut back failed as
// well.
void InPlaceAppend::Fail(const std::string& what) {
    if (!CutBack()) {
        throw ToolError("cannot append to " + m_path + " (" + what +
                        "), and cutting it back to its earlier " +
                        std::to_string(m_originalLength) + " bytes failed: " + ErrnoText());
    }
    throw ToolError("cannot append to " + m_path + " (" + what + "); it stays as it was");
}

}  // namespace pdftool
