#pragma once
// What the runner makes of the settings records. ReadRunnerSettings loads
// them afresh: a Make PDF run takes one snapshot when it starts, so a change
// saved meanwhile applies to the next run; the monitor takes one per
// conversion.
#include <string>

#include "runner/ConverterCommandLine.h"
#include "settings/SettingsRecords.h"

namespace runner {

// The permission bits handed to the encryption engine: printing 4,
// changing 8, copying 16, forms 32, each granted unless restricted.
int PermissionBits(const scrivola_win::EncryptRecord& encryption);

// The owner password handed to the engine. Without one of its own, the
// user password stands in: an empty owner password would let anybody open
// the file as its owner, so the user password would protect nothing.
const std::string& EffectiveOwnerPassword(const scrivola_win::EncryptRecord& encryption);

// The converter's options from the Base Setting, PDF Info and Save Mode
// sections.
ConverterOptions ReadConverterOptions();

// Everything one conversion or one Make PDF run reads from the settings.
struct RunnerSettings {
    scrivola_win::SaveModeRecord saveMode;
    ConverterOptions options;
    bool view = false;
    scrivola_win::EncryptRecord encryption;
    // Not a setting: the converter the runner's host names, taken with the
    // snapshot so the conversions never go back to the host.
    std::string converterPath;
};

RunnerSettings ReadRunnerSettings(std::string converterPath);

}  // namespace runner
