/*
 * Finds the user's XDG base folders, the documents folder and the system search lists from
 * environment variables, the password database and user-dirs.dirs. HomeDirectory prefers an
 * absolute HOME and then the password entry. RequireHomeDirectory ends the process with status 1
 * when neither gives a home. BaseDirectory calls it only when its variable is not absolute, so an
 * absolute XDG_* setting works even without a home. DocumentsDirectory tries three sources in
 * turn: a line in user-dirs.dirs below ConfigHome, then XDG_DOCUMENTS_DIR, then home/Documents.
 */
#include "platform/XdgDirectories.h"

#include <errno.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace platform {
namespace {

// A null pointer counts as not absolute, so a getenv result can be passed straight in.
bool IsAbsolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

// The variable's value when it is an absolute path, else the fallback below
// the home folder.
std::string BaseDirectory(const char* variable, std::string_view belowHome) {
    const char* value = std::getenv(variable);
    // A relative value such as "cfg" is ignored as if the variable were unset.
    if (IsAbsolute(value)) {
        return value;
    }
    // This exits when no home is found, before JoinPath could build a path on an empty home.
    RequireHomeDirectory();
    return JoinPath(HomeDirectory(), belowHome);
}

// The absolute folders of a colon-separated list in the variable, or of the
// fallback list when the variable is unset or empty.
std::vector<std::string> DirectoryList(const char* variable, std::string_view fallback) {
    const char* value = std::getenv(variable);
    // An empty variable falls back like an unset one. A set variable with only relative entries
    // gives an empty list, not the fallback.
    const std::string_view list = (value != nullptr && *value != '\0') ? value : fallback;
    std::vector<std::string> directories;
    std::size_t position = 0;
    // The "<=" lets the loop visit the empty entry after a trailing colon. For example, "/a::/b:"
    // yields the entries "/a", "", "/b" and "", and only "/a" and "/b" are kept.
    while (position <= list.size()) {
        std::size_t colon = list.find(':', position);
        if (colon == std::string_view::npos) {
            colon = list.size();
        }
        const std::string_view entry = list.substr(position, colon - position);
        if (!entry.empty() && entry.front() == '/') {
            directories.emplace_back(entry);
        }
        position = colon + 1;
    }
    return directories;
}

std::string_view SkipBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// One line of user-dirs.dirs: the folder it sets for `key`, or nothing.
std::optional<std::string> UserDirectoryLine(std::string_view line, std::string_view key,
                                             std::string_view home) {
    line = SkipBlanks(line);
    // The key is compared as a prefix, so a line like XDG_DOCUMENTS_DIR2=... passes here but is
    // rejected at the '=' check.
    if (line.substr(0, key.size()) != key) {
        return std::nullopt;
    }
    line = SkipBlanks(line.substr(key.size()));
    if (line.empty() || line.front() != '=') {
        return std::nullopt;
    }
    line = SkipBlanks(line.substr(1));
    if (line.empty() || line.front() != '"') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    // Trace of "$HOME/Docs/": removing "$HOME" leaves /Docs/, the closing quote is cut, the
    // trailing slash goes, the leading slash goes, and the result is home joined with "Docs".
    const bool belowHome = line.substr(0, 5) == "$HOME";
    if (belowHome) {
        line.remove_prefix(5);
    } else if (line.empty() || line.front() != '/') {
        return std::nullopt;  // a relative folder is no folder of the user's
    }
    // The last quote on the line is taken as the closing one, so anything after it is dropped.
    const std::size_t quote = line.rfind('"');
    if (quote == std::string_view::npos) {
        return std::nullopt;
    }
    line = line.substr(0, quote);
    // At least one character is kept, so "/" stays the root.
    while (line.size() > 1 && line.back() == '/') {
        line.remove_suffix(1);
    }
    if (!belowHome) {
        return std::string(line);
    }
    while (!line.empty() && line.front() == '/') {
        line.remove_prefix(1);
    }
    // "$HOME" alone, or "$HOME/", names the home folder itself.
    return line.empty() ? std::string(home) : JoinPath(home, line);
}

// The value of XDG_<name>_DIR in the text of a user-dirs.dirs file, with
// "$HOME" replaced by `home`; "" when no line sets it.
std::string UserDirectoryFromFile(std::string_view text, std::string_view name,
                                  std::string_view home) {
    const std::string key = "XDG_" + std::string(name) + "_DIR";
    std::string directory;
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t end = text.find('\n', position);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // Every line is checked and each match overwrites the previous one, so the last matching
        // line wins.
        if (auto found = UserDirectoryLine(text.substr(position, end - position), key, home)) {
            directory = std::move(*found);
        }
        position = end + 1;
    }
    return directory;
}

}  // namespace

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (IsAbsolute(home)) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && IsAbsolute(entry->pw_dir)) {
        return entry->pw_dir;
    }
    // An empty string means no home was found; MissingHomeReason relies on it.
    return {};
}

std::string MissingHomeReason() {
    if (!HomeDirectory().empty()) {
        return {};
    }
    return "cannot find your home folder: HOME is not set to an absolute path, and user id " +
           std::to_string(getuid()) +
           " has no home folder in the password database. Set HOME and try again.";
}

void RequireHomeDirectory() {
    const std::string reason = MissingHomeReason();
    if (reason.empty()) {
        return;
    }
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason.c_str());
    // Flushes every stream, because _Exit neither flushes stdio buffers nor runs atexit handlers.
    std::fflush(nullptr);
    std::_Exit(1);
}

std::string ConfigHome() {
    return BaseDirectory("XDG_CONFIG_HOME", ".config");
}

std::string DataHome() {
    return BaseDirectory("XDG_DATA_HOME", ".local/share");
}

std::string DocumentsDirectory() {
    RequireHomeDirectory();
    const std::string home = HomeDirectory();
    // A file that exists but does not name DOCUMENTS falls through to the variable and then the
    // default.
    if (const auto text = ReadWholeFile(JoinPath(ConfigHome(), "user-dirs.dirs"))) {
        std::string named = UserDirectoryFromFile(*text, "DOCUMENTS", home);
        if (!named.empty()) {
            return named;
        }
    }
    if (const char* value = std::getenv("XDG_DOCUMENTS_DIR"); IsAbsolute(value)) {
        return value;
    }
    return JoinPath(home, "Documents");
}

std::vector<std::string> ConfigDirectories() {
    return DirectoryList("XDG_CONFIG_DIRS", "/etc/xdg");
}

std::vector<std::string> DataDirectories() {
    return DirectoryList("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
}

}  // namespace platform
