// Encrypting one loaded object text in place: every string of a plain object, and the data and
// dictionary strings of a stream object.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "ObjectEncryption.h"

#include "ByteScan.h"
#include "ObjectCipher.h"
#include "ObjectSyntax.h"
#include "PdfString.h"

namespace pdfcrypt {
namespace {

std::uint8_t* MutableBytes(std::string& s) {
    return reinterpret_cast<std::uint8_t*>(s.data());
}

// The next string at or after i and before end; a comment runs to its line end, and a
// parenthesis in it starts nothing.
std::size_t NextStringStart(std::string_view text, std::size_t i, std::size_t end) {
    while (i < end) {
        if (text[i] == '%') {
            while (i < end && text[i] != '\n' && text[i] != '\r') {
                ++i;
            }
        } else if (IsStringStart(text, i)) {
            return i;
        } else {
            ++i;
        }
    }
    return end;
}

// Rewrites every string of an object that is not a stream as a hexadecimal
// string of what `appendEncrypted(bytes, out)` appends; `first` is where the
// first string starts, `growth` what the text may grow by.
template <class AppendEncrypted>
void RewriteStrings(XrefEntry& entry, std::size_t first, std::size_t growth,
                    AppendEncrypted appendEncrypted) {
    const std::string_view text = entry.objectText.Body();
    std::string out;
    out.reserve(text.size() + growth);
    out.append(text.substr(0, first));
    std::size_t i = first;
    while (i < text.size()) {
        PdfString string = ReadPdfString(text, i, text.size());
        out += '<';
        appendEncrypted(string.bytes, out);
        out += '>';
        i = string.After();
        const std::size_t next = NextStringStart(text, i, text.size());
        out.append(text.substr(i, next - i));
        i = next;
    }
    entry.objectText.Assign(std::move(out));
}

void EncryptPlainObject(std::int32_t number, XrefEntry& entry, ObjectCipher& cipher) {
    const std::string_view text = entry.objectText.Body();
    const std::size_t first = NextStringStart(text, 0, text.size());
    if (first == text.size()) {
        return;
    }
    // One key schedule serves every string of the object.
    cipher.SetObject(number, entry.generation);
    RewriteStrings(entry, first, text.size() / 4, [&](std::string& bytes, std::string& out) {
        if (!bytes.empty()) {
            cipher.Restart();
            cipher.Crypt(MutableBytes(bytes), bytes.size());
            AppendHex(out, bytes);
        }
    });
}

// Strings in a stream's dictionary keep their literal or hexadecimal form. The dictionary is
// rebuilt apart and put back once: in place when its length is unchanged, otherwise in front of
// a copy of the rest of the object.
void EncryptStreamDictionaryStrings(XrefEntry& entry, ObjectCipher& cipher) {
    const std::string_view text = entry.objectText.Body();
    StreamLayout layout = *entry.Stream();
    const std::size_t dictionaryEnd = layout.keyword;
    std::string dictionary;
    bool changed = false;
    std::size_t i = 0;
    while (i < dictionaryEnd) {
        const std::size_t next = NextStringStart(text, i, dictionaryEnd);
        dictionary.append(text.substr(i, next - i));
        i = next;
        if (i >= dictionaryEnd) {
            break;
        }
        PdfString string = ReadPdfString(text, i, dictionaryEnd);
        if (string.bytes.empty()) {
            dictionary += text[i++];
            continue;
        }
        changed = true;
        cipher.Restart();
        cipher.Crypt(MutableBytes(string.bytes), string.bytes.size());
        const std::size_t oldLength = string.After() - i;
        const std::size_t written = dictionary.size();
        if (text[i] == '(') {
            dictionary += '(';
            dictionary += EscapeLiteral(string.bytes);
            dictionary += ')';
        } else {
            dictionary += '<';
            AppendHex(dictionary, string.bytes);
            dictionary += '>';
        }
        const std::size_t newLength = dictionary.size() - written;
        if (newLength < oldLength) {
            dictionary.append(oldLength - newLength, ' ');
        }
        i = string.After();
    }
    if (!changed) {
        return;
    }
    if (dictionary.size() == dictionaryEnd) {
        std::memcpy(entry.objectText.MutableBody(), dictionary.data(), dictionary.size());
        return;
    }
    // Escaped strings can make the dictionary longer; the data move with it.
    layout.dataStart += static_cast<std::uint32_t>(dictionary.size() - dictionaryEnd);
    layout.keyword = static_cast<std::uint32_t>(dictionary.size());
    entry.SetStream(layout);
    dictionary.reserve(dictionary.size() + entry.objectText.size() - dictionaryEnd);
    dictionary.append(text.substr(dictionaryEnd));
    dictionary.append(entry.objectText.Suffix());
    entry.objectText.Assign(std::move(dictionary));
}

void EncryptAesPlainObject(XrefEntry& entry, ObjectCipher& cipher) {
    const std::string_view text = entry.objectText.Body();
    const std::size_t first = NextStringStart(text, 0, text.size());
    if (first == text.size()) {
        return;
    }
    std::string encrypted;
    RewriteStrings(entry, first, text.size() / 2 + 64,
                   [&](const std::string& bytes, std::string& out) {
                       // Empty strings too: a reader decrypts every string, and needs at
                       // least IV and a block.
                       encrypted.clear();
                       cipher.AppendAes(bytes, encrypted);
                       AppendHex(out, encrypted);
                   });
}

// Where the /Length value (a number or "N G R") of the stream dictionary lies.
struct ValueRange {
    std::size_t begin = 0;
    std::size_t end = 0;
};
std::optional<ValueRange> LengthValue(std::string_view text) {
    const auto header = ParseObjectHeader(text, 0);
    if (!header) {
        return std::nullopt;
    }
    const std::size_t open = SkipWhitespaceAndComments(text, header->bodyStart);
    const auto value = DictionaryValue(text, open, "/Length");
    if (!value) {
        return std::nullopt;
    }
    std::size_t pos = *value;
    if (!ParseUnsigned(text, pos)) {
        return std::nullopt;
    }
    if (ParseReference(text, *value)) {
        pos = SkipWhitespaceAndComments(text, pos);
        ParseUnsigned(text, pos);
        pos = SkipWhitespaceAndComments(text, pos) + 1;
    }
    return ValueRange{*value, pos};
}

// The data grow by the IV and the padding, so /Length becomes the new number (a reference is
// replaced too: the object it names keeps the old value for nobody). Dictionary strings are
// written as hexadecimal strings.
void EncryptAesStream(XrefEntry& entry, ObjectCipher& cipher, bool leaveData) {
    const std::string_view text = entry.objectText.Body();
    StreamLayout layout = *entry.Stream();
    const std::size_t dictionaryEnd = layout.keyword;
    const auto length = LengthValue(text.substr(0, dictionaryEnd));
    if (!length) {
        // The reader found /Length here; nothing else can reach this.
        throw std::logic_error("stream without /Length");
    }
    RewrittenStream rewritten;
    std::string& head = rewritten.head;
    head.reserve(dictionaryEnd + 64);
    const std::string newLength = std::to_string(ObjectCipher::AesSize(layout.dataLength));
    const auto copy = [&](std::size_t from, std::size_t to) {
        if (from <= length->begin && length->end <= to) {
            head.append(text.substr(from, length->begin - from));
            head += newLength;
            head.append(text.substr(length->end, to - length->end));
        } else {
            head.append(text.substr(from, to - from));
        }
    };
    std::string encrypted;
    std::size_t i = 0;
    while (i < dictionaryEnd) {
        const std::size_t next = NextStringStart(text, i, dictionaryEnd);
        copy(i, next);
        i = next;
        if (i >= dictionaryEnd) {
            break;
        }
        const PdfString string = ReadPdfString(text, i, dictionaryEnd);
        encrypted.clear();
        cipher.AppendAes(string.bytes, encrypted);
        head += '<';
        AppendHex(head, encrypted);
        head += '>';
        i = string.After();
    }
    const std::size_t keyword = head.size();
    head.append(text.substr(dictionaryEnd, layout.dataStart - dictionaryEnd));
    const std::size_t dataStart = head.size();
    std::array<std::uint8_t, ObjectCipher::kBlock> iv{};
    rewritten.dataBegin = layout.dataStart;
    if (leaveData) {
        // The writer encrypts the data from this IV on and adds the last block.
        cipher.NewIv(iv);
        rewritten.dataLength = layout.dataLength;
        rewritten.dataLeft = true;
    } else {
        std::array<std::uint8_t, ObjectCipher::kBlock> last{};
        auto* data =
            reinterpret_cast<std::uint8_t*>(entry.objectText.MutableBody()) + layout.dataStart;
        cipher.AesInPlace(data, layout.dataLength, iv, last);
        rewritten.dataLength = static_cast<std::uint32_t>(layout.dataLength -
                                                          layout.dataLength % ObjectCipher::kBlock);
        rewritten.tail.assign(reinterpret_cast<const char*>(last.data()), last.size());
    }
    head.append(reinterpret_cast<const char*>(iv.data()), iv.size());
    rewritten.tail.append(text.substr(layout.dataStart + layout.dataLength));
    rewritten.tail.append(entry.objectText.Suffix());
    layout.keyword = static_cast<std::uint32_t>(keyword);
    layout.dataStart = static_cast<std::uint32_t>(dataStart);
    layout.dataLength = static_cast<std::uint32_t>(ObjectCipher::AesSize(layout.dataLength));
    entry.SetStream(layout);
    entry.objectText.SetRewritten(std::move(rewritten));
}

}  // namespace

void EncryptObject(std::int32_t number, XrefEntry& entry, ObjectCipher& cipher, bool leaveData) {
    if (entry.objectText.empty()) {
        return;
    }
    leaveData = leaveData && entry.IsStream();
    if (cipher.Aes()) {
        if (entry.IsStream()) {
            EncryptAesStream(entry, cipher, leaveData);
        } else {
            EncryptAesPlainObject(entry, cipher);
        }
        return;
    }
    const auto stream = entry.Stream();
    if (!stream) {
        EncryptPlainObject(number, entry, cipher);
        return;
    }
    // The data are exactly the /Length bytes the reader found; the end-of-line bytes between
    // them and "endstream" stay in clear.
    cipher.SetObject(number, entry.generation);
    if (!leaveData) {
        cipher.Crypt(
            reinterpret_cast<std::uint8_t*>(entry.objectText.MutableBody()) + stream->dataStart,
            stream->dataLength);
    }
    EncryptStreamDictionaryStrings(entry, cipher);
}

}  // namespace pdfcrypt
