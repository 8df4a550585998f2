/*
 * Loads a PDF with libqpdf, lists its pages once, and copies page ranges into new PDF files. The
 * constructor reads the file, checks the page tree before libqpdf expands it, then keeps the page
 * list that PageCount and WritePages use. Errors from libqpdf are rethrown as runtime_error with
 * the file path added.
 */
#include "PdfDocument.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace office {

namespace {

// Bounds the walk over hostile files; the root counts as level 1.
constexpr int kMaxPageTreeDepth = 256;

// libqpdf copies every page that the tree names more than once, so a small
// file whose tree repeats one page (or one subtree) could grow without
// bound. The tree is walked first, without expanding anything, and such a
// file is refused.
void CheckPageTree(QPDF& pdf) {
    QPDFObjectHandle root = pdf.getRoot().getKey("/Pages");
    if (!root.isDictionary()) {
        throw std::runtime_error("it has no page tree");
    }
    // No repeated indirect node is allowed, so a valid tree's leaves are bounded by the number of
    // objects in the file; this count serves as that bound.
    const std::size_t objects = pdf.getObjectCount();
    std::set<QPDFObjGen> seen;
    if (root.isIndirect()) {
        // The root is marked too, so a kid that points back to the root counts as a repeat rather
        // than a loop.
        seen.insert(root.getObjGen());
    }
    std::size_t pages = 0;
    // An explicit stack replaces recursion, so a deep tree cannot overflow the call stack; each
    // entry holds a node and its level.
    std::vector<std::pair<QPDFObjectHandle, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto [node, depth] = std::move(pending.back());
        pending.pop_back();
        if (depth > kMaxPageTreeDepth) {
            throw std::runtime_error("its page tree is nested deeper than " +
                                     std::to_string(kMaxPageTreeDepth) + " levels");
        }
        if (!node.isDictionary()) {
            continue;  // libqpdf passes over what is no page
        }
        QPDFObjectHandle kids = node.getKey("/Kids");
        // Any dictionary without a /Kids array is counted as a page.
        if (!kids.isArray()) {
            if (++pages > objects) {
                throw std::runtime_error(
                    "its page tree holds more pages than the file has objects");
            }
            continue;
        }
        // Kids are pushed last to first, so they come off the stack in document order.
        for (int i = kids.getArrayNItems() - 1; i >= 0; --i) {
            QPDFObjectHandle kid = kids.getArrayItem(i);
            // A direct node is written out once in the file; only references
            // can repeat one.
            if (kid.isIndirect() && !seen.insert(kid.getObjGen()).second) {
                throw std::runtime_error("its page tree names object " +
                                         std::to_string(kid.getObjectID()) + " more than once");
            }
            pending.emplace_back(std::move(kid), depth + 1);
        }
        // The stack can grow faster than pages are counted, so its size is bounded too.
        if (pending.size() > objects + 1) {
            throw std::runtime_error("its page tree holds more pages than the file has objects");
        }
    }
}

}  // namespace

struct PdfDocument::Impl {
    QPDF pdf;
    std::vector<QPDFPageObjectHelper> pages;
};

PdfDocument::PdfDocument(const std::string& path) : m_impl(std::make_unique<Impl>()) {
    // Only warnings are silenced; errors still throw and are wrapped below.
    m_impl->pdf.setSuppressWarnings(true);
    try {
        m_impl->pdf.processFile(path.c_str());
        CheckPageTree(m_impl->pdf);
        // Expanded only after CheckPageTree, so libqpdf never copies a repeated subtree.
        m_impl->pages = QPDFPageDocumentHelper(m_impl->pdf).getAllPages();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot read " + path + " as PDF: " + error.what());
    }
}

PdfDocument::~PdfDocument() = default;

int PdfDocument::PageCount() const {
    return static_cast<int>(m_impl->pages.size());
}

void PdfDocument::WritePages(int first, int last, const std::string& destination) const {
    // first and last are zero-based and inclusive; the message shows them one-based, so first 0
    // and last 2 read "pages 1 to 3".
    if (first < 0 || last < first || last >= PageCount()) {
        throw std::runtime_error("pages " + std::to_string(first + 1) + " to " +
                                 std::to_string(last + 1) + " are not in the document");
    }
    try {
        QPDF output;
        output.emptyPDF();
        QPDFPageDocumentHelper outputPages(output);
        for (int page = first; page <= last; ++page) {
            // Appended at the end (false), so the output keeps the source's order; the source
            // document is not changed.
            outputPages.addPage(m_impl->pages[static_cast<std::size_t>(page)], false);
        }
        QPDFWriter writer(output, destination.c_str());
        writer.write();
    } catch (const std::exception& error) {
        throw std::runtime_error("cannot write " + destination + ": " + error.what());
    }
}

}  // namespace office
