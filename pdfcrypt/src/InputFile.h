#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pdfcrypt {

// The input file's bytes, held whole and writable (objects are encrypted in place). A file read
// from disk goes into memory mapped for it, in huge pages where the system offers them: a
// large file then costs a handful of page faults instead of thousands, and none of it is
// zero-filled before the read overwrites it. Bytes handed over as a string are kept as they are.
class InputBytes {
  public:
    InputBytes() = default;
    ~InputBytes() { Release(); }
    // Object texts point into the bytes, so they never move.
    InputBytes(const InputBytes&) = delete;
    InputBytes& operator=(const InputBytes&) = delete;

    void Assign(std::string bytes);

    // Reads a whole regular file of at most maxSize bytes. Anything else (a missing file, a
    // folder, a device or pipe, a larger file, a read error, a file that changes size while it
    // is read) gives false.
    bool ReadRegularFile(const std::string& path, std::int64_t maxSize);

    char* data() { return m_data; }
    const char* data() const { return m_data; }
    std::size_t size() const { return m_size; }
    char operator[](std::size_t i) const { return m_data[i]; }
    operator std::string_view() const { return std::string_view(m_data, m_size); }

  private:
    void Release();

    std::string m_string;
    void* m_mapping = nullptr;
    std::size_t m_mappingLength = 0;
    char* m_data = m_string.data();
    std::size_t m_size = 0;
};

}  // namespace pdfcrypt
