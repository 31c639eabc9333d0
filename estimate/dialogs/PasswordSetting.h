#pragma once
// Setting the start-up password and its request on the settings dialog, through the program's prompt: the
// entry is masked and typed twice; changing or clearing the password and switching the request off first ask
// for the current password; the request cannot be on without a password. Cancel at any question changes
// nothing.

#include "estimate/dialogs/EstimateSettings.h"

namespace passwordsetting {

// The password label was clicked. True when EDIT_OPT5 now holds a new stored value (the hash of a new
// password, or empty when it was cleared).
bool EditPassword(EstimateSettings& s);

// The request box was clicked to `wanted`. Sets EDIT_OPT4 when allowed and returns the state the box must show.
bool SwitchPasswordRequest(EstimateSettings& s, bool wanted);

}  // namespace passwordsetting
