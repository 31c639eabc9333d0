#pragma once
// The start-up user password. It guards the window only (Estimate.conf and the databases stay readable by the
// same user); it is not access control. The stored form is a salted PBKDF2-SHA256 hash,
// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"; settings files of earlier installations hold the
// password as plain text, which is still accepted until the settings dialog registers it again.
#include <QString>
#include <optional>

namespace platform { class Prompt; }

// The stored form of `password` with a fresh random salt.
QString MakePasswordHash(const QString& password, int iterations = 120000);

// Whether `answer` matches the stored value. A cancelled box (nullopt) answers the empty text, so it passes
// exactly where an empty answer does: when no password is stored. Comparisons take the same time whatever the
// first differing byte.
bool VerifyStartupPassword(const std::optional<QString>& answer, const QString& stored);

// True when "[EDIT_OPT4]" of conf/Estimate.conf (first line with the key) is exactly "TRUE".
bool StartupPasswordRequired();

// Asks for the password when the settings require it (masked input) and checks it against "[EDIT_OPT5]".
// True when the program may go on.
bool CheckStartupPassword(platform::Prompt& prompt);
