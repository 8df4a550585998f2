#include "crypto/CryptoProvider.h"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>

#include <algorithm>
#include <climits>
#include <new>

#include "crypto/Rc4.h"

namespace pdfcrypt {
namespace {

class BuiltinRc4 final : public StreamCipher {
  public:
    void Start(std::span<const std::uint8_t> key) override { m_rc4.Start(key); }
    void Crypt(const std::uint8_t* in, std::uint8_t* out, std::size_t len) override {
        m_rc4.Crypt(in, out, len);
    }
    void CopyStateFrom(const StreamCipher& other) override {
        m_rc4 = static_cast<const BuiltinRc4&>(other).m_rc4;
    }

  private:
    Rc4 m_rc4;
};

// libcrypto's algorithms, fetched once per process: an implicit fetch on every key or digest
// (as EVP_aes_256_cbc() and EVP_sha256() do) looks the name up in the provider's store each
// time, and the AES-256 password hash sets hundreds of keys and digests.
struct Fetched {
    EVP_CIPHER* aes128 = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER* aes256 = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
    EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    EVP_MD* sha384 = EVP_MD_fetch(nullptr, "SHA384", nullptr);
    EVP_MD* sha512 = EVP_MD_fetch(nullptr, "SHA512", nullptr);
    // Kept until the process ends: other threads may still be encrypting while it exits.
};

const Fetched& Algorithms() {
    static const Fetched* const fetched = new Fetched;
    return *fetched;
}

class OpenSslCbc final : public CbcCipher {
  public:
    OpenSslCbc() : m_context(EVP_CIPHER_CTX_new()) {
        if (m_context == nullptr) {
            throw std::bad_alloc();
        }
    }
    ~OpenSslCbc() override { EVP_CIPHER_CTX_free(m_context); }
    OpenSslCbc(const OpenSslCbc&) = delete;
    OpenSslCbc& operator=(const OpenSslCbc&) = delete;

    bool SetKey(std::span<const std::uint8_t> key) override {
        const EVP_CIPHER* cipher = key.size() == 32   ? Algorithms().aes256
                                   : key.size() == 16 ? Algorithms().aes128
                                                      : nullptr;
        m_keyed = cipher != nullptr &&
                  EVP_EncryptInit_ex(m_context, cipher, nullptr, key.data(), nullptr) == 1 &&
                  EVP_CIPHER_CTX_set_padding(m_context, 0) == 1;
        return m_keyed;
    }
    // The key schedule stays; only the chaining starts again.
    void Begin(const std::uint8_t* iv) override {
        EVP_EncryptInit_ex(m_context, nullptr, nullptr, nullptr, iv);
    }
    void Update(const std::uint8_t* in, std::uint8_t* out, std::size_t len) override {
        while (len > 0) {
            // EVP counts in int.
            const std::size_t step = std::min<std::size_t>(len, std::size_t{1} << 30);
            int written = 0;
            EVP_EncryptUpdate(m_context, out, &written, in, static_cast<int>(step));
            in += step;
            out += step;
            len -= step;
        }
    }

  private:
    EVP_CIPHER_CTX* m_context;
    bool m_keyed = false;
};

class Builtin final : public CryptoProvider {
  public:
    Md5Digest Md5Of(std::span<const std::uint8_t> data) const override { return Md5::Of(data); }
    std::unique_ptr<StreamCipher> NewRc4() const override { return std::make_unique<BuiltinRc4>(); }
    std::vector<std::uint8_t> Sha2(int bits, std::span<const std::uint8_t> data) const override {
        const EVP_MD* md = bits == 512   ? Algorithms().sha512
                           : bits == 384 ? Algorithms().sha384
                                         : Algorithms().sha256;
        if (md == nullptr) {
            throw std::bad_alloc();
        }
        std::vector<std::uint8_t> digest(EVP_MAX_MD_SIZE);
        unsigned int length = 0;
        if (EVP_Digest(data.data(), data.size(), digest.data(), &length, md, nullptr) != 1) {
            throw std::bad_alloc();
        }
        digest.resize(length);
        return digest;
    }
    std::unique_ptr<CbcCipher> NewAesCbc() const override { return std::make_unique<OpenSslCbc>(); }
    // Straight from the kernel: libcrypto's own generator would first set up a provider and a
    // generator state per thread, more memory than the rest of the handler.
    bool RandomBytes(std::uint8_t* out, std::size_t count) const override {
        while (count > 0) {
            const ssize_t got = ::getrandom(out, count, 0);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                return false;
            }
            out += got;
            count -= static_cast<std::size_t>(got);
        }
        return true;
    }
};

}  // namespace

const CryptoProvider& BuiltinCryptoProvider() {
    static const Builtin provider;
    return provider;
}

}  // namespace pdfcrypt
