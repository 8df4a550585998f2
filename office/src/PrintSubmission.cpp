/*
 * Sends PDFs to the current user's print spooler, either whole or as a page range first cut out
 * into a scratch copy. SubmitPrintPages writes the chosen pages to a temporary file, hands it to
 * SubmitPrintJob, and the file's holder deletes it when the call ends, whether printing succeeded
 * or threw. Errors from reading or writing the PDF and non-zero spooler statuses both surface as a
 * print ServerFailure.
 */
#include "PrintSubmission.h"

#include <stdexcept>

#include "PdfDocument.h"
#include "office/ServerFailure.h"
#include "platform/Automation.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Spooler.h"

namespace office {

using platform::automation::AutomationError;

void SubmitPrintJob(const std::string& printer, const std::string& pdf) {
    const int status = platform::Spooler::CurrentUser().Submit(printer, pdf);
    if (status != 0) {
        // An empty name stands for the spooler's default; status 3 on Office reads: printing on
        // "Office" failed (status 3).
        const std::string target = printer.empty() ? "the default printer" : "\"" + printer + "\"";
        throw ServerFailure(
            {"print", "",
             "printing on " + target + " failed (status " + std::to_string(status) + ")"});
    }
}

namespace {

// The extract is ours alone and goes whatever happens to the job.
struct ExtractFile {
    std::string path;
    ~ExtractFile() {
        if (!path.empty()) {
            platform::DeleteFile(path);
        }
    }
};

}  // namespace

void SubmitPrintPages(const std::string& printer, const std::string& pdf, int first, int last,
                      const std::string& scratchFolder) {
    ExtractFile extract;
    try {
        const PdfDocument document(pdf);
        // Pages are zero-based and inclusive: for a 10-page file, 0..9 prints the file as it is,
        // while 2..4 is first written to pages.pdf.
        if (first != 0 || last != document.PageCount() - 1) {
            extract.path = platform::JoinPath(scratchFolder, "pages.pdf");
            document.WritePages(first, last, extract.path);
        }
    } catch (const std::runtime_error& error) {
        throw ServerFailure({"print", "", error.what()});
    }
    // When no extract was written its path stays empty, so the original is printed and the
    // destructor deletes nothing.
    SubmitPrintJob(printer, extract.path.empty() ? pdf : extract.path);
}

}  // namespace office
