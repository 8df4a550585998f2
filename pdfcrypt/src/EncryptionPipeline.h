#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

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

    // How many blocks past the one being written may be encrypted already.
    static constexpr std::size_t kLead = 8;

    // One weight (about its bytes) per block. security and work must outlive the pipeline.
    // Without a second thread (none could be started) Complete does every block itself.
    EncryptionPipeline(const CPDFSecurity& security, std::vector<std::size_t> weights, Work work);
    // Stops the helper after the block it is on.
    ~EncryptionPipeline();
    EncryptionPipeline(const EncryptionPipeline&) = delete;
    EncryptionPipeline& operator=(const EncryptionPipeline&) = delete;

    // Returns once block b is encrypted; called for b = 0, 1, 2, ... in turn. An exception
    // the helper met on block b is thrown here.
    void Complete(std::size_t b);

  private:
    enum State : std::uint8_t { kPending, kTaken, kDone, kFailed };
    // Beyond the next block, blocks are encrypted ahead only while those ahead weigh less than
    // this: each holds an encrypted copy of its objects until it is written.
    static constexpr std::size_t kLeadWeight = 1 << 20;

    bool Claim(std::size_t b);
    bool InReach(std::size_t b, std::size_t writing) const {
        if (b <= writing) {
            return true;
        }
        const std::size_t ahead = b - writing;
        return ahead == 1 || (ahead < kLead && m_before[b] - m_before[writing + 1] < kLeadWeight);
    }
    void Help();

    std::size_t m_blocks;
    // The weight of the blocks before each block.
    std::vector<std::size_t> m_before;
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
