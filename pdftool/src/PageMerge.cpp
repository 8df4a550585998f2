#include "pdftool/PageMerge.h"

#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace pdftool {

void MergePages(QPDF& target, QPDF& source, MergePosition position) {
    QPDFPageDocumentHelper targetPages(target);
    QPDFPageDocumentHelper sourcePages(source);
    // Attributes a page inherits from its page tree would be lost in the copy.
    sourcePages.pushInheritedAttributesToPage();

    QPDFAcroFormDocumentHelper targetForms(target);
    QPDFAcroFormDocumentHelper sourceForms(source);
    const bool sourceHasForms = sourceForms.hasAcroForm();

    const std::vector<QPDFPageObjectHelper> existing = targetPages.getAllPages();
    const bool insertFirst = position == MergePosition::BeforeFirstPage && !existing.empty();

    for (QPDFPageObjectHelper& page : sourcePages.getAllPages()) {
        QPDFObjectHandle original = page.getObjectHandle();
        QPDFObjectHandle copy = target.copyForeignObject(original);
        if (insertFirst) {
            // Each page goes in front of the old first page, so the source order holds.
            targetPages.addPageAt(QPDFPageObjectHelper(copy), true, existing.front());
        } else {
            targetPages.addPage(QPDFPageObjectHelper(copy), false);
        }
        if (sourceHasForms) {
            targetForms.fixCopiedAnnotations(copy, original, sourceForms);
        }
    }
}

}  // namespace pdftool

namespace pdftool {
namespace {

// Attributes a page takes from its ancestors when it has none of its own.
constexpr const char* kInheritable[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

bool HoldsInheritable(QPDFObjectHandle node) {
    for (const char* key : kInheritable) {
        if (node.hasKey(key)) {
            return true;
        }
    }
    return false;
}

QPDFObjectHandle MakePagesNode(QPDF& pdf, const std::vector<QPDFObjectHandle>& kids,
                               long long count) {
    QPDFObjectHandle node = QPDFObjectHandle::newDictionary();
    node.replaceKey("/Type", QPDFObjectHandle::newName("/Pages"));
    node.replaceKey("/Kids", QPDFObjectHandle::newArray(kids));
    node.replaceKey("/Count", QPDFObjectHandle::newInteger(count));
    return pdf.makeIndirectObject(node);
}

}  // namespace

std::optional<std::vector<QPDFObjectHandle>> AddPagesAsBranch(QPDF& target, QPDF& source,
                                                              MergePosition position) {
    QPDFObjectHandle catalog = target.getTrailer().getKey("/Root");
    if (!catalog.isIndirect() || !catalog.isDictionary()) {
        return std::nullopt;
    }
    QPDFObjectHandle root = catalog.getKey("/Pages");
    if (!root.isIndirect() || !root.isDictionary() || root.hasKey("/Parent")) {
        return std::nullopt;
    }
    QPDFObjectHandle kids = root.getKey("/Kids");
    QPDFObjectHandle count = root.getKey("/Count");
    if (!kids.isArray() || !count.isInteger() || count.getIntValue() < 0) {
        return std::nullopt;
    }

    QPDFPageDocumentHelper sourcePages(source);
    // Attributes a page inherits from its page tree would be lost in the copy.
    sourcePages.pushInheritedAttributesToPage();
    std::vector<QPDFObjectHandle> copies;
    for (QPDFPageObjectHelper& page : sourcePages.getAllPages()) {
        copies.push_back(target.copyForeignObject(page.getObjectHandle()));
    }
    if (copies.empty()) {
        return std::vector<QPDFObjectHandle>{};
    }
    QPDFObjectHandle branch = MakePagesNode(target, copies, static_cast<long long>(copies.size()));
    for (QPDFObjectHandle& copy : copies) {
        copy.replaceKey("/Parent", branch);
    }
    const bool first = position == MergePosition::BeforeFirstPage;
    const long long total = count.getIntValue() + static_cast<long long>(copies.size());

    if (!HoldsInheritable(root)) {
        std::vector<QPDFObjectHandle> items = kids.getArrayAsVector();
        items.insert(first ? items.begin() : items.end(), branch);
        // A new direct array: the old one may be an object shared with others.
        root.replaceKey("/Kids", QPDFObjectHandle::newArray(items));
        root.replaceKey("/Count", QPDFObjectHandle::newInteger(total));
        branch.replaceKey("/Parent", root);
        return std::vector<QPDFObjectHandle>{root};
    }
    std::vector<QPDFObjectHandle> both = {root, branch};
    if (first) {
        std::swap(both[0], both[1]);
    }
    QPDFObjectHandle newRoot = MakePagesNode(target, both, total);
    root.replaceKey("/Parent", newRoot);
    branch.replaceKey("/Parent", newRoot);
    catalog.replaceKey("/Pages", newRoot);
    return std::vector<QPDFObjectHandle>{root, catalog};
}

}  // namespace pdftool
