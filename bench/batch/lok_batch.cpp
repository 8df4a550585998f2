// LibreOfficeKit alone in one process: the documents loaded and exported to
// PDF one after the other, nothing else. The peer that shows what rendering
// itself costs. Prints the seconds of the start and of the conversions.
//
//   lok_batch PROGRAM_DIR PROFILE_DIR OUT_DIR DOCUMENT...
#include <LibreOfficeKit/LibreOfficeKit.h>
#include <LibreOfficeKit/LibreOfficeKitInit.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

std::string Url(const std::string& path) {
    std::string url = "file://";
    for (const unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            url += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        }
    }
    return url;
}

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: lok_batch PROGRAM_DIR PROFILE_DIR OUT_DIR DOCUMENT...\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    LibreOfficeKit* office = lok_init_2(argv[1], Url(argv[2]).c_str());
    if (office == nullptr) {
        std::fprintf(stderr, "lok_batch: LibreOfficeKit cannot be loaded from %s\n", argv[1]);
        return 1;
    }
    const double started = Since(start);
    const auto convert = std::chrono::steady_clock::now();
    for (int i = 4; i < argc; ++i) {
        const std::string document = argv[i];
        std::string base = document.substr(document.rfind('/') + 1);
        base = base.substr(0, base.rfind('.'));
        const std::string pdf = std::string(argv[3]) + "/" + base + ".pdf";
        LibreOfficeKitDocument* loaded =
            office->pClass->documentLoadWithOptions(office, Url(document).c_str(), "Batch=true");
        if (loaded == nullptr ||
            loaded->pClass->saveAs(loaded, Url(pdf).c_str(), "pdf", nullptr) == 0) {
            std::fprintf(stderr, "lok_batch: %s was not converted\n", document.c_str());
            return 1;
        }
        loaded->pClass->destroy(loaded);
    }
    std::printf("%.3f %.3f\n", started, Since(convert));
    std::fflush(stdout);
    _exit(0);  // LibreOfficeKit's teardown can crash in the exit handlers
}
