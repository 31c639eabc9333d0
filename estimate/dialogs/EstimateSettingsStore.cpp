/*
 * Moves the settings between an EstimateSettings value and its storage: three conf files under the
 * data folder and the ESTIMATE row in the estimate database. Loading lays stored values over the
 * defaults and creates a missing Estimate.conf or USER_DATA.conf. The numbering row must be read
 * before it can be saved, and two flags in the settings decide whether the row and its counter are
 * written. RegisterSettings runs all four writes and collects the file errors.
 */
#include "estimate/dialogs/EstimateSettingsStore.h"

#include "common/ConfFile.h"
#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kRowKey = QStringLiteral("ESTIMATE");

bool ensureFolder(const QString& filePath) { return QDir().mkpath(QFileInfo(filePath).absolutePath()); }

// Creates the folder first, so a data folder without conf/ can still take its first file. Only the
// outcome of the write is returned.
bool writeLines(const QString& path, const QStringList& lines, QString* errorString) {
    ensureFolder(path);
    return WriteConfFile(path, lines, errorString);
}

// Gives 0 for an empty text, for one such as "12a" and for a number too large for 64 bits. Blanks
// around the digits are allowed.
qint64 numberOr0(const QString& text) {
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

}  // namespace

QString SettingsPaths::estimateConf() const { return dataFolder + QStringLiteral("/conf/Estimate.conf"); }
QString SettingsPaths::userDataConf() const { return dataFolder + QStringLiteral("/conf/USER_DATA.conf"); }
QString SettingsPaths::networkConf() const { return dataFolder + QStringLiteral("/conf/Network_conf.conf"); }

SettingsPaths CurrentSettingsPaths() {
    return {DataFolderPath(), DatabaseFolderPath() + QLatin1Char('/') + EstimateDatabaseFileName()};
}

void LoadUserData(EstimateSettings& s, const SettingsPaths& paths) {
    const QString path = paths.userDataConf();
    // Creating it is a convenience for the first quotation; a failure shows up as empty company data.
    if (!QFileInfo::exists(path)) writeLines(path, SampleUserDataLines(s), nullptr);
    // Runs after a creation too, so on a first start the sample values become the company data in
    // use.
    ApplyUserDataLines(s, platform::readLines(path));
}

// Reads Estimate.conf and the numbering row only; company data has its own loader. A missing row
// is no error here: it is reported in the result, and the defaults stay in force.
DataReadResult LoadEstimateSettings(EstimateSettings& s, const SettingsPaths& paths) {
    DataReadResult result;
    const QString path = paths.estimateConf();
    if (!QFileInfo::exists(path)) {
        // First start: the file alone. The numbering row and the database folder may already be in use by
        // other PCs sharing the database folder; the defaults must not reset them.
        s.TITLE1 = QString::fromUtf8("受渡場所");
        s.TITLE2 = QString::fromUtf8("物件名称");
        // The defaults in s are already the values in force, so the new file is not read back.
        result.estimateConfCreated = WriteEstimateConf(s, paths, &result.writeError);
    } else {
        ApplyEstimateConfLines(s, platform::readLines(path));
    }
    result.numberingRowFound = LoadNumberingRow(s, paths.estimateDatabase);
    return result;
}

bool LoadNumberingRow(EstimateSettings& s, const QString& estimateDatabase) {
    const SqliteResult row =
        SqlQuery(estimateDatabase, QStringLiteral("SELECT header, keta, number, notes FROM estconf WHERE conf = ?"),
                 {kRowKey}, SqlOpenMode::MustExist);
    // Leaves before any field is touched, so a failed read changes neither the settings nor the
    // flags.
    if (!row.isOk() || row.rowCount() == 0) return false;
    // The columns follow the SELECT: header 0, keta 1, number 2, notes 3. Changing the query means
    // changing these indexes.
    ApplyEstconfNotes(s, row.text(0, 3));
    s.NUMBER_OPT1 = row.text(0, 0);
    s.NUMBER_OPT2 = qint32(numberOr0(row.text(0, 1)));
    s.NUMBER_OPT3 = numberOr0(row.text(0, 2));
    // From here on SaveNumberingRow may write the row.
    s.NumberingLoaded = true;
    s.NumberChanged = false;
    return true;
}

// Refreshes the counter alone, so prefix, length and captions edited but not yet registered are
// kept. A counter value the user typed is replaced by the stored one. If the row was never read,
// the whole row is loaded instead.
bool ReloadNumberCounter(EstimateSettings& s, const QString& estimateDatabase) {
    if (!s.NumberingLoaded) return LoadNumberingRow(s, estimateDatabase);
    const SqliteResult row = SqlQuery(estimateDatabase,
                                      QStringLiteral("SELECT number FROM estconf WHERE conf = ?"), {kRowKey},
                                      SqlOpenMode::MustExist);
    if (!row.isOk() || row.rowCount() == 0) return false;
    s.NUMBER_OPT3 = numberOr0(row.text(0, 0));
    s.NumberChanged = false;
    return true;
}

bool SaveNumberingRow(EstimateSettings& s, const QString& estimateDatabase) {
    if (!s.NumberingLoaded) return false;
    bool ok = false;
    // Suppose the counter was read as 120 and others have since drawn up to 125. Changing only the
    // prefix takes the second statement and the row keeps 125; writing 120 would issue five
    // numbers again.
    if (s.NumberChanged) {
        ok = SqlExec(estimateDatabase,
                     QStringLiteral("UPDATE estconf SET header = ?, keta = ?, number = ?, notes = ? WHERE conf = ?"),
                     {s.NUMBER_OPT1, s.NUMBER_OPT2, s.NUMBER_OPT3, EstconfNotes(s), kRowKey},
                     SqlOpenMode::MustExist);
    } else {
        // The counter belongs to whoever draws numbers; untouched here, it is left to them.
        ok = SqlExec(estimateDatabase,
                     QStringLiteral("UPDATE estconf SET header = ?, keta = ?, notes = ? WHERE conf = ?"),
                     {s.NUMBER_OPT1, s.NUMBER_OPT2, EstconfNotes(s), kRowKey}, SqlOpenMode::MustExist);
    }
    // Cleared only on success, so after a failed write the next attempt still includes the
    // counter.
    if (ok) s.NumberChanged = false;
    return ok;
}

// Takes the settings as non-const because an old-form password is replaced in s itself. The value
// in memory and the line in the file then agree.
bool WriteEstimateConf(EstimateSettings& s, const SettingsPaths& paths, QString* errorString) {
    // A plain password of an earlier release is never written back in the clear.
    if (userpassword::IsLegacyUserPassword(s.EDIT_OPT5)) s.EDIT_OPT5 = userpassword::HashUserPassword(s.EDIT_OPT5);
    const QString path = paths.estimateConf();
    const bool ok = writeLines(path, EstimateConfLines(s), errorString);
    // It holds the password hash: readable by its owner only.
    if (ok) QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

bool WriteUserData(const EstimateSettings& s, const SettingsPaths& paths, QString* errorString) {
    return writeLines(paths.userDataConf(), UserDataLines(s), errorString);
}

bool WriteNetworkConf(const EstimateSettings& s, const SettingsPaths& paths, QString* errorString) {
    return writeLines(paths.networkConf(), {ConfLineText(QStringLiteral("[Network_Dir]"), s.NetworkFolder)},
                      errorString);
}

// Each step runs whatever the earlier ones gave, so one unwritable file does not hold back the
// others. A numbering row that was not saved shows only in numberingRowSaved, not in the error
// list.
RegisterResult RegisterSettings(EstimateSettings& s, const SettingsPaths& paths) {
    RegisterResult r;
    QString error;
    // The write is an argument of the call, so it has filled the shared error text before this
    // body reads it. Clearing the text afterwards keeps one file's message from appearing under
    // the next.
    auto note = [&](bool ok, const QString& file) {
        if (!ok) r.errors << file + QStringLiteral(": ") + error;
        error.clear();
    };
    note(WriteUserData(s, paths, &error), paths.userDataConf());
    r.numberingRowSaved = SaveNumberingRow(s, paths.estimateDatabase);
    note(WriteEstimateConf(s, paths, &error), paths.estimateConf());
    note(WriteNetworkConf(s, paths, &error), paths.networkConf());
    return r;
}
