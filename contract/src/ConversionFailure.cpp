/*
 * Joins step, document and reason into one readable line.
 */
#include "contract/ConversionFailure.h"

namespace contract {

std::string ConversionFailure::Describe() const {
    std::string text = step;
    if (!document.empty()) {
        if (!text.empty()) {
            text += ' ';
        }
        text += document;
    }
    if (!reason.empty()) {
        text += text.empty() ? reason : ": " + reason;
    }
    // Line ends in any part become blanks, so the description always fits one line.
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

}  // namespace contract
