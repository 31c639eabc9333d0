#include "estimate/window/StartupPassword.h"

#include "common/master_estimate.h"
#include "platform/Prompt.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace {

const QString kScheme = QStringLiteral("pbkdf2-sha256");
constexpr int kHashBytes = 32;
// A stored count beyond this is refused rather than letting a tampered file stall the start for minutes.
constexpr qint64 kMaxIterations = 10'000'000;

bool constantTimeEqual(const QByteArray& a, const QByteArray& b) {
    // The length is not secret (it is the hash length, or the length of a legacy text).
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    const qsizetype n = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
        diff |= static_cast<unsigned>(x ^ y);
    }
    return diff == 0;
}

QByteArray derive(const QString& password, const QByteArray& salt, int iterations) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, iterations,
                                             kHashBytes);
}

}  // namespace

QString MakePasswordHash(const QString& password, int iterations) {
    QByteArray salt(16, '\0');
    for (char& c : salt) c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return kScheme + QLatin1Char('$') + QString::number(iterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') +
           QString::fromLatin1(derive(password, salt, iterations).toBase64());
}

bool VerifyStartupPassword(const std::optional<QString>& answered, const QString& stored) {
    const QString answer = answered.value_or(QString());
    if (stored.startsWith(kScheme + QLatin1Char('$'))) {
        const QStringList parts = stored.split(QLatin1Char('$'));
        if (parts.size() != 4) return false;
        bool ok = false;
        const qint64 iterations = parts[1].toLongLong(&ok);
        if (!ok || iterations < 1 || iterations > kMaxIterations) return false;
        const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
        const QByteArray hash = QByteArray::fromBase64(parts[3].toLatin1());
        if (salt.isEmpty() || hash.size() != kHashBytes) return false;
        return constantTimeEqual(derive(answer, salt, static_cast<int>(iterations)), hash);
    }
    // A value of an earlier installation, kept as plain text.
    return constantTimeEqual(answer.toUtf8(), stored.toUtf8());
}

bool StartupPasswordRequired() {
    QString value;
    GetEstimateConfValue(QStringLiteral("[EDIT_OPT4]"), value);
    return value == QLatin1String("TRUE");
}

bool CheckStartupPassword(platform::Prompt& prompt) {
    if (!StartupPasswordRequired()) return true;
    QString stored;
    GetEstimateConfValue(QStringLiteral("[EDIT_OPT5]"), stored);
    const std::optional<QString> answer =
        prompt.input(QString::fromUtf8("見積・見積ソフト「トヴァネル」"), QString::fromUtf8("ユ－ザ－パスワ－ド入力"),
                     QString(), /*masked=*/true);
    return VerifyStartupPassword(answer, stored);
}
