#include "pdftool/RunRequest.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include <qpdf/Buffer.hh>
#include <qpdf/BufferInputSource.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include "pdftool/DocumentInfo.h"
#include "pdftool/InPlaceAppend.h"
#include "pdftool/IncrementalUpdate.h"
#include "pdftool/PageMerge.h"
#include "pdftool/ToolError.h"
#include "pdftool/UpdateMerge.h"
#include "platform/AtomicFile.h"
#include "platform/Termination.h"

namespace pdftool {
namespace {

std::unique_ptr<QPDF> OpenPdf(const std::string& path,
                              std::optional<std::string_view> contents = std::nullopt) {
    auto pdf = std::make_unique<QPDF>();
    // Warnings are collected and turned into our own error, not printed.
    pdf->setSuppressWarnings(true);
    try {
        if (contents) {
            // The buffer only looks at the bytes, it neither copies nor frees
            // them; the input source owns the buffer.
            auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(contents->data()));
            pdf->processInputSource(std::make_shared<BufferInputSource>(
                path, new Buffer(bytes, contents->size()), true));
        } else {
            pdf->processFile(path.c_str());
        }
    } catch (const std::exception& error) {
        throw ToolError("cannot read " + path + ": " + error.what());
    }
    return pdf;
}

// qpdf repairs damaged files silently apart from its warnings; rewriting a
// repaired file could drop whatever the repair could not recover.
void RefuseIfDamaged(QPDF& pdf, const std::string& path) {
    if (!pdf.anyWarnings()) {
        return;
    }
    const std::vector<QPDFExc> warnings = pdf.getWarnings();
    throw ToolError(path + " is damaged: " + warnings.front().what());
}

// What the update path does not carry over, or would break: encryption
// (the new objects would stay plain), a linearized file (its hint tables
// would describe the old file), form fields (they join the catalog's form),
// a header not at the very start (offsets would be off).
bool SuitsAnUpdate(QPDF& target, QPDF& source, const InPlaceAppend& file) {
    return file.ReadOriginal(0, 5) == "%PDF-" && !target.isEncrypted() && !source.isEncrypted() &&
           !target.isLinearized() && !QPDFAcroFormDocumentHelper(source).hasAcroForm();
}

// Merges by appending an update to the file itself, so the cost follows the
// new pages, not the file. False, with nothing written, when this file or
// this merge needs the whole file rewritten instead.
bool MergeByUpdate(const ToolRequest& request, QPDF& target, QPDF& source, InPlaceAppend& file) {
    if (!SuitsAnUpdate(target, source, file)) {
        return false;
    }
    const std::optional<NewestSection> newest = FindNewestSection(file);
    if (!newest) {
        return false;
    }
    try {
        if (!AppendPagesAsUpdate(target, source, request.merge->position, request.info, *newest,
                                 file)) {
            return false;
        }
    } catch (const ToolError&) {
        throw;
    } catch (const std::exception& error) {
        throw ToolError("cannot merge the pages of " + request.merge->sourcePath + " into " +
                        request.inputPath + ": " + error.what());
    }
    // Objects are read lazily; damage can first show while writing.
    RefuseIfDamaged(target, request.inputPath);
    RefuseIfDamaged(source, request.merge->sourcePath);
    file.Commit();
    return true;
}

void RewriteWhole(const ToolRequest& request, QPDF& target, QPDF* source) {
    if (source) {
        try {
            MergePages(target, *source, request.merge->position);
        } catch (const std::exception& error) {
            throw ToolError("cannot copy the pages of " + request.merge->sourcePath + ": " +
                            error.what());
        }
        RefuseIfDamaged(*source, request.merge->sourcePath);
    }

    SetDocumentInformation(target, request.info);

    std::string error;
    const bool replaced = platform::ReplaceFileAtomically(
        request.outputPath,
        [&](std::FILE* stream) {
            try {
                QPDFWriter writer(target);
                writer.setOutputFile(request.outputPath.c_str(), stream, false);
                if (source) {
                    // The copied pages may use features of the newer version.
                    writer.setMinimumPDFVersion(source->getPDFVersion(),
                                                source->getExtensionLevel());
                }
                writer.write();
            } catch (const std::exception& error) {
                throw ToolError("cannot write " + request.outputPath + ": " + error.what());
            }
            // Objects are read lazily; damage can first show while writing.
            RefuseIfDamaged(target, request.inputPath);
            if (source) {
                RefuseIfDamaged(*source, request.merge->sourcePath);
            }
            if (platform::TerminationRequested()) {
                throw ToolError("asked to end; " + request.outputPath + " stays as it was");
            }
            return true;
        },
        &error);
    if (!replaced) {
        throw ToolError(error);
    }
}

}  // namespace

void RunToolRequest(const ToolRequest& request) {
    // A merge into the file itself appends to it in place where it can.
    // Declared first, so that the documents reading from its mapping go first.
    std::optional<InPlaceAppend> file = request.merge && request.outputPath == request.inputPath
                                            ? InPlaceAppend::Open(request.inputPath)
                                            : std::nullopt;
    std::unique_ptr<QPDF> target =
        OpenPdf(request.inputPath, file ? file->MapOriginal() : std::nullopt);
    RefuseIfDamaged(*target, request.inputPath);

    std::unique_ptr<QPDF> source;
    if (request.merge) {
        source = OpenPdf(request.merge->sourcePath);
        RefuseIfDamaged(*source, request.merge->sourcePath);
    }
    if (file && MergeByUpdate(request, *target, *source, *file)) {
        return;
    }
    RewriteWhole(request, *target, source.get());
}

}  // namespace pdftool
