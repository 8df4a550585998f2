#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "CPDFSecurity.h"
#include "InputFile.h"
#include "ObjectCipher.h"
#include "OutputSink.h"
#include "Refusal.h"
#include "XrefEntry.h"

namespace pdfcrypt {

// One PDF file during one call of the engine: the shallow reader (object texts found through
// classic cross-reference tables), the in-place encryption of those texts and the writer of the
// complete encrypted file. The input is mapped whole, so every read is bounds-checked against
// it; object texts are runs of that mapping and are encrypted in place. Pages gone through are
// handed back while loading and once written, and the file is checked to be unchanged before
// the output replaces anything.
class CPDFDocument {
  public:
    // Files beyond 32-bit positions are refused.
    static constexpr std::int64_t kMaxInputSize = 0x7FFFFFFF;
    // The format's own limit on indirect objects.
    static constexpr std::int64_t kMaxObjects = 8388607;

    CPDFDocument() = default;
    CPDFDocument(const CPDFDocument&) = delete;
    CPDFDocument& operator=(const CPDFDocument&) = delete;

    // A document is opened once; a second call fails.
    bool Open(const std::string& path);
    // The same from bytes already in memory; the path is only kept for reference.
    bool OpenBytes(std::string bytes, std::string path = {});

    // Reader primitives, over the input bytes and a current position like a file's.
    std::string ReadObjectText(std::int64_t position);
    // Where ReadObjectText's bytes lie: a run of the input, then "\nendobj" for a stream object.
    struct TextLocation {
        std::size_t begin = 0;
        std::size_t length = 0;
        bool endobjAppended = false;
    };
    TextLocation LocateObjectText(std::int64_t position);
    static std::optional<std::size_t> FindKey(std::string_view text, std::string_view key);
    std::size_t ReadLine(std::string& line, std::size_t maximum);
    // False for a negative position; a position past the end reads as end of file.
    bool Seek(std::int64_t position);

    // Writer steps.
    // False when the passwords or the system's random source do not allow the encryption.
    bool PrepareEncryption(int keyLength, std::uint32_t permissionInput,
                           std::string_view ownerPassword, std::string_view userPassword);
    // Encrypts every object's text in memory now. Without it, WriteTo encrypts each object as
    // it writes it and keeps no encrypted copy, so memory does not grow with the strings.
    void EncryptObjects();
    void AddEncryptDictionary();
    // Writes the complete file into sink; false when the table is empty or the output would
    // need positions beyond 32 bits.
    bool WriteTo(OutputSink& sink);
    // Writes to path through a temporary file in the same folder that replaces path only once
    // it is complete, flushed and read back by VerifyOutput.
    bool WriteFile(const std::string& path);
    // Reads a written file back through read (offset, length; fewer bytes at the end) and
    // checks it against the document: every object at its offset, every stream's /Length
    // ending at "endstream", and the same set of objects as the input's latest revision.
    using ReadAt = std::function<std::string(std::int64_t offset, std::size_t length)>;
    bool VerifyOutput(const ReadAt& read, std::int64_t size);

    // Why Open, WriteTo, WriteFile or VerifyOutput failed; the first reason is kept.
    const std::optional<Refusal>& RefusalReason() const { return m_refusal; }
    // Records a reason (unless one is already kept) and returns false.
    bool Refuse(std::string step, std::int64_t object, std::int64_t offset, std::string message);

    const std::string& InputPath() const { return m_inputPath; }
    std::int64_t HeaderOffset() const { return m_headerOffset; }
    double Version() const { return m_version; }
    const CPDFXref& Xref() const { return m_xref; }
    CPDFXref& Xref() { return m_xref; }
    bool Encrypted() const { return m_encrypted; }
    void SetEncrypted(bool encrypted) { m_encrypted = encrypted; }
    const CPDFSecurity& Security() const { return m_security; }
    CPDFSecurity& Security() { return m_security; }

    // The tag on the second header line of every written file.
    static constexpr std::string_view kProducerTag = "Scrivola pdfcrypt";

  private:
    struct SectionResult {
        bool ok = false;
        std::int64_t previous = 0;
    };

    bool Load();
    bool ReadHeader();
    std::optional<std::int64_t> FindCrossReferencePosition() const;
    bool ReadSectionChain(std::int64_t position);
    SectionResult ReadSection(std::int64_t position, bool newest);
    // A cross-reference stream at position; with rowsOnly (the stream named by a classic
    // section's /XRefStm) its dictionary gives no trailer keys.
    SectionResult ReadStreamSection(std::int64_t position, bool newest, bool rowsOnly);
    // Checks every object stream that holds objects of the file: its header lists each of them
    // at its place.
    bool CheckObjectStreams();
    bool CheckObjectStream(std::int32_t container, const std::vector<std::size_t>& members);
    std::optional<std::int64_t> CompressedInteger(std::int64_t number) const;
    bool HasCompressedObjects() const { return m_hasCompressed; }
    void WriteCrossReferenceStream(OutputSink& sink, std::int64_t position);
    bool VerifyCrossReferenceStream(const ReadAt& read);
    bool VerifyTable(const ReadAt& read);
    bool VerifyObject(const ReadAt& read, std::size_t number);
    std::optional<std::int64_t> WalkToTrailer(std::int64_t afterKeyword);
    bool ApplyTrailerKeys(std::string_view trailer, bool newest, SectionResult& result);
    // In a hybrid section, the table's free rows (other than row 0) leave the row to the
    // cross-reference stream.
    bool ReadSubsections(std::int64_t trailer, bool hybrid);
    std::optional<std::int64_t> ReadSubsectionNumber();
    bool Normalise();
    bool LoadObject(std::size_t number, XrefEntry& entry);
    // Loads the objects of [first, last) until one fails or their texts pass budget bytes;
    // the first object not loaded. Safe on two threads at once while refusals are held.
    std::size_t LoadRange(std::size_t first, std::size_t last, std::int64_t budget);
    // A length held in an object stream of an encrypted file.
    static constexpr std::int64_t kLengthUnreadable = -1;
    std::optional<std::int64_t> StreamLength(std::size_t number, std::string_view object,
                                             std::size_t dictionary);
    void SeparateSharedTexts();
    std::int64_t ObjectLimit() const;

    // Input bytes [begin, end); empty when begin >= end.
    struct InputRun {
        std::size_t begin = static_cast<std::size_t>(-1);
        std::size_t end = 0;
    };
    // Hands back the input pages of `written`, the run of the blocks written up to block
    // `last`, that no block up to `lead` blocks after it uses.
    void ReleaseWritten(InputRun written, const std::vector<InputRun>& runs, std::size_t last,
                        std::size_t lead);
    // Writes a stream object whose data the encryption left: they go from the input through
    // buffer, encrypted as they go, with no encrypted copy of the stream held at any time.
    void WriteWithData(std::size_t number, XrefEntry& entry, OutputSink& sink, ObjectCipher& cipher,
                       std::string& buffer);
    // Whether WriteTo encrypts this object before writing it.
    bool EncryptedWhileWriting(std::size_t number) const;
    void EncryptStreamDictionaryStrings(XrefEntry& entry);

    int ReadByte();

    bool m_opened = false;
    std::string m_inputPath;
    InputBytes m_input;
    std::int64_t m_position = 0;
    std::int64_t m_headerOffset = 0;
    double m_version = 0;
    CPDFXref m_xref;
    bool m_encrypted = false;
    CPDFSecurity m_security;
    // Set by PrepareEncryption until EncryptObjects runs.
    bool m_encryptWhileWriting = false;
    // Bytes gone through while reading cross-reference sections; bounds the work a chain of
    // overlapping sections can cause.
    std::int64_t m_sectionBytesRead = 0;
    // Trailer keys already given by a newer section, which older ones do not override.
    bool m_rootKnown = false;
    bool m_infoKnown = false;
    bool m_encryptKnown = false;
    // Objects read from the input (in use, with an offset), for checking the output.
    std::size_t m_inputObjectCount = 0;
    // Where WriteTo put the cross-reference table.
    std::int64_t m_crossReferenceOffset = 0;
    std::optional<Refusal> m_refusal;
    // The newest section's /Size.
    std::int64_t m_declaredSize = 0;
    // Where the input's cross-reference streams lie: they describe the input and are not
    // written again.
    std::vector<std::int64_t> m_crossReferenceStreams;
    bool m_hasCompressed = false;
    bool m_wroteCrossReferenceStream = false;
    // Rows listed by cross-reference streams so far.
    std::int64_t m_streamRows = 0;
    // Bytes inflated so far, against a budget that bounds a compression bomb's work.
    std::int64_t m_inflatedBytes = 0;
    // Objects in object streams that hold a bare whole number, for /Length references.
    std::unordered_map<std::int64_t, std::int64_t> m_compressedIntegers;
    // While set, Refuse records nothing: objects are being loaded on two threads.
    bool m_holdRefusals = false;
};

}  // namespace pdfcrypt
