#pragma once
// The shell's "open" verb. Files and addresses are opened with xdg-open, or
// with the command named by SCRIVOLA_OPEN_COMMAND (a command line to which
// the target is appended as one quoted argument; tests record calls this
// way). No target ever reaches a shell. Results follow the shell's
// convention: greater than 32 on success.
#include <string_view>

namespace platform {

inline constexpr int kShellOk = 42;
inline constexpr int kShellFileNotFound = 2;
inline constexpr int kShellNoAssociation = 31;

// Opens a file or web address with its registered program.
int ShellOpen(std::string_view target);

// Opens a file or web address with its registered program, falling back to
// the desktop's default program for web pages (text/html), which GIO starts
// with the target as one argument. Returns the shell's result when there is
// no such program, else the fallback's start result.
int ShellOpenDocument(std::string_view target);

}  // namespace platform
