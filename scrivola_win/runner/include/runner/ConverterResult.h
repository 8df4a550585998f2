#pragma once
// What one conversion came to, as the runner hands it to its callers: the
// converter's result and failure lines (read by the contract's
// EventReader), the output as it was left, and whether it is protected. The
// directory monitor erases an original only on this.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/ConverterEvents.h"
#include "platform/FileSystem.h"

namespace runner {

enum class Protection {
    kNotAsked,   // encryption is off
    kEncrypted,  // the output is encrypted
    kFailed,     // asked for and not done: the output was renamed to say so
    kNoOutput,   // asked for, but there was no output to encrypt
};

// How far the converter got.
enum class ConverterRun {
    kRan,         // started and ended by itself
    kNotStarted,  // refused before it started, or it could not be started
    kStopped,     // ended by Stop, or never started because the run was stopped
};

// A document (or output) a Make PDF run could not make as asked, and why.
struct RunFailure {
    std::string document;
    std::string reason;

    bool operator==(const RunFailure&) const = default;
};

inline constexpr std::string_view kNoResultReason = "the converter reported no result";
inline constexpr std::string_view kNoReasonGiven = "the converter gave no reason";
inline constexpr std::string_view kStoppedReason = "not converted: the run was stopped";
inline constexpr std::string_view kNotStartedReason = "the converter could not be started";

// What one RunConversion came to.
struct ConversionOutcome {
    // The file the conversion was to write: the output asked for, or the
    // free name the destination mode took beside it.
    std::string output;
    // The converter's result line for the input (a document; a list file's
    // documents each have their own line and none names the list).
    std::optional<contract::ResultEvent> reported;
    // The output as this conversion and its after-steps left it (encrypted
    // when asked for), looked at without following a link; nothing when it
    // left none. A file at that name later is the same one only while its
    // stamp is this one.
    std::optional<platform::FileStamp> written;
    Protection protection = Protection::kNotAsked;
    // kFailed: where the unprotected PDF went, and why it is unprotected.
    std::string unprotectedPath;
    std::string protectionProblem;
    ConverterRun run = ConverterRun::kNotStarted;
    // Why the conversion was refused before the converter started.
    std::string refusal;
    // Every result and failure line the converter wrote.
    std::vector<contract::ResultEvent> results;
    std::vector<contract::FailureEvent> failures;
    // The output was to be opened and could not be.
    std::string viewProblem;

    bool ReportedSuccess() const { return reported && reported->result == 1; }
};

// "report.pdf" gives "report (not encrypted).pdf" in the same folder.
std::string UnprotectedName(std::string_view path);

// Moves an output that should have been encrypted away from its name to
// UnprotectedName, or the first free numbered name beside that one, never
// replacing a file. Its new path, or nothing when it could not be moved.
std::optional<std::string> MoveToUnprotectedName(const std::string& path);

// Why an output was left unprotected, and where it is, in one line.
std::string UnprotectedReason(const ConversionOutcome& outcome);

// What the user is told about one conversion of `documents` (the input, or
// the documents of its list file): each document without a successful
// result, with the converter's reason; an output left unprotected; an
// output that could not be opened. Nothing when all went well.
std::vector<RunFailure> FailuresOf(const ConversionOutcome& outcome,
                                   const std::vector<std::string>& documents);

}  // namespace runner
