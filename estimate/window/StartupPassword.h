#pragma once
// The start-up user password. It guards the window only (Estimate.conf and the databases stay readable by the
// same user); it is not access control. The stored form and its checks live with the settings
// (estimate/dialogs/UserPassword.h), so the password the settings dialog stores is the one start-up checks.

#include <QString>

namespace platform { class Prompt; }

// True when "[EDIT_OPT4]" of conf/Estimate.conf (first line with the key) is exactly "TRUE".
bool StartupPasswordRequired();

// Asks for the password when the settings require it (masked input) and checks it against "[EDIT_OPT5]" and
// the master password installed in `programFolder` (the running program's folder when not given).
// Cancel and an empty answer never pass. A legacy plain value that matched is rewritten hashed at once; a
// failed rewrite is reported, and the program still goes on. True when the program may go on.
bool CheckStartupPassword(platform::Prompt& prompt);
bool CheckStartupPassword(platform::Prompt& prompt, const QString& programFolder);
