#include "ObjectCipher.h"

namespace pdfcrypt {

ObjectCipher::ObjectCipher(const CPDFSecurity& security)
    : m_security(security), m_start(security.NewCipher()), m_cipher(security.NewCipher()) {}

void ObjectCipher::SetObject(std::int32_t objectNumber, std::int32_t generation) {
    if (!m_keyed || objectNumber != m_objectNumber || generation != m_generation) {
        m_start->Start(m_security.ObjectKey(objectNumber, generation).Span());
        m_keyed = true;
        m_objectNumber = objectNumber;
        m_generation = generation;
    }
    Restart();
}

void ObjectCipher::Restart() {
    m_cipher->CopyStateFrom(*m_start);
}

void ObjectCipher::Crypt(std::uint8_t* data, std::size_t length) {
    m_cipher->Crypt(data, data, length);
}

}  // namespace pdfcrypt
