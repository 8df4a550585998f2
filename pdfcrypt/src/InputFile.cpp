#include "InputFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace pdfcrypt {
namespace {

bool SameTime(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A read lease makes a program that opens the file for writing or truncates it wait until we
// let go (at most the kernel's lease-break time, 45 s by default). Without it, a file cut short
// under the mapping would end this process with SIGBUS at the next read. The kernel tells the
// holder of a broken lease by a signal: SIGIO would end the process, SIGURG is ignored unless
// handled. No lease (another program has the file open for writing, the file is another user's,
// the file system has no leases): the bytes are read instead of mapped.
bool HoldReadLease(int fd) {
    return ::fcntl(fd, F_SETSIG, SIGURG) == 0 && ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

bool ReadWhole(int fd, std::size_t size, std::string& bytes, std::string& failure) {
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            failure = got == 0 ? std::string("the file became shorter while it was read")
                               : std::string("the file cannot be read: ") + std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::size_t InputBytes::PageSize() {
    static const auto size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void InputBytes::Reset() {
    if (m_mapping != nullptr) {
        ::munmap(m_mapping, m_mappingLength);
        m_mapping = nullptr;
        m_mappingLength = 0;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_string.clear();
    m_data = m_string.data();
    m_size = 0;
}

void InputBytes::Assign(std::string bytes) {
    Reset();
    m_string = std::move(bytes);
    m_data = m_string.data();
    m_size = m_string.size();
}

bool InputBytes::ReadRegularFile(const std::string& path, std::int64_t maxSize,
                                 std::string& failure) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        failure = errno == ENOENT
                      ? "the file does not exist"
                      : std::string("the file cannot be opened: ") + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        info.st_size > maxSize) {
        failure = S_ISDIR(info.st_mode)    ? "it is a folder, not a file"
                  : !S_ISREG(info.st_mode) ? "it is not a regular file"
                                           : "the file is larger than 2 GiB";
        ::close(fd);
        return false;
    }
    Reset();
    m_fd = fd;
    m_fileSize = info.st_size;
    m_modified = info.st_mtim;
    m_changed = info.st_ctim;
    const auto size = static_cast<std::size_t>(info.st_size);
    if (size == 0) {
        return true;
    }
    if (!HoldReadLease(fd)) {
        if (!ReadWhole(fd, size, m_string, failure)) {
            return false;
        }
        m_data = m_string.data();
        m_size = size;
        return true;
    }
    void* address = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (address == MAP_FAILED) {
        failure = std::string("the file cannot be read: ") + std::strerror(errno);
        return false;
    }
    m_mapping = address;
    m_mappingLength = size;
    m_data = static_cast<char*>(address);
    m_size = size;
    return true;
}

void InputBytes::Release(std::size_t begin, std::size_t end) {
    if (m_mapping == nullptr) {
        return;
    }
    const std::size_t page = PageSize();
    end = std::min(end, m_mappingLength);
    // Whole pages only: a page shared with bytes outside the range keeps them.
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = end == m_mappingLength ? end : end / page * page;
    if (first < last) {
        ::madvise(m_data + first, last - first, MADV_DONTNEED);
    }
}

bool InputBytes::Unchanged() const {
    if (m_fd < 0) {
        return true;
    }
    struct stat info {};
    return ::fstat(m_fd, &info) == 0 && info.st_size == m_fileSize &&
           SameTime(info.st_mtim, m_modified) && SameTime(info.st_ctim, m_changed);
}

}  // namespace pdfcrypt
