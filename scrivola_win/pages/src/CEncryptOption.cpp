/*
 * Builds the Encrypt Options property page and moves its values between the widgets, an
 * EncryptRecord held in m_fields, and the stored settings. CreateControls lays out every widget in
 * dialog units and records by id the controls that follow the encrypt check box. OnInitDialog then
 * loads the record, checks the matching level button and pushes the fields into the widgets before
 * enabling or greying the dependents. DoDataExchange copies text and check states in either
 * direction, while the radio buttons' click handlers write the level straight into m_fields. OnOK
 * reads the widgets back and stores the record.
 */
#include "CEncryptOption.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "EncryptOptionRules.h"
#include "pages/DataExchange.h"
#include "pages/PageControls.h"

using pages::DialogRect;

CEncryptOption::CEncryptOption()
    : CPropertyPage(kTemplateId, QStringLiteral("Encrypt Options"), QSize(289, 263)) {}

void CEncryptOption::CreateControls(const DialogUnits& units) {
    using namespace pages;
    const PageControls controls(this, units);
    // Records each control under its id so ApplyEnablingRule can reach it through
    // kEncryptionDependentControls. The encrypt check box itself is not recorded, and any
    // dependent id left out here would make m_controls.at throw.
    const auto keep = [this](int id, QWidget* control) {
        m_controls[id] = control;
        return control;
    };
    m_encrypt = controls.CheckBox(kEncryptCheck, QStringLiteral("Encrypt PDF File"),
                                  DialogRect{7, 7, 147, 8});
    keep(kPasswordGroup, controls.GroupBox(kPasswordGroup, QStringLiteral("Specify Password"),
                                           DialogRect{7, 23, 275, 85}));
    keep(kOpenPasswordLabel,
         controls.Label(kOpenPasswordLabel, QStringLiteral("Password Required to Open Document"),
                        DialogRect{19, 36, 236, 8}));
    keep(kUserPasswordLabel, controls.Label(kUserPasswordLabel, QStringLiteral("User Password:"),
                                            DialogRect{27, 50, 67, 8}, Qt::AlignRight));
    m_userPassword = controls.Edit(kUserPasswordEdit, DialogRect{101, 48, 112, 13});
    // Passwords never show on screen.
    m_userPassword->setEchoMode(QLineEdit::Password);
    keep(kUserPasswordEdit, m_userPassword);
    keep(kChangePasswordLabel,
         controls.Label(kChangePasswordLabel,
                        QStringLiteral("Password Required to Change Permissions and Passwords"),
                        DialogRect{19, 69, 236, 8}));
    keep(kOwnerPasswordLabel,
         controls.Label(kOwnerPasswordLabel, QStringLiteral("Master Password:"),
                        DialogRect{15, 83, 79, 8}, Qt::AlignRight));
    m_ownerPassword = controls.Edit(kOwnerPasswordEdit, DialogRect{101, 82, 112, 13});
    m_ownerPassword->setEchoMode(QLineEdit::Password);
    keep(kOwnerPasswordEdit, m_ownerPassword);
    keep(kLevelGroup, controls.GroupBox(kLevelGroup, QStringLiteral("Encryption Level:"),
                                        DialogRect{7, 113, 275, 60}));
    m_level40 = controls.AutoRadio(kLevel40Radio, QStringLiteral("40-bit RC4 (Acrobat 3.x, 4.x)"),
                                   DialogRect{19, 128, 144, 8});
    keep(kLevel40Radio, m_level40);
    m_level128 = controls.AutoRadio(kLevel128Radio, QStringLiteral("128-bit RC4 (Acrobat 5.0)"),
                                    DialogRect{19, 142, 144, 8});
    keep(kLevel128Radio, m_level128);
    m_level256 =
        controls.AutoRadio(kLevel256Radio, QStringLiteral("256-bit AES (Acrobat X and later)"),
                           DialogRect{19, 156, 144, 8});
    keep(kLevel256Radio, m_level256);
    keep(kPermissionGroup, controls.GroupBox(kPermissionGroup, QStringLiteral("Permission"),
                                             DialogRect{7, 177, 275, 80}));
    m_noPrint = controls.CheckBox(kNoPrintCheck, QStringLiteral("No Printing"),
                                  DialogRect{21, 190, 148, 12});
    keep(kNoPrintCheck, m_noPrint);
    m_noChange = controls.CheckBox(kNoChangeCheck, QStringLiteral("No Changing the Document"),
                                   DialogRect{21, 206, 148, 12});
    keep(kNoChangeCheck, m_noChange);
    m_noCopy = controls.CheckBox(kNoCopyCheck, QStringLiteral("No Content Copying or Extraction"),
                                 DialogRect{21, 222, 148, 12});
    keep(kNoCopyCheck, m_noCopy);
    m_noForm = controls.CheckBox(kNoFormCheck, QStringLiteral("No Adding or Changing Form Fields"),
                                 DialogRect{21, 238, 148, 12});
    keep(kNoFormCheck, m_noForm);

    for (QCheckBox* box : {m_encrypt, m_noPrint, m_noChange, m_noCopy, m_noForm}) {
        MakeTwoStateOnClick(box);
    }
    // The level is set here on click rather than in DoDataExchange. A stored level that has no
    // button, for example 64, therefore stays in m_fields through UpdateData and OnOK until one of
    // these buttons is clicked.
    connect(m_level40, &QRadioButton::clicked, this, [this] { m_fields.level = 40; });
    connect(m_level128, &QRadioButton::clicked, this, [this] { m_fields.level = 128; });
    connect(m_level256, &QRadioButton::clicked, this, [this] { m_fields.level = 256; });
    // Only a click on the encrypt box re-runs the enabling rule; clicks on the other controls do
    // not change which controls are enabled.
    connect(m_encrypt, &QCheckBox::clicked, this, [this] { ApplyEnablingRule(); });
}

void CEncryptOption::OnInitDialog() {
    m_fields = scrivola_win::LoadEncrypt();
    // LevelButtonFor gives 0 for any level other than 40, 128 or 256, so none of the three
    // comparisons below match and every level button is left unchecked.
    const int levelButton = pages::LevelButtonFor(m_fields.level);
    m_level40->setChecked(levelButton == pages::kLevel40Radio);
    m_level128->setChecked(levelButton == pages::kLevel128Radio);
    m_level256->setChecked(levelButton == pages::kLevel256Radio);
    // The fields must reach the widgets before ApplyEnablingRule runs, because that rule first
    // reads the widgets back into m_fields. In the other order, the loaded record would be
    // overwritten by the still-empty controls.
    UpdateData(false);
    ApplyEnablingRule();
}

void CEncryptOption::DoDataExchange(bool saveAndValidate) {
    pages::ExchangeText(m_userPassword, m_fields.userPassword, saveAndValidate);
    pages::ExchangeText(m_ownerPassword, m_fields.ownerPassword, saveAndValidate);
    pages::ExchangeCheck(m_noPrint, m_fields.noPrint, saveAndValidate);
    pages::ExchangeCheck(m_noChange, m_fields.noChange, saveAndValidate);
    pages::ExchangeCheck(m_noCopy, m_fields.noCopy, saveAndValidate);
    pages::ExchangeCheck(m_noForm, m_fields.noForm, saveAndValidate);
    pages::ExchangeCheck(m_encrypt, m_fields.encrypt, saveAndValidate);
}

void CEncryptOption::ApplyEnablingRule() {
    // Reads the widgets into m_fields first, so the decision uses the check box's current state
    // rather than the state last loaded.
    UpdateData(true);
    const bool on = m_fields.encrypt.IsOn();
    for (const int id : pages::kEncryptionDependentControls) {
        // Disabling only greys the control. Its text or check state stays, is still read by
        // UpdateData and is saved by OnOK.
        m_controls.at(id)->setEnabled(on);
    }
}

void CEncryptOption::OnOK() {
    // Widgets are read back before storing, so edits made since the last click are included; the
    // level is already in m_fields from the click handlers.
    UpdateData(true);
    scrivola_win::Store(m_fields);
}
