// Decoding the few streams the reader must look into: cross-reference streams and object
// streams. Every other stream is encrypted as it stands.
#include "StreamDecoding.h"

#include <zlib.h>

#include <array>
#include <cstdlib>

#include "ObjectSyntax.h"

namespace pdfcrypt {
namespace {

// Out grows by this much per round, and the limit is checked before each round, so out can pass
// the limit by at most one step before the failure.
constexpr std::size_t kInflateStep = 64 * 1024;

// The single name of a filter entry: "/F" or "[/F]"; empty for none; "?" for anything else.
std::string_view SingleName(std::string_view dictionary, std::string_view key) {
    const auto value = DictionaryValue(dictionary, 0, key);
    if (!value) {
        return {};
    }
    std::size_t pos = *value;
    bool array = false;
    // An empty array "[ ]" means no filter, the same as a missing key.
    if (dictionary[pos] == '[') {
        array = true;
        pos = SkipWhitespaceAndComments(dictionary, pos + 1);
        if (pos < dictionary.size() && dictionary[pos] == ']') {
            return {};
        }
    }
    if (dictionary.substr(pos).starts_with("null")) {
        return {};
    }
    // Anything but a name, such as a reference "5 0 R", gives "?", which matches no filter or type
    // a caller asks for.
    if (pos >= dictionary.size() || dictionary[pos] != '/') {
        return "?";
    }
    // The name ends at whitespace or a delimiter: in "/FlateDecode/DecodeParms" it stops at the
    // second slash.
    std::size_t end = pos + 1;
    while (end < dictionary.size() && !IsPdfWhitespace(dictionary[end]) &&
           !IsPdfDelimiter(dictionary[end])) {
        ++end;
    }
    // A second element makes the array a chain of filters, which is refused as "?": "[/A85 /Fl]"
    // sees '/' where ']' should be.
    if (array && SkipWhitespaceAndComments(dictionary, end) < dictionary.size() &&
        dictionary[SkipWhitespaceAndComments(dictionary, end)] != ']') {
        return "?";
    }
    return dictionary.substr(pos, end - pos);
}

// The decode parameters dictionary: "<<...>>" or "[<<...>>]"; empty when there is none.
std::optional<std::string_view> DecodeParameters(std::string_view dictionary) {
    // An empty view means no parameters, and nullopt means a value that is not a dictionary; only
    // the first element of an array is read.
    const auto value = DictionaryValue(dictionary, 0, "/DecodeParms");
    if (!value) {
        return std::string_view();
    }
    std::size_t pos = *value;
    if (dictionary[pos] == '[') {
        pos = SkipWhitespaceAndComments(dictionary, pos + 1);
    }
    if (dictionary.substr(pos).starts_with("null") || dictionary.substr(pos).starts_with("]")) {
        return std::string_view();
    }
    if (!dictionary.substr(pos).starts_with("<<")) {
        return std::nullopt;
    }
    const auto end = DictionaryEnd(dictionary, pos);
    if (!end) {
        return std::nullopt;
    }
    return dictionary.substr(pos, *end - pos);
}

bool Inflate(std::string_view data, std::size_t limit, std::string& out, std::string& failure) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        failure = "cannot start inflating";
        return false;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    while (rc == Z_OK) {
        // Checked before growing out, so a stream that never ends cannot grow past the limit plus
        // one step.
        if (out.size() > limit) {
            break;
        }
        const std::size_t at = out.size();
        out.resize(at + kInflateStep);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + at);
        stream.avail_out = static_cast<uInt>(kInflateStep);
        rc = inflate(&stream, Z_NO_FLUSH);
        // Trims out back to the bytes inflate actually produced.
        out.resize(at + kInflateStep - stream.avail_out);
        // Input used up without the end of the stream ends the loop; the check below then reports
        // the data as cut short.
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    // The size is checked before the return code, so an oversized stream is reported as such even
    // though it was never finished.
    if (out.size() > limit) {
        failure = "decodes to more than " + std::to_string(limit) + " bytes";
        return false;
    }
    // Data cut short or damaged would read differently in other readers.
    if (rc != Z_STREAM_END) {
        failure = "compressed data are damaged or cut short";
        return false;
    }
    return true;
}

// For a=10, b=20, c=15: p=15, pa=5, pb=5, pc=0, so c is chosen; ties go to a, then to b.
int Paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// PNG rows of one filter byte and columns bytes, one byte per pixel.
bool UndoPng(std::string& bytes, std::size_t columns, std::string& failure) {
    // With 4 columns each row is 5 bytes, so 15 bytes are 3 rows and decode to 12 bytes.
    const std::size_t stride = columns + 1;
    if (bytes.size() % stride != 0) {
        failure = "predictor rows of " + std::to_string(columns) + " bytes do not fill the data";
        return false;
    }
    std::string out(bytes.size() / stride * columns, '\0');
    auto* result = reinterpret_cast<unsigned char*>(out.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    // Each row names its own filter. An unknown one stops the decoding and leaves bytes as they
    // were, because out replaces them only at the end.
    for (std::size_t row = 0; row * stride < bytes.size(); ++row) {
        const unsigned char filter = in[row * stride];
        const unsigned char* raw = in + row * stride + 1;
        unsigned char* cur = result + row * columns;
        // The row above is taken from the decoded output, not from the raw input, as each filter
        // adds to decoded neighbours.
        const unsigned char* up = row > 0 ? cur - columns : nullptr;
        for (std::size_t i = 0; i < columns; ++i) {
            const int a = i > 0 ? cur[i - 1] : 0;
            const int b = up ? up[i] : 0;
            const int c = up && i > 0 ? up[i - 1] : 0;
            int value = raw[i];
            switch (filter) {
                case 0:
                    break;
                case 1:
                    value += a;
                    break;
                case 2:
                    value += b;
                    break;
                case 3:
                    value += (a + b) / 2;
                    break;
                case 4:
                    value += Paeth(a, b, c);
                    break;
                default:
                    failure = "unknown PNG row filter " + std::to_string(filter);
                    return false;
            }
            // The sum wraps modulo 256: a raw 200 plus a neighbour of 100 gives 44.
            cur[i] = static_cast<unsigned char>(value);
        }
    }
    bytes = std::move(out);
    return true;
}

}  // namespace

std::optional<std::int64_t> DictionaryNumber(std::string_view dictionary, std::string_view key) {
    const auto value = DictionaryValue(dictionary, 0, key);
    // A reference "12 0 R" is refused, since ParseUnsigned alone would read it as 12. Negative or
    // fractional values fail in ParseUnsigned.
    if (!value || ParseReference(dictionary, *value)) {
        return std::nullopt;
    }
    std::size_t pos = *value;
    return ParseUnsigned(dictionary, pos);
}

bool DictionaryTypeIs(std::string_view dictionary, std::string_view name) {
    const std::string_view type = SingleName(dictionary, "/Type");
    return type == name;
}

bool DecodeStreamData(std::string_view dictionary, std::string_view data, std::size_t limit,
                      std::size_t rowBytes, std::string& out, std::string& failure) {
    // Inflate appends to out, so out must start empty.
    out.clear();
    const std::string_view filter = SingleName(dictionary, "/Filter");
    if (filter.empty()) {
        // Unfiltered data are held to the same limit as decoded data.
        if (data.size() > limit) {
            failure = "more than " + std::to_string(limit) + " bytes";
            return false;
        }
        out.assign(data);
    } else if (filter == "/FlateDecode") {
        if (!Inflate(data, limit, out, failure)) {
            return false;
        }
    } else {
        failure = "filter " + std::string(filter) + " is not read here";
        return false;
    }
    const auto parameters = DecodeParameters(dictionary);
    if (!parameters) {
        failure = "/DecodeParms is not a dictionary";
        return false;
    }
    if (parameters->empty()) {
        return true;
    }
    const auto predictor = DictionaryNumber(*parameters, "/Predictor").value_or(1);
    if (predictor == 1) {
        return true;
    }
    // Only the PNG predictors 10 to 15 are undone; the byte at the start of each row, not the
    // number, picks the filter.
    if (predictor < 10 || predictor > 15) {
        failure = "predictor " + std::to_string(predictor) + " is not read here";
        return false;
    }
    const auto columns = DictionaryNumber(*parameters, "/Columns").value_or(1);
    const auto colors = DictionaryNumber(*parameters, "/Colors").value_or(1);
    const auto bits = DictionaryNumber(*parameters, "/BitsPerComponent").value_or(8);
    if (colors != 1 || bits != 8) {
        failure = "predictor over other than one byte per sample";
        return false;
    }
    // A rowBytes of 0 means the caller sets no row width; otherwise /Columns must equal it, for
    // example 4 for rows of 4 bytes.
    if (columns < 1 || (rowBytes != 0 && static_cast<std::size_t>(columns) != rowBytes)) {
        failure = "predictor /Columns " + std::to_string(columns) + " does not match the rows of " +
                  std::to_string(rowBytes) + " bytes";
        return false;
    }
    return UndoPng(out, static_cast<std::size_t>(columns), failure);
}

}  // namespace pdfcrypt
