/*
 * Copies the pages of one PDF into another by appending an incremental update to the target file.
 * The update holds new objects for the copied pages and everything they reach, plus a new
 * page-tree branch holding them. It also holds new versions of the target's tree root, catalog and
 * information dictionary where these change, and a closing cross-reference section. UpdateMerge
 * keeps the shared state: the next free object number, the map from each source object to its
 * copy's number, the copies in the order found, and the offset of every object written, which
 * WriteXrefSection turns into the section. Run checks the target's tree first and returns false
 * before writing anything when it cannot take an update. Every copy is numbered before any text is
 * written, because Text resolves references through that map.
 */
#include "pdftool/UpdateMerge.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include "pdftool/DocumentInfo.h"
#include "pdftool/ToolError.h"

namespace pdftool {
namespace {

// Attributes a page takes from its ancestors when it has none of its own.
constexpr const char* kInheritable[] = {"/Resources", "/MediaBox", "/CropBox", "/Rotate"};

// Trailer keys that describe one cross-reference section only.
const std::set<std::string> kSectionKeys = {
    "/Size",   "/Prev",        "/XRefStm", "/Type", "/W",       "/Index",        "/Length",
    "/Filter", "/DecodeParms", "/DL",      "/F",    "/FFilter", "/FDecodeParms",
};

// Dictionary entries to write in place of the object's own, as PDF text; an
// empty text leaves the entry out.
using Overrides = std::map<std::string, std::string>;

// Indirect reference text; e.g. Ref(12) is "12 0 R".
std::string Ref(int number, int generation = 0) {
    return std::to_string(number) + " " + std::to_string(generation) + " R";
}

// Compared member by member, major first, so 1.7 < 2.0 and an unparsed 0.0 is below any real
// version.
struct Version {
    int major = 0;
    int minor = 0;
    auto operator<=>(const Version&) const = default;
};

Version ParseVersion(const std::string& text) {
    Version version;
    // Text without both numbers yields 0.0; e.g. "1.7" gives {1, 7}.
    if (std::sscanf(text.c_str(), "%d.%d", &version.major, &version.minor) != 2) {
        return {};
    }
    return version;
}

// The header's version, or the catalog's /Version when that is later.
Version EffectiveVersion(QPDF& pdf, QPDFObjectHandle catalog) {
    Version version = ParseVersion(pdf.getPDFVersion());
    QPDFObjectHandle named = catalog.getKey("/Version");
    if (named.isName()) {
        // /Version is a name such as /1.7; substr(1) drops the slash before parsing.
        version = std::max(version, ParseVersion(named.getName().substr(1)));
    }
    return version;
}

class UpdateMerge {
  public:
    UpdateMerge(QPDF& target, QPDF& source, InPlaceAppend& file)
        : m_target(target), m_source(source), m_file(file) {
        QPDFObjectHandle size = target.getTrailer().getKey("/Size");
        // Without an integer /Size, numbering starts at 1 and relies on the table scan below.
        m_nextNumber = size.isInteger() ? static_cast<int>(size.getIntValue()) : 1;
        // Tables are read by qpdf already; this looks at them, not at objects.
        for (const auto& [id, entry] : target.getXRefTable()) {
            // New numbers start past every number the tables know; e.g. /Size 10 with an entry for
            // object 14 makes the first new number 15.
            m_nextNumber = std::max(m_nextNumber, id.getObj() + 1);
        }
    }

    bool Run(MergePosition position, const DocumentInfoUpdate& info, const NewestSection& newest) {
        QPDFObjectHandle catalog = m_target.getTrailer().getKey("/Root");
        // The catalog and tree root must be indirect, because the update writes new versions of
        // them under their own numbers.
        if (!catalog.isIndirect() || !catalog.isDictionary()) {
            return false;
        }
        QPDFObjectHandle root = catalog.getKey("/Pages");
        // A root that has a /Parent is not the top of the tree and cannot be rewritten as one.
        if (!root.isIndirect() || !root.isDictionary() || root.hasKey("/Parent")) {
            return false;
        }
        QPDFObjectHandle kids = root.getKey("/Kids");
        QPDFObjectHandle count = root.getKey("/Count");
        // /Count is reused as the old page total, so it must be a non-negative integer.
        if (!kids.isArray() || !count.isInteger() || count.getIntValue() < 0) {
            return false;
        }

        QPDFPageDocumentHelper sourcePages(m_source);
        // Attributes a page inherits from its page tree would be lost in the copy.
        sourcePages.pushInheritedAttributesToPage();
        std::vector<QPDFObjectHandle> pages;
        for (QPDFPageObjectHelper& page : sourcePages.getAllPages()) {
            pages.push_back(page.getObjectHandle());
        }
        if (pages.empty() && info.empty()) {
            return true;  // nothing to add
        }
        // An update starts on a line of its own.
        const std::string last = m_file.ReadOriginal(m_file.OriginalLength() - 1, 1);
        // When no last byte can be read, a newline is written as well.
        if (last.empty() || (last[0] != '\n' && last[0] != '\r')) {
            m_file.Write("\n");
        }
        if (!pages.empty()) {
            // With no pages to copy, only the information and the section are written.
            AddBranch(pages, position, catalog, root, kids, count.getIntValue());
        }
        Overrides trailerChanges;
        WriteInformation(info, trailerChanges);
        // /Size comes from m_nextNumber, so this must follow every number being taken.
        WriteXrefSection(m_written, m_nextNumber, TrailerEntries(trailerChanges), newest, m_file);
        return true;
    }

  private:
    // The pages, copied, under a new branch placed first or last in the tree.
    void AddBranch(const std::vector<QPDFObjectHandle>& pages, MergePosition position,
                   QPDFObjectHandle catalog, QPDFObjectHandle root, QPDFObjectHandle kids,
                   long long oldCount) {
        // The branch number is taken before the copies are numbered, since each copied page names
        // the branch as its /Parent.
        const int branch = m_nextNumber++;
        // Numbering must be complete before any copy is written, because references inside the
        // copies are resolved through m_numbers.
        CollectFromPages(pages);
        WriteCopies(Ref(branch));

        const bool first = position == MergePosition::BeforeFirstPage;
        const long long total = oldCount + static_cast<long long>(pages.size());
        // A root carrying any inheritable attribute would hand it to the new pages as well, so in
        // that case a new top node is made instead of joining the root.
        const bool wrap = std::any_of(std::begin(kInheritable), std::end(kInheritable),
                                      [&](const char* key) { return root.hasKey(key); });
        // Zero is never used as a reference; it only stands when there is no new top.
        const int top = wrap ? m_nextNumber++ : 0;
        const QPDFObjGen rootId = root.getObjGen();
        const std::string parent = wrap ? Ref(top) : Ref(rootId.getObj(), rootId.getGen());

        std::string branchKids;
        for (const QPDFObjectHandle& page : pages) {
            // Text gives each page its copy's number.
            branchKids += " " + Text(page);
        }
        // The branch's /Count is just its own pages, which are all leaves.
        WriteNew(branch, "<< /Type /Pages /Kids [" + branchKids + " ] /Count " +
                             std::to_string(pages.size()) + " /Parent " + parent + " >>");

        Overrides catalogChanges;
        if (wrap) {
            // The root's attributes stay with the old pages: a new root
            // holds the old one and the branch.
            const std::string both =
                first ? Ref(branch) + " " + Ref(rootId.getObj(), rootId.getGen())
                      : Ref(rootId.getObj(), rootId.getGen()) + " " + Ref(branch);
            // The old root keeps every entry and gains a /Parent pointing at the new top.
            WriteChanged(root, Direct(root, {{"/Parent", Ref(top)}}));
            // The new top's /Count is the whole total; e.g. 3 old pages and 2 new give 5.
            WriteNew(top, "<< /Type /Pages /Kids [" + both + "] /Count " + std::to_string(total) +
                              " >>");
            // The catalog must then name the new top as its tree root.
            catalogChanges["/Pages"] = Ref(top);
        } else {
            // Without a new top, the branch joins the root's own kids, first or last; e.g. [4 0 R
            // 7 0 R] appended to becomes [4 0 R 7 0 R b 0 R].
            std::string rootKids = first ? " " + Ref(branch) : "";
            for (const QPDFObjectHandle& kid : kids.getArrayAsVector()) {
                rootKids += " " + Text(kid);
            }
            if (!first) {
                rootKids += " " + Ref(branch);
            }
            WriteChanged(root, Direct(root, {{"/Kids", "[" + rootKids + " ]"},
                                             {"/Count", std::to_string(total)}}));
        }
        const std::string sourceVersion = m_source.getPDFVersion();
        // Compared with the later of the header version and the catalog's /Version, so an already
        // high enough /Version is left alone.
        if (ParseVersion(sourceVersion) > EffectiveVersion(m_target, catalog)) {
            // The copied pages may use features of the newer version.
            catalogChanges["/Version"] = "/" + sourceVersion;
        }
        // The catalog is rewritten only when its tree root or its version changes.
        if (!catalogChanges.empty()) {
            WriteChanged(catalog, Direct(catalog, catalogChanges));
        }
    }

    // Every object of source the pages lead to, each with a number of its
    // own. The pages' /Parent is left behind (the branch takes its place), and
    // so is any page tree node: a reference to one becomes null.
    void CollectFromPages(const std::vector<QPDFObjectHandle>& pages) {
        // Breadth-first from the pages; Enqueue numbers each object when first reached, so a
        // shared object is copied once however many references lead to it.
        std::deque<QPDFObjectHandle> pending;
        for (const QPDFObjectHandle& page : pages) {
            m_pages.insert(page.getObjGen());
            Enqueue(page, pending);
        }
        while (!pending.empty()) {
            QPDFObjectHandle object = pending.front();
            pending.pop_front();
            const bool isPage = m_pages.count(object.getObjGen()) != 0;
            // A stream's references sit in its dictionary; its data are copied raw and not
            // scanned.
            QPDFObjectHandle contents = object.isStream() ? object.getDict() : object;
            // A page's /Parent is not followed because the branch replaces it; a stream's /Length
            // is not followed because it is rewritten from the data size.
            ScanContents(contents, pending,
                         isPage              ? "/Parent"
                         : object.isStream() ? "/Length"
                                             : "");
        }
    }

    void ScanDirect(QPDFObjectHandle object, std::deque<QPDFObjectHandle>& pending) {
        // An indirect object becomes a copy of its own, while a direct one is part of its holder
        // and is scanned through.
        if (object.isIndirect()) {
            Enqueue(object, pending);
        } else {
            ScanContents(object, pending, "");
        }
    }

    void ScanContents(QPDFObjectHandle object, std::deque<QPDFObjectHandle>& pending,
                      const std::string& skippedKey) {
        if (object.isArray()) {
            for (const QPDFObjectHandle& item : object.getArrayAsVector()) {
                ScanDirect(item, pending);
            }
        } else if (object.isDictionary()) {
            for (const auto& [key, value] : object.getDictAsMap()) {
                if (key != skippedKey) {
                    ScanDirect(value, pending);
                }
            }
        }
    }

    void Enqueue(QPDFObjectHandle reference, std::deque<QPDFObjectHandle>& pending) {
        const QPDFObjGen id = reference.getObjGen();
        // Already numbered: this ends cycles and repeats.
        if (m_numbers.count(id) != 0) {
            return;
        }
        // A page tree node gets no copy unless it is one of the pages; references to it are
        // written as null.
        if (m_pages.count(id) == 0 && reference.isDictionary() &&
            reference.getKey("/Type").isNameAndEquals("/Pages")) {
            return;  // the source's page tree stays behind
        }
        // Numbers follow discovery order, the same order m_copies keeps.
        m_numbers[id] = m_nextNumber++;
        m_copies.push_back(reference);
        pending.push_back(reference);
    }

    // An object as it is referred to in the update: a reference for an
    // indirect object (the copy's number for one of source), else its text.
    std::string Text(QPDFObjectHandle object) const {
        // Direct values are written inline.
        if (!object.isIndirect()) {
            return Direct(object, {});
        }
        const QPDFObjGen id = object.getObjGen();
        // A source object with no copy becomes null; a target object keeps its own number and
        // generation.
        if (object.getOwningQPDF() == &m_source) {
            const auto found = m_numbers.find(id);
            return found == m_numbers.end() ? "null" : Ref(found->second);
        }
        return Ref(id.getObj(), id.getGen());
    }

    // Writes an object's value inline. For a dictionary, overrides replace or add entries, and an
    // empty override leaves its key out.
    std::string Direct(QPDFObjectHandle object, const Overrides& overrides) const {
        switch (object.getTypeCode()) {
            case ::ot_null:
                return "null";
            case ::ot_boolean:
            case ::ot_integer:
            case ::ot_real:
            case ::ot_string:
            case ::ot_name:
                return object.unparse();
            case ::ot_array: {
                std::string text = "[";
                for (const QPDFObjectHandle& item : object.getArrayAsVector()) {
                    text += " " + Text(item);
                }
                return text + " ]";
            }
            case ::ot_dictionary: {
                std::string text = "<<";
                for (const auto& [key, value] : object.getDictAsMap()) {
                    // Overridden keys are skipped here and written after the object's own entries.
                    if (overrides.count(key) != 0 || value.isDirectNull()) {
                        continue;  // a null entry is no entry
                    }
                    // The key goes through a name object so it is written in PDF name syntax.
                    text += " " + QPDFObjectHandle::newName(key).unparse() + " " + Text(value);
                }
                for (const auto& [key, value] : overrides) {
                    if (!value.empty()) {
                        text += " " + key + " " + value;
                    }
                }
                return text + " >>";
            }
            default:
                // Any other type ends the merge with an error.
                throw ToolError("cannot copy an object of type " +
                                std::string(object.getTypeName()));
        }
    }

    void WriteCopies(const std::string& branch) {
        for (QPDFObjectHandle object : m_copies) {
            // at() throws for an object that was never numbered.
            const int number = m_numbers.at(object.getObjGen());
            // Copies are new objects, so their generation is 0; the offset is taken before the
            // header is written.
            Record(number, 0);
            std::string text = std::to_string(number) + " 0 obj\n";
            if (object.isStream()) {
                // Raw: the data keep their filters and are copied as they are.
                const std::shared_ptr<Buffer> data = object.getRawStreamData();
                // /Length is set from the raw data, since the source's /Length was not followed
                // and may be indirect.
                text += Direct(object.getDict(), {{"/Length", std::to_string(data->getSize())}});
                text += "\nstream\n";
                m_file.Write(text);
                m_file.Write(std::string_view(reinterpret_cast<const char*>(data->getBuffer()),
                                              data->getSize()));
                m_file.Write("\nendstream\nendobj\n");
                continue;
            }
            const bool isPage = m_pages.count(object.getObjGen()) != 0;
            // Each page gets the branch as its /Parent in place of its old one.
            text += Direct(object, isPage ? Overrides{{"/Parent", branch}} : Overrides{});
            m_file.Write(text + "\nendobj\n");
        }
    }

    void Record(int number, int generation) {
        // The offset before the write is where the object's header begins, which is what the
        // cross-reference entry needs.
        m_written.push_back({number, generation, m_file.Offset()});
    }

    void WriteNew(int number, const std::string& body) {
        Record(number, 0);
        m_file.Write(std::to_string(number) + " 0 obj\n" + body + "\nendobj\n");
    }

    void WriteChanged(QPDFObjectHandle object, const std::string& body) {
        const QPDFObjGen id = object.getObjGen();
        Record(id.getObj(), id.getGen());
        // Keeping the number and generation makes this version supersede the old one for readers
        // of the update.
        m_file.Write(id.unparse(' ') + " obj\n" + body + "\nendobj\n");
    }

    void WriteInformation(const DocumentInfoUpdate& info, Overrides& trailerChanges) {
        // Nothing is written and the trailer keeps its /Info.
        if (info.empty()) {
            return;
        }
        Overrides entries;
        const std::pair<const char*, const std::string*> values[] = {
            {"/Title", &info.title},
            {"/Author", &info.author},
            {"/Subject", &info.subject},
            {"/Keywords", &info.keywords},
        };
        for (const auto& [key, value] : values) {
            if (!value->empty()) {
                // Only non-empty values replace entries, so an empty value keeps what the file
                // has; each goes through MakeTextString into a PDF string.
                entries[key] = MakeTextString(*value).unparse();
            }
        }
        QPDFObjectHandle existing = m_target.getTrailer().getKey("/Info");
        if (!existing.isDictionary()) {
            // Without an information dictionary, one is made from the new entries alone.
            existing = QPDFObjectHandle::newDictionary();
        }
        const std::string body = Direct(existing, entries);
        // An indirect /Info is rewritten under its own number; a direct or missing one becomes a
        // new object that the trailer then points to.
        if (existing.isIndirect()) {
            WriteChanged(existing, body);
            return;
        }
        const int number = m_nextNumber++;
        WriteNew(number, body);
        trailerChanges["/Info"] = Ref(number);
    }

    std::string TrailerEntries(const Overrides& changes) const {
        std::string text;
        for (const auto& [key, value] : m_target.getTrailer().getDictAsMap()) {
            // Section keys are left to the section writer, changed keys come from `changes`, and
            // null entries are dropped.
            if (kSectionKeys.count(key) == 0 && changes.count(key) == 0 && !value.isDirectNull()) {
                text += " " + QPDFObjectHandle::newName(key).unparse() + " " + Text(value);
            }
        }
        for (const auto& [key, value] : changes) {
            text += " " + key + " " + value;
        }
        return text;
    }

    QPDF& m_target;
    QPDF& m_source;
    InPlaceAppend& m_file;
    // Next free object number; it only increases.
    int m_nextNumber = 1;
    std::set<QPDFObjGen> m_pages;            // the source's pages
    std::map<QPDFObjGen, int> m_numbers;     // source object -> number of its copy
    std::vector<QPDFObjectHandle> m_copies;  // in the order found
    // Every object written with its offset, in write order, for the closing section.
    std::vector<WrittenObject> m_written;
};

}  // namespace

bool AppendPagesAsUpdate(QPDF& target, QPDF& source, MergePosition position,
                         const DocumentInfoUpdate& info, const NewestSection& newest,
                         InPlaceAppend& file) {
    // A fresh merger per call, since its numbers and records hold for one update only.
    return UpdateMerge(target, source, file).Run(position, info, newest);
}

}  // namespace pdftool
