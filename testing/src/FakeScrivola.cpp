// A stand-in for the console converter in the front end's tests. It reads
// the converter's options as the converter does, records its command line
// (and a list file's lines) in $FAKE_SCRIVOLA_LOG, writes the converter's
// progress and result lines, and writes a small PDF with one page per
// document. Documents whose name contains "fail" are not converted and get
// a failure line on standard error; when none converts, no output is
// written. $FAKE_SCRIVOLA_PROGRESS, when set, is written as one more
// progress line first; $FAKE_SCRIVOLA_DELAY_MS pauses after each document.
// SIGTERM ends it at once, leaving no output behind, so that stopping a run
// can be tested.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "contract/ConversionRequest.h"
#include "contract/ConverterEvents.h"
#include "testing/MinimalPdf.h"

namespace {

constexpr int kDefaultWidth = 595;
constexpr int kDefaultHeight = 842;

// The file being written, removed when the run is ended in the middle of it.
char g_partialOutput[4096] = {};

extern "C" void EndAtOnce(int signalNumber) {
    if (g_partialOutput[0] != '\0') {
        ::unlink(g_partialOutput);
    }
    ::_exit(128 + signalNumber);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void Write(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// Written under another name and renamed, so the output is whole or absent.
bool WriteOutput(const std::string& output, const std::string& bytes) {
    const std::string partial = output + ".part";
    if (partial.size() >= sizeof g_partialOutput) {
        return false;
    }
    std::memcpy(g_partialOutput, partial.c_str(), partial.size() + 1);
    const bool written =
        testpdf::WritePdf(partial, bytes) && std::rename(partial.c_str(), output.c_str()) == 0;
    if (!written) {
        std::remove(partial.c_str());
    }
    g_partialOutput[0] = '\0';
    return written;
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = &EndAtOnce;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);

    const std::optional<contract::ConversionRequest> request = contract::ParseArguments(argc, argv);
    if (!request) {
        std::fputs("fake converter: usage: fake_scrivola [options] -i INPUT\n", stderr);
        return 1;
    }
    const std::string& input = request->input;
    const std::string& output = request->output;

    std::vector<std::string> documents;
    if (EndsWith(input, ".ver")) {
        std::ifstream list(input);
        for (std::string line; std::getline(list, line) && !line.empty();) {
            documents.push_back(line);
        }
    } else {
        documents.push_back(input);
    }

    if (const char* logPath = std::getenv("FAKE_SCRIVOLA_LOG")) {
        std::ofstream log(logPath, std::ios::app);
        for (int i = 0; i < argc; ++i) {
            log << "ARG " << argv[i] << "\n";
        }
        if (EndsWith(input, ".ver")) {
            for (const std::string& document : documents) {
                log << "LIST " << document << "\n";
            }
        }
        log << "END\n";
    }

    if (const char* progress = std::getenv("FAKE_SCRIVOLA_PROGRESS")) {
        // Given as text, so that tests can send what no converter would.
        Write(stdout, std::string(contract::kProgressPrefix) + progress + "\n");
    }
    const char* delayText = std::getenv("FAKE_SCRIVOLA_DELAY_MS");
    const int delayMs = delayText != nullptr ? std::atoi(delayText) : 0;
    const int count = static_cast<int>(documents.size());
    std::vector<std::string> converted;
    for (int i = 0; i < count; ++i) {
        if (count > 1) {
            Write(stdout, contract::FormatProgressLine((99 + 100 * i) / count));
        }
        const std::string& document = documents[static_cast<std::size_t>(i)];
        const bool fails = NameOf(document).find("fail") != std::string::npos;
        // As the converter does: the result line, then the failure line.
        Write(stdout, contract::FormatResultLine({document, output, fails ? 0 : 1}));
        if (fails) {
            Write(stderr,
                  contract::FormatFailureLine(
                      {document, output, "the test converter fails documents named \"fail\""}));
        } else {
            converted.push_back(document);
        }
        if (delayMs > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        }
    }
    std::fprintf(stderr, "fake converter: %d of %d converted\n", static_cast<int>(converted.size()),
                 count);
    if (converted.empty()) {
        return 1;
    }
    testpdf::PdfOptions options;
    options.width = request->pageWidth > 0 ? request->pageWidth : kDefaultWidth;
    options.height = request->pageHeight > 0 ? request->pageHeight : kDefaultHeight;
    options.title = request->title;
    options.producer = "fake converter";
    options.fileIdentifier = true;
    return WriteOutput(output, testpdf::MinimalPdf(converted, options)) ? 0 : 1;
}
