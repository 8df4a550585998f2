/*
 * Buffers the writer's bytes for one descriptor and hands them to the kernel in chunks of up to
 * 256 KiB, sending a write of a whole buffer or more straight through. Once a mebibyte has been
 * handed over since the last hint, writeback of that range is started.
 */
#include "OutputSink.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace pdfcrypt {

void FileDescriptorSink::Write(std::string_view bytes) {
    // Counted before the failure check, so Position keeps the logical offset even after writes are
    // dropped.
    m_position += static_cast<std::int64_t>(bytes.size());
    if (m_failed) {
        return;
    }
    // With 200 KiB buffered, a 100 KiB write first flushes the 200 KiB and is then buffered; a 300
    // KiB write goes to the descriptor without a copy.
    if (m_buffer.size() + bytes.size() > kBufferSize) {
        Flush();
        if (bytes.size() >= kBufferSize) {
            WriteThrough(bytes);
            return;
        }
    }
    if (m_buffer.capacity() < kBufferSize) {
        m_buffer.reserve(kBufferSize);
    }
    m_buffer.append(bytes);
}

void FileDescriptorSink::WriteThrough(std::string_view bytes) {
    while (!m_failed && !bytes.empty()) {
        const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes counts as failure too, so the loop cannot spin forever.
        if (written <= 0) {
            m_failed = true;
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        m_written += written;
    }
    if (m_written - m_writebackStarted >= kWritebackStep) {
        // Only a hint: errors show in the fsync that makes the file durable.
        ::sync_file_range(m_fd, m_writebackStarted, m_written - m_writebackStarted,
                          SYNC_FILE_RANGE_WRITE);
        m_writebackStarted = m_written;
    }
}

bool FileDescriptorSink::Flush() {
    WriteThrough(m_buffer);
    m_buffer.clear();
    return !m_failed;
}

}  // namespace pdfcrypt
