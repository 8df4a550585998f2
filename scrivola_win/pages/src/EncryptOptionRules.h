#pragma once
// The Encrypt Options page's control ids and the controls that follow the
// "Encrypt PDF File" check box.
#include <array>

namespace pages {

enum EncryptControl {
    kNoPrintCheck = 1003,
    kUserPasswordEdit = 1004,
    kOwnerPasswordEdit = 1005,
    kNoChangeCheck = 1006,
    kNoCopyCheck = 1007,
    kNoFormCheck = 1008,
    kLevel40Radio = 1010,
    kLevel128Radio = 1011,
    kEncryptCheck = 1012,
    kPasswordGroup = 1013,
    kOpenPasswordLabel = 1014,
    kUserPasswordLabel = 1015,
    kChangePasswordLabel = 1016,
    kOwnerPasswordLabel = 1017,
    kLevelGroup = 1018,
    kPermissionGroup = 1019,
    kLevel256Radio = 1020,
};

// Enabled exactly while encryption is switched on; their values are kept
// while they are disabled.
inline constexpr std::array<int, 16> kEncryptionDependentControls = {
    kUserPasswordEdit,    kOwnerPasswordEdit,  kLevel40Radio,      kLevel128Radio,
    kLevel256Radio,       kNoPrintCheck,       kNoChangeCheck,     kNoCopyCheck,
    kNoFormCheck,         kPasswordGroup,      kOpenPasswordLabel, kUserPasswordLabel,
    kChangePasswordLabel, kOwnerPasswordLabel, kLevelGroup,        kPermissionGroup,
};

// The level button a stored level checks: 40, 128 and 256 have theirs, any
// other value checks none (and is kept until a button is clicked).
inline constexpr int LevelButtonFor(int level) {
    switch (level) {
        case 40:
            return kLevel40Radio;
        case 128:
            return kLevel128Radio;
        case 256:
            return kLevel256Radio;
        default:
            return 0;
    }
}

}  // namespace pages
