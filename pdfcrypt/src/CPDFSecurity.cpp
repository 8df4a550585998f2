#include "CPDFSecurity.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "crypto/SaslPrep.h"

namespace pdfcrypt {
namespace {

constexpr std::array<std::uint8_t, 32> kPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A,
};

// The two lowest bits are reserved and every bit from 64 upwards is granted.
constexpr std::uint32_t kPermissionsAlwaysSet = 0xFFFFF0C0;
constexpr int kRehashRounds = 50;
constexpr int kXorRounds = 19;

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The password's first 32 bytes followed by as much of the padding string as fills 32 bytes.
std::array<std::uint8_t, 32> Padded(const std::array<std::uint8_t, 32>& field, std::size_t length) {
    std::array<std::uint8_t, 32> padded;
    std::copy_n(field.begin(), length, padded.begin());
    std::copy_n(kPadding.begin(), padded.size() - length, padded.begin() + length);
    return padded;
}

}  // namespace

CPDFSecurity::CPDFSecurity(const CryptoProvider& provider)
    : m_provider(provider), m_cipher(provider.NewRc4()), m_objectStart(provider.NewRc4()) {}

bool CPDFSecurity::PrepareEncryption(int keyLength, std::uint32_t permissionInput,
                                     std::string_view ownerPassword,
                                     std::string_view userPassword) {
    m_keyLength = keyLength == kAesKeyLength ? kAesKeyLength : keyLength == 16 ? 16 : 5;
    m_failure.clear();
    m_ownerKey = {};
    m_userKey = {};
    m_perms = {};
    m_ownerPassword = {};
    m_userPassword = {};
    m_owner = {};
    m_user = {};
    m_key = {};
    m_objectNumber = 0;
    m_objectKeyed = false;
    m_generation = 0;
    m_permissions = static_cast<std::int32_t>((permissionInput & ~3u) | kPermissionsAlwaysSet);
    m_fileIdentifier = Digest(Bytes(kProducer));
    if (Aes()) {
        return PrepareAes(ownerPassword, userPassword);
    }
    ownerPassword = ownerPassword.substr(0, kPasswordField);
    userPassword = userPassword.substr(0, kPasswordField);
    std::memcpy(m_ownerPassword.data(), ownerPassword.data(), ownerPassword.size());
    std::memcpy(m_userPassword.data(), userPassword.data(), userPassword.size());
    m_ownerPasswordLength = ownerPassword.size();
    m_userPasswordLength = userPassword.size();
    ComputeOwnerValue();
    if (m_keyLength == 16) {
        ComputeUserValueRevision3();
    } else {
        ComputeUserValueRevision2();
    }
    return true;
}

bool CPDFSecurity::PrepareAes(std::string_view ownerPassword, std::string_view userPassword) {
    auto owner = SaslPrep(ownerPassword);
    auto user = SaslPrep(userPassword);
    if (!owner || !user) {
        m_failure = std::string(owner ? "user" : "owner") +
                    " password is not UTF-8 text that SASLprep accepts";
        return false;
    }
    // Readers cut at the same byte, so a longer password still opens the file.
    owner->resize(std::min(owner->size(), kAesPasswordLimit));
    user->resize(std::min(user->size(), kAesPasswordLimit));
    const auto ownerBytes = Bytes(*owner);
    const auto userBytes = Bytes(*user);
    // File key, then the validation and key salts of the user and of the owner, then the
    // random tail of /Perms.
    std::array<std::uint8_t, 32 + 4 * 8 + 4> random{};
    if (!m_provider.RandomBytes(random.data(), random.size())) {
        m_failure = "the system gives no random bytes";
        return false;
    }
    std::copy_n(random.begin(), 32, m_key.begin());
    const std::span<const std::uint8_t> userValidation(random.data() + 32, 8);
    const std::span<const std::uint8_t> userKeySalt(random.data() + 40, 8);
    const std::span<const std::uint8_t> ownerValidation(random.data() + 48, 8);
    const std::span<const std::uint8_t> ownerKeySalt(random.data() + 56, 8);

    const Block32 userHash = HardenedHash(userBytes, userValidation, {});
    auto out = std::copy(userHash.begin(), userHash.end(), m_user.begin());
    out = std::copy(userValidation.begin(), userValidation.end(), out);
    std::copy(userKeySalt.begin(), userKeySalt.end(), out);
    m_userKey = m_key;
    if (!AesEncryptNoPadding(HardenedHash(userBytes, userKeySalt, {}), m_userKey.data(), 32)) {
        return false;
    }

    const std::span<const std::uint8_t> userValue(m_user.data(), 48);
    const Block32 ownerHash = HardenedHash(ownerBytes, ownerValidation, userValue);
    out = std::copy(ownerHash.begin(), ownerHash.end(), m_owner.begin());
    out = std::copy(ownerValidation.begin(), ownerValidation.end(), out);
    std::copy(ownerKeySalt.begin(), ownerKeySalt.end(), out);
    m_ownerKey = m_key;
    if (!AesEncryptNoPadding(HardenedHash(ownerBytes, ownerKeySalt, userValue), m_ownerKey.data(),
                             32)) {
        return false;
    }

    // /Perms: P in its low four bytes, all bits above set, "T" for encrypted metadata, "adb".
    const auto p = static_cast<std::uint32_t>(m_permissions);
    for (int i = 0; i < 4; ++i) {
        m_perms[i] = static_cast<std::uint8_t>(p >> (8 * i));
        m_perms[4 + i] = 0xFF;
    }
    m_perms[8] = 'T';
    m_perms[9] = 'a';
    m_perms[10] = 'd';
    m_perms[11] = 'b';
    std::copy_n(random.begin() + 64, 4, m_perms.begin() + 12);
    // One block under a zero IV is the block cipher alone.
    return AesEncryptNoPadding(m_key, m_perms.data(), m_perms.size());
}

// The hash of the AES-256 handler: SHA-256 of password, salt and user value, then at least 64
// rounds that encrypt 64 copies of password, hash and user value with AES-128 and hash the
// result with SHA-256, -384 or -512 as its bytes decide.
CPDFSecurity::Block32 CPDFSecurity::HardenedHash(std::span<const std::uint8_t> password,
                                                 std::span<const std::uint8_t> salt,
                                                 std::span<const std::uint8_t> userValue) const {
    std::vector<std::uint8_t> input(password.begin(), password.end());
    input.insert(input.end(), salt.begin(), salt.end());
    input.insert(input.end(), userValue.begin(), userValue.end());
    std::vector<std::uint8_t> k = m_provider.Sha2(256, input);
    const auto cipher = m_provider.NewAesCbc();
    std::vector<std::uint8_t> sequence;
    for (int round = 1;; ++round) {
        sequence.clear();
        for (int copy = 0; copy < 64; ++copy) {
            sequence.insert(sequence.end(), password.begin(), password.end());
            sequence.insert(sequence.end(), k.begin(), k.end());
            sequence.insert(sequence.end(), userValue.begin(), userValue.end());
        }
        if (!cipher->SetKey(std::span(k.data(), 16))) {
            throw std::bad_alloc();
        }
        cipher->Begin(k.data() + 16);
        // 64 copies: always whole blocks.
        cipher->Update(sequence.data(), sequence.data(), sequence.size());
        unsigned sum = 0;
        for (int i = 0; i < 16; ++i) {
            sum += sequence[i];
        }
        static constexpr int kBits[] = {256, 384, 512};
        k = m_provider.Sha2(kBits[sum % 3], sequence);
        if (round >= 64 && sequence.back() <= round - 32) {
            break;
        }
    }
    Block32 hash;
    std::copy_n(k.begin(), hash.size(), hash.begin());
    return hash;
}

bool CPDFSecurity::AesEncryptNoPadding(std::span<const std::uint8_t> key, std::uint8_t* data,
                                       std::size_t length) const {
    const auto cipher = m_provider.NewAesCbc();
    if (!cipher->SetKey(key)) {
        m_failure = "AES is not available";
        return false;
    }
    const std::array<std::uint8_t, 16> zero{};
    cipher->Begin(zero.data());
    cipher->Update(data, data, length);
    return true;
}

Md5Digest CPDFSecurity::RehashFirstBytes(Md5Digest digest, std::size_t count, int rounds) const {
    for (int round = 0; round < rounds; ++round) {
        digest = Digest(std::span(digest.data(), count));
    }
    return digest;
}

void CPDFSecurity::CryptWithXorRounds(std::span<const std::uint8_t> key, std::uint8_t* data,
                                      std::size_t len) {
    m_cipher->Start(key);
    m_cipher->Crypt(data, data, len);
    std::array<std::uint8_t, 16> roundKey;
    for (int round = 1; round <= kXorRounds; ++round) {
        for (std::size_t i = 0; i < key.size(); ++i) {
            roundKey[i] = static_cast<std::uint8_t>(key[i] ^ round);
        }
        m_cipher->Start(std::span(roundKey.data(), key.size()));
        m_cipher->Crypt(data, data, len);
    }
}

void CPDFSecurity::ComputeOwnerValue() {
    const auto paddedOwner = Padded(m_ownerPassword, m_ownerPasswordLength);
    Md5Digest digest = Digest(paddedOwner);
    const auto n = static_cast<std::size_t>(m_keyLength);
    const auto paddedUser = Padded(m_userPassword, m_userPasswordLength);
    std::copy(paddedUser.begin(), paddedUser.end(), m_owner.begin());
    if (m_keyLength == 16) {
        digest = RehashFirstBytes(digest, 16, kRehashRounds);
        CryptWithXorRounds(std::span(digest.data(), n), m_owner.data(), paddedUser.size());
    } else {
        m_cipher->Start(std::span(digest.data(), n));
        m_cipher->Crypt(m_owner.data(), m_owner.data(), paddedUser.size());
    }
}

void CPDFSecurity::ComputeKey() {
    std::array<std::uint8_t, 32 + 32 + 4 + 16> input;
    const auto paddedUser = Padded(m_userPassword, m_userPasswordLength);
    auto out = std::copy(paddedUser.begin(), paddedUser.end(), input.begin());
    out = std::copy_n(m_owner.begin(), 32, out);
    const auto p = static_cast<std::uint32_t>(m_permissions);
    for (int i = 0; i < 4; ++i) {
        *out++ = static_cast<std::uint8_t>(p >> (8 * i));
    }
    std::copy(m_fileIdentifier.begin(), m_fileIdentifier.end(), out);
    Md5Digest digest = Digest(input);
    if (m_keyLength == 16) {
        digest = RehashFirstBytes(digest, 16, kRehashRounds);
    }
    m_key = {};
    std::copy_n(digest.begin(), m_keyLength, m_key.begin());
}

void CPDFSecurity::ComputeUserValueRevision2() {
    ComputeKey();
    std::copy(kPadding.begin(), kPadding.end(), m_user.begin());
    m_cipher->Start(Key());
    m_cipher->Crypt(m_user.data(), m_user.data(), kPadding.size());
}

void CPDFSecurity::ComputeUserValueRevision3() {
    ComputeKey();
    std::array<std::uint8_t, 32 + 16> input;
    std::copy(kPadding.begin(), kPadding.end(), input.begin());
    std::copy(m_fileIdentifier.begin(), m_fileIdentifier.end(), input.begin() + 32);
    Md5Digest hash = Digest(input);
    CryptWithXorRounds(Key(), hash.data(), hash.size());
    m_user = {};
    std::copy(hash.begin(), hash.end(), m_user.begin());
}

CPDFSecurity::ObjectKeyBytes CPDFSecurity::ObjectKey(std::int32_t objectNumber,
                                                     std::int32_t generation) const {
    const auto n = static_cast<std::size_t>(m_keyLength);
    std::array<std::uint8_t, 16 + 5> input;
    std::copy_n(m_key.begin(), n, input.begin());
    const auto number = static_cast<std::uint32_t>(objectNumber);
    const auto gen = static_cast<std::uint32_t>(generation);
    input[n] = static_cast<std::uint8_t>(number);
    input[n + 1] = static_cast<std::uint8_t>(number >> 8);
    input[n + 2] = static_cast<std::uint8_t>(number >> 16);
    input[n + 3] = static_cast<std::uint8_t>(gen);
    input[n + 4] = static_cast<std::uint8_t>(gen >> 8);
    const Md5Digest digest = Digest(std::span(input.data(), n + 5));
    ObjectKeyBytes key;
    key.size = std::min<std::size_t>(n + 5, key.bytes.size());
    std::copy_n(digest.begin(), key.size, key.bytes.begin());
    return key;
}

void CPDFSecurity::SetObjectKey(std::int32_t objectNumber, std::int32_t generation) {
    if (m_objectKeyed && objectNumber == m_objectNumber && generation == m_generation) {
        RestartObjectKey();
        return;
    }
    m_objectNumber = objectNumber;
    m_generation = generation;
    m_objectStart->Start(ObjectKey(objectNumber, generation).Span());
    m_objectKeyed = true;
    RestartObjectKey();
}

void CPDFSecurity::RestartObjectKey() {
    m_cipher->CopyStateFrom(*m_objectStart);
}

void CPDFSecurity::CryptBytes(const std::uint8_t* in, std::size_t len, std::uint8_t* out) {
    m_cipher->Crypt(in, out, len);
}

}  // namespace pdfcrypt
