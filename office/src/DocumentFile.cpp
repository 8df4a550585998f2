#include "DocumentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "FileDescriptor.h"
#include "formats/DocumentFormats.h"
#include "platform/Automation.h"
#include "platform/Paths.h"

namespace office {

namespace {

std::string ErrnoText(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Opens for reading; O_NONBLOCK so that a pipe named like a document cannot
// block us before the type check refuses it.
int OpenDocument(const std::string& path, std::string& problem) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        problem = ErrnoText("cannot open", path);
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        problem = ErrnoText("cannot read the status of", path);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = path + " is not a regular file";
        ::close(fd);
        return -1;
    }
    return fd;
}

void Fail(const std::string& message) {
    throw platform::automation::AutomationError(platform::automation::DISP_E_EXCEPTION, message);
}

// What the first bytes of a file are.
enum class Content {
    Ole2,
    Zip,
    Rtf,
    WordPerfect,
    EarlyWord,
    EarlyExcel,
    Pdf,
    Markup,
    Text,
    Unknown
};

Content ContentOf(std::string_view head) {
    static constexpr std::pair<std::string_view, Content> kSignatures[] = {
        {std::string_view("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8), Content::Ole2},
        {std::string_view("PK\x03\x04", 4), Content::Zip},
        {"{\\rtf", Content::Rtf},
        {"\xFFWPC", Content::WordPerfect},
        {std::string_view("\xDB\xA5", 2), Content::EarlyWord},   // Word 2
        {std::string_view("\x9B\xA5", 2), Content::EarlyWord},   // Word 1
        {std::string_view("\x09\x00", 2), Content::EarlyExcel},  // BIFF2
        {std::string_view("\x09\x02", 2), Content::EarlyExcel},  // BIFF3
        {std::string_view("\x09\x04", 2), Content::EarlyExcel},  // BIFF4
        {std::string_view("\xFF\xFE", 2), Content::Text},        // UTF-16, little endian
        {std::string_view("\xFE\xFF", 2), Content::Text},        // UTF-16, big endian
    };
    for (const auto& [signature, content] : kSignatures) {
        if (head.substr(0, signature.size()) == signature) {
            return content;
        }
    }
    // A PDF may have a little before its header.
    if (head.substr(0, 1024).find("%PDF-") != std::string_view::npos) {
        return Content::Pdf;
    }
    // Random bytes almost always hold a NUL; text never does.
    if (head.find('\0') != std::string_view::npos) {
        return Content::Unknown;
    }
    std::string_view start = head;
    if (start.substr(0, 3) == "\xEF\xBB\xBF") {
        start.remove_prefix(3);
    }
    const std::size_t first = start.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && start[first] == '<' ? Content::Markup : Content::Text;
}

// Extensions whose documents may be text: a text file, a table of values,
// and the old word-processor formats, which their application opens as
// text too.
bool TextIsADocumentOf(std::string_view extension) {
    static constexpr std::string_view kTextExtensions[] = {".txt", ".csv", ".doc", ".rtf"};
    for (const std::string_view text : kTextExtensions) {
        if (platform::EqualsIgnoreCase(extension, text)) {
            return true;
        }
    }
    return false;
}

// Markup (HTML, XML) that an application of the family imports as a
// document of its own: web pages saved as word-processor or spreadsheet
// files, spreadsheet and diagram XML.
bool MarkupIsADocumentOf(formats::Family family, std::string_view extension) {
    switch (family) {
        case formats::Family::WordProcessor:
            return TextIsADocumentOf(extension);
        case formats::Family::Spreadsheet:
            return platform::EqualsIgnoreCase(extension, ".xls");
        case formats::Family::Diagram:
            return platform::EqualsIgnoreCase(extension, ".vdx");
        default:
            return false;
    }
}

bool BinaryFormatOf(formats::Family family, Content content) {
    switch (family) {
        case formats::Family::WordProcessor:
            return content == Content::Ole2 || content == Content::Zip || content == Content::Rtf ||
                   content == Content::WordPerfect || content == Content::EarlyWord;
        case formats::Family::Spreadsheet:
            return content == Content::Ole2 || content == Content::Zip ||
                   content == Content::EarlyExcel;
        case formats::Family::Presentation:
        case formats::Family::Diagram:
            return content == Content::Ole2 || content == Content::Zip;
        case formats::Family::Pdf:
            return content == Content::Pdf;
        case formats::Family::WebPage:
            return false;
    }
    return false;
}

}  // namespace

bool LooksLikeADocument(std::string_view head, std::string_view extension) {
    const Content content = ContentOf(head);
    if (content == Content::Unknown) {
        // LibreOffice would import random bytes as a page of garbage and
        // call it converted.
        return false;
    }
    const std::optional<formats::DocumentFormat> format =
        formats::FormatOf(std::string("x") + std::string(extension));
    if (!format || format->family == formats::Family::WebPage) {
        return true;  // no kind named: any document, or text
    }
    // A document of a kind its application does not read as its own is
    // imported as plain text: a page of its bytes, not the document.
    if (content == Content::Text) {
        return TextIsADocumentOf(extension);
    }
    if (content == Content::Markup) {
        return MarkupIsADocumentOf(format->family, extension);
    }
    return BinaryFormatOf(format->family, content);
}

std::optional<std::string> DocumentOpenProblem(const std::string& path) {
    std::string problem;
    const FileDescriptor document(OpenDocument(path, problem));
    if (document.Get() < 0) {
        return problem;
    }
    char head[4096];
    ssize_t got;
    do {
        got = ::read(document.Get(), head, sizeof head);
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return ErrnoText("cannot read", path);
    }
    // LibreOffice opens an empty file as a new, empty document: a blank page
    // that would pass for the converted document.
    if (got == 0) {
        return std::string("the document is empty");
    }
    const std::string extension = platform::SplitPath(path).extension;
    if (!LooksLikeADocument(std::string_view(head, static_cast<std::size_t>(got)), extension)) {
        return "the document is damaged, or it is no " +
               (extension.empty() ? std::string("document") : extension + " document") +
               " (its first bytes are not those of one)";
    }
    return std::nullopt;
}

void CopyDocument(const std::string& source, const std::string& destination) {
    std::string problem;
    const FileDescriptor input(OpenDocument(source, problem));
    if (input.Get() < 0) {
        Fail(problem);
    }
    const FileDescriptor output(
        ::open(destination.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (output.Get() < 0) {
        Fail(ErrnoText("cannot create", destination));
    }
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(input.Get(), buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(ErrnoText("cannot read", source));
        }
        ssize_t written = 0;
        while (written < got) {
            const ssize_t put =
                ::write(output.Get(), buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail(ErrnoText("cannot write", destination));
            }
            written += put;
        }
    }
}

}  // namespace office
