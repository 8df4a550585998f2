#pragma once

#include "ObjectCipher.h"
#include "XrefEntry.h"

namespace pdfcrypt {

// Encrypts one loaded object under its own key: every string of a plain object, which becomes
// uppercase hexadecimal; the data of a stream, in place, and the strings of its dictionary.
// Touches nothing but the entry, so objects can be encrypted on several threads at once.
void EncryptObject(std::int32_t number, XrefEntry& entry, ObjectCipher& cipher);

}  // namespace pdfcrypt
