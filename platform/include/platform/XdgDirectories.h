#pragma once
// The user's folders by the freedesktop base-directory rules: a variable
// counts only when it holds an absolute path; otherwise the default below
// the home folder applies. None of them is ever a relative path: without a
// home folder the program ends (RequireHomeDirectory).
#include <string>
#include <vector>

namespace platform {

// $HOME when it is an absolute path, else the user's entry in the password
// database when that is; "" when neither is known.
std::string HomeDirectory();

// Why the home folder cannot be found, for the user; "" when it can.
std::string MissingHomeReason();

// Ends the program with status 1 and MissingHomeReason() on standard error
// when there is no home folder. Programs call it before anything else, so
// that nothing of theirs lands in the folder they were started from.
void RequireHomeDirectory();

// $XDG_CONFIG_HOME, default ~/.config.
std::string ConfigHome();
// $XDG_DATA_HOME, default ~/.local/share.
std::string DataHome();
// $XDG_CONFIG_DIRS, default /etc/xdg, in order.
std::vector<std::string> ConfigDirectories();
// $XDG_DATA_DIRS, default /usr/local/share and /usr/share, in order.
std::vector<std::string> DataDirectories();

// XDG_DOCUMENTS_DIR as $XDG_CONFIG_HOME/user-dirs.dirs names it (the rules
// of xdg-user-dirs and GLib: "$HOME/..." or an absolute path in double
// quotes, the last such line counts), else the variable of that name when
// it is absolute, else ~/Documents. Read on every call: the desktop may
// rename the folder while a program runs.
std::string DocumentsDirectory();

}  // namespace platform
