#pragma once
// The converter's usage text, shown for a malformed command line and for -?.
#include <string>

namespace scrivola {

inline constexpr char kMakerLine[] = "Made by the Scrivola project";
inline constexpr char kSupportEmail[] = "support@scrivola.example.org";

// The whole usage text, every line ended by a line feed.
std::string UsageText();

// Writes the usage text to standard output and ends the process with status
// 1. When both standard output and the terminal are a terminal, it adds
// "Press any key to continue..." and waits for a key first.
[[noreturn]] void PrintUsageAndExit();

// --version (name and version) and --help (the usage text) as the only
// argument: answered on standard output, with no key wait; the exit status
// (0, or 1 when the output could not be written). -1 for any other command
// line.
int AnswerInformationRequest(int argc, const char* const* argv);

}  // namespace scrivola
