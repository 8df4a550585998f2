/*
 * Tests the settings records in a private home folder. It checks the defaults when no profile
 * exists, a Store-then-Load round trip that keeps odd numbers and undecided flags, the key order
 * each Store writes, and how flags read back from raw stored numbers. The helpers read the
 * profile's raw text, or write a flag's number straight into its store without going through a
 * record, so the tests can see what the records write and load.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/FileSystem.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsRecords.h"
#include "settings/SettingsStore.h"
#include "testing/PrivateHome.h"

namespace scrivola_win {
namespace {

namespace keys = settings;

// A profile that cannot be read gives an empty string, so every find on it returns npos.
std::string ProfileText() {
    return platform::ReadWholeFile(ApplicationProfilePath()).value_or("");
}

// Positions of the keys in the profile's text, which must rise.
void ExpectInOrder(const std::string& text, std::initializer_list<std::string_view> keys) {
    // The first key only has to lie past position 0; each later key must lie after the one before
    // it.
    std::size_t previous = 0;
    for (const std::string_view key : keys) {
        // The "=" is required so the match lands where the key is written as an entry, not where
        // its name appears inside other text.
        const std::size_t at = text.find(std::string(key) + "=");
        // A failed ASSERT leaves only this helper, so a missing key ends this list's order checks
        // but the calling test goes on.
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
}

// Numbers that a record would never write, such as 2, 5 or -3, reach Load unchanged.
void WriteRaw(const FlagSetting& setting, int value) {
    OpenStore(setting.store).WriteInt(setting.section, setting.key, value);
}

class SettingsRecordsTest : public ::testing::Test {
  protected:
    testsupport::PrivateHome m_home;
};

// Stored 0 is off and shows unchecked, 1 is on and checked, and 2 is on and undecided. Any other
// non-zero number, such as 3 or -1, counts as on for the runner but shows unchecked. Stored gives
// back the number unchanged in every case.
TEST(CheckState, PageAndRunnerReadTheSameNumberByTheirRules) {
    struct Case {
        int stored;
        CheckBoxState shown;
        bool on;
    };
    const Case cases[] = {
        {0, CheckBoxState::kUnchecked, false}, {1, CheckBoxState::kChecked, true},
        {2, CheckBoxState::kUndecided, true},  {3, CheckBoxState::kUnchecked, true},
        {-1, CheckBoxState::kUnchecked, true},
    };
    for (const Case& c : cases) {
        const CheckState state = CheckState::FromStored(c.stored);
        EXPECT_EQ(state.Shown(), c.shown) << c.stored;
        EXPECT_EQ(state.IsOn(), c.on) << c.stored;
        EXPECT_EQ(state.Stored(), c.stored);
    }
}

// Each expected value traces to the key index: kCheckView's true shows checked, pageIndex 7,
// colorIndex 2, level 256, and mode 0 is kCombineAll, kAskUser and kOverwrite.
TEST_F(SettingsRecordsTest, MissingProfileGivesTheDefaults) {
    const BaseSettingRecord base = LoadBaseSetting();
    EXPECT_EQ(base.checkView.Shown(), CheckBoxState::kChecked);
    EXPECT_EQ(base.dpi, "default");
    EXPECT_EQ(base.pageIndex, 7);
    EXPECT_EQ(base.colorIndex, 2);
    EXPECT_FALSE(base.landscape);
    const EncryptRecord encrypt = LoadEncrypt();
    EXPECT_FALSE(encrypt.encrypt.IsOn());
    EXPECT_EQ(encrypt.level, 256);
    EXPECT_FALSE(encrypt.noPrint.IsOn() || encrypt.noChange.IsOn() || encrypt.noCopy.IsOn() ||
                 encrypt.noForm.IsOn());
    const SaveModeRecord saveMode = LoadSaveMode();
    EXPECT_EQ(saveMode.makeMode, MakePdfMode::kCombineAll);
    EXPECT_EQ(saveMode.saveMode, SaveMode::kAskUser);
    EXPECT_EQ(saveMode.destinationMode, DestinationMode::kOverwrite);
    EXPECT_EQ(LoadPdfInfo().title, "");
    EXPECT_FALSE(LoadMonitorOption().eraseOriginalFile.IsOn());
}

TEST_F(SettingsRecordsTest, StoreThenLoadGivesTheRecordBack) {
    // Numbers outside the named modes and flags are kept as they are.
    SaveModeRecord saveMode;
    saveMode.makeMode = static_cast<MakePdfMode>(9);
    saveMode.saveMode = SaveMode::kFixedTarget;
    saveMode.filenameOrPath = "/out/";
    saveMode.destinationMode = static_cast<DestinationMode>(12);
    EncryptRecord encrypt;
    // A plain CheckBoxState converts to a CheckState, as does FromStored with a raw number (7
    // below).
    encrypt.encrypt = CheckBoxState::kChecked;
    encrypt.ownerPassword = "owner";
    // A password holding " = " checks that only the first "=" splits key from value.
    encrypt.userPassword = "user = me";
    encrypt.noChange = CheckBoxState::kUndecided;
    encrypt.noForm = CheckState::FromStored(7);
    encrypt.level = 77;
    // The fields go in aggregate order: author, subject, title, keywords. The empty subject, the
    // quotes and the semicolon must all survive the file format.
    const PdfInfoRecord info{"An Author", "", "Quarterly; \"draft\"", "a, b"};
    BaseSettingRecord base;
    base.checkView = CheckBoxState::kUndecided;

    Store(saveMode);
    Store(encrypt);
    Store(info);
    Store(base);
    // The defaulted operator== compares every field, so any lost field or altered number fails
    // here.
    EXPECT_EQ(LoadSaveMode(), saveMode);
    EXPECT_EQ(LoadEncrypt(), encrypt);
    EXPECT_EQ(LoadPdfInfo(), info);
    EXPECT_EQ(LoadBaseSetting(), base);
}

TEST_F(SettingsRecordsTest, EachSectionWritesAllItsKeysInItsOrder) {
    Store(SaveModeRecord{});
    Store(EncryptRecord{});
    Store(PdfInfoRecord{});
    Store(BaseSettingRecord{});

    const std::string text = ProfileText();
    // The order follows each record's field order, not the key index's declaration order. For
    // example, m_bNoPrint is declared first among the flags in the index but is written last.
    ExpectInOrder(text,
                  {"m_iMakePDFMode", "m_iSaveMode", "m_szFilenameORPath", "m_iDestinationMode"});
    ExpectInOrder(text, {"m_bCheckEncrypt", "OwnerPwd", "UserPwd", "m_bNoChange", "m_bNoCopy",
                         "m_bNoForm", "m_bNoPrint", "m_iEncryptionLevel"});
    ExpectInOrder(text, {"m_szAuthor", "m_szSubject", "m_szTitle", "m_szKeywords"});
    // Empty texts are stored as empty values, not left out.
    EXPECT_EQ(
        SettingsStore::ApplicationProfile().ReadStoredString(keys::kPdfInfoSection, "m_szKeywords"),
        std::optional<std::string>(""));
    // The Base Setting page owns only the view flag; the runner's keys in
    // its section are never written.
    EXPECT_NE(text.find("m_bCheckView=1"), std::string::npos);
    // None of the runner's four keys may appear as an entry.
    for (const std::string_view key :
         {"m_szDPI", "m_iPageIndex", "m_iColorIndex", "m_bPageOrientation"}) {
        EXPECT_EQ(text.find(std::string(key) + "="), std::string::npos) << key;
    }
}

TEST_F(SettingsRecordsTest, StoredFlagsAreReadAsTheyStand) {
    // 2 is the undecided state, which only the view flag is later checked for.
    WriteRaw(keys::kCheckView, 2);
    // 5 is on but shows unchecked, like the -3 below.
    WriteRaw(keys::kNoPrint, 5);
    WriteRaw(keys::kCheckEncrypt, -3);
    const BaseSettingRecord base = LoadBaseSetting();
    EXPECT_EQ(base.checkView.Shown(), CheckBoxState::kUndecided);
    Store(base);  // an undecided box survives a visit to its page
    EXPECT_EQ(LoadBaseSetting().checkView.Shown(), CheckBoxState::kUndecided);

    const EncryptRecord encrypt = LoadEncrypt();
    EXPECT_TRUE(encrypt.noPrint.IsOn());
    EXPECT_EQ(encrypt.noPrint.Shown(), CheckBoxState::kUnchecked);
    EXPECT_TRUE(encrypt.encrypt.IsOn());
    EXPECT_EQ(encrypt.encrypt.Shown(), CheckBoxState::kUnchecked);
}

}  // namespace
}  // namespace scrivola_win
