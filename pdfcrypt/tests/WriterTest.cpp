// Encrypting object texts and writing the encrypted file, checked on bytes in memory.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "CPDFDocument.h"
#include "EncryptEngine.h"
#include "PdfBuilder.h"
#include "PdfString.h"
#include "TestSupport.h"
#include "pdfcrypt/EncryptPDFFile.h"

namespace pdfcrypt {
namespace {

using test::PdfBuilder;
using test::StreamBody;

// Settings shared by EncryptedBytes and the tests that pass them explicitly: a 128-bit key with
// the owner password "owner" and the user password "user".
constexpr EncryptionSettings k128{128, 4, "owner", "user"};

// Sets the key for object `number`, generation 0, and transforms the copy in place. The tests use
// it both ways: to predict the encrypted form of plain bytes, and to turn bytes read from
// encrypted output back into plain ones. Because `bytes` is taken by value, the caller's string is
// left untouched.
std::string Crypt(CPDFSecurity& security, int number, std::string bytes) {
    security.SetObjectKey(number, 0);
    auto* data = reinterpret_cast<std::uint8_t*>(bytes.data());
    security.CryptBytes(data, bytes.size(), data);
    return bytes;
}

// Repeats A to Z, so 28 letters give "ABC…ZAB". Uppercase letters alone can never form the
// lowercase "stream" or "endstream" keywords, so the data cannot be mistaken for the end of a
// stream.
std::string Letters(std::size_t count) {
    std::string data;
    for (std::size_t i = 0; i < count; ++i) {
        data += static_cast<char>('A' + i % 26);
    }
    return data;
}

// Catalog 1 and an empty page tree 2. Callers chain further objects onto the returned builder,
// numbered 3 and up.
PdfBuilder Minimal() {
    PdfBuilder builder;
    builder.Object(1, "<< /Type /Catalog /Pages 2 0 R >>")
        .Object(2, "<< /Type /Pages /Kids [] /Count 0 >>");
    return builder;
}

// Encrypts a whole file in memory; 1 means success, and 0 is what an already encrypted input
// gives. EXPECT rather than ASSERT lets a failure be recorded while still returning whatever
// `output` holds.
std::string EncryptedBytes(const std::string& input, const EncryptionSettings& settings = k128) {
    std::string output;
    EXPECT_EQ(EncryptPDFBytes(input, settings, output), 1);
    return output;
}

// Opens input, encrypts every object in memory and returns the document for inspection.
struct EncryptedInMemory {
    // Opens the same input twice. `original` stays plain for Before, while `encrypted` has its
    // keys prepared and every object encrypted in place, with no file written. Crypt on
    // `encrypted.Security()` then uses the same keys EncryptObjects used.
    explicit EncryptedInMemory(const std::string& input) {
        EXPECT_TRUE(original.OpenBytes(input));
        EXPECT_TRUE(encrypted.OpenBytes(input));
        encrypted.PrepareEncryption(16, 0xFFFFFFC4, "owner", "user");
        encrypted.EncryptObjects();
    }
    // The text of object n as it was read; at() throws for a number outside the table.
    std::string Before(std::size_t n) const {
        return original.Xref().entries.at(n).objectText.ToString();
    }
    // The text of object n after EncryptObjects.
    std::string After(std::size_t n) const {
        return encrypted.Xref().entries.at(n).objectText.ToString();
    }
    CPDFDocument original;
    CPDFDocument encrypted;
};

// Stream data must span exactly /Length bytes. Whatever line end follows the data is not data and
// stays unencrypted before "endstream". Any mismatch must refuse the file at the stream itself.
TEST(WriterTest, StreamDataAreExactlyTheirLength) {
    const std::string data = Letters(100);
    const struct {
        std::string name;
        std::string dictionary;
        std::string data;
        std::string eol;
        // Each case varies the stream dictionary, the data and the line end written after the
        // data.
        bool accepted;  // when not, the file is refused at the stream
    } cases[] = {
        {"LF before endstream stays out", "/Length 100", data, "\n", true},
        {"CR LF before endstream stays out", "/Length 100", data, "\r\n", true},
        {"two line ends before endstream", "/Length 100", data, "\n\n", true},
        {"no line end before endstream", "/Length 100", data, "", true},
        {"indirect", "/Length 7 0 R", data, "\n", true},
        {"font program lengths passed over", "/Length1 5 /Length 100", data, "\n", true},
        {"nested /Length passed over", "/DecodeParms << /Length 3 >> /Length 100", data, "\n",
         true},
        {"empty data", "/Length 0", "", "\n", true},
        {"two short", "/Length 98", data, "", false},
        {"one long", "/Length 101", data, "", false},
        {"data longer than stated", "/Length 100", data + Letters(10), "\n", false},
        {"indirect, wrong", "/Length 8 0 R", data, "\n", false},
        {"indirect to an unknown object", "/Length 70 0 R", data, "\n", false},
        {"only a longer key", "/Length1 100", data, "\n", false},
        {"no length", "/Filter /None", data, "\n", false},
        {"negative", "/Length -100", data, "\n", false},
    };
    // Each case builds its own file; SCOPED_TRACE names the case in any failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Objects 7 and 8 are present in every file so indirect lengths resolve: 7 holds the right
        // length (100) and 8 a wrong one (90). No object 70 exists, for the "unknown object" case.
        const std::string file = Minimal()
                                     .Object(4, StreamBody(c.dictionary, c.data, c.eol))
                                     .Object(7, "100")
                                     .Object(8, "90")
                                     .Build();
        // A refused file must fail to open and name the "stream" step and object 4 as the reason.
        if (!c.accepted) {
            CPDFDocument document;
            EXPECT_FALSE(document.OpenBytes(file));
            ASSERT_TRUE(document.RefusalReason());
            EXPECT_EQ(document.RefusalReason()->step, "stream");
            EXPECT_EQ(document.RefusalReason()->object, 4);
            continue;
        }
        EncryptedInMemory document(file);
        const std::string before = document.Before(4);
        // Just past the "stream\n" keyword line (7 bytes), where the data begin.
        const std::size_t start = before.find("stream\n") + 7;
        std::string expected = before;
        // Ciphertext has the same length as the data, so replacing exactly data.size() bytes
        // leaves the dictionary and the line end byte for byte as before. With empty data nothing
        // is replaced.
        expected.replace(start, c.data.size(), Crypt(document.encrypted.Security(), 4, c.data));
        EXPECT_EQ(document.After(4), expected);
        // The line end is kept exactly, so the CR LF case must end in "\r\nendstream\nendobj".
        EXPECT_TRUE(document.After(4).ends_with(c.eol + "endstream\nendobj"));
    }
}

// Literal and hex strings outside streams come out as uppercase hex of their encrypted bytes. They
// are found at any depth in dictionaries and arrays.
TEST(WriterTest, PlainObjectStringsBecomeUppercaseHex) {
    const std::string file = Minimal()
                                 .Object(5, "(Hello)")
                                 .Object(6, "()")
                                 .Object(7, "<< /A (x) /B [ (y\\)) <7A> ] /C << /D (z) >> /E <> >>")
                                 .Build();
    EncryptedInMemory document(file);
    // Independently computed: "Hello" under object 5's key.
    EXPECT_EQ(document.After(5), "5 0 obj\n<1090CEEBB7>\nendobj");
    // Zero bytes encrypt to zero bytes, so "()" becomes the empty hex string.
    EXPECT_EQ(document.After(6), "6 0 obj\n<>\nendobj");

    const std::string after = document.After(7);
    // Not even the escaped "(y\))" may remain a literal string.
    EXPECT_EQ(after.find('('), std::string::npos) << after;
    // Two hex digits per byte: "x" gives 2, "y)" (the escape read, so two bytes) gives 4, and <7A>
    // (one byte) gives 2. The empty <> stays empty.
    const std::regex shape(
        "7 0 obj\n<< /A <[0-9A-F]{2}> /B \\[ <[0-9A-F]{4}> <[0-9A-F]{2}> \\] "
        "/C << /D <[0-9A-F]{2}> >> /E <> >>\nendobj");
    EXPECT_TRUE(std::regex_match(after, shape)) << after;
    // Decrypts every string in order of appearance, skipping past each one once read. The expected
    // five strings show that "<<" must not count as a string start.
    std::vector<std::string> decrypted;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (IsStringStart(after, i)) {
            const PdfString string = ReadPdfString(after, i, after.size());
            decrypted.push_back(Crypt(document.encrypted.Security(), 7, string.bytes));
            i = string.end;
        }
    }
    // The hex <7A> from the input decrypts to "z", the same as the literal "(z)" in /C.
    EXPECT_EQ(decrypted, (std::vector<std::string>{"x", "y)", "z", "z", ""}));
}

// A '(' inside a % comment must not open a string, in a plain object or in a stream dictionary.
// The strings after the comment must still be found and encrypted.
TEST(WriterTest, ParenthesesInCommentsStartNoString) {
    const std::string comment = "% note (not a string\n";
    const std::string file = Minimal()
                                 .Object(3, "<< /A (x) " + comment + "/B (y) >>")
                                 .Object(4, StreamBody("/Length 3 " + comment + "/T (t)", "abc"))
                                 .Build();
    EncryptedInMemory document(file);
    CPDFSecurity& security = document.encrypted.Security();
    for (int number : {3, 4}) {
        const std::string after = document.After(number);
        // The comment line survives unchanged.
        ASSERT_NE(after.find(comment), std::string::npos) << after;
        // Just past "/B " or "/T ", where the string after the comment begins.
        const std::size_t last = after.find(number == 3 ? "/B " : "/T ") + 3;
        EXPECT_EQ(Crypt(security, number, ReadPdfString(after, last, after.size()).bytes),
                  number == 3 ? "y" : "t");
    }
    // The whole-file path keeps the comment too.
    EXPECT_NE(EncryptedBytes(file).find(comment), std::string::npos);
}

TEST(WriterTest, StreamDictionaryStringsKeepTheirFormAndReadBack) {
    // One-byte strings of (nearly) every value: under one key their encrypted forms cover
    // nearly every byte, so some need escaping and the dictionary grows.
    std::string dictionary = "/Length 100 /H <414243> /E () /X <>";
    std::vector<std::string> values;
    for (int i = 0; i < 256; ++i) {
        const char c = static_cast<char>(i);
        // These four cannot stand bare in a one-byte literal and read back as themselves, so 252
        // values remain, under keys /K0 to /K251.
        if (c == '(' || c == ')' || c == '\\' || c == '\r') {
            continue;
        }
        values.emplace_back(1, c);
        dictionary += " /K" + std::to_string(values.size() - 1) + " (" + values.back() + ")";
    }
    const std::string data = Letters(100);
    const std::string file = Minimal().Object(4, StreamBody(dictionary, data)).Build();
    EncryptedInMemory document(file);
    const std::string after = document.After(4);
    CPDFSecurity& security = document.encrypted.Security();
    // The first "stream" ends the dictionary. Reads of dictionary strings are bounded here so they
    // never run into the encrypted data.
    const std::size_t dictionaryEnd = after.find("stream");
    // Literal strings stay literal, so any encrypted byte that needs escaping makes the object
    // longer. Equal length would mean none did.
    EXPECT_GT(after.size(), document.Before(4).size()) << "no string needed escaping";

    // Searching for the key with a trailing space keeps "/K1 " from matching "/K10" or "/K100".
    const auto stringAfter = [&](const std::string& key) {
        const std::size_t at = after.find(key + " ") + key.size() + 1;
        EXPECT_TRUE(IsStringStart(after, at)) << key;
        return ReadPdfString(after, at, dictionaryEnd);
    };
    // A hex string stays hex.
    EXPECT_EQ(after[after.find("/H ") + 3], '<');
    EXPECT_EQ(Crypt(security, 4, stringAfter("/H").bytes), "ABC");
    // Empty strings of both forms are left exactly as they were.
    EXPECT_NE(after.find("/E () /X <>"), std::string::npos);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::string key = "/K" + std::to_string(i);
        // Every literal stays a literal, however its encrypted byte has to be escaped.
        EXPECT_EQ(after[after.find(key + " ") + key.size() + 1], '(');
        EXPECT_EQ(Crypt(security, 4, stringAfter(key).bytes), values[i]);
    }
    // The data moved with the grown dictionary and decrypt to what they were.
    const std::size_t start = after.rfind("stream\n", after.rfind("endstream")) + 7;
    EXPECT_EQ(Crypt(security, 4, after.substr(start, 100)), data);
    // The data kept their 100 bytes, so /Length 100 still holds after the move.
    EXPECT_EQ(after.substr(start + 100), "\nendstream\nendobj");
}

// Writing encrypts objects in blocks on two threads; the file must be byte for byte the one
// written from objects all encrypted beforehand on one thread. Many small objects make many
// blocks, the large streams make blocks of their own, and dictionary strings that need escaping
// move a stream's data while it is in flight.
TEST(WriterTest, EncryptingWhileWritingGivesTheSameFile) {
    // Objects 3 to 2999. Multiples of 500 (five of them) hold 300000-byte streams. Other multiples
    // of 7 hold 40-byte streams whose /U literal has nested parentheses and an escaped backslash.
    // The rest are dictionaries with a literal and a hex string.
    PdfBuilder builder = Minimal();
    for (int n = 3; n < 3000; ++n) {
        const std::string number = std::to_string(n);
        if (n % 500 == 0) {
            builder.Object(n, StreamBody("/Length 300000 /T (" + number + ")", Letters(300000)));
        } else if (n % 7 == 0) {
            builder.Object(n,
                           StreamBody("/Length 40 /T <" + number + "> /U (()\\\\)", Letters(40)));
        } else {
            builder.Object(n, "<< /Title (Object " + number + ") /Id <" + number + "> >>");
        }
    }
    const std::string file = builder.Build();

    // The reference file: every object encrypted first, then the encryption dictionary added, the
    // document marked encrypted, and everything written to memory.
    CPDFDocument beforehand;
    ASSERT_TRUE(beforehand.OpenBytes(file));
    beforehand.PrepareEncryption(16, 0xFFFFFFC4, "owner", "user");
    beforehand.EncryptObjects();
    beforehand.AddEncryptDictionary();
    beforehand.SetEncrypted(true);
    StringSink sink;
    ASSERT_TRUE(beforehand.WriteTo(sink));

    const std::string whileWriting = EncryptedBytes(file);
    // Sizes are compared first, and then equality through EXPECT_TRUE. EXPECT_EQ would print both
    // multi-megabyte strings on failure.
    ASSERT_EQ(whileWriting.size(), sink.Bytes().size());
    EXPECT_TRUE(whileWriting == sink.Bytes());
    // Not a file left in clear by both ways.
    EXPECT_EQ(whileWriting.find("(Object 1000)"), std::string::npos);
}

// From a file the input is mapped and its pages handed back while loading and once written,
// some of them already changed in place: the output must be the same bytes as from memory.
// Large enough for two loading threads and for pages to go back at every step; RC4 gives the
// same file every time.
TEST(WriterTest, FileOnDiskGivesTheSameFileAsBytesInMemory) {
    // Objects 3 to 5999. Six multiples of 997 hold 300001-byte streams. Other multiples of 101
    // hold streams of 20000 + 7n bytes (n = 101 gives 20707). The rest are small dictionaries.
    PdfBuilder builder = Minimal();
    for (int n = 3; n < 6000; ++n) {
        const std::string number = std::to_string(n);
        if (n % 997 == 0) {
            builder.Object(n, StreamBody("/Length 300001 /T (" + number + ")", Letters(300001)));
        } else if (n % 101 == 0) {
            const std::size_t length = 20000 + static_cast<std::size_t>(n) * 7;
            builder.Object(n,
                           StreamBody("/Length " + std::to_string(length) + " /T (" + number + ")",
                                      Letters(length)));
        } else {
            builder.Object(n, "<< /Title (Object " + number + ") /Id <" + number + "> >>");
        }
    }
    const std::string file = builder.Build();
    // Over 4 MiB (4 << 20 bytes).
    ASSERT_GT(file.size(), 4u << 20);
    test::TempDir dir;
    const std::string input = dir.File("in.pdf");
    const std::string output = dir.File("out.pdf");
    test::WriteBytes(input, file);
    // Both key sizes run through the file path and the memory path with the same settings.
    for (const int keyBits : {40, 128}) {
        const EncryptionSettings settings{keyBits, 4, "owner", "user"};
        ASSERT_EQ(EncryptPDFFile(input.c_str(), output.c_str(), keyBits, 4, "owner", "user"), 1);
        const std::string fromFile = test::ReadBytes(output);
        const std::string fromMemory = EncryptedBytes(file, settings);
        ASSERT_EQ(fromFile.size(), fromMemory.size()) << keyBits;
        EXPECT_TRUE(fromFile == fromMemory) << keyBits;
        // The input on disk is unchanged after each run, although it was mapped while being
        // encrypted.
        EXPECT_EQ(test::ReadBytes(input), file);
    }
}

// While the input is mapped, its lease makes a program that would open it for writing (or cut
// it short, which would end this process with SIGBUS) wait; one that does not wait is refused.
TEST(WriterTest, NoOneWritesTheMappedInput) {
    test::TempDir dir;
    const std::string input = dir.File("in.pdf");
    const std::string file = PdfBuilder::TextPage("Held", "Held").Build();
    test::WriteBytes(input, file);
    {
        CPDFDocument document;
        ASSERT_TRUE(document.Open(input));
        // A non-blocking open for writing with truncation must be refused with EWOULDBLOCK while
        // the document holds the input.
        const int writer = ::open(input.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK | O_CLOEXEC);
        // errno is saved before close, which may change it.
        const int error = errno;
        if (writer >= 0) {
            ::close(writer);
        }
        EXPECT_EQ(writer, -1);
        EXPECT_EQ(error, EWOULDBLOCK);
        // Encrypting and writing to another file still work while the lease is held.
        ASSERT_TRUE(EncryptDocument(document, k128));
        EXPECT_TRUE(document.WriteFile(dir.File("out.pdf")));
    }
    // The document was destroyed at the end of the block above, so the same non-blocking open must
    // now succeed. Without O_TRUNC, the input stays as it was.
    const int writer = ::open(input.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    EXPECT_GE(writer, 0) << "the lease goes with the document";
    ::close(writer);
    EXPECT_EQ(test::ReadBytes(input), file);
}

// A file another program holds open for writing cannot be leased: it is read whole instead, and
// a change made meanwhile is still refused before the output replaces anything.
TEST(WriterTest, FileChangedWhileEncryptedIsRefused) {
    test::TempDir dir;
    const std::string input = dir.File("in.pdf");
    const std::string output = dir.File("out.pdf");
    const std::string file = PdfBuilder::TextPage("Changing", "Changing").Build();
    test::WriteBytes(input, file);
    // Opened before the document, so the input is already held open for writing when Open runs.
    const int writer = ::open(input.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    CPDFDocument document;
    // Open still succeeds, reading the file whole.
    ASSERT_TRUE(document.Open(input));
    ASSERT_TRUE(EncryptDocument(document, k128));
    // The append happens after encryption and before writing.
    const std::string appended = "% appended by another program\n";
    ASSERT_EQ(::write(writer, appended.data(), appended.size()),
              static_cast<ssize_t>(appended.size()));
    ::close(writer);
    // Writing must be refused and create no output file.
    EXPECT_FALSE(document.WriteFile(output));
    ASSERT_TRUE(document.RefusalReason().has_value());
    EXPECT_EQ(document.RefusalReason()->message, "the file changed while it was being encrypted");
    EXPECT_FALSE(std::filesystem::exists(output));
}

// Eleven string objects, version 1.3, and a trailer with /Root and /Info. The encryption
// dictionary must become object 12, one past the highest.
TEST(WriterTest, WholeFileLayout) {
    PdfBuilder builder;
    for (int n = 1; n <= 11; ++n) {
        builder.Object(n, "(object " + std::to_string(n) + ")");
    }
    builder.Version("1.3").TrailerKeys("/Root 1 0 R /Info 11 0 R");
    const std::string output = EncryptedBytes(builder.Build());

    // The header keeps the input's version, and object 1's string is already hex.
    EXPECT_TRUE(output.starts_with("%PDF-1.3\n%Scrivola pdfcrypt\n1 0 obj\n<")) << output;
    // The dictionary text is fixed: the same input and passwords always give these bytes,
    // immediately before "xref".
    const std::string dictionary =
        "12 0 obj \n<</Filter /Standard\n/V 2\n/Length 128\n/R 3\n/P -60\n"
        "/O<0BA3835F88F90388E74E54584125CE142BE0DE24C6B0D37746E075B891756671>\n"
        "/U<8892B193A829703118805C86197A172100000000000000000000000000000000>\n"
        ">>\nendobj\n\n";
    // "xref\n0 13\n" is 10 bytes; its 13 rows are the free row 0 and objects 1 to 12.
    const std::size_t xref = output.find("xref\n0 13\n");
    ASSERT_NE(xref, std::string::npos);
    EXPECT_EQ(output.substr(xref - dictionary.size(), dictionary.size()), dictionary);
    // Each row is 20 bytes, ending in CR LF.
    EXPECT_EQ(output.substr(xref + 10, 20), "0000000000 65535 f\r\n");
    for (int n = 1; n <= 12; ++n) {
        // Row n starts at xref + 10 + 20n, and its first 10 digits give the offset. There the
        // object's header must begin, for example "12 0 obj" for row 12.
        const std::size_t offset = std::stoul(output.substr(xref + 10 + 20 * n, 10));
        EXPECT_EQ(output.substr(offset, std::to_string(n).size() + 6), std::to_string(n) + " 0 obj")
            << "row " << n;
        EXPECT_EQ(output.substr(xref + 10 + 20 * n + 10, 10), " 00000 n\r\n");
    }
    // The trailer follows the last of the 13 rows, and startxref must name the offset of "xref".
    const std::string trailer = output.substr(xref + 10 + 20 * 13);
    EXPECT_EQ(trailer,
              "trailer\n<</Size 13 /Root 1 0 R\n/Info 11 0 R\n/Encrypt 12 0 R\n"
              "/ID[<2B474A21A788B1F40E403EE82E82C2B1><2B474A21A788B1F40E403EE82E82C2B1>]\n"
              " >>\nstartxref\n" +
                  std::to_string(xref) + "\n%%EOF\n");
}

TEST(WriterTest, FortyBitDictionary) {
    // A 40-bit key with both passwords empty. Minimal has objects 1 and 2, so the dictionary
    // becomes object 3.
    const std::string output = EncryptedBytes(Minimal().Build(), {40, 0, "", ""});
    EXPECT_NE(output.find("3 0 obj \n<</Filter /Standard\n/V 1\n/Length 40\n/R 2\n/P -64\n"
                          "/O<2055C756C72E1AD702608E8196ACAD447AD32D17CFF583235F6DD15FED7DAB67>\n"
                          "/U<D01D7E7E408A872576617DCC8C98C25783B2387D641B790CF8473030555D048B>\n"
                          ">>\nendobj\n"),
              std::string::npos)
        << output;
}

TEST(WriterTest, GapsAndFreeRows) {
    // Object 3 is never listed, row 5 is free with generation 2, and /Size 6 covers rows 0 to 5.
    const std::string input =
        Minimal().Object(4, "(four)").FreeRow(5, 2).Size(6).TrailerKeys("/Root 1 0 R").Build();
    const std::string output = EncryptedBytes(input);
    // The encryption dictionary takes number 6, the old /Size, giving 7 rows.
    const std::size_t xref = output.find("xref\n0 7\n");
    ASSERT_NE(xref, std::string::npos) << output;
    // Rows start after "xref\n0 7\n" (9 bytes).
    const std::string rows = output.substr(xref + 9, 7 * 20);
    EXPECT_EQ(rows.substr(3 * 20, 20), "0000000000 00000 f\r\n");  // never listed
    // A free row keeps its generation.
    EXPECT_EQ(rows.substr(5 * 20, 20), "0000000000 00002 f\r\n");
    // The unlisted number gets no object.
    EXPECT_EQ(output.find("3 0 obj"), std::string::npos);
    EXPECT_NE(output.find("<</Size 7 /Root 1 0 R\n/Encrypt 6 0 R\n"), std::string::npos);
    // No /Info is invented when the input trailer has none.
    EXPECT_EQ(output.find("/Info"), std::string::npos);
}

TEST(WriterTest, IncrementalUpdatesAreMergedIntoOneSection) {
    // The update replaces object 3 and frees object 4.
    const std::string base = Minimal().Object(3, "(old)").Object(4, "(gone)").Build();
    PdfBuilder update;
    update.Object(3, "(new)").FreeRow(4);
    const std::string output = EncryptedBytes(update.BuildUpdateOf(base));
    // One xref section only: the first "\nxref\n" is also the last.
    EXPECT_EQ(output.find("\nxref\n"), output.rfind("\nxref\n"));
    // A freed object is not written, and object 3 appears once.
    EXPECT_EQ(output.find("4 0 obj"), std::string::npos);
    EXPECT_EQ(output.find("3 0 obj"), output.rfind("3 0 obj"));
    CPDFDocument reread;
    ASSERT_TRUE(reread.OpenBytes(output));
    EXPECT_TRUE(reread.Encrypted());
    // The encryption dictionary is 5, one past the highest number in use.
    EXPECT_EQ(reread.Xref().encryptObject, 5);
}

// Encryption is deterministic, so the same input gives identical bytes twice.
TEST(WriterTest, SameInputGivesIdenticalOutputAndEncryptedInputIsRefused) {
    const std::string input = PdfBuilder::TextPage("Same", "Twice").Build();
    const std::string first = EncryptedBytes(input);
    EXPECT_EQ(EncryptedBytes(input), first);
    std::string again;
    // Encrypting the output again is refused with 0 and leaves `again` empty.
    EXPECT_EQ(EncryptPDFBytes(first, k128, again), 0);
    EXPECT_TRUE(again.empty());
}

}  // namespace
}  // namespace pdfcrypt
