#pragma once
// Appending to a file in place, all or nothing: until Commit has returned,
// a failure, an exception or a request to end the program (SIGTERM, SIGINT,
// SIGHUP) cuts the file back to exactly the bytes it had when it was opened.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace pdftool {

class InPlaceAppend {
  public:
    // Opens an existing regular file for reading and writing and locks it
    // against other appenders. Nothing when it cannot be opened so (missing,
    // read-only, not a regular file); `error` then says why.
    static std::optional<InPlaceAppend> Open(const std::string& path, std::string* error = nullptr);

    InPlaceAppend(InPlaceAppend&& other) noexcept;
    InPlaceAppend& operator=(InPlaceAppend&&) = delete;
    InPlaceAppend(const InPlaceAppend&) = delete;
    InPlaceAppend& operator=(const InPlaceAppend&) = delete;
    // Without a Commit, cuts the file back to its original length.
    ~InPlaceAppend();

    // The original contents, mapped read-only into memory, for the parser:
    // reading the many sections of a file updated many times then costs no
    // system call per line. Valid as long as this object; nothing for an
    // empty file or when it cannot be mapped.
    std::optional<std::string_view> MapOriginal();
    // Up to `count` bytes at `offset` of the original contents.
    std::string ReadOriginal(std::uint64_t offset, std::size_t count) const;

    std::uint64_t OriginalLength() const { return m_originalLength; }
    // The offset the next byte written will have.
    std::uint64_t Offset() const { return m_originalLength + m_written + m_buffer.size(); }

    // Throws ToolError when the bytes cannot be written or the program was
    // asked to end; the file is then cut back.
    void Write(std::string_view bytes);
    // Writes what is buffered, flushes it to disk and makes the append
    // final, unless the program was asked to end meanwhile.
    void Commit();

  private:
    InPlaceAppend(int fd, std::string path, std::uint64_t length);
    void Flush();
    bool CutBack() noexcept;
    [[noreturn]] void Fail(const std::string& what);

    int m_fd = -1;
    std::string m_path;
    std::uint64_t m_originalLength = 0;
    std::uint64_t m_written = 0;  // bytes already in the file
    std::string m_buffer;
    bool m_committed = false;
    void* m_map = nullptr;
};

}  // namespace pdftool
