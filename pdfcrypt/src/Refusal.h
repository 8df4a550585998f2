#pragma once

#include <cstdint>
#include <string>

namespace pdfcrypt {

// Why a file was refused: the step, the object (-1 when none), the input offset (-1 when none)
// and what was wrong there.
struct Refusal {
    std::string step;
    std::int64_t object = -1;
    std::int64_t offset = -1;
    std::string message;

    // "file: step: object N: offset X: message", leaving out what is unknown.
    std::string Describe(const std::string& file) const {
        std::string text = "pdfcrypt: " + file + ": " + step;
        if (object >= 0) {
            text += ": object " + std::to_string(object);
        }
        if (offset >= 0) {
            text += ": offset " + std::to_string(offset);
        }
        return text + ": " + message;
    }

    // One line for the person who asked for the encryption: what is wrong in their terms,
    // then the detail.
    std::string ForUser() const {
        if (step == "open") {
            return message == "already encrypted" ? "the file is already encrypted" : message;
        }
        if (step == "header") {
            return "the file is not a PDF, or not of a version from 1.0 to 1.7";
        }
        if (step == "passwords") {
            return "the passwords cannot be used: " + message;
        }
        if (step == "write") {
            return "the encrypted file cannot be written: " + message;
        }
        if (step == "output check") {
            return "the encrypted file did not read back as written, so it was not kept: " +
                   message;
        }
        if (step == "encrypt") {
            return "there is not enough memory to encrypt the file";
        }
        // Every other step reads the file's structure.
        std::string text = "the file is damaged: " + message;
        if (object >= 0) {
            text += " (object " + std::to_string(object) + ")";
        }
        return text;
    }
};

}  // namespace pdfcrypt
