// EncryptPDFFile and the pdfcrypt program on real files: in-place rewriting, refusals and
// write failures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "PasswordInput.h"
#include "PdfBuilder.h"
#include "TestSupport.h"
#include "pdfcrypt/EncryptPDFFile.h"
#include "testing/BuiltPrograms.h"

namespace pdfcrypt {
namespace {

using test::FolderEntries;
using test::PdfBuilder;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;
using testsupport::BuiltProgram;

std::string SamplePdf() {
    return PdfBuilder::TextPage("Entry test", "Entry").Build();
}

// The first call encrypts the file in place. The second call, with other settings, must return 0
// because the file now has /Encrypt, and the bytes must stay exactly as the first call left them.
TEST(EntryTest, InPlaceTwiceSecondCallLeavesTheFileAlone) {
    TempDir dir;
    const std::string path = dir.File("doc.pdf");
    WriteBytes(path, SamplePdf());
    ASSERT_EQ(EncryptPDFFile(path.c_str(), path.c_str(), 128, 4, "owner", "user"), 1);
    const std::string first = ReadBytes(path);
    EXPECT_NE(first.find("/Encrypt"), std::string::npos);
    EXPECT_EQ(EncryptPDFFile(path.c_str(), path.c_str(), 40, 60, "o", ""), 0);
    EXPECT_EQ(ReadBytes(path), first);
    // The folder listing would also show any temporary file left behind by either in-place call.
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"doc.pdf"});
}

// Each refused input gets its own output name, so a stray file from one case cannot hide or cause
// a failure in another.
TEST(EntryTest, RefusedFilesWriteNothing) {
    TempDir dir;
    WriteBytes(dir.File("text.pdf"), "plain text, not a PDF\n");
    WriteBytes(dir.File("encrypted.pdf"),
               PdfBuilder::TextPage("x", "y").TrailerKeys("/Root 1 0 R /Encrypt 6 0 R").Build());
    WriteBytes(dir.File("empty.pdf"), "");
    std::filesystem::create_directory(dir.File("folder.pdf"));
    // The five inputs are text that is not a PDF, a PDF whose trailer already names /Encrypt, an
    // empty file, a path that does not exist, and a folder. Each one must give 0 and leave no
    // output behind.
    for (const std::string input :
         {"text.pdf", "encrypted.pdf", "empty.pdf", "missing.pdf", "folder.pdf"}) {
        const std::string out = dir.File("out-" + input);
        EXPECT_EQ(EncryptPDFFile(dir.File(input).c_str(), out.c_str(), 128, 0, "", ""), 0) << input;
        EXPECT_FALSE(std::filesystem::exists(out)) << input;
    }
    // Only the four inputs made above remain. No out- file and no temporary file was created for
    // any refusal.
    EXPECT_EQ(FolderEntries(dir.Path()),
              (std::vector<std::string>{"empty.pdf", "encrypted.pdf", "folder.pdf", "text.pdf"}));
    // A null input path is refused with 0 like any other unusable input.
    EXPECT_EQ(EncryptPDFFile(nullptr, "x", 128, 0, "", ""), 0);
}

// Two outputs cannot be created here: a path through folders that do not exist, and a name already
// taken by a folder.
TEST(EntryTest, OutputThatCannotBeWrittenLeavesEverythingAsItWas) {
    TempDir dir;
    const std::string input = dir.File("doc.pdf");
    WriteBytes(input, SamplePdf());
    const std::string missingFolder = dir.File("no/such/folder/out.pdf");
    EXPECT_EQ(EncryptPDFFile(input.c_str(), missingFolder.c_str(), 128, 0, "", ""), 0);
    // A folder in the way of the output.
    std::filesystem::create_directory(dir.File("taken"));
    EXPECT_EQ(EncryptPDFFile(input.c_str(), dir.File("taken").c_str(), 128, 0, "", ""), 0);
    // Neither failed write may touch the input. Only the input and the blocking folder may be left
    // in the directory.
    EXPECT_EQ(ReadBytes(input), SamplePdf());
    EXPECT_EQ(FolderEntries(dir.Path()), (std::vector<std::string>{"doc.pdf", "taken"}));
}

// The file size limit and the ignored SIGXFSZ are set in a forked child, so they bind only the
// rewrite and not the test process.
TEST(EntryTest, WriteFailureDuringAnInPlaceRewriteKeepsTheOriginal) {
    TempDir dir;
    const std::string path = dir.File("big.pdf");
    // Large enough that the encrypted copy crosses the file size limit set below.
    PdfBuilder builder = PdfBuilder::TextPage("Big", "Big");
    builder.Object(7, "(" + std::string(20000, 'x') + ")");
    const std::string original = builder.Build();
    WriteBytes(path, original);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // Both the soft and hard limits are the original's size, so the original still fits but
        // the larger encrypted copy cannot be written in full.
        const rlimit limit{static_cast<rlim_t>(original.size()),
                           static_cast<rlim_t>(original.size())};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(EncryptPDFFile(path.c_str(), path.c_str(), 128, 0, "", "") == 0 ? 0 : 1);
    }
    // The child exits 0 when EncryptPDFFile returned 0, and 1 when it claimed success.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal fails here instead of being read as an exit code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    // After the failed rewrite, the original bytes must be intact and no temporary file may remain
    // beside it.
    EXPECT_EQ(ReadBytes(path), original);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"big.pdf"});
}

// This test does an in-place rewrite through a relative symlink. The link must still be a link
// afterwards, the encrypted bytes must land in the target, and the target's 0640 mode must survive
// its replacement.
TEST(EntryTest, ReplacedFileKeepsItsPermissionsAndLinksAreFollowed) {
    TempDir dir;
    const std::string target = dir.File("target.pdf");
    const std::string link = dir.File("link.pdf");
    WriteBytes(target, SamplePdf());
    ::chmod(target.c_str(), 0640);
    std::filesystem::create_symlink("target.pdf", link);
    ASSERT_EQ(EncryptPDFFile(link.c_str(), link.c_str(), 40, 0, "", ""), 1);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_NE(ReadBytes(target).find("/Encrypt"), std::string::npos);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // Masking with 07777 also compares the setuid, setgid and sticky bits, not just the nine
    // permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// The kernel's protected_symlinks rule, which does not apply since we resolve links ourselves:
// another user's link in a shared sticky folder could make us replace any file of ours.
TEST(EntryTest, AnotherUsersLinkInAStickyFolderIsNotFollowed) {
    // Making a link owned by a different user needs root, and setpriv is used to run ln as nobody.
    if (::geteuid() != 0 || !test::HaveProgram("setpriv")) {
        GTEST_SKIP() << "needs root and setpriv to act as a second user";
    }
    TempDir dir;
    const std::string input = dir.File("in.pdf");
    const std::string notes = dir.File("notes.txt");
    WriteBytes(input, SamplePdf());
    WriteBytes(notes, "private notes\n");
    // mkdtemp fills in the six X's. The folder is then made world-writable and sticky (01777),
    // like /tmp.
    char shared[] = "/tmp/pdfcrypt-sticky-XXXXXX";
    ASSERT_NE(::mkdtemp(shared), nullptr);
    ::chmod(shared, 01777);
    const std::string foreign = std::string(shared) + "/report-enc.pdf";
    // The foreign link belongs to nobody and points at notes.txt, which belongs to the test's
    // user.
    const auto made = test::RunCommand({"setpriv", "--reuid=nobody", "--regid=nogroup",
                                        "--clear-groups", "ln", "-s", notes, foreign});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    // Writing through that foreign link is refused. The link must still point at notes.txt, the
    // notes must be unchanged, and no temporary file may appear in the shared folder.
    EXPECT_EQ(EncryptPDFFile(input.c_str(), foreign.c_str(), 256, 0, "", ""), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(foreign));
    EXPECT_EQ(std::filesystem::read_symlink(foreign), notes);
    EXPECT_EQ(ReadBytes(notes), "private notes\n");
    EXPECT_EQ(FolderEntries(shared), std::vector<std::string>{"report-enc.pdf"});

    // Our own link there is followed as before.
    const std::string own = std::string(shared) + "/own.pdf";
    const std::string target = dir.File("target.pdf");
    WriteBytes(target, SamplePdf());
    std::filesystem::create_symlink(target, own);
    // The same sticky folder, but this link is owned by the test's user, so the encrypted file
    // goes through it to the target.
    EXPECT_EQ(EncryptPDFFile(input.c_str(), own.c_str(), 256, 0, "", ""), 1);
    EXPECT_NE(ReadBytes(target).find("/Encrypt"), std::string::npos);
    // The shared folder lives outside TempDir, so the test removes it itself.
    std::filesystem::remove_all(shared);
}

// A mode-0444 file in a writable folder could still be replaced by renaming a new file over it.
// Even so, the file must be refused and left as it was.
TEST(EntryTest, ReadOnlyFileIsNotReplaced) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "file permissions do not bind the superuser";
    }
    TempDir dir;
    const std::string path = dir.File("locked.pdf");
    WriteBytes(path, SamplePdf());
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(EncryptPDFFile(path.c_str(), path.c_str(), 128, 0, "", ""), 0);
    EXPECT_EQ(ReadBytes(path), SamplePdf());
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<std::string>{"locked.pdf"});
}

TEST(EntryTest, CommandLineProgram) {
    TempDir dir;
    const std::string in = dir.File("in.pdf");
    const std::string out = dir.File("out.pdf");
    WriteBytes(in, SamplePdf());

    // Four arguments instead of six get the usage line and exit status 1. A key length that is not
    // a number also exits 1. Neither case creates the output.
    const auto usage = test::RunCommand({BuiltProgram("pdfcrypt"), in, out, "128"});
    EXPECT_EQ(usage.exitCode, 1);
    EXPECT_NE(usage.output.find("usage: pdfcrypt IN OUT KEYBITS PERMBITS OWNER USER"),
              std::string::npos);
    EXPECT_EQ(test::RunCommand({BuiltProgram("pdfcrypt"), in, out, "lots", "0", "", ""}).exitCode,
              1);
    EXPECT_FALSE(std::filesystem::exists(out));

    const auto ok =
        test::RunCommand({BuiltProgram("pdfcrypt"), in, out, "128", "60", "secret", ""});
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_TRUE(ok.output.empty()) << ok.output;
    // The program's output must equal, byte for byte, what EncryptPDFFile writes with the same
    // arguments. This relies on 128-bit output being the same on every run.
    ASSERT_EQ(EncryptPDFFile(in.c_str(), dir.File("direct.pdf").c_str(), 128, 60, "secret", ""), 1);
    EXPECT_EQ(ReadBytes(out), ReadBytes(dir.File("direct.pdf")));

    // Feeding the encrypted output back in is a refusal, which the program reports with exit
    // status 1.
    EXPECT_EQ(
        test::RunCommand({BuiltProgram("pdfcrypt"), out, out, "128", "60", "secret", ""}).exitCode,
        1);

    // AES-256; a password that is not UTF-8 text is refused and writes nothing.
    const std::string aes = dir.File("aes.pdf");
    EXPECT_EQ(
        test::RunCommand({BuiltProgram("pdfcrypt"), in, aes, "256", "60", "secret", ""}).exitCode,
        0);
    // This checks that the AES-256 encryption dictionary holds /V 5, /R 6 and /Length 256 on
    // consecutive lines.
    EXPECT_NE(ReadBytes(aes).find("/V 5\n/R 6\n/Length 256\n"), std::string::npos);
    // A lone 0xFF byte is not valid UTF-8, so SASLprep has nothing to give and the program exits 1
    // without writing.
    EXPECT_EQ(test::RunCommand(
                  {BuiltProgram("pdfcrypt"), in, dir.File("bad.pdf"), "256", "60", "\xFF", ""})
                  .exitCode,
              1);
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.pdf")));
}

TEST(EntryTest, PasswordsFromStandardInputStayOutOfTheArguments) {
    TempDir dir;
    const std::string in = dir.File("in.pdf");
    const std::string out = dir.File("out.pdf");
    const std::string direct = dir.File("direct.pdf");
    WriteBytes(in, SamplePdf());
    ASSERT_EQ(EncryptPDFFile(in.c_str(), direct.c_str(), 128, 60, "top secret", "user"), 1);

    // The owner password is read from the first line and the user password from the second. The CR
    // before the first LF is dropped, so the result equals the direct call with "top secret" and
    // "user".
    const auto ok =
        test::RunCommand({BuiltProgram("pdfcrypt"), "--passwords-from-stdin", in, out, "128", "60"},
                         "top secret\r\nuser\n");
    EXPECT_EQ(ok.exitCode, 0) << ok.output;
    EXPECT_EQ(ReadBytes(out), ReadBytes(direct));

    std::filesystem::remove(out);
    // A single line is one password short. The program exits 1, its message names standard input,
    // and no output is created.
    const auto oneLine = test::RunCommand(
        {BuiltProgram("pdfcrypt"), "--passwords-from-stdin", in, out, "128", "60"}, "owner\n");
    EXPECT_EQ(oneLine.exitCode, 1);
    EXPECT_NE(oneLine.output.find("standard input"), std::string::npos) << oneLine.output;
    EXPECT_FALSE(std::filesystem::exists(out));
    // Passwords given both on standard input and as arguments are refused, and the message names
    // the option.
    const auto positional = test::RunCommand(
        {BuiltProgram("pdfcrypt"), "--passwords-from-stdin", in, out, "128", "60", "owner", "user"},
        "o\nu\n");
    EXPECT_EQ(positional.exitCode, 1);
    EXPECT_NE(positional.output.find("--passwords-from-stdin"), std::string::npos);
}

// Input must hold exactly two lines, each ended by LF or CRLF, with the last line end optional.
// Leading and trailing spaces and tabs are kept. One line, three lines, empty input, or an
// embedded NUL byte gives no passwords.
TEST(EntryTest, PasswordLines) {
    const struct {
        std::string input;
        std::optional<std::pair<std::string, std::string>> passwords;
    } cases[] = {
        {"owner\nuser\n", std::pair{"owner", "user"}},
        {"owner\r\nuser", std::pair{"owner", "user"}},
        {"\n\n", std::pair{"", ""}},
        {"\nuser\n", std::pair{"", "user"}},
        {"with space \n tab\t\n", std::pair{"with space ", " tab\t"}},
        {"owner\n", std::nullopt},
        {"", std::nullopt},
        {"a\nb\nc\n", std::nullopt},
        {std::string("a\0b\nuser\n", 9), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = ParsePasswordLines(c.input);
        ASSERT_EQ(parsed.has_value(), c.passwords.has_value()) << c.input;
        if (parsed) {
            EXPECT_EQ(parsed->owner, c.passwords->first);
            EXPECT_EQ(parsed->user, c.passwords->second);
        }
    }
}

// The temporary file beside a 250-byte name must not need a longer name than the folder allows.
TEST(EntryTest, OutputWithTheLongestNamesIsWritten) {
    TempDir dir;
    const std::string in = dir.File("in.pdf");
    WriteBytes(in, SamplePdf());
    // 246 'n's plus ".pdf" make a 250-byte name, only a few bytes under the common 255-byte limit
    // for one name.
    const std::string name = std::string(246, 'n') + ".pdf";
    const std::string out = dir.File(name);
    ASSERT_EQ(EncryptPDFFile(in.c_str(), out.c_str(), 128, 4, "o", "u"), 1);
    EXPECT_NE(ReadBytes(out).find("/Encrypt"), std::string::npos);
    // The long name is overwritten with a plain PDF and then encrypted in place. This checks that
    // an in-place rewrite's temporary file also fits beside such a name.
    WriteBytes(out, SamplePdf());
    ASSERT_EQ(EncryptPDFFile(out.c_str(), out.c_str(), 40, 4, "o", "u"), 1);
    EXPECT_EQ((FolderEntries(dir.Path())), (std::vector<std::string>{"in.pdf", name}));
}

TEST(EntryTest, RefusalReasonGoesToThePrivateDebugLog) {
    TempDir dir;
    const std::string in = dir.File("in.pdf");
    // /Length 99999 points past the end of the file, so object 4 makes the whole document a
    // refusal.
    const std::string damaged = PdfBuilder::TextPage("Entry test", "Entry")
                                    .Object(4, test::StreamBody("/Length 99999", "BT ET"))
                                    .Build();
    WriteBytes(in, damaged);
    const std::string log = dir.File("debug.log");
    const std::string other = dir.File("other.txt");
    WriteBytes(other, "");
    std::filesystem::create_symlink("other.txt", dir.File("link.log"));

    ::setenv("SCRIVOLA_DEBUG_LOG", dir.File("link.log").c_str(), 1);
    // The log path is a symlink to other.txt. Logging this refusal must not write through the
    // link, so other.txt stays empty.
    EXPECT_EQ(EncryptPDFFile(in.c_str(), in.c_str(), 128, 4, "o", "u"), 0);
    EXPECT_EQ(ReadBytes(other), "") << "the log followed a link";
    ::setenv("SCRIVOLA_DEBUG_LOG", log.c_str(), 1);
    // This time the log is a plain path. It should receive two lines: the damaged-stream refusal
    // and the open failure for the missing input.
    EXPECT_EQ(EncryptPDFFile(in.c_str(), in.c_str(), 128, 4, "o", "u"), 0);
    EXPECT_EQ(EncryptPDFFile(dir.File("missing.pdf").c_str(), in.c_str(), 128, 4, "o", "u"), 0);
    ::unsetenv("SCRIVOLA_DEBUG_LOG");

    EXPECT_EQ(ReadBytes(in), damaged);
    const std::string lines = ReadBytes(log);
    // Adding 7, the length of "stream\n", gives the offset of the first data byte, which the log
    // line reports.
    const std::size_t data = damaged.find("stream\n") + 7;
    EXPECT_EQ(lines.substr(0, lines.find('\n')),
              "pdfcrypt: " + in + ": stream: object 4: offset " + std::to_string(data) +
                  ": /Length 99999 runs past the end of the file");
    EXPECT_NE(lines.find("pdfcrypt: " + dir.File("missing.pdf") + ": open: "), std::string::npos)
        << lines;
    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    // The log file is created readable and writable by its owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The line a user is shown: what went wrong, from the refusal; nothing written, and the reason
// left alone on success.
TEST(EntryTest, ReasonTellsTheUserWhyNothingWasWritten) {
    TempDir dir;
    WriteBytes(dir.File("doc.pdf"), SamplePdf());
    WriteBytes(dir.File("text.pdf"), "plain text, not a PDF\n");
    WriteBytes(dir.File("encrypted.pdf"),
               PdfBuilder::TextPage("x", "y").TrailerKeys("/Root 1 0 R /Encrypt 6 0 R").Build());
    WriteBytes(dir.File("damaged.pdf"), PdfBuilder::TextPage("Entry test", "Entry")
                                            .Object(4, test::StreamBody("/Length 99999", "BT ET"))
                                            .Build());
    std::filesystem::create_directory(dir.File("folder.pdf"));
    std::filesystem::create_directory(dir.File("locked"));
    // Leaving the owner only read and execute means no file can be created in the folder, unless
    // the superuser is running.
    std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_read |
                                                         std::filesystem::perms::owner_exec);
    const bool superuser = ::geteuid() == 0;
    const struct {
        const char* input;
        const char* output;
        int keyBits;
        const char* userPassword;
        // A reason ending in "..." is matched as a prefix. The rest holds a detail, such as the
        // system's error text, that varies from run to run.
        std::string reason;  // the whole line, or its start when it ends in "..."
    } cases[] = {
        {"encrypted.pdf", "out.pdf", 256, "u", "the file is already encrypted"},
        {"text.pdf", "out.pdf", 128, "u",
         "the file is not a PDF, or not of a version from 1.0 to 1.7"},
        {"missing.pdf", "out.pdf", 128, "u", "the file does not exist"},
        {"folder.pdf", "out.pdf", 128, "u", "it is a folder, not a file"},
        {"damaged.pdf", "out.pdf", 128, "u",
         "the file is damaged: /Length 99999 runs past the end of the file (object 4)"},
        {"doc.pdf", "no/such/folder/out.pdf", 128, "u",
         "the encrypted file cannot be written: cannot create a file in the folder ..."},
        {"doc.pdf", "locked/out.pdf", 128, "u",
         superuser
             ? ""
             : "the encrypted file cannot be written: cannot create a file in the folder ..."},
        // SASLprep refuses control characters in an AES-256 password.
        {"doc.pdf", "out.pdf", 256, "bell\a", "the passwords cannot be used: ..."},
    };
    // An empty expected reason marks a case that cannot fail for the superuser, so it is skipped.
    for (const auto& c : cases) {
        if (c.reason.empty()) {
            continue;  // Folder permissions do not bind the superuser.
        }
        std::string reason;
        EXPECT_EQ(EncryptPDFFileWithReason(dir.File(c.input).c_str(), dir.File(c.output).c_str(),
                                           c.keyBits, 4, "o", c.userPassword, &reason),
                  0)
            << c.input;
        if (c.reason.ends_with("...")) {
            EXPECT_TRUE(reason.starts_with(c.reason.substr(0, c.reason.size() - 3)))
                << c.input << " -> " << c.output << ": " << reason;
            // At least one byte of detail must follow the prefix.
            EXPECT_GT(reason.size(), c.reason.size() - 3) << "no detail: " << reason;
        } else {
            EXPECT_EQ(reason, c.reason) << c.input;
        }
        // The reason is meant to be shown as one line, so it must hold no line break.
        EXPECT_EQ(reason.find('\n'), std::string::npos) << reason;
        EXPECT_FALSE(std::filesystem::exists(dir.File(c.output))) << c.output;
    }
    // A successful call must leave the caller's reason string exactly as it was.
    std::string untouched = "unchanged";
    EXPECT_EQ(EncryptPDFFileWithReason(dir.File("doc.pdf").c_str(), dir.File("out.pdf").c_str(),
                                       256, 4, "o", "u", &untouched),
              1);
    EXPECT_EQ(untouched, "unchanged");
    // Passing no reason pointer is allowed; the refusal is still returned as 0.
    EXPECT_EQ(EncryptPDFFileWithReason(dir.File("text.pdf").c_str(), dir.File("out2.pdf").c_str(),
                                       128, 4, "o", "u", nullptr),
              0);
    std::filesystem::permissions(dir.File("locked"), std::filesystem::perms::owner_all);
}

}  // namespace
}  // namespace pdfcrypt
