/*
 * Tests the printer's settings key in the current user's registry. ConfigurePrinterForJob writes
 * every printer value in a fixed order, sets the per-job values for the output path and adds a job
 * mark. RestorePrinterAfterJob puts back what PrinterJobValues saved and removes the mark.
 * LoadPrinterSettings and SavePrinterSettings round-trip the values: page sizes pass through a
 * float in thousandths, and any value that cannot be read falls back to its default. The fixture
 * reads values back through helpers that return marker values when nothing is stored, so an absent
 * value fails a check instead of passing as zero or empty.
 */
#include "printing/PrinterSettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "platform/Spooler.h"
#include "printing/PrintJobMark.h"
#include "testing/PrivateHome.h"

namespace scrivola {
namespace {

using platform::Registry;
using testsupport::PrivateHome;
using testsupport::ReadFile;

// The exact names, in the exact order, that ConfigurePrinterForJob is expected to write.
// StoredNames is compared against this list element by element, so reordering the writes or
// renaming a value fails the tests.
const std::vector<std::string> kWriteOrder = {"disable",
                                              "CompressText",
                                              "Compress_AutoZoomImages",
                                              "Compress_ColorImages",
                                              "Compress_MonoColorImages",
                                              "Links_IsEnable",
                                              "Links_BoderColor",
                                              "Links_BoderType",
                                              "Links_LineStyle",
                                              "Links_LineSize",
                                              "General_PageRotateAngle",
                                              "General_OptimizeWeb",
                                              "AutoExec",
                                              "AutoExecProgram",
                                              "AutoView",
                                              "OutFileType",
                                              "DefaultCharWidth",
                                              "Unit",
                                              "PageSelect",
                                              "PageSize",
                                              "PageW",
                                              "PageH",
                                              "Margin",
                                              "Orientation",
                                              "Resolution",
                                              "Compatible",
                                              "Scale",
                                              "Title",
                                              "Subject",
                                              "Author",
                                              "Keywords",
                                              "Encryption",
                                              "Permission",
                                              "EncryBits",
                                              "OwnerPass",
                                              "UserPass",
                                              "AutomaticOutput",
                                              "AutomaticValue",
                                              "AutomaticDirectory"};

class PrinterSettingsTest : public ::testing::Test {
  protected:
    PrivateHome m_folder;
    Registry m_registry = Registry::CurrentUser();

    // Value names in the order ReadKey yields them, which these tests expect to be the write
    // order. The list is empty when the key does not exist.
    std::vector<std::string> StoredNames() const {
        std::vector<std::string> names;
        const auto stored = m_registry.ReadKey(kPrinterSettingsKey);
        if (!stored) {
            return names;
        }
        for (const auto& [name, value] : *stored) {
            names.push_back(name);
        }
        return names;
    }
    // 0xDEADBEEF when QueryDword gives nothing, so a missing value never matches an expected zero.
    std::uint32_t Dword(const char* name) const {
        return m_registry.QueryDword(kPrinterSettingsKey, name).value_or(0xDEADBEEF);
    }
    // "<missing>" when nothing is stored; the restore tests compare against it to prove that the
    // job mark was deleted rather than emptied.
    std::string Text(const char* name) const {
        return m_registry.QueryString(kPrinterSettingsKey, name).value_or("<missing>");
    }
};

TEST_F(PrinterSettingsTest, FirstJobCreatesTheKeyWithAllValuesInWriteOrder) {
    const std::string output = m_folder / "out/report.pdf";
    ASSERT_TRUE(ConfigurePrinterForJob(output));

    // The registry is a file under the private home, which the byte-for-byte comparisons later in
    // this file read directly.
    EXPECT_EQ(m_registry.FilePath(), m_folder / "config/scrivola/registry.reg");
    // The printer's 39 values, and the mark of the job while it runs.
    std::vector<std::string> withMark = kWriteOrder;
    // The mark comes last, after all of the printer's values.
    withMark.push_back(kJobMarkValue);
    EXPECT_EQ(StoredNames(), withMark);

    // The four per-job values ...
    EXPECT_EQ(Dword("AutomaticOutput"), 1u);
    EXPECT_EQ(Dword("AutomaticValue"), 2u);
    // AutoView is forced to 0 for a job, whatever the user chose.
    EXPECT_EQ(Dword("AutoView"), 0u);
    EXPECT_EQ(Text("AutomaticDirectory"), output);
    // ... and the defaults for everything else.
    EXPECT_EQ(Dword("disable"), 0u);
    EXPECT_EQ(Dword("Unit"), 1u);
    EXPECT_EQ(Dword("PageSize"), 7u);
    // Page sizes are stored in thousandths: 595000 is 595.0 and 842000 is 842.0.
    EXPECT_EQ(Dword("PageW"), 595000u);
    EXPECT_EQ(Dword("PageH"), 842000u);
    EXPECT_EQ(Dword("Orientation"), 1u);
    EXPECT_EQ(Dword("Scale"), 100u);
    EXPECT_EQ(Dword("Resolution"), 3u);
    EXPECT_EQ(Dword("Permission"), 0xFFFFFFFCu);
    EXPECT_EQ(Dword("EncryBits"), 5u);
    EXPECT_EQ(Dword("DefaultCharWidth"), 6u);
    EXPECT_EQ(Dword("Links_BoderColor"), 255u);
    EXPECT_EQ(Dword("CompressText"), 1u);
    EXPECT_EQ(Text("Title"), "");
    EXPECT_EQ(Text("OwnerPass"), "");
}

TEST_F(PrinterSettingsTest, PageSizesPassThroughA32BitFloat) {
    struct Case {
        std::uint32_t stored;
        std::uint32_t writtenBack;
    };
    // 512008 becomes 512.008, which a float holds as slightly less (about 512.0079956).
    // Multiplying by 1000 and dropping the fraction gives 512007. The other cases, including 0 and
    // 0xFFFFFFFF, come back unchanged.
    for (const Case c : {Case{612000, 612000}, Case{595500, 595500}, Case{512008, 512007},
                         Case{842000, 842000}, Case{0, 0}, Case{0xFFFFFFFF, 0xFFFFFFFF}}) {
        ASSERT_TRUE(m_registry.WriteValues(kPrinterSettingsKey,
                                           {{"PageW", c.stored}, {"PageH", c.stored}}));
        PrinterSettings settings;
        // Only Load then Save runs here, with no job setup, so the change comes from the round
        // trip alone.
        LoadPrinterSettings(settings);
        SavePrinterSettings(settings);
        EXPECT_EQ(Dword("PageW"), c.writtenBack) << c.stored;
        EXPECT_EQ(Dword("PageH"), c.writtenBack) << c.stored;
    }
    // 612000 thousandths is exactly 612.0.
    EXPECT_FLOAT_EQ(PageSizeFromStored(612000), 612.0f);
}

TEST_F(PrinterSettingsTest, EncryBitsOtherThan5Or16BecomesFive) {
    for (const auto& [stored, expected] :
         std::vector<std::pair<std::uint32_t, std::uint32_t>>{{8, 5}, {16, 16}, {5, 5}, {0, 5}}) {
        ASSERT_TRUE(m_registry.SetDword(kPrinterSettingsKey, "EncryBits", stored));
        // Each round runs a full job setup, which is where the stored EncryBits is read back and
        // normalized.
        ASSERT_TRUE(ConfigurePrinterForJob(m_folder / "a.pdf"));
        EXPECT_EQ(Dword("EncryBits"), expected) << stored;
    }
}

TEST_F(PrinterSettingsTest, UserConfigurationSurvivesAJobUnchanged) {
    // 300 characters stay whole in the registry, even though they do not fit the printer's field.
    const std::string longTitle(300, 'T');  // longer than the printer's field
    // The quotes and backslashes check that text survives the registry file's quoting.
    ASSERT_TRUE(m_registry.WriteValues(kPrinterSettingsKey,
                                       {{"Title", std::string("Quarterly \"report\" C:\\x")},
                                        {"Author", longTitle},
                                        {"OwnerPass", std::string(40, 'p')},
                                        {"Permission", std::uint32_t{0xFFFFFFC0}},
                                        {"Scale", std::uint32_t{80}},
                                        {"Compatible", std::uint32_t{4}},
                                        {"AutoView", std::uint32_t{1}},
                                        {"AutoExecProgram", std::string("/usr/bin/true")}}));
    ASSERT_TRUE(ConfigurePrinterForJob(m_folder / "b.pdf"));

    EXPECT_EQ(Text("Title"), "Quarterly \"report\" C:\\x");
    EXPECT_EQ(Text("Author"), longTitle);
    EXPECT_EQ(Text("OwnerPass"), std::string(40, 'p'));
    EXPECT_EQ(Dword("Permission"), 0xFFFFFFC0u);
    EXPECT_EQ(Dword("Scale"), 80u);
    EXPECT_EQ(Dword("Compatible"), 4u);
    EXPECT_EQ(Text("AutoExecProgram"), "/usr/bin/true");
    // The user's 1 is overwritten by the per-job 0; every other user value above is kept.
    EXPECT_EQ(Dword("AutoView"), 0u);                         // per job
    // The job adds only its mark; there are no duplicates or extra names.
    EXPECT_EQ(StoredNames().size(), kWriteOrder.size() + 1);  // and the job mark
}

// The configuration names the job it is for, with an absolute path; the
// spooler hands the same mark to the printer. Afterwards neither is left.
TEST_F(PrinterSettingsTest, AJobMarksTheConfigurationWithAnAbsolutePathUntilItIsRestored) {
    const std::filesystem::path current = std::filesystem::current_path();
    // The relative "report.pdf" resolves against this folder, which shows that the stored path is
    // made absolute.
    std::filesystem::current_path(m_folder.MakeFolder("docs"));
    PrinterJobValues previous;
    const bool configured = ConfigurePrinterForJob("report.pdf", &previous);
    // The working folder is put back before any ASSERT, because a failing ASSERT returns at once
    // and would leave the process in the test's folder.
    std::filesystem::current_path(current);
    ASSERT_TRUE(configured);

    EXPECT_EQ(Text("AutomaticDirectory"), m_folder / "docs/report.pdf");
    const std::optional<JobMark> mark = ParseJobMark(Text(kJobMarkValue));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->sender, CurrentProcessIdentity());
    // The spooler's job mark is the same text as the registry's.
    EXPECT_EQ(platform::Spooler::JobMark(), Text(kJobMarkValue));

    // Before the job nothing was stored, yet AutomaticDirectory comes back as an empty string
    // rather than being deleted. Only the mark disappears, so the names match the write order
    // again.
    ASSERT_TRUE(RestorePrinterAfterJob(previous));
    EXPECT_EQ(Text(kJobMarkValue), "<missing>");
    EXPECT_EQ(platform::Spooler::JobMark(), "");
    EXPECT_EQ(Text("AutomaticDirectory"), "");
    EXPECT_EQ(StoredNames(), kWriteOrder);
}

// What a killed conversion left is not put back after the next job: the
// printer would otherwise keep pointing at that file for good.
TEST_F(PrinterSettingsTest, AConfigurationLeftByAnEndedJobIsNotRestored) {
    // A well-formed mark whose sender is not a running process. ConfigurePrinterForJob must not
    // save the values beside it as something to restore.
    const std::string staleMark = "0123456789abcdef0123456789abcdef:999999999:1";
    ASSERT_TRUE(m_registry.WriteValues(kPrinterSettingsKey,
                                       {{"AutomaticOutput", std::uint32_t{1}},
                                        {"AutomaticDirectory", m_folder / "old/report.pdf"},
                                        {kJobMarkValue, staleMark}}));
    PrinterJobValues previous;
    ASSERT_TRUE(ConfigurePrinterForJob(m_folder / "new.pdf", &previous));
    ASSERT_TRUE(RestorePrinterAfterJob(previous));
    // Restore leaves 0, not the 1 that the ended job left behind.
    EXPECT_EQ(Dword("AutomaticOutput"), 0u);
    EXPECT_EQ(Text("AutomaticDirectory"), "");
    EXPECT_EQ(Text(kJobMarkValue), "<missing>");
}

TEST(JobMarkTest, MarksAndProcessIdentitiesReadBackAndRejectDamage) {
    const JobMark mark = NewJobMark();
    EXPECT_EQ(mark.id.size(), 32u);
    // Two marks made in a row have different ids.
    EXPECT_NE(NewJobMark().id, mark.id);
    const std::optional<JobMark> back = ParseJobMark(FormatJobMark(mark));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->id, mark.id);
    EXPECT_EQ(back->sender, mark.sender);
    EXPECT_TRUE(IsRunning(mark.sender));
    // A process identity also compares the start time, so the same pid with another start time
    // counts as not running.
    EXPECT_FALSE(IsRunning({mark.sender.pid, mark.sender.startTime + 1}));
    // Rejected forms: empty, the id alone, a missing field, uppercase hex, a short id, a negative
    // number, an extra field, and a non-numeric field.
    for (const char* damaged :
         {"", "0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef:12",
          "0123456789ABCDEF0123456789abcdef:12:3", "0123:12:3",
          "0123456789abcdef0123456789abcdef:-12:3", "0123456789abcdef0123456789abcdef:12:3:4",
          "0123456789abcdef0123456789abcdef:12:x"}) {
        EXPECT_FALSE(ParseJobMark(damaged)) << damaged;
    }
}

TEST_F(PrinterSettingsTest, PathsThePrinterCannotTakeLeaveTheKeyUntouched) {
    ASSERT_TRUE(ConfigurePrinterForJob(m_folder / "first.pdf"));
    // Snapshot of the file's bytes, to prove that the rejected calls below write nothing at all.
    const std::string before = ReadFile(m_registry.FilePath());

    EXPECT_FALSE(ConfigurePrinterForJob(""));
    // The length is kPrinterTextCapacity + 1, which is one character more than is accepted.
    const std::string tooLong = "/" + std::string(kPrinterTextCapacity, 'x');
    EXPECT_FALSE(ConfigurePrinterForJob(tooLong));
    EXPECT_EQ(ReadFile(m_registry.FilePath()), before);

    // Exactly kPrinterTextCapacity characters, the longest path that is accepted.
    const std::string longest = "/" + std::string(kPrinterTextCapacity - 1, 'y');
    EXPECT_TRUE(ConfigurePrinterForJob(longest));
    EXPECT_EQ(Text("AutomaticDirectory"), longest);
}

TEST_F(PrinterSettingsTest, EmptyPathOnAFreshUserCreatesNothing) {
    EXPECT_FALSE(ConfigurePrinterForJob(""));
    // A rejected path does not even create the key.
    EXPECT_FALSE(m_registry.KeyExists(kPrinterSettingsKey));
}

TEST_F(PrinterSettingsTest, DamagedRegistryFileLoadsDefaultsForWhatCannotBeRead) {
    // Each line tests one way a value can be damaged. A text PageW falls back to 595, and "zz"
    // leaves Scale at 100. The garbage line is skipped. A dword Title reads as empty, and so does
    // the unterminated Subject. Unit is read as 2, and hex 0000000a gives Margin 10.
    m_folder.Write("config/scrivola/registry.reg",
                   "Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_CURRENT_USER\\Software\\folivosoft\\folivoprint]\n"
                   "\"PageW\"=\"wide\"\n"
                   "\"Scale\"=dword:zz\n"
                   "garbage line without any form\n"
                   "\"Title\"=dword:00000005\n"
                   "\"Unit\"=dword:00000002\n"
                   "\"Subject\"=\"unterminated\n"
                   "\"Margin\"=dword:0000000a\n");
    PrinterSettings settings;
    LoadPrinterSettings(settings);
    EXPECT_FLOAT_EQ(settings.PageW, 595.0f);
    EXPECT_EQ(settings.Scale, 100);
    EXPECT_EQ(settings.Title, "");
    EXPECT_EQ(settings.Subject, "");
    EXPECT_EQ(settings.Unit, 2);
    EXPECT_EQ(settings.Margin, 10);

    // A job setup after a damaged load writes defaults for the values it could not read and keeps
    // the ones it could.
    ASSERT_TRUE(ConfigurePrinterForJob(m_folder / "c.pdf"));
    EXPECT_EQ(Dword("PageW"), 595000u);
    EXPECT_EQ(Dword("Unit"), 2u);
    EXPECT_EQ(Text("Title"), "");
}

// A binary file is no registry: the defaults apply, and the job cannot point
// the printer anywhere, since that would replace the file.
TEST_F(PrinterSettingsTest, BinaryRegistryFileLoadsDefaultsAndIsLeftAsItIs) {
    // The length is given explicitly so that the leading NUL byte stays in the string.
    const std::string binary("\0\xff\xfe binary", 10);
    const std::string file = m_folder.Write("config/scrivola/registry.reg", binary);
    PrinterSettings settings;
    LoadPrinterSettings(settings);
    EXPECT_EQ(settings.Scale, 100);
    // The job setup is refused, and the file keeps its exact bytes.
    EXPECT_FALSE(ConfigurePrinterForJob(m_folder / "d.pdf"));
    EXPECT_EQ(ReadFile(file), binary);
}

}  // namespace
}  // namespace scrivola
