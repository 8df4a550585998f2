/*
 * Turns a ConversionRequest into the converter's argument list and reads one back from argv.
 * ArgumentsOf fixes a single order for both writers: ToArguments keeps the plain texts, and
 * ToCommandLine quotes only the entries marked as text (the program, -o, document information and
 * -i). ParseArguments walks the options through NextOption and ApplyOption, stops at the first one
 * that calls for the usage text, and then refuses a request with no input. Only the parse side
 * passes -r through ResolutionFromOption; the writers print the stored resolution as it is.
 */
#include "contract/ConversionRequest.h"

#include "OptionScanner.h"
#include "contract/ArgumentQuoting.h"

namespace contract {
namespace {

// Inclusive bounds for -r. A value outside them becomes 300, so 0 and 1201 give 300, while 1200 is
// kept.
constexpr std::int32_t kMinResolution = 1;
constexpr std::int32_t kMaxResolution = 1200;
constexpr std::int32_t kFallbackResolution = 300;

// One argument of the command line; text values are quoted on one line.
struct Argument {
    std::string text;
    // True for entries that ToCommandLine passes through QuoteArgument; option letters and numbers
    // go out bare.
    bool isText = false;
};

std::vector<Argument> ArgumentsOf(std::string_view program, const ConversionRequest& request) {
    // A default-built request supplies the usual values for -z -c -q -v, so each is left out only
    // while it is unchanged.
    const ConversionRequest defaults;
    std::vector<Argument> arguments{{std::string(program), true}};
    const auto text = [&](const char* option, const std::string& value) {
        arguments.push_back({option, false});
        arguments.push_back({value, true});
    };
    const auto number = [&](const char* option, std::int32_t value) {
        arguments.push_back({option, false});
        arguments.push_back({std::to_string(value), false});
    };
    const auto optionalText = [&](const char* option, const std::string& value) {
        if (!value.empty()) {
            text(option, value);
        }
    };
    const auto optionalNumber = [&](const char* option, std::int32_t value, std::int32_t usual) {
        if (value != usual) {
            number(option, value);
        }
    };
    // Fixed order: -o, then -p -w -h -b -r always, then the optional numbers, document
    // information, -V, and -i last. A default request with input a.doc gives: program -p 0 -w 595
    // -h 0 -b 3 -r 100 -i a.doc.
    optionalText("-o", request.output);
    number("-p", static_cast<std::int32_t>(request.collisionMode));
    number("-w", request.pageWidth);
    number("-h", request.pageHeight);
    number("-b", request.colorMode);
    number("-r", request.resolution);
    optionalNumber("-z", request.optionZ, defaults.optionZ);
    optionalNumber("-c", request.optionC, defaults.optionC);
    optionalNumber("-q", request.optionQ, defaults.optionQ);
    optionalNumber("-v", request.optionV, defaults.optionV);
    optionalText("-a", request.author);
    optionalText("-j", request.subject);
    optionalText("-t", request.title);
    optionalText("-k", request.keywords);
    if (request.viewAfterConversion) {
        arguments.push_back({"-V", false});
    }
    text("-i", request.input);
    return arguments;
}

// Refuses rather than cuts. A 260-character path against the 259 limit returns false and leaves
// the field as it was.
bool StoreLimited(std::string& field, std::string_view value, std::size_t limit) {
    if (value.size() > limit) {
        return false;
    }
    field.assign(value);
    return true;
}

// Applies one option; false when the usage text is due.
bool ApplyOption(int letter, std::string_view value, ConversionRequest& request) {
    switch (letter) {
        case 'i':
            return StoreLimited(request.input, value, kMaxPathLength);
        case 'o':
            return StoreLimited(request.output, value, kMaxPathLength);
        case 'j':
            return StoreLimited(request.subject, value, kMaxInfoText);
        case 't':
            return StoreLimited(request.title, value, kMaxInfoText);
        case 'a':
            return StoreLimited(request.author, value, kMaxInfoText);
        case 'k':
            return StoreLimited(request.keywords, value, kMaxInfoText);
        case 'p':
            // Kept as given: an unknown mode fails each job whose output exists.
            request.collisionMode = static_cast<CollisionMode>(ParseDecimalInteger(value));
            return true;
        case 'V':
            request.viewAfterConversion = true;
            return true;
        case 'w':
            request.pageWidth = ParseDecimalInteger(value);
            return true;
        case 'h':
            request.pageHeight = ParseDecimalInteger(value);
            return true;
        case 'b':
            request.colorMode = ParseDecimalInteger(value);
            return true;
        case 'z':
            request.optionZ = ParseDecimalInteger(value);
            return true;
        case 'c':
            request.optionC = ParseDecimalInteger(value);
            return true;
        case 'q':
            request.optionQ = ParseDecimalInteger(value);
            return true;
        case 'r':
            // An out-of-range resolution is replaced here, not refused: -r 5000 stores 300.
            request.resolution = ResolutionFromOption(ParseDecimalInteger(value));
            return true;
        case 'v':
            request.optionV = ParseDecimalInteger(value);
            return true;
        default:  // '-?'
            return false;
    }
}

}  // namespace

std::vector<std::string> ToArguments(std::string_view program, const ConversionRequest& request) {
    std::vector<std::string> arguments;
    for (Argument& argument : ArgumentsOf(program, request)) {
        // Moves the texts out of the temporary list and drops the quoting marks, since an argv
        // needs none.
        arguments.push_back(std::move(argument.text));
    }
    return arguments;
}

std::string ToCommandLine(std::string_view program, const ConversionRequest& request) {
    std::string line;
    for (const Argument& argument : ArgumentsOf(program, request)) {
        if (!line.empty()) {
            line += ' ';
        }
        // Entries are joined one blank apart, and only text entries are quoted.
        line += argument.isText ? QuoteArgument(argument.text) : argument.text;
    }
    return line;
}

std::int32_t ResolutionFromOption(std::int32_t requested) {
    if (requested < kMinResolution || requested > kMaxResolution) {
        return kFallbackResolution;
    }
    return requested;
}

std::optional<ConversionRequest> ParseArguments(int argc, const char* const* argv) {
    ConversionRequest request;
    OptionScanner scanner;
    const char* value = nullptr;
    for (int letter = NextOption(scanner, argc, argv, kOptionString, value);
         letter != kEndOfOptions; letter = NextOption(scanner, argc, argv, kOptionString, value)) {
        // An option without a value reaches ApplyOption as an empty view; a text option then
        // stores an empty string.
        if (!ApplyOption(letter, value ? std::string_view(value) : std::string_view(), request)) {
            return std::nullopt;
        }
    }
    // An input is required, so options alone, or none at all, still lead to the usage text.
    if (request.input.empty()) {
        return std::nullopt;
    }
    return request;
}

}  // namespace contract
