// The document's encryption steps: the keys, every object at once, and the encryption
// dictionary.
#include <span>
#include <string>

#include "CPDFDocument.h"
#include "ObjectCipher.h"
#include "ObjectEncryption.h"
#include "PdfString.h"

namespace pdfcrypt {

bool CPDFDocument::PrepareEncryption(int keyLength, std::uint32_t permissionInput,
                                     std::string_view ownerPassword,
                                     std::string_view userPassword) {
    // The keys are derived by the security object; when it declines, its own failure message
    // becomes the kept refusal under the step "passwords".
    if (!m_security.PrepareEncryption(keyLength, permissionInput, ownerPassword, userPassword)) {
        return Refuse("passwords", -1, -1, m_security.Failure());
    }
    // From here WriteTo encrypts each object shortly before writing it, until EncryptObjects
    // encrypts them all and clears this flag.
    m_encryptWhileWriting = true;
    return true;
}

void CPDFDocument::EncryptObjects() {
    // One cipher serves every entry, in table order, row 0 included; whether an entry is changed
    // is left to EncryptObject.
    ObjectCipher cipher(m_security);
    for (std::size_t i = 0; i < m_xref.entries.size(); ++i) {
        EncryptObject(static_cast<std::int32_t>(i), m_xref.entries[i], cipher);
    }
    // Cleared so that WriteTo, through EncryptedWhileWriting, does not encrypt the same texts a
    // second time.
    m_encryptWhileWriting = false;
}

void CPDFDocument::AddEncryptDictionary() {
    const int keyLength = m_security.KeyLength();
    // The new object takes the next free number, so it becomes the table's last row: with entries
    // 0 to 119 it is object 120.
    const auto number = static_cast<std::int32_t>(m_xref.entries.size());
    std::string text = std::to_string(number) + " 0 obj \n<<";
    text += "/Filter /Standard\n";
    if (m_security.Aes()) {
        text += "/V 5\n/R 6\n/Length 256\n";
        text += "/CF <</StdCF <</AuthEvent /DocOpen /CFM /AESV3 /Length 32>>>>\n";
        text += "/StmF /StdCF\n/StrF /StdCF\n";
    } else {
        // A 5-byte key gives /V 1, /Length 40, /R 2; a 16-byte key gives /V 2, /Length 128, /R 3;
        // any other length gives /V 2 with /R 2.
        text += keyLength == 5 ? "/V 1\n" : "/V 2\n";
        text += "/Length " + std::to_string(keyLength * 8) + "\n";
        text += keyLength == 16 ? "/R 3\n" : "/R 2\n";
    }
    text += "/P " + std::to_string(m_security.P()) + "\n";
    // Each value goes out as a hex string, so key bytes of any value need no escaping.
    const auto appendValue = [&text](std::string_view name, std::span<const std::uint8_t> v) {
        text += name;
        text += '<';
        AppendHex(text, std::string_view(reinterpret_cast<const char*>(v.data()), v.size()));
        text += ">\n";
    };
    appendValue("/O", m_security.O());
    appendValue("/U", m_security.U());
    if (m_security.Aes()) {
        appendValue("/OE", m_security.OE());
        appendValue("/UE", m_security.UE());
        appendValue("/Perms", m_security.Perms());
        text += "/EncryptMetadata true\n";
    }
    text += ">>\nendobj\n";

    XrefEntry entry;
    // A positive marker so that the writer writes it; the object has no place in the input.
    entry.offset = 1;
    entry.generation = 0;
    entry.type = 'n';
    entry.objectText.Assign(std::move(text));
    m_xref.entries.push_back(std::move(entry));
    // The trailer's /Encrypt names this number, and EncryptedWhileWriting skips it, so the
    // dictionary is written in the clear.
    m_xref.encryptObject = number;
}

}  // namespace pdfcrypt
