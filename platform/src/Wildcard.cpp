#include "platform/Wildcard.h"

#include <dirent.h>
#include <glib.h>

#include <optional>

#include "platform/Paths.h"

namespace platform {

namespace {

// A name as a sequence of characters, each as its case-folded text, so that
// comparing two characters is comparing two strings. Names are composed
// first (NFC): an "é" typed and an "é" written as "e" plus an accent are the
// same character. A byte that is not UTF-8 stands for itself.
std::vector<std::string> FoldedCharacters(std::string_view text) {
    std::string composed(text);
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        if (gchar* nfc =
                g_utf8_normalize(text.data(), static_cast<gssize>(text.size()), G_NORMALIZE_NFC)) {
            composed = nfc;
            g_free(nfc);
        }
    }
    std::vector<std::string> characters;
    const char* position = composed.data();
    const char* const end = position + composed.size();
    while (position < end) {
        const auto byte = static_cast<unsigned char>(*position);
        if (byte < 0x80) {
            characters.emplace_back(1, g_ascii_tolower(*position));
            ++position;
            continue;
        }
        const gunichar character = g_utf8_get_char_validated(position, end - position);
        if (character == static_cast<gunichar>(-1) || character == static_cast<gunichar>(-2)) {
            characters.emplace_back(1, *position);
            ++position;
            continue;
        }
        const char* next = g_utf8_next_char(position);
        gchar* folded = g_utf8_casefold(position, next - position);
        characters.emplace_back(folded);
        g_free(folded);
        position = next;
    }
    return characters;
}

bool IsStar(const std::string& character) {
    return character == "*";
}

// Iterative matcher with one backtrack point: linear in practice and free
// of the exponential blow-up a recursive matcher has on "*a*a*a*b".
bool Match(const std::vector<std::string>& pattern, const std::vector<std::string>& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && IsStar(pattern[p])) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == "?" || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && IsStar(pattern[p])) {
        ++p;
    }
    return p == pattern.size();
}

// A pattern folded once for a whole folder of names.
class FoldedPattern {
  public:
    explicit FoldedPattern(std::string_view pattern) : m_pattern(FoldedCharacters(pattern)) {
        // A trailing ".*" also accepts names without that dot, as the search
        // this stands in for does; so "*.*" matches every name.
        if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*") {
            m_withoutDotStar = FoldedCharacters(pattern.substr(0, pattern.size() - 2));
        }
    }

    bool Matches(std::string_view name) const {
        const std::vector<std::string> characters = FoldedCharacters(name);
        return (m_withoutDotStar && Match(*m_withoutDotStar, characters)) ||
               Match(m_pattern, characters);
    }

  private:
    std::vector<std::string> m_pattern;
    std::optional<std::vector<std::string>> m_withoutDotStar;
};

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    return FoldedPattern(pattern).Matches(name);
}

std::vector<std::string> FindMatchingNames(std::string_view directory,
                                           std::string_view namePattern) {
    std::vector<std::string> names;
    const std::string folder = directory.empty() ? std::string(".") : std::string(directory);
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return names;
    }
    const FoldedPattern pattern(namePattern);
    while (const dirent* entry = readdir(dir)) {
        std::string_view name(entry->d_name);
        if (pattern.Matches(name)) {
            names.emplace_back(name);
        }
    }
    closedir(dir);
    return names;
}

}  // namespace platform
