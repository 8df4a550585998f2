#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pdfcrypt {

// The value of key in a dictionary text (from its "<<"), when it is a non-negative whole number.
std::optional<std::int64_t> DictionaryNumber(std::string_view dictionary, std::string_view key);
// Whether the dictionary's /Type is name (for example "/XRef").
bool DictionaryTypeIs(std::string_view dictionary, std::string_view name);

// Decodes stream data as its dictionary says: no filter or /FlateDecode, with no predictor or
// a PNG predictor over bytes. More than limit decoded bytes is a failure, so a compression bomb
// costs no more than limit. With rowBytes set, a predictor's /Columns must be that many bytes.
bool DecodeStreamData(std::string_view dictionary, std::string_view data, std::size_t limit,
                      std::size_t rowBytes, std::string& out, std::string& failure);

}  // namespace pdfcrypt
