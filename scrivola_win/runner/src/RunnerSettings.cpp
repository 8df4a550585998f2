/*
 * Gathers the stored records into the options and settings a converter run needs. It also turns
 * the encryption record into permission bits and an owner password.
 */
#include "runner/RunnerSettings.h"

namespace runner {

// Each permission not switched off adds its bit: print 4, change 8, copy 16, forms 32. With
// nothing forbidden the sum is 60; with everything forbidden it is 0.
int PermissionBits(const scrivola_win::EncryptRecord& encryption) {
    int bits = 0;
    if (!encryption.noPrint.IsOn()) {
        bits += 4;
    }
    if (!encryption.noChange.IsOn()) {
        bits += 8;
    }
    if (!encryption.noCopy.IsOn()) {
        bits += 16;
    }
    if (!encryption.noForm.IsOn()) {
        bits += 32;
    }
    return bits;
}

const std::string& EffectiveOwnerPassword(const scrivola_win::EncryptRecord& encryption) {
    // An empty owner password falls back to the user password; the reference points into the
    // record, which must outlive its use.
    return encryption.ownerPassword.empty() ? encryption.userPassword : encryption.ownerPassword;
}

namespace {

ConverterOptions OptionsOf(const scrivola_win::BaseSettingRecord& base,
                           const scrivola_win::PdfInfoRecord& info,
                           const scrivola_win::SaveModeRecord& saveMode) {
    ConverterOptions options;
    options.destinationMode = saveMode.destinationMode;
    options.pageIndex = base.pageIndex;
    options.landscape = base.landscape;
    options.colorIndex = base.colorIndex;
    options.dpi = base.dpi;
    options.author = info.author;
    options.subject = info.subject;
    options.title = info.title;
    options.keywords = info.keywords;
    return options;
}

}  // namespace

ConverterOptions ReadConverterOptions() {
    // Loads each of the three records afresh on every call.
    return OptionsOf(scrivola_win::LoadBaseSetting(), scrivola_win::LoadPdfInfo(),
                     scrivola_win::LoadSaveMode());
}

RunnerSettings ReadRunnerSettings(std::string converterPath) {
    RunnerSettings settings;
    settings.converterPath = std::move(converterPath);
    // Loaded once and used both for the options and for the view switch. The save mode is kept in
    // the settings and also supplies the options' destination mode.
    const scrivola_win::BaseSettingRecord base = scrivola_win::LoadBaseSetting();
    settings.saveMode = scrivola_win::LoadSaveMode();
    settings.options = OptionsOf(base, scrivola_win::LoadPdfInfo(), settings.saveMode);
    settings.view = base.checkView.IsOn();
    settings.encryption = scrivola_win::LoadEncrypt();
    return settings;
}

}  // namespace runner
