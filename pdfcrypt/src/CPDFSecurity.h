#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "crypto/CryptoProvider.h"

namespace pdfcrypt {

// The standard security handler at revision 2 (40-bit RC4 key), revision 3 (128-bit RC4 key)
// and revision 6 (256-bit AES key). Encryption only: the engine refuses files that are
// already encrypted.
class CPDFSecurity {
  public:
    static constexpr std::size_t kPasswordField = 32;
    // Revision 6 takes UTF-8 passwords of up to 127 bytes, after SASLprep.
    static constexpr std::size_t kAesPasswordLimit = 127;
    static constexpr int kAesKeyLength = 32;

    explicit CPDFSecurity(const CryptoProvider& provider = BuiltinCryptoProvider());

    // keyLength is 32 for AES-256, 16 for 128-bit RC4, 5 otherwise. RC4 passwords are cut to
    // their first 32 bytes. False, with the reason in Failure(), when an AES-256 password is
    // not valid UTF-8 text or the system gives no random bytes.
    bool PrepareEncryption(int keyLength, std::uint32_t permissionInput,
                           std::string_view ownerPassword, std::string_view userPassword);
    const std::string& Failure() const { return m_failure; }
    // Starts the key stream of an object. The key schedule runs once per object: calling it
    // again for the same object, or RestartObjectKey, starts the same key stream from a copy.
    void SetObjectKey(std::int32_t objectNumber, std::int32_t generation);
    void RestartObjectKey();
    void CryptBytes(const std::uint8_t* in, std::size_t len, std::uint8_t* out);

    // The same key for use with a cipher of one's own: both are safe to call from several
    // threads at once, once PrepareEncryption has run.
    struct ObjectKeyBytes {
        std::array<std::uint8_t, 16> bytes{};
        std::size_t size = 0;
        std::span<const std::uint8_t> Span() const { return std::span(bytes.data(), size); }
    };
    ObjectKeyBytes ObjectKey(std::int32_t objectNumber, std::int32_t generation) const;
    std::unique_ptr<StreamCipher> NewCipher() const { return m_provider.NewRc4(); }

    int KeyLength() const { return m_keyLength; }
    bool Aes() const { return m_keyLength == kAesKeyLength; }
    std::int32_t P() const { return m_permissions; }
    // 32 bytes for RC4, 48 for AES-256.
    std::span<const std::uint8_t> O() const { return std::span(m_owner.data(), ValueLength()); }
    std::span<const std::uint8_t> U() const { return std::span(m_user.data(), ValueLength()); }
    // AES-256 only: the file key under the owner's and the user's keys, and the permissions.
    const std::array<std::uint8_t, 32>& OE() const { return m_ownerKey; }
    const std::array<std::uint8_t, 32>& UE() const { return m_userKey; }
    const std::array<std::uint8_t, 16>& Perms() const { return m_perms; }
    const CryptoProvider& Provider() const { return m_provider; }
    std::span<const std::uint8_t> Key() const {
        return std::span(m_key.data(), static_cast<std::size_t>(m_keyLength));
    }
    const Md5Digest& FileIdentifier() const { return m_fileIdentifier; }

    // The fixed text whose digest identifies every file this engine writes.
    static constexpr std::string_view kProducer = "Scrivola pdfcrypt RC4 standard security handler";

  private:
    using Block32 = std::array<std::uint8_t, 32>;
    using Block48 = std::array<std::uint8_t, 48>;

    std::size_t ValueLength() const { return Aes() ? 48 : 32; }
    bool PrepareAes(std::string_view ownerPassword, std::string_view userPassword);
    Block32 HardenedHash(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                         std::span<const std::uint8_t> userValue) const;
    bool AesEncryptNoPadding(std::span<const std::uint8_t> key, std::uint8_t* data,
                             std::size_t length) const;

    Md5Digest Digest(std::span<const std::uint8_t> data) const { return m_provider.Md5Of(data); }
    Md5Digest RehashFirstBytes(Md5Digest digest, std::size_t count, int rounds) const;
    void CryptWithXorRounds(std::span<const std::uint8_t> key, std::uint8_t* data, std::size_t len);
    void ComputeOwnerValue();
    void ComputeKey();
    void ComputeUserValueRevision2();
    void ComputeUserValueRevision3();

    const CryptoProvider& m_provider;
    std::unique_ptr<StreamCipher> m_cipher;
    // The cipher right after the current object's key schedule.
    std::unique_ptr<StreamCipher> m_objectStart;
    bool m_objectKeyed = false;
    int m_keyLength = 0;
    Block32 m_ownerPassword{};
    std::size_t m_ownerPasswordLength = 0;
    Block32 m_userPassword{};
    std::size_t m_userPasswordLength = 0;
    std::int32_t m_permissions = 0;
    Block48 m_owner{};
    Block48 m_user{};
    Block32 m_key{};
    Block32 m_ownerKey{};
    Block32 m_userKey{};
    std::array<std::uint8_t, 16> m_perms{};
    mutable std::string m_failure;
    Md5Digest m_fileIdentifier{};
    std::int32_t m_objectNumber = 0;
    std::int32_t m_generation = 0;
};

}  // namespace pdfcrypt
