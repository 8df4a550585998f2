/*
 * Turns command-line words into a request to run, a request for help or an error message, and
 * supplies the usage text. ParseToolArguments reads options and their values in pairs. It rejects
 * unknown or repeated options, missing values and empty file names as it meets them. After the
 * loop it checks that an input was given and that there is something to do. A missing output
 * defaults to the input, which is what lets a merge append to the input file in place. Failure
 * builds every error result, and InfoSlot both tells which options set document information and
 * gives the field each one fills.
 */
#include "pdftool/ToolRequest.h"

#include <set>

#include "pdftool/Utf8.h"

namespace pdftool {
namespace {

// Only the kind and the message are set; the request inside stays at its defaults.
ParsedCommandLine Failure(std::string message) {
    ParsedCommandLine parsed;
    parsed.kind = ParsedCommandLine::Kind::Error;
    parsed.error = std::move(message);
    return parsed;
}

// The slot an option fills, or nullptr for an option we do not know.
std::string* InfoSlot(const std::string& option, DocumentInfoUpdate& info) {
    // Used twice per information option: once to tell that the option is known, once to store its
    // value.
    if (option == "-t")
        return &info.title;
    if (option == "-a")
        return &info.author;
    if (option == "-s")
        return &info.subject;
    if (option == "-k")
        return &info.keywords;
    return nullptr;
}

}  // namespace

// Returns nullopt when the value does not parse as a pages value; an empty file name is passed
// through for the caller to reject.
std::optional<PageMergeRequest> ParseMergeValue(const std::string& value) {
    std::optional<contract::PagesValue> pages = contract::ParsePagesValue(value);
    if (!pages) {
        return std::nullopt;
    }
    return PageMergeRequest{std::move(pages->file), pages->position};
}

ParsedCommandLine ParseToolArguments(const std::vector<std::string>& args) {
    ParsedCommandLine parsed;
    ToolRequest& request = parsed.request;
    bool seenInput = false;
    bool seenOutput = false;
    bool seenMerge = false;
    std::set<std::string> seenInfoOptions;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        // Help ends parsing at once; words after it are not checked.
        if (option == "-h" || option == "--help" || option == "-?") {
            parsed.kind = ParsedCommandLine::Kind::Help;
            return parsed;
        }
        // Every known option takes a value, so no flag-only option exists.
        const bool known = option == "-i" || option == "-o" || option == "-*" ||
                           InfoSlot(option, request.info) != nullptr;
        if (!known) {
            return Failure("unknown argument '" + option + "'");
        }
        if (i + 1 >= args.size()) {
            return Failure("option " + option + " needs a value");
        }
        // The next word is taken as the value even when it looks like an option: "-i -t" makes
        // "-t" the input file.
        const std::string& value = args[++i];

        if (option == "-i" || option == "-o") {
            // One flag per option catches a repeat; e.g. "-i a -i b" fails on the second -i.
            bool& seen = option == "-i" ? seenInput : seenOutput;
            if (seen) {
                return Failure("option " + option + " given twice");
            }
            if (value.empty()) {
                return Failure("option " + option + " needs a file name");
            }
            seen = true;
            (option == "-i" ? request.inputPath : request.outputPath) = value;
        } else if (option == "-*") {
            if (seenMerge) {
                return Failure("option -* given twice");
            }
            seenMerge = true;
            request.merge = ParseMergeValue(value);
            // A value that parses but names no file after the insert-before marker is an error.
            if (request.merge && request.merge->sourcePath.empty()) {
                return Failure("option -* names no file after \"" +
                               std::string(contract::kInsertBeforeFirstPage) + "\"");
            }
        } else {
            // insert reports false on the second sighting, so each information option may appear
            // only once.
            if (!seenInfoOptions.insert(option).second) {
                return Failure("option " + option + " given twice");
            }
            // An empty value passes this check; it is stored like any other.
            if (!IsValidUtf8(value)) {
                return Failure("the value of " + option + " is not valid UTF-8 text");
            }
            *InfoSlot(option, request.info) = value;
        }
    }

    // Checked after the loop so the options may come in any order.
    if (!seenInput) {
        return Failure("no input file given (-i)");
    }
    // With neither a merge nor any document information, there is nothing to run.
    if (!request.merge && request.info.empty()) {
        return Failure("nothing to do: no document information and no pages to merge");
    }
    // Without -o, the input file is overwritten, and equal paths are what select the in-place
    // merge.
    if (request.outputPath.empty()) {
        request.outputPath = request.inputPath;
    }
    parsed.kind = ParsedCommandLine::Kind::Run;
    return parsed;
}

// The insert form is built with FormatPagesValue from the same contract as the parser, so the
// syntax shown matches what -* accepts.
std::string UsageText() {
    return "Usage:\n"
           "  tools.cfg -i FILE [-o OUTFILE] [-t TITLE] [-a AUTHOR] [-s SUBJECT] [-k KEYWORDS]\n"
           "      Writes the document information of FILE. An empty value leaves that\n"
           "      entry as it is. Values are UTF-8 text.\n"
           "  tools.cfg -i FINAL -* \"" +
           contract::FormatPagesValue(MergePosition::BeforeFirstPage, "FILE") +
           "\"\n"
           "      Inserts the pages of FILE before the first page of FINAL.\n"
           "  tools.cfg -i FINAL -* \"FILE\"\n"
           "      Appends the pages of FILE after the last page of FINAL.\n"
           "\n"
           "A merge adds the new pages to FINAL as an update appended to it, so its\n"
           "cost follows the new pages; otherwise the result replaces the -i file (or\n"
           "the -o file when given) in one step. On failure, or when asked to end, the\n"
           "file stays byte for byte as it was. Exit status: 0 done, 1 failed, 2 wrong\n"
           "command line.\n";
}

}  // namespace pdftool
