/*
 * Builds the converter's usage text from a fixed table of lines and shows it in two ways.
 * PrintUsageAndExit writes the text, may pause for a key, and ends the process.
 * AnswerInformationRequest answers a lone --version or --help and hands the exit status back to
 * its caller. UsageText is the one source for both, so both print the same lines.
 */
#include "Usage.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/Console.h"
#include "printing/DefaultPrinter.h"

namespace scrivola {

std::string UsageText() {
    // Entries 2 and 3 are null placeholders that the loop below fills by index. Adding or removing
    // a line above them shifts those indices and puts the web and e-mail lines in the wrong place.
    static const char* const kLines[] = {
        "Folivo Document Converter Command Line v2.1",
        kMakerLine,
        nullptr,  // web address
        nullptr,  // e-mail address
        "-------------------------------------------------------",
        "Description:",
        "Convert .DOC;*.RTF;*.PPT;*.XLS;*.VSD files to PDF,JPEG,TIFF,PNG,BMP files",
        "Release Date: Aug 15 2005",
        "Usage: scrivola [options] <-i Document Files> [-o Output]",
        "-i <Document Files> : specify filename for inputted Document",
        "-o <PDF Files>      : specify output PDF filename",
        "-j <Subject>        : subject",
        "-t <Title>          : title",
        "-a <Author>         : author",
        "-k <Keywords>       : keywords",
        "-p <Output Flag>    : a flag for PDF output",
        "   -p 0: overwrite if PDF file exists",
        "   -p 1: insert before first page if PDF file exists",
        "   -p 2: append to last page if PDF file exists",
        "   -p 3: rename filename if PDF file exists",
        "-V                  : view the generated PDF file automatically",
        "-?                  : Help",
        "-------------------------------------------------------",
        "Example:",
        "    scrivola -i C:\\input.doc -o C:\\output.pdf",
        "    scrivola -i C:\\input.xls -o C:\\output.pdf",
        "    scrivola -i C:\\input.vsd -o C:\\output.tif",
        "    scrivola -i C:\\*.doc -o C:\\*.pdf",
        "    scrivola -i C:\\*.xls -o C:\\*.pdf",
        "    scrivola -i C:\\*.xls -o C:\\*.jpg",
        "    scrivola -p 2 -i C:\\input.ppt -o C:\\output.pdf",
        "    scrivola -a \"Author\" -i C:\\input.dwg -o C:\\output.pdf",
    };
    std::string text;
    // std::size counts the table's entries, so a line added to the table needs no other change
    // here.
    for (std::size_t i = 0; i < std::size(kLines); ++i) {
        if (i == 2) {
            text += std::string("Web: ") + kMakerWebSite;
        } else if (i == 3) {
            text += std::string("Email: ") + kSupportEmail;
        } else {
            text += kLines[i];
        }
        text += '\n';
    }
    return text;
}

void PrintUsageAndExit() {
    // Piped into a pager or a file, the prompt would never be seen: the
    // wait is only for a user who reads the text on the terminal.
    const bool waitForKey = isatty(STDOUT_FILENO) == 1 && platform::HasTerminal();
    std::string text = UsageText();
    if (waitForKey) {
        text += "Press any key to continue...\n";
    }
    // The text goes out in one fwrite and is flushed before the key wait, so it is on screen
    // before WaitForKeyPress blocks.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    if (waitForKey) {
        platform::WaitForKeyPress();
    }
    std::exit(1);
}

int AnswerInformationRequest(int argc, const char* const* argv) {
    // Only a command line of exactly one argument is considered. '-?' or any extra argument falls
    // through with -1, so the normal converter handles it.
    if (argc != 2) {
        return -1;
    }
    const std::string_view request(argv[1]);
    if (request == "--version") {
        std::printf("scrivola %s\n", SCRIVOLA_VERSION);
    } else if (request == "--help") {
        std::fputs(UsageText().c_str(), stdout);
    } else {
        return -1;
    }
    // A write error in buffered standard output shows up at fflush, which turns it into exit
    // status 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace scrivola
