#include "InputFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pdfcrypt {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

class ScopedDescriptor {
  public:
    explicit ScopedDescriptor(int fd) : m_fd(fd) {}
    ~ScopedDescriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    ScopedDescriptor(const ScopedDescriptor&) = delete;
    ScopedDescriptor& operator=(const ScopedDescriptor&) = delete;
    int get() const { return m_fd; }

  private:
    int m_fd;
};

}  // namespace

void InputBytes::Release() {
    if (m_mapping != nullptr) {
        ::munmap(m_mapping, m_mappingLength);
        m_mapping = nullptr;
    }
    m_string.clear();
    m_data = m_string.data();
    m_size = 0;
}

void InputBytes::Assign(std::string bytes) {
    Release();
    m_string = std::move(bytes);
    m_data = m_string.data();
    m_size = m_string.size();
}

bool InputBytes::ReadRegularFile(const std::string& path, std::int64_t maxSize) {
    ScopedDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        info.st_size > maxSize) {
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    // One huge page more than needed, so the buffer can start on a huge-page boundary. Only
    // whole huge pages inside the file's bytes are asked for, so the memory in use stays the
    // file's size, not the size rounded up to 2 MiB.
    const std::size_t length = size + kHugePage;
    void* address =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED) {
        return false;
    }
    Release();
    m_mapping = address;
    m_mappingLength = length;
    const auto base = reinterpret_cast<std::uintptr_t>(address);
    char* start = static_cast<char*>(address) + ((kHugePage - base % kHugePage) % kHugePage);
    if (const std::size_t whole = size / kHugePage * kHugePage; whole > 0) {
        ::madvise(start, whole, MADV_HUGEPAGE);
    }
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd.get(), start + done, size - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // The file shrank or could not be read: refuse rather than work on part of it.
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    char extra;
    // A file that grew while being read is not the file we measured.
    if (::read(fd.get(), &extra, 1) != 0) {
        return false;
    }
    m_data = start;
    m_size = size;
    return true;
}

}  // namespace pdfcrypt
