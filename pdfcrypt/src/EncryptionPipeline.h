#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>

#include "CPDFSecurity.h"
#include "ObjectCipher.h"

namespace pdfcrypt {

// Encrypts the objects of a file in blocks on a second thread while the writer writes the
// blocks before them. Every object has its own key, so blocks are independent; the writer
// waits only for the block it is about to write, and while it waits it encrypts a later block
// itself instead of standing idle. No block more than a few ahead of the writer is started, so
// the encrypted copies waiting to be written stay few.
class EncryptionPipeline {
  public:
    // Encrypts the objects of one block with the cipher of the thread that runs it.
    using Work = std::function<void(std::size_t block, ObjectCipher& cipher)>;

    // security and work must outlive the pipeline. Without a second thread (none could be
    // started) Complete does every block itself.
    EncryptionPipeline(const CPDFSecurity& security, std::size_t blocks, Work work);
    // Stops the helper after the block it is on.
    ~EncryptionPipeline();
    EncryptionPipeline(const EncryptionPipeline&) = delete;
    EncryptionPipeline& operator=(const EncryptionPipeline&) = delete;

    // Returns once block b is encrypted; called for b = 0, 1, 2, ... in turn. An exception
    // the helper met on block b is thrown here.
    void Complete(std::size_t b);

  private:
    enum State : std::uint8_t { kPending, kTaken, kDone, kFailed };
    // How many blocks past the one being written may be encrypted already.
    static constexpr std::size_t kLead = 8;

    bool Claim(std::size_t b);
    bool InReach(std::size_t b, std::size_t writing) const {
        return b < writing || b - writing < kLead;
    }
    void Help();

    std::size_t m_blocks;
    Work m_work;
    std::unique_ptr<std::atomic<std::uint8_t>[]> m_states;
    ObjectCipher m_writerCipher;
    ObjectCipher m_helperCipher;
    // The block the writer waits for; the largest value stops the helper.
    std::atomic<std::size_t> m_writing{0};
    std::exception_ptr m_failure;
    std::thread m_helper;
};

}  // namespace pdfcrypt
