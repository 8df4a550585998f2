#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "crypto/Md5.h"

namespace pdfcrypt {

// A key stream that can be restarted with a new key without reallocation.
class StreamCipher {
  public:
    virtual ~StreamCipher() = default;
    virtual void Start(std::span<const std::uint8_t> key) = 0;
    virtual void Crypt(const std::uint8_t* in, std::uint8_t* out, std::size_t len) = 0;
    // Takes over the state of another cipher of the same provider, so a key schedule run once
    // can start many key streams.
    virtual void CopyStateFrom(const StreamCipher& other) = 0;
};

// AES in CBC mode under one key, for many messages: the key schedule runs once, each message
// starts from its own IV.
class CbcCipher {
  public:
    static constexpr std::size_t kBlock = 16;

    virtual ~CbcCipher() = default;
    // 16 or 32 bytes; false when the library refuses.
    virtual bool SetKey(std::span<const std::uint8_t> key) = 0;
    virtual void Begin(const std::uint8_t* iv) = 0;
    // Whole blocks only; in may equal out.
    virtual void Update(const std::uint8_t* in, std::uint8_t* out, std::size_t len) = 0;
};

// Where the security handler gets its digests, ciphers and random bytes from, so the
// algorithms can come from our own code or from a system library without touching the handler.
class CryptoProvider {
  public:
    virtual ~CryptoProvider() = default;
    virtual Md5Digest Md5Of(std::span<const std::uint8_t> data) const = 0;
    virtual std::unique_ptr<StreamCipher> NewRc4() const = 0;
    // SHA-256, SHA-384 or SHA-512 by bits; the digest's bytes.
    virtual std::vector<std::uint8_t> Sha2(int bits, std::span<const std::uint8_t> data) const = 0;
    virtual std::unique_ptr<CbcCipher> NewAesCbc() const = 0;
    // From the system's random source; false when it cannot give them.
    virtual bool RandomBytes(std::uint8_t* out, std::size_t count) const = 0;
};

// MD5 and RC4 are our own (OpenSSL 3 keeps RC4 in its legacy provider); AES, SHA-2 and random
// bytes come from libcrypto.
const CryptoProvider& BuiltinCryptoProvider();

}  // namespace pdfcrypt
