#pragma once
// The start-up user password of the main program ("[EDIT_OPT5]" of conf/Estimate.conf).
//
// Stored form: "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>", a salted PBKDF2-HMAC-SHA256 digest,
// so the form names itself and a reader never has to guess whether a value is hashed. An empty value means no
// password is set. Any other value is a plain password written by an earlier release: it is still accepted,
// compared directly, and replaced by its hash as soon as it has been checked once.
//
// The password keeps the program's window shut to a passer-by; it is no security boundary: whoever can write
// Estimate.conf can switch the request off ("[EDIT_OPT4]=FALSE").
//
// The master password of an installation opens the window whatever [EDIT_OPT5] holds. It exists only when the
// installer puts the file tovanel_master.conf into the program folder, with the one line "[MASTER_PASSWORD]="
// followed by a value in the hashed form above (an [EDIT_OPT5] value written by the settings dialog will do).
// The program never writes it and holds no value of its own.
//
// QtCore only, so the main window's start-up check links it without widgets.

#include <QByteArray>
#include <QString>

#include <optional>

namespace userpassword {

// Iterations of a new hash.
inline constexpr int kIterations = 210000;

// PBKDF2 (RFC 8018) with HMAC-SHA256: `length` bytes derived from `password` and `salt`. Every stored hash was
// made with it, so its output must never change.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

// The stored form of `plain` with a fresh random salt. An empty `plain` gives the empty value (no password).
QString HashUserPassword(const QString& plain, int iterations = kIterations);

// True for a value in the hashed form (well formed: prefix, iteration count, salt and digest).
bool IsHashedUserPassword(const QString& stored);
// True for a value written by an earlier release in the clear (not empty, not hashed).
bool IsLegacyUserPassword(const QString& stored);

// Whether `typed` is the password `stored` holds. An empty `typed` never matches, nor does an empty `stored`:
// an empty answer must not open a window that asks for a password. Digests and legacy values are compared
// in constant time.
bool VerifyUserPassword(const QString& stored, const QString& typed);

// The file of the master password in a program folder.
inline constexpr const char* kMasterPasswordFile = "tovanel_master.conf";
// The hashed master password installed in `programFolder`, or empty when there is none. A file that users other
// than its owner may write is not taken (anyone could put their own password there), nor a value that is not in
// the hashed form (a password in the clear never counts).
QString InstalledMasterPasswordHash(const QString& programFolder);

// The start-up request: `typed` is the input box's answer (nullopt when cancelled, which never passes).
struct StartupCheck {
    bool passed = false;
    bool rehashed = false;     // a legacy plain value was replaced by its hash in Estimate.conf
    QString rewriteError;      // set when that replacement could not be written (the check still passed)
};
// Checks `typed` against the "[EDIT_OPT5]" value of the conf file at `estimateConfPath` (the first line of the
// key, as every reader takes it). When it passes against a legacy plain value, the file is rewritten at once
// with the hashed value (every "[EDIT_OPT5]" line replaced by one, the other lines unchanged, atomically).
// An answer that matches the hashed `masterHash` (InstalledMasterPasswordHash) passes too, and rewrites nothing.
StartupCheck CheckStartupPassword(const QString& estimateConfPath, const std::optional<QString>& typed,
                                  const QString& masterHash = QString());

}  // namespace userpassword
