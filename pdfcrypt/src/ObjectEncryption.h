#pragma once

#include "ObjectCipher.h"
#include "XrefEntry.h"

namespace pdfcrypt {

// Encrypts one loaded object under its own key: every string of a plain object, which becomes
// uppercase hexadecimal; the data of a stream, in place, and the strings of its dictionary.
// Touches nothing but the entry, so objects can be encrypted on several threads at once.
// With leaveData, a stream's data stay as they are, for the writer to encrypt as it writes
// them (see RewrittenStream::dataLeft for AES-256; under RC4 the layout is unchanged).
void EncryptObject(std::int32_t number, XrefEntry& entry, ObjectCipher& cipher,
                   bool leaveData = false);

}  // namespace pdfcrypt
