#pragma once

#include <string>

// Encrypts a PDF file with the standard security handler (AES-256 or RC4).
//
//   inputPath, outputPath: the file to read and the file to write; they may be the same path,
//       in which case the file is replaced only once the encrypted copy is complete on disk.
//   keyBits: 256 selects AES-256 (revision 6), 128 a 128-bit RC4 key, every other value a
//       40-bit RC4 key.
//   permissionBits: 4 printing, 8 changing, 16 copying, 32 annotations and forms; a set bit
//       grants the permission, other bits have no effect.
//   ownerPassword, userPassword: zero-terminated, possibly empty. RC4: only the first 32 bytes
//       count. AES-256: UTF-8, prepared with SASLprep, then only the first 127 bytes count; a
//       password that is not UTF-8 text SASLprep accepts gives 0.
//
// Returns 1 when the output was written and read back whole, 0 otherwise (the input cannot be
// read as a PDF, only a repair could read it, it is already
// encrypted, or the output cannot be written). On 0 nothing is written and an existing output
// is left as it was; the reason goes to the file named by SCRIVOLA_DEBUG_LOG, when set. Throws
// nothing and prints nothing; safe to call from several threads on different files.
int EncryptPDFFile(const char* inputPath, const char* outputPath, int keyBits, int permissionBits,
                   const char* ownerPassword, const char* userPassword);

// As EncryptPDFFile; on 0, `reason` (when not null) receives one line saying why, in words a user
// understands (e.g. "the file is already encrypted", "the file is damaged: ...").
int EncryptPDFFileWithReason(const char* inputPath, const char* outputPath, int keyBits,
                             int permissionBits, const char* ownerPassword,
                             const char* userPassword, std::string* reason);
