#include "runner/ConverterResult.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/Paths.h"
#include "runner/FreeName.h"

namespace runner {

namespace {

constexpr std::string_view kArrow = " ==> ";
constexpr std::string_view kResultKey = ", result=";
// A converter's output is a few lines per document; a child that writes
// endlessly without a line end is not allowed to fill the memory.
constexpr std::size_t kMaxLineLength = 64 * 1024;

std::string_view WithoutLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
        line.remove_suffix(1);
    }
    return line;
}

// The number after the last ", result=" when it runs to the line's end, and
// the text before it.
std::optional<std::pair<std::string_view, int>> SplitResult(std::string_view line) {
    line = WithoutLineEnd(line);
    const std::size_t key = line.rfind(kResultKey);
    if (key == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view number = line.substr(key + kResultKey.size());
    bool negative = false;
    if (!number.empty() && (number.front() == '-' || number.front() == '+')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    if (number.empty() || number.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return std::pair{line.substr(0, key), negative ? -value : value};
}

using platform::MoveResult;
using platform::MoveWithoutReplacing;

}  // namespace

std::optional<ResultLine> ParseResultLine(std::string_view line) {
    const auto split = SplitResult(line);
    if (!split) {
        return std::nullopt;
    }
    const std::string_view head = split->first;
    const std::size_t arrow = head.find(kArrow);
    if (arrow == std::string_view::npos) {
        return std::nullopt;
    }
    return ResultLine{std::string(head.substr(0, arrow)),
                      std::string(head.substr(arrow + kArrow.size())), split->second};
}

void ResultLineReader::Feed(std::string_view chunk) {
    while (!chunk.empty()) {
        const std::size_t end = chunk.find('\n');
        if (end == std::string_view::npos) {
            if (m_partial.size() + chunk.size() <= kMaxLineLength) {
                m_partial.append(chunk);
            }
            return;
        }
        if (m_partial.size() + end <= kMaxLineLength) {
            m_partial.append(chunk.substr(0, end));
        }
        if (ParseResultLine(m_partial)) {
            m_resultLines.push_back(std::string(WithoutLineEnd(m_partial)));
        }
        m_partial.clear();
        chunk.remove_prefix(end + 1);
    }
}

void ResultLineReader::Finish() {
    if (!m_partial.empty()) {
        Feed("\n");
    }
}

std::optional<ResultLine> ResultFor(const std::vector<std::string>& lines, std::string_view input) {
    if (input.empty()) {
        return std::nullopt;
    }
    const std::string key = std::string(input) + std::string(kArrow);
    std::optional<ResultLine> found;
    for (const std::string& line : lines) {
        const auto split = SplitResult(line);
        if (!split) {
            continue;
        }
        const std::string_view head = split->first;
        const std::size_t at = head.find(key);
        if (at == std::string_view::npos) {
            continue;
        }
        found = ResultLine{std::string(input), std::string(head.substr(at + key.size())),
                           split->second};
    }
    return found;
}

std::optional<FailureLine> FailureFor(const std::vector<FailureLine>& lines,
                                      std::string_view input) {
    std::optional<FailureLine> found;
    for (const FailureLine& line : lines) {
        if (line.input == input) {
            found = line;
        }
    }
    return found;
}

std::string UnprotectedName(std::string_view path) {
    const platform::PathParts parts = platform::SplitPath(path);
    return parts.directory + parts.name + " (not encrypted)" + parts.extension;
}

std::optional<std::string> MoveToUnprotectedName(const std::string& path) {
    const std::string first = UnprotectedName(path);
    const platform::PathParts parts = platform::SplitPath(first);
    for (int attempt = -1; attempt < kMaxFreeNameTries; ++attempt) {
        const std::string candidate = attempt < 0 ? first : platform::NumberedPath(parts, attempt);
        switch (MoveWithoutReplacing(path, candidate)) {
            case MoveResult::kMoved:
                return candidate;
            case MoveResult::kFailed:
                return std::nullopt;
            case MoveResult::kTargetExists:
                break;
        }
    }
    return std::nullopt;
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
        const std::optional<ResultLine> result = ResultFor(outcome.results, document);
        if (result && result->result == 1 && !stoppedEmpty) {
            continue;
        }
        std::string reason;
        if (const std::optional<FailureLine> failure = FailureFor(outcome.failures, document)) {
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
