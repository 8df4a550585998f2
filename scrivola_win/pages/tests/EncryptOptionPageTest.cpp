/*
 * Drives the Encrypt Options page inside the settings sheet and checks what it shows and what it
 * stores in the EncryptPDF section of the profile. Each test shows the page, finds widgets by the
 * control ids from EncryptOptionRules.h, clicks or types into them, and presses the sheet's OK
 * button before reading the stored keys. Together they cover the defaults with no stored section,
 * greying without losing values, the order the keys are written in, values outside the known
 * ranges, and the three level buttons.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "EncryptOptionRules.h"
#include "GuiTestSupport.h"

namespace {

using namespace pages;

class EncryptOptionPageTest : public SheetTest {
  protected:
    // Index of this page in the sheet, passed to PageWidget and ShowPage.
    static constexpr int kPage = 3;
    template <class Control>
    Control* Find(int id) const {
        return FindControl<Control>(PageWidget(kPage), id);
    }
    QWidget* Any(int id) const { return Find<QWidget>(id); }
    // Also asserts that every dependent id is present, so a control missing from the page fails
    // here instead of crashing on a null pointer. The encrypt box must stay enabled in both
    // states.
    void ExpectDependentsEnabled(bool enabled) const {
        for (const int id : kEncryptionDependentControls) {
            ASSERT_NE(Any(id), nullptr) << id;
            EXPECT_EQ(Any(id)->isEnabled(), enabled) << id;
        }
        EXPECT_TRUE(Any(kEncryptCheck)->isEnabled());
    }
    // The -1 default tells a key that was never written apart from one stored as 0.
    int Stored(const char* key) const { return Profile().ReadInt("EncryptPDF", key, -1); }
};

TEST_F(EncryptOptionPageTest, NoSectionShowsEncryptionOffAndEverythingElseGreyed) {
    ShowPage(kPage);
    EXPECT_FALSE(Find<QCheckBox>(kEncryptCheck)->isChecked());
    EXPECT_TRUE(Find<QLineEdit>(kUserPasswordEdit)->text().isEmpty());
    EXPECT_TRUE(Find<QLineEdit>(kOwnerPasswordEdit)->text().isEmpty());
    // The passwords are masked on screen.
    EXPECT_EQ(Find<QLineEdit>(kUserPasswordEdit)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(Find<QLineEdit>(kOwnerPasswordEdit)->echoMode(), QLineEdit::Password);
    // No stored level means the strongest.
    EXPECT_FALSE(Find<QRadioButton>(kLevel40Radio)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(kLevel128Radio)->isChecked());
    EXPECT_TRUE(Find<QRadioButton>(kLevel256Radio)->isChecked());
    for (int id : {kNoPrintCheck, kNoChangeCheck, kNoCopyCheck, kNoFormCheck}) {
        EXPECT_FALSE(Find<QCheckBox>(id)->isChecked()) << id;
    }
    ExpectDependentsEnabled(false);
}

TEST_F(EncryptOptionPageTest, SwitchingOffGreysButKeepsValuesAndSavesInOrder) {
    ShowPage(kPage);
    // The first click turns encryption on, so the dependents can be edited before it is turned off
    // again.
    Find<QCheckBox>(kEncryptCheck)->click();
    ExpectDependentsEnabled(true);
    Find<QLineEdit>(kUserPasswordEdit)->setText("open sesame");
    Find<QLineEdit>(kOwnerPasswordEdit)->setText("master");
    Find<QCheckBox>(kNoPrintCheck)->click();
    Find<QCheckBox>(kNoFormCheck)->click();
    Find<QRadioButton>(kLevel128Radio)->click();
    EXPECT_FALSE(Find<QRadioButton>(kLevel40Radio)->isChecked());

    // Turning encryption off greys the dependents but keeps their values, and OK still saves them
    // alongside m_bCheckEncrypt=0.
    Find<QCheckBox>(kEncryptCheck)->click();
    ExpectDependentsEnabled(false);
    EXPECT_EQ(Find<QLineEdit>(kUserPasswordEdit)->text(), "open sesame");
    sheet->OkButton()->click();

    EXPECT_EQ(Stored("m_bCheckEncrypt"), 0);
    EXPECT_EQ(Profile().ReadString("EncryptPDF", "UserPwd", ""), "open sesame");
    EXPECT_EQ(Profile().ReadString("EncryptPDF", "OwnerPwd", ""), "master");
    EXPECT_EQ(Stored("m_bNoPrint"), 1);
    EXPECT_EQ(Stored("m_bNoForm"), 1);
    EXPECT_EQ(Stored("m_bNoCopy"), 0);
    EXPECT_EQ(Stored("m_bNoChange"), 0);
    EXPECT_EQ(Stored("m_iEncryptionLevel"), 128);

    const std::string text = ProfileText();
    // Each key must be found strictly after the one before it, so swapping any two of the writes
    // done by Store fails the test.
    std::size_t previous = 0;
    for (const char* key : {"m_bCheckEncrypt=", "OwnerPwd=", "UserPwd=", "m_bNoChange=",
                            "m_bNoCopy=", "m_bNoForm=", "m_bNoPrint=", "m_iEncryptionLevel="}) {
        const std::size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos) << key;
        EXPECT_GT(at, previous) << key;
        previous = at;
    }
}

// 64 matches no level button, so none is checked and the value survives OK untouched. The
// out-of-range flag 5 shows unchecked and is saved back as 0, while 1 round-trips.
TEST_F(EncryptOptionPageTest, UnknownLevelAndOutOfRangeFlagsAsStored) {
    Profile().WriteInt("EncryptPDF", "m_bCheckEncrypt", 1);
    Profile().WriteInt("EncryptPDF", "m_iEncryptionLevel", 64);
    Profile().WriteInt("EncryptPDF", "m_bNoPrint", 5);
    Profile().WriteInt("EncryptPDF", "m_bNoCopy", 1);
    ShowPage(kPage);
    EXPECT_FALSE(Find<QRadioButton>(kLevel40Radio)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(kLevel128Radio)->isChecked());
    EXPECT_FALSE(Find<QRadioButton>(kLevel256Radio)->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(kNoPrintCheck)->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(kNoCopyCheck)->isChecked());
    ExpectDependentsEnabled(true);
    sheet->OkButton()->click();
    EXPECT_EQ(Stored("m_iEncryptionLevel"), 64);
    EXPECT_EQ(Stored("m_bNoPrint"), 0);
    EXPECT_EQ(Stored("m_bNoCopy"), 1);
    EXPECT_EQ(Stored("m_bCheckEncrypt"), 1);
}

TEST_F(EncryptOptionPageTest, EachLevelButtonShowsAndStoresItsLevel) {
    const struct {
        int stored;
        int button;
    } cases[] = {{40, kLevel40Radio}, {128, kLevel128Radio}, {256, kLevel256Radio}};
    for (const auto& c : cases) {
        Profile().WriteInt("EncryptPDF", "m_iEncryptionLevel", c.stored);
        // A fresh sheet for each case makes OnInitDialog load the level just written.
        sheet = CreateSettingsSheet(nullptr);
        ShowPage(kPage);
        for (const int id : {kLevel40Radio, kLevel128Radio, kLevel256Radio}) {
            EXPECT_EQ(Find<QRadioButton>(id)->isChecked(), id == c.button) << c.stored << " " << id;
        }
    }
    // The AES button sits below the two RC4 buttons, inside the level group.
    const QRect aes = Any(kLevel256Radio)->geometry();
    EXPECT_GT(aes.top(), Any(kLevel128Radio)->geometry().bottom());
    EXPECT_TRUE(Any(kLevelGroup)->geometry().contains(aes));
    EXPECT_LT(Any(kLevelGroup)->geometry().bottom(), Any(kPermissionGroup)->geometry().top());

    // Each click handler sets m_fields.level, so the last button clicked wins and OK stores 256.
    Find<QRadioButton>(kLevel40Radio)->click();
    Find<QRadioButton>(kLevel256Radio)->click();
    sheet->OkButton()->click();
    EXPECT_EQ(Stored("m_iEncryptionLevel"), 256);
}

}  // namespace
