/*
 * Writes the converter's progress, result and failure lines and reads them back. The Format
 * functions build lines around the three separators defined below, and the Parse functions split
 * them again. EventReader cuts stream chunks into lines and tries ParseResultLine first, then
 * ParseFailureLine, keeping whichever matches. ResultFor and FailureFor rebuild each stored line
 * and search it for the exact input followed by the arrow, so text written in front of the input
 * is passed over. The last matching event wins.
 */
#include "contract/ConverterEvents.h"

#include <utility>

namespace contract {
namespace {

constexpr std::string_view kArrow = " ==> ";
constexpr std::string_view kResultKey = ", result=";
constexpr std::string_view kFailedKey = ", failed: ";

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Strips every trailing CR and LF, so lines ending in "\n" and in "\r\n" parse alike.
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
    // rfind takes the last key, so "a ==> b, result=x, result=1" gives the head "a ==> b,
    // result=x" and the value 1.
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
    // At most nine digits keeps the value within int. A bare "result=", or one followed by a
    // trailing blank, is not a result line.
    if (number.empty() || number.size() > 9) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : number) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return std::pair{line.substr(0, key), negative ? -value : value};
}

// Output and reason from the text after an input's arrow.
std::optional<std::pair<std::string_view, std::string_view>> SplitFailure(std::string_view rest) {
    // The first key splits the text, so a reason may itself contain ", failed: ".
    const std::size_t key = rest.find(kFailedKey);
    if (key == std::string_view::npos) {
        return std::nullopt;
    }
    return std::pair{rest.substr(0, key), rest.substr(key + kFailedKey.size())};
}

// The part of `line` after the first "INPUT ==> " that names exactly `input`.
std::optional<std::string_view> AfterInput(std::string_view line, std::string_view input) {
    if (input.empty()) {
        return std::nullopt;
    }
    // Requiring the arrow right after the input makes the match exact at the input's end. The
    // match may start anywhere in the line, so text written before the input is skipped.
    const std::string key = std::string(input) + std::string(kArrow);
    const std::size_t at = line.find(key);
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    return line.substr(at + key.size());
}

}  // namespace

std::string FormatProgressLine(int percent) {
    return std::string(kProgressPrefix) + std::to_string(percent) + "\n";
}

std::string FormatResultLine(const ResultEvent& event) {
    return event.input + std::string(kArrow) + event.output + std::string(kResultKey) +
           std::to_string(event.result) + "\n";
}

std::string FormatFailureLine(const FailureEvent& event) {
    std::string reason = event.reason;
    for (char& c : reason) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return event.input + std::string(kArrow) + event.output + std::string(kFailedKey) + reason +
           "\n";
}

std::optional<ResultEvent> ParseResultLine(std::string_view line) {
    const auto split = SplitResult(line);
    if (!split) {
        return std::nullopt;
    }
    const std::string_view head = split->first;
    // The input ends at the first arrow, and any later arrow stays in the output.
    const std::size_t arrow = head.find(kArrow);
    if (arrow == std::string_view::npos) {
        return std::nullopt;
    }
    return ResultEvent{std::string(head.substr(0, arrow)),
                       std::string(head.substr(arrow + kArrow.size())), split->second};
}

std::optional<FailureEvent> ParseFailureLine(std::string_view line) {
    line = WithoutLineEnd(line);
    const std::size_t arrow = line.find(kArrow);
    if (arrow == std::string_view::npos) {
        return std::nullopt;
    }
    const auto split = SplitFailure(line.substr(arrow + kArrow.size()));
    if (!split) {
        return std::nullopt;
    }
    return FailureEvent{std::string(line.substr(0, arrow)), std::string(split->first),
                        std::string(split->second)};
}

std::optional<long long> FirstProgressNumber(std::string_view chunk) {
    const std::size_t prefix = chunk.find(kProgressPrefix);
    if (prefix == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t at = prefix + kProgressPrefix.size();
    while (at < chunk.size() && IsBlank(chunk[at])) {
        ++at;
    }
    bool negative = false;
    if (at < chunk.size() && (chunk[at] == '+' || chunk[at] == '-')) {
        negative = chunk[at] == '-';
        ++at;
    }
    // Saturate instead of overflowing; any such value is out of range anyway.
    constexpr long long kCeiling = 1'000'000'000'000LL;
    long long value = 0;
    for (; at < chunk.size() && IsDigit(chunk[at]); ++at) {
        // Digits stop counting once the value reaches 10^12, so the result stays below 10^13
        // however long the digit run is; thirteen or more 9s give 9999999999999.
        if (value < kCeiling) {
            value = value * 10 + (chunk[at] - '0');
        }
    }
    // A prefix followed by "x" has no digits, so it yields 0 rather than nothing.
    return negative ? -value : value;
}

void EventReader::Feed(std::string_view chunk) {
    while (!chunk.empty()) {
        const std::size_t end = chunk.find('\n');
        const std::string_view piece = chunk.substr(0, end);
        // Once the partial line holds kMaxLineLength characters, the rest of that line is dropped
        // up to its newline. The cut line is still taken.
        if (m_partial.size() < kMaxLineLength) {
            m_partial.append(piece.substr(0, kMaxLineLength - m_partial.size()));
        }
        if (end == std::string_view::npos) {
            return;
        }
        TakeLine();
        chunk.remove_prefix(end + 1);
    }
}

void EventReader::Finish() {
    // An empty partial means the stream ended on a newline, so no line is taken twice.
    if (!m_partial.empty()) {
        TakeLine();
    }
}

void EventReader::TakeLine() {
    // A line that is neither a result nor a failure, such as a progress line, is discarded.
    if (auto result = ParseResultLine(m_partial)) {
        m_results.push_back(std::move(*result));
    } else if (auto failure = ParseFailureLine(m_partial)) {
        m_failures.push_back(std::move(*failure));
    }
    m_partial.clear();
}

std::optional<ResultEvent> ResultFor(const std::vector<ResultEvent>& results,
                                     std::string_view input) {
    std::optional<ResultEvent> found;
    for (const ResultEvent& event : results) {
        // The line as written: parsing split it at its first arrow.
        const std::string head = event.input + std::string(kArrow) + event.output;
        // Later matches overwrite earlier ones, so the last line naming the input is returned. A
        // stored input "note: a.doc" still matches a.doc and gives output "out" from "note: a.doc
        // ==> out".
        if (const auto output = AfterInput(head, input)) {
            found = ResultEvent{std::string(input), std::string(*output), event.result};
        }
    }
    return found;
}

std::optional<FailureEvent> FailureFor(const std::vector<FailureEvent>& failures,
                                       std::string_view input) {
    std::optional<FailureEvent> found;
    for (const FailureEvent& event : failures) {
        const std::string line = event.input + std::string(kArrow) + event.output +
                                 std::string(kFailedKey) + event.reason;
        const auto rest = AfterInput(line, input);
        if (!rest) {
            continue;
        }
        // The first failed key after the matched input splits output and reason again.
        if (const auto split = SplitFailure(*rest)) {
            found = FailureEvent{std::string(input), std::string(split->first),
                                 std::string(split->second)};
        }
    }
    return found;
}

}  // namespace contract
