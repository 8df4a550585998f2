#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace pdfcrypt {

// The input file's bytes, writable (objects are encrypted in place) and at a fixed address. A
// file on disk is mapped privately, so its pages come in from the page cache as they are read
// and the engine can hand them back once they are done with: memory follows what is being
// worked on, not the size of the file. Changes stay in this process; the file itself is never
// written. While it is mapped, the file is held by a read lease, so no other program can cut it
// short under the mapping; a file that cannot be leased is read into memory instead. Bytes
// handed over as a string are kept as they are.
class InputBytes {
  public:
    InputBytes() = default;
    ~InputBytes() { Reset(); }
    // Object texts point into the bytes, so they never move.
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;

    void Assign(std::string bytes);

    // Maps a whole regular file of at most maxSize bytes. Anything else (a missing file, a
    // folder, a device or pipe, a larger file) gives false and says why in failure.
    bool ReadRegularFile(const std::string& path, std::int64_t maxSize, std::string& failure);

    // Drops the pages wholly inside [begin, end) from memory; the next read of them takes them
    // from the file again, so bytes changed in place there are lost. Nothing happens to bytes
    // held as a string.
    void Release(std::size_t begin, std::size_t end);
    void ReleaseAll() { Release(0, m_size); }
    static std::size_t PageSize();
    // False when the mapped file was changed, replaced in place or resized since it was mapped:
    // pages read again would no longer be the bytes that were checked.
    bool Unchanged() const;

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    char operator[](std::size_t i) const { return m_data[i]; }
    operator std::string_view() const { return std::string_view(m_data, m_size); }

  private:
    void Reset();

    std::string m_string;
    void* m_mapping = nullptr;
    std::size_t m_mappingLength = 0;
    int m_fd = -1;
    // The file as it was mapped.
    off_t m_fileSize = 0;
    timespec m_modified{};
    timespec m_changed{};
    char* m_data = m_string.data();
    std::size_t m_size = 0;
};

}  // namespace pdfcrypt
