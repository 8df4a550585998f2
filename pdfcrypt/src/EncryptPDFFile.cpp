/*
 * Encrypts one PDF file into another behind a C-style interface that returns 1 on success and 0 on
 * any refusal. EncryptPDFFile is EncryptPDFFileWithReason without a reason string. That function
 * checks both paths, then opens, encrypts and writes the document, stopping at the first step that
 * fails. Every failure, exceptions included, goes through one refusal path that writes a debug
 * line and, when asked, a message for the user.
 */
#include "pdfcrypt/EncryptPDFFile.h"

#include "DebugChannel.h"
#include "EncryptEngine.h"

int EncryptPDFFile(const char* inputPath, const char* outputPath, int keyBits, int permissionBits,
                   const char* ownerPassword, const char* userPassword) {
    return EncryptPDFFileWithReason(inputPath, outputPath, keyBits, permissionBits, ownerPassword,
                                    userPassword, nullptr);
}

int EncryptPDFFileWithReason(const char* inputPath, const char* outputPath, int keyBits,
                             int permissionBits, const char* ownerPassword,
                             const char* userPassword, std::string* reason) {
    // The debug line names the input only when there is one, and reason may be null.
    const auto refuse = [&](const pdfcrypt::Refusal& refusal) {
        if (inputPath != nullptr) {
            pdfcrypt::WriteDebugLine(refusal.Describe(inputPath));
        }
        if (reason != nullptr) {
            try {
                *reason = refusal.ForUser();
            } catch (...) {
                // No memory even for the line: the caller still gets 0.
            }
        }
        return 0;
    };
    if (inputPath == nullptr || *inputPath == '\0') {
        return refuse({"open", -1, -1, "no file was named to encrypt"});
    }
    if (outputPath == nullptr || *outputPath == '\0') {
        return refuse({"write", -1, -1, "no file was named to write"});
    }
    try {
        pdfcrypt::CPDFDocument document;
        // Null passwords become empty strings, so the settings never hold a null pointer.
        const pdfcrypt::EncryptionSettings settings{keyBits, permissionBits,
                                                    ownerPassword ? ownerPassword : "",
                                                    userPassword ? userPassword : ""};
        if (document.Open(inputPath) && pdfcrypt::EncryptDocument(document, settings) &&
            document.WriteFile(outputPath)) {
            return 1;
        }
        // A failed step that recorded no refusal is reported as an unreadable file.
        const auto& refusal = document.RefusalReason();
        return refuse(refusal ? *refusal
                              : pdfcrypt::Refusal{"open", -1, -1, "the file cannot be read"});
    } catch (...) {
        // Running out of memory on a huge file is a failed encryption like any other.
        return refuse({"encrypt", -1, -1, "out of memory"});
    }
}
