/*
 * Builds the list of failures a Make PDF run shows: one entry for each document that did not come
 * out right, then entries for an output that could not be encrypted or viewed. It also names and
 * moves an output kept without encryption.
 */
#include "runner/ConverterResult.h"

#include "platform/Paths.h"
#include "runner/FreeName.h"

namespace runner {

std::string UnprotectedName(std::string_view path) {
    const platform::PathParts parts = platform::SplitPath(path);
    // A path split into name "out" and extension ".pdf" gets the name "out (not encrypted).pdf" in
    // the same directory.
    return parts.directory + parts.name + " (not encrypted)" + parts.extension;
}

std::optional<std::string> MoveToUnprotectedName(const std::string& path) {
    // Moves without replacing; if that name is taken, a numbered free name is used, and nothing
    // comes back when the move fails.
    return MoveToFreeName(path, UnprotectedName(path));
}

std::string UnprotectedReason(const ConversionOutcome& outcome) {
    std::string text = "could not be encrypted";
    if (!outcome.protectionProblem.empty()) {
        text += " (" + outcome.protectionProblem + ")";
    }
    if (!outcome.unprotectedPath.empty()) {
        text += "; it was kept without protection as " + outcome.unprotectedPath;
    } else {
        text += "; it could not be renamed and is NOT protected";
    }
    return text;
}

std::vector<RunFailure> FailuresOf(const ConversionOutcome& outcome,
                                   const std::vector<std::string>& documents) {
    std::vector<RunFailure> failures;
    // A converter stopped before its output was there made nothing, whatever
    // it had said so far.
    const bool stoppedEmpty = outcome.run == ConverterRun::kStopped && !outcome.written;
    for (const std::string& document : documents) {
        const std::optional<contract::ResultEvent> result =
            contract::ResultFor(outcome.results, document);
        // Only a result of 1 counts as success, and not even that when the stopped converter wrote
        // nothing.
        if (result && result->result == 1 && !stoppedEmpty) {
            continue;
        }
        std::string reason;
        // The converter's own failure text comes first. After it come stop, refusal and start
        // failure. Last is a generic reason that tells a result other than 1 apart from no result
        // at all.
        if (const std::optional<contract::FailureEvent> failure =
                contract::FailureFor(outcome.failures, document)) {
            reason = failure->reason;
        } else if (outcome.run == ConverterRun::kStopped) {
            reason = kStoppedReason;
        } else if (!outcome.refusal.empty()) {
            reason = outcome.refusal;
        } else if (outcome.run == ConverterRun::kNotStarted) {
            reason = kNotStartedReason;
        } else {
            reason = result ? kNoReasonGiven : kNoResultReason;
        }
        failures.push_back({document, std::move(reason)});
    }
    if (outcome.protection == Protection::kFailed) {
        // This entry names the output file rather than a document.
        failures.push_back({outcome.output, UnprotectedReason(outcome)});
    }
    if (!outcome.viewProblem.empty()) {
        failures.push_back(
            {outcome.unprotectedPath.empty() ? outcome.output : outcome.unprotectedPath,
             outcome.viewProblem});
    }
    return failures;
}

}  // namespace runner
