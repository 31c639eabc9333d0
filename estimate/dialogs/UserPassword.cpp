/*
 * Makes and checks password hashes, and replaces a plain password in the conf file by its hash
 * after a correct answer. CheckStartupPassword reads the stored value and hands it to
 * VerifyUserPassword, where parse decides between deriving a digest and comparing plain text. If
 * that fails, the master hash is tried, which the caller is expected to get from
 * InstalledMasterPasswordHash. Nothing is kept in memory between calls; the conf file is the only
 * lasting state.
 */
#include "estimate/dialogs/UserPassword.h"

#include "common/ConfFile.h"
#include "platform/LineFile.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QStringList>

namespace userpassword {

namespace {

// parse compares with this text, so after a change every hash stored so far would count as a plain
// password.
const QString kPrefix = QStringLiteral("pbkdf2-sha256");
constexpr int kSaltBytes = 16;
// The length of one SHA-256 digest, so a stored hash takes a single PBKDF2 block.
constexpr int kHashBytes = 32;
// A stored count above this is refused rather than run: an edited file must not freeze the start-up.
constexpr int kMaxIterations = 10000000;

// Salt and hash are the decoded bytes. The iteration count comes from the stored value, so hashes
// made with another count than kIterations can still be checked.
struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// Splitting is unambiguous because "$" is not in the base64 alphabet. The callers take nullopt to
// mean that the value is not in the hashed form.
std::optional<Parsed> parse(const QString& stored) {
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != kPrefix) return std::nullopt;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > kMaxIterations) return std::nullopt;
    // Strict decoding: by default Qt skips invalid characters, and a damaged value would yield
    // different bytes instead of being refused.
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != kHashBytes) return std::nullopt;
    return Parsed{iterations, salt.decoded, hash.decoded};
}

// The encoding is part of the stored format: with anything but UTF-8, passwords with non-ASCII
// characters would no longer match their hashes.
QByteArray derive(const QString& plain, const QByteArray& salt, int iterations) {
    return Pbkdf2HmacSha256(plain.toUtf8(), salt, iterations, kHashBytes);
}

// Compares without stopping at the first difference, so the time taken tells nothing about the stored value.
bool equalConstantTime(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = qMax(a.size(), b.size());
    // Unequal lengths have to count from the start, since the shorter side is padded with zeros:
    // "a" and "a" plus a zero byte would otherwise compare equal.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= unsigned(x ^ y);
    }
    return diff == 0;
}

const QString kPasswordKey = QStringLiteral("[EDIT_OPT5]");
const QString kMasterKey = QStringLiteral("[MASTER_PASSWORD]");

}  // namespace

// Appends whole 32-byte blocks until `length` is reached and cuts off the rest: 40 bytes take two
// blocks, 64 bytes cut to 40. A count or length below 1 gives an empty array.
QByteArray Pbkdf2HmacSha256(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    if (iterations < 1 || length < 1) return QByteArray();
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
    QByteArray key;
    key.reserve(length + kHashBytes);
    for (quint32 block = 1; key.size() < length; ++block) {
        // The standard wants the block number counted from 1 and written as four bytes, highest
        // first.
        const char index[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
        hmac.reset();
        hmac.addData(salt);
        hmac.addData(index, 4);
        QByteArray u = hmac.result();
        QByteArray t = u;
        // Starts at 1 because the first round is done above. Each round feeds the previous result
        // back in and XORs the new one into t; reset() clears the message but keeps the key.
        for (int i = 1; i < iterations; ++i) {
            hmac.reset();
            hmac.addData(u);
            u = hmac.result();
            for (qsizetype j = 0; j < t.size(); ++j) t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    key.truncate(length);
    return key;
}

QString HashUserPassword(const QString& plain, int iterations) {
    if (plain.isEmpty()) return QString();
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // Fills the salt as 16 / 4 = 4 words of 32 bits, so kSaltBytes must stay a multiple of 4 or
    // its last bytes would be left uninitialized.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = derive(plain, salt, iterations);
    return kPrefix + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool IsHashedUserPassword(const QString& stored) { return parse(stored).has_value(); }

bool IsLegacyUserPassword(const QString& stored) { return !stored.isEmpty() && !IsHashedUserPassword(stored); }

bool VerifyUserPassword(const QString& stored, const QString& typed) {
    if (stored.isEmpty() || typed.isEmpty()) return false;
    if (const auto p = parse(stored)) return equalConstantTime(derive(typed, p->salt, p->iterations), p->hash);
    return equalConstantTime(stored.toUtf8(), typed.toUtf8());
}

QString InstalledMasterPasswordHash(const QString& programFolder) {
    const QString path = programFolder + QLatin1Char('/') + QString::fromLatin1(kMasterPasswordFile);
    const QFileInfo info(path);
    if (!info.isFile()) return QString();
    if (info.permissions() & (QFile::WriteGroup | QFile::WriteOther)) return QString();
    const QString value = FirstConfValue(platform::readLines(path), kMasterKey).value_or(QString());
    // A missing file, refused permissions, a missing key and a plain value all end in the same
    // empty string, which CheckStartupPassword takes as no master password.
    return IsHashedUserPassword(value) ? value : QString();
}

StartupCheck CheckStartupPassword(const QString& estimateConfPath, const std::optional<QString>& typed,
                                  const QString& masterHash) {
    StartupCheck result;
    // A cancelled request ends before the conf file is read.
    if (!typed) return result;
    QStringList lines = platform::readLines(estimateConfPath);
    const QString stored = FirstConfValue(lines, kPasswordKey).value_or(QString());
    result.passed = VerifyUserPassword(stored, *typed);
    if (!result.passed) {
        // The master password proves nothing about a legacy user password, which therefore stays as it is.
        result.passed = IsHashedUserPassword(masterHash) && VerifyUserPassword(masterHash, *typed);
        return result;
    }
    if (!IsLegacyUserPassword(stored)) return result;

    // The plain value must not stay on disk a moment longer than the first check that proved it right.
    const QString hashed = ConfLineText(kPasswordKey, HashUserPassword(*typed));
    QStringList rewritten;
    bool placed = false;
    for (const QString& line : lines) {
        // The hash takes the place of the first matching line and later ones are dropped, as a
        // leftover line could still show the plain password.
        if (SplitConfLine(line).key != kPasswordKey) {
            rewritten << line;
        } else if (!placed) {
            rewritten << hashed;
            placed = true;
        }
    }
    // A failed write changes only rehashed and rewriteError; passed stays true, so the user still
    // gets in and the next correct answer tries again.
    result.rehashed = WriteConfFile(estimateConfPath, rewritten, &result.rewriteError);
    if (result.rehashed) QFile::setPermissions(estimateConfPath, QFile::ReadOwner | QFile::WriteOwner);
    return result;
}

}  // namespace userpassword
