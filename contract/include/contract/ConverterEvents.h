#pragma once
// What the converter writes while it works, and how a caller reads it back:
// progress and result lines on standard output, one failure line per failed
// job on standard error.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contract {

// What the converter writes before each percentage.
inline constexpr std::string_view kProgressPrefix = "Folivosoft Inc: ";

struct ProgressEvent {
    int percent = 0;
    bool operator==(const ProgressEvent&) const = default;
};

struct ResultEvent {
    std::string input;
    std::string output;
    int result = 0;  // 1 = success
    bool operator==(const ResultEvent&) const = default;
};

struct FailureEvent {
    std::string input;
    std::string output;
    std::string reason;
    bool operator==(const FailureEvent&) const = default;
};

// "Folivosoft Inc: N\n"
std::string FormatProgressLine(int percent);
// "INPUT ==> OUTPUT, result=N\n", paths written as they are.
std::string FormatResultLine(const ResultEvent& event);
// "INPUT ==> OUTPUT, failed: REASON\n"; line ends inside the reason become
// blanks, so the line stays one line.
std::string FormatFailureLine(const FailureEvent& event);

// One line, its line end optional. A result line ends in ", result=" and a
// number and holds " ==> " before that; the input is taken up to the first
// " ==> " (ResultFor matches a known input exactly instead).
std::optional<ResultEvent> ParseResultLine(std::string_view line);
// A failure line holds " ==> " and, after it, ", failed: "; the reason is
// everything after the first ", failed: " that follows the first " ==> ".
std::optional<FailureEvent> ParseFailureLine(std::string_view line);

// The number after the first progress prefix in a chunk of output (blanks
// skipped, optional sign, digits; no digits give 0), or nothing when the
// chunk holds no prefix. Later progress lines of the same chunk are ignored.
std::optional<long long> FirstProgressNumber(std::string_view chunk);

// Collects the result and failure lines of one stream as it arrives in
// chunks; a line split across chunks counts once it is whole. A line longer
// than kMaxLineLength is cut there: a child that writes endlessly without a
// line end does not fill the memory.
class EventReader {
  public:
    static constexpr std::size_t kMaxLineLength = 64 * 1024;

    void Feed(std::string_view chunk);
    // Ends the last line when the stream did not.
    void Finish();
    const std::vector<ResultEvent>& Results() const { return m_results; }
    const std::vector<FailureEvent>& Failures() const { return m_failures; }

  private:
    void TakeLine();

    std::string m_partial;
    std::vector<ResultEvent> m_results;
    std::vector<FailureEvent> m_failures;
};

// The result or failure reported for `input`: the last line that names
// exactly this input. Text written in front of the input on the same line
// (the converter's note on an unsupported format) is passed over. Nothing
// when no line names it, or for an empty input.
std::optional<ResultEvent> ResultFor(const std::vector<ResultEvent>& results,
                                     std::string_view input);
std::optional<FailureEvent> FailureFor(const std::vector<FailureEvent>& failures,
                                       std::string_view input);

}  // namespace contract
