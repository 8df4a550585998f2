// Make PDF with the real console converter, office servers and printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "RunnerTestSupport.h"
#include "runner/ConversionRunner.h"
#include "settings/SettingsStore.h"
#include "testing/BuiltPrograms.h"
#include "testing/PrivateHome.h"

namespace {

using testsupport::BuiltProgram;

namespace fs = std::filesystem;

// What keeps the real converter from running here, if anything.
std::optional<std::string> MissingProgram() {
    // The shell's command -v exits nonzero when soffice is not on the path. The first missing
    // piece found becomes the skip reason, so the test is skipped rather than failed on machines
    // without the real tools.
    if (RunTool({"sh", "-c", "command -v soffice"}).exitCode != 0) {
        return "soffice is not installed";
    }
    for (const char* program : {"scrivola", "folivoprint", "tools.cfg"}) {
        if (!fs::exists(BuiltProgram(program))) {
            return std::string(program) + " is not built";
        }
    }
    return std::nullopt;
}

TEST(RealConverter, MakePdfConvertsEncryptsAndNamesATextDocument) {
    if (const std::optional<std::string> missing = MissingProgram()) {
        GTEST_SKIP() << *missing;
    }
    GuiApplication();
    testsupport::PrivateHome home;
    // The converter run below depends on this install succeeding, so a failure here stops the
    // test.
    ASSERT_EQ(RunTool({BuiltProgram("folivoprint"), "--install"}).exitCode, 0);

    const fs::path document = home.Files() / "my docs" / "notes.txt";
    Touch(document, "HELLO FROM THE RUNNER\n");
    const fs::path out = home.Files() / "out";
    fs::create_directories(out);
    auto profile = scrivola_win::SettingsStore::ApplicationProfile();
    // The output folder is written with a trailing slash, and the test then expects the PDF at
    // out/notes.pdf. The title carries embedded quotes so that pdfinfo can later show they
    // survived into the document.
    profile.WriteInt("SaveMode", "m_iMakePDFMode", 1);
    profile.WriteInt("SaveMode", "m_iSaveMode", 2);
    profile.WriteString("SaveMode", "m_szFilenameORPath", out.string() + "/");
    profile.WriteInt("BaseSettingDlg", "m_bCheckView", 0);
    profile.WriteString("SetPDFInfo", "m_szTitle", "Runner \"quoted\" title");
    profile.WriteInt("EncryptPDF", "m_bCheckEncrypt", 1);
    profile.WriteString("EncryptPDF", "UserPwd", "U");

    RecordingHost host;
    host.converter = BuiltProgram("scrivola");
    // Each host row pairs a file name with its folder, and the folder keeps a trailing slash.
    host.rows.push_back({document.filename().string(), document.parent_path().string() + "/"});
    runner::ConversionRunner runner(host);
    ASSERT_TRUE(MakePdfAndWait(runner));

    const fs::path pdf = out / "notes.pdf";
    ASSERT_TRUE(fs::exists(pdf));
    // The first check must pass with password U and the second must fail without it, which
    // together show the file really is encrypted.
    EXPECT_EQ(RunTool({"qpdf", "--check", "--password=U", pdf.string()}).exitCode, 0);
    EXPECT_NE(RunTool({"qpdf", "--check", pdf.string()}).exitCode, 0);
    const ToolResult text = RunTool({"pdftotext", "-upw", "U", pdf.string(), "-"});
    EXPECT_NE(text.output.find("HELLO FROM THE RUNNER"), std::string::npos) << text.output;
    const ToolResult info = RunTool({"pdfinfo", "-upw", "U", pdf.string()});
    EXPECT_NE(info.output.find("Runner \"quoted\" title"), std::string::npos) << info.output;
    // The running state must go on once and off once, and the last progress value must be 0 after
    // the run.
    EXPECT_EQ(host.runningStates, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.progress.back(), 0);
}

// The converter's PDF comes out so that the engine cannot read it (its
// cross-reference offset broken afterwards): Make PDF keeps it under a name
// that says it is not encrypted, never under the name asked for, and tells
// the user which file and why.
TEST(RealConverter, MakePdfNeverLeavesAnUnencryptedFileUnderTheProtectedName) {
    if (const std::optional<std::string> missing = MissingProgram()) {
        GTEST_SKIP() << *missing;
    }
    GuiApplication();
    testsupport::PrivateHome home;
    ASSERT_EQ(RunTool({BuiltProgram("folivoprint"), "--install"}).exitCode, 0);
    // The script finds the last startxref and replaces the number after it with 7, so the file no
    // longer opens, as the test's own comment describes.
    const fs::path breaker = home.Files() / "break-xref.py";
    Touch(breaker,
          "import re, sys\n"
          "data = open(sys.argv[1], 'rb').read()\n"
          "at = data.rfind(b'startxref')\n"
          "data = data[:at] + re.sub(rb'startxref\\s+\\d+', b'startxref\\n7', data[at:])\n"
          "open(sys.argv[1], 'wb').write(data)\n");
    const fs::path converter = home.Files() / "scrivola-then-break.sh";
    // The wrapper remembers the argument that follows -o as the output path. It runs the real
    // converter with all arguments, breaks that output, and then exits with the converter's own
    // status, so the runner still sees a successful conversion.
    Touch(converter,
          "#!/bin/sh\nout=\nprevious=\nfor a in \"$@\"; do\n"
          "  [ \"$previous\" = -o ] && out=$a\n  previous=$a\ndone\n\"" +
              BuiltProgram("scrivola") + "\" \"$@\"\nresult=$?\npython3 '" + breaker.string() +
              "' \"$out\"\nexit $result\n");
    // Owner execute permission is needed, because the runner starts this script directly as the
    // converter.
    fs::permissions(converter, fs::perms::owner_all);

    const fs::path document = home.Files() / "notes.txt";
    Touch(document, "HELLO UNPROTECTED\n");
    auto profile = scrivola_win::SettingsStore::ApplicationProfile();
    profile.WriteInt("SaveMode", "m_iMakePDFMode", 1);
    profile.WriteInt("SaveMode", "m_iSaveMode", 1);
    profile.WriteInt("BaseSettingDlg", "m_bCheckView", 0);
    profile.WriteInt("EncryptPDF", "m_bCheckEncrypt", 1);
    profile.WriteString("EncryptPDF", "UserPwd", "U");

    RecordingHost host;
    host.converter = converter.string();
    host.rows.push_back({document.filename().string(), document.parent_path().string() + "/"});
    runner::ConversionRunner runner(host);
    std::vector<runner::RunFailure> failures;
    // Each report replaces the captured list, so only the last list reported is checked below.
    runner.SetFailureReporter(
        [&](const std::vector<runner::RunFailure>& list) { failures = list; });
    ASSERT_TRUE(MakePdfAndWait(runner));

    const fs::path unprotected = home.Files() / "notes (not encrypted).pdf";
    // The requested name must not exist at all. The readable, unencrypted copy must exist under
    // the name marked "(not encrypted)", and the one failure must name the requested file and, in
    // its reason, the unprotected path.
    EXPECT_FALSE(fs::exists(home.Files() / "notes.pdf"));
    ASSERT_TRUE(fs::exists(unprotected));
    EXPECT_NE(RunTool({"pdftotext", unprotected.string(), "-"}).output.find("HELLO UNPROTECTED"),
              std::string::npos);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].document, (home.Files() / "notes.pdf").string());
    EXPECT_NE(failures[0].reason.find(unprotected.string()), std::string::npos)
        << failures[0].reason;
    EXPECT_NE(failures[0].reason.find("could not be encrypted"), std::string::npos)
        << failures[0].reason;
}

}  // namespace
