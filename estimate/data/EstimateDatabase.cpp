/*
 * Creates the estimate and address databases, draws estimate numbers and stores estimates as rows.
 * A draw reads a counter, writes it back raised by one in the same transaction, and only then
 * formats the number. A save exports the data set to est2 bytes, combines their text with the head
 * into one row, writes the row and last of all renews the snapshot file. Both paths open only a
 * database that already exists, so the tables must have been created first.
 */
#include "estimate/data/EstimateDatabase.h"

#include "common/SqliteAccess.h"
#include "common/SqliteConnection.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/THeadRecord.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <functional>

namespace {

// The declared types are part of the file format: other tools and older releases read these files, and
// SQLite keeps a declaration exactly as written ("status  VARCHAR (10)" included).
const char* const kEstimateTables[] = {
    "CREATE TABLE estimate (estnumber VARCHAR(12) PRIMARY KEY, ATESAKI_1 VARCHAR (50), ATESAKI_2 VARCHAR (50), "
    "CONSTRACT_1 VARCHAR (50), CONSTRACT_2 VARCHAR (50), ALLGTOTAL integer, ALLNTOTAL integer, "
    "TAXGTOTAL integer, TAXNTOTAL integer, NWHERE VARCHAR (50), MLIMIT VARCHAR (40), ULIMIT VARCHAR (40), "
    "TRADE VARCHAR (40), NUMBER VARCHAR (12), KEISYO VARCHAR (12), created date, modified date, "
    "INTANTO VARCHAR (20), OUTTANTO VARCHAR (20), DATALEVEL integer, KEYCODE integer, tag1str VARCHAR (80), "
    "tag2str VARCHAR (80), tag3str VARCHAR (80), tag1int integer, tag2int integer, tag3int integer, "
    "keta integer, cutlevel integer, status  VARCHAR (10), data text)",

    "CREATE TABLE masteritems (ID INTEGER PRIMARY KEY AUTOINCREMENT, FLAG integer, data1 varchar(100), "
    "data2 varchar(100), TAG varchar(100), KEISYO varchar(10), TANKALEVEL integer, HEADER integer, "
    "KETA integer, NUMBER integer, created date, modefied date)",

    "CREATE TABLE tanka (ID INTEGER PRIMARY KEY AUTOINCREMENT, GROUPID integer, CATEGORY varchar(50), "
    "ITEMNAME varchar(50), ITEMSIZE varchar(50), Construction NUMERIC, YOSAN integer, CI varchar(8), "
    "FLAG integer, NET_Price NUMERIC, Net_many NUMERIC, Present_many NUMERIC, Price1 NUMERIC, "
    "Price2 NUMERIC, Price3 NUMERIC, Price4 NUMERIC, Price5 NUMERIC, Fixed_Price NUMERIC, "
    "Net_Construction NUMERIC, Present_Construction1 NUMERIC, Present_Construction2 NUMERIC, "
    "Present_Construction3 NUMERIC, Present_Construction4 NUMERIC, Present_Construction5 NUMERIC, "
    "OPT1 INTEGER, OPT2 NUMERIC, OPT3 varchar(100), TAG varchar(100), edit integer, created date, "
    "modefied date)",

    "CREATE TABLE estconf (conf VARCHAR(20) PRIMARY KEY, header varchar(10), keta integer, number integer, "
    "notes TEXT)",

    "INSERT INTO estconf (conf, header, keta, number, notes) VALUES ('ESTIMATE', 'QZ', 7, 0, '')",

    "CREATE TABLE estparts (ID INTEGER PRIMARY KEY AUTOINCREMENT, GROUPID integer, CATEGORY varchar(50), "
    "ITEMNAME varchar(50), parts TEXT)",
};

// userid and passwd stay in the layout because existing address files carry them; nothing writes or shows
// them.
const char* const kAddressTables[] = {
    "CREATE TABLE address (ID INTEGER PRIMARY KEY AUTOINCREMENT, KIND INTEGER, NAMAE1 VARCHAR (40), "
    "furigana1 varchar(40), namae2 varchar(40), furigana2 varchar(40), birth date, zipcode varchar(7), "
    "area varchar(20), city varchar(60), location varchar(60), building varchar(60), tel varchar(15), "
    "fax varchar(15), keitai varchar(15), email varchar(60), imail varchar(60), url varchar(60), "
    "works varchar(40), schoo varchar(40), keisho varchar(10), sex integer, club varchar(40), "
    "class varchar(20), admission date, lastuse date, userid varchar(10), passwd varchar(12), "
    "companyid integer, tagchr1 varchar(30), tagchr2 varchar(30), tagchr3 varchar(60), tagchr4 varchar(60), "
    "tagint1 integer, tagint2 integer, tagint3 integer, tagint4 integer, point1 integer, point2 integer, "
    "notes varchar(200))",

    "CREATE TABLE company (ID INTEGER PRIMARY KEY AUTOINCREMENT, NAMAE1 VARCHAR (60), NAMAE2 VARCHAR (60), "
    "ZIPCODE VARCHAR(7), area varchar(20), city varchar(60), location varchar(60), building varchar(60), "
    "tel varchar(15), fax varchar(15), keitai varchar(15), email varchar(60), imail varchar(60), "
    "url varchar(60), works varchar(40), tagchr1 varchar(30), tagchr2 varchar(30), tagchr3 varchar(30), "
    "tagchr4 varchar(30))",
};

// N is deduced from the array itself, so a statement added to a table list is picked up without a
// count to maintain.
template <size_t N>
QStringList toList(const char* const (&statements)[N]) {
    QStringList list;
    for (const char* s : statements) list.append(QString::fromUtf8(s));
    return list;
}

// Runs the statements in list order, which matters for estconf: its table must exist before its
// first row is inserted. The CREATE statements have no IF NOT EXISTS, so a second run on the same
// file gives false; the ESTIMATE row's primary key then keeps the INSERT from resetting the
// counter.
bool runEach(const QString& databasePath, const QStringList& statements) {
    bool all = true;
    // SqlExec stands to the left of &&, so the remaining statements still run after one has
    // failed. With the operands swapped, the first failure would skip the rest.
    for (const QString& s : statements) all = SqlExec(databasePath, s) && all;
    return all;
}

void tell(const QString& text) {
    platform::prompt().message(platform::applicationTitle(), text, platform::PromptIcon::None,
                               platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
}

// A counter or length as the old files may hold it: text, empty or NULL; anything that is not a whole
// number reads as 0.
qint64 counterValue(const QString& text) {
    // Blanks around the digits are accepted, so " 12 " reads as 12, while "12.0" or a number too
    // large for 64 bits fails the conversion and gives 0.
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

constexpr qsizetype kEstimateNumberBytes = 12;

// What differs between the two counters, so that one transaction serves both. Each select must
// return the counter, the prefix and the length in that column order, and each update takes the
// new counter first and the row's key second.
struct CounterSource {
    QString path;
    QString select;
    QString update;
    QString missingText;
};

}  // namespace

QString EstimateDatabaseFileName() { return QStringLiteral("estimateTv7.db3"); }
QString AddressDatabaseFileName() { return QStringLiteral("addressTv7.db3"); }
QString WzDatabaseFileName() { return QStringLiteral("estimateTv7WZ.db3"); }

QStringList EstimateTableStatements() { return toList(kEstimateTables); }
QStringList AddressTableStatements() { return toList(kAddressTables); }

bool CreateEstimateTables(const QString& databasePath) { return runEach(databasePath, EstimateTableStatements()); }
bool CreateAddressTables(const QString& databasePath) { return runEach(databasePath, AddressTableStatements()); }

// The length counts the whole number, prefix included: "QZ" with length 7 and next 1 needs 7 - 2 -
// 1 = 4 zeros and gives "QZ00001".
QString FormatEstimateNumber(const QString& prefix, int length, qint64 next) {
    const QString digits = QString::number(next);
    const qsizetype wanted = qsizetype(length) - prefix.size() - digits.size();
    // The head keeps the number in 12 bytes and estnumber is VARCHAR(12): zeros beyond that would be cut off
    // again when the estimate is saved, leaving "QZ0000000000" for every number, so one save would replace
    // another estimate's row.
    const qsizetype room = kEstimateNumberBytes - platform::encodeCp932(prefix).size() - digits.size();
    // The wanted width counts characters and the room counts CP932 bytes, so a prefix of two
    // double-byte characters uses 4 of the 12. With "QZ", length 20 and next 1, 17 zeros are
    // wanted but only 9 fit.
    const qsizetype zeros = std::min(wanted, room);
    // The count goes negative once the digits outgrow the length; digits are then kept whole and
    // nothing is padded. "QZ" with length 7 and next 123456 gives -1 and so "QZ123456".
    return prefix + QString(zeros > 0 ? zeros : 0, QLatin1Char('0')) + digits;
}

// Sets `number` only when it returns true. The raised counter is committed before the caller sees
// the number, so a number that is then not used leaves a gap and is not handed out again.
bool NextEstimateNumber(const EstimateNumbering& numbering, const QString& customerId, QString& number) {
    CounterSource source;
    SqlParams key;
    if (numbering.perCustomer) {
        // Checked before any database is opened, so a missing choice of customer costs no lock and
        // no counter value.
        if (customerId.isEmpty()) {
            tell(QStringLiteral("得意先が選択されていません。"));
            return false;
        }
        // Per-customer numbering keeps its data in columns named for other things: sex holds the
        // counter, club the prefix and class the length.
        source = {numbering.addressDatabase,
                  QStringLiteral("SELECT sex, club, class FROM address WHERE ID = ?"),
                  QStringLiteral("UPDATE address SET sex = ? WHERE ID = ?"),
                  QStringLiteral("得意先の採番データがありません。\r\n得意先ID:") + customerId};
        key = {customerId};
    } else {
        source = {numbering.estimateDatabase,
                  QStringLiteral("SELECT number, header, keta FROM estconf WHERE conf = ?"),
                  QStringLiteral("UPDATE estconf SET number = ? WHERE conf = ?"),
                  QStringLiteral("見積番号の採番データ(ESTIMATE)がありません。")};
        key = {QStringLiteral("ESTIMATE")};
    }

    // Drawing a number never creates a database: an empty file left behind would keep the start-up from ever
    // creating the tables there.
    std::function<void()> report;   // what the user is told when no number was drawn
    // Ends a failed attempt. The busy state is read before the rollback, so that it describes the
    // step that failed and not the rollback. The message is only stored here, and each further
    // failed attempt replaces it.
    auto failed = [&](SqliteConnection& db, std::function<void()> tellUser) {
        const bool busy = db.isBusy();
        db.rollback();
        report = std::move(tellUser);
        return busy ? SqlAttempt::Busy : SqlAttempt::Failed;
    };
    // The error text is copied into the returned function, because the connection it came from is
    // gone by the time the message is shown.
    const auto errorBox = [](const QString& error) { return [error] { platform::prompt().errorBox(error); }; };
    const auto plainError = [] { tell(QStringLiteral("ERROR")); };
    qint64 next = 0;
    QString prefix;
    qint64 length = 0;
    // Each attempt opens its own connection and reads the counter afresh, so a retry never works
    // with a value from an earlier attempt. next, prefix and length are declared outside because
    // the number is formatted after the transaction has ended.
    const SqlAttempt outcome = SqlRetryWhileBusy([&] {
        SqliteConnection db;
        if (!db.open(source.path, SqlOpenMode::MustExist)) return failed(db, errorBox(db.errorString()));
        // The write lock is taken before the counter is read, so no other program can read the same value
        // between our read and our write.
        if (!db.begin(/*immediate=*/true)) return failed(db, plainError);
        const SqliteResult row = db.query(source.select, key);
        if (!row.isOk()) return failed(db, errorBox(row.errorString()));
        if (row.rowCount() == 0) {
            db.rollback();
            // Capturing `source` by reference works because it belongs to the enclosing function
            // and outlives the stored message, which is called further down.
            report = [&source] { tell(source.missingText); };
            return SqlAttempt::Failed;
        }
        // The table holds the last number drawn, not the next one: a new estconf row starts at 0,
        // so the first draw gives 1. An empty or unreadable counter also starts at 1.
        next = counterValue(row.text(0, 0)) + 1;
        prefix = row.text(0, 1);
        length = counterValue(row.text(0, 2));
        // The number counts as drawn only when both the update and the commit succeed; otherwise
        // the transaction is rolled back and the function returns false.
        if (!db.exec(source.update, {next, key.first()}) || !db.commit()) return failed(db, plainError);
        return SqlAttempt::Done;
    });
    // A lock that outlasted the retries gets its own message; the text stored by the last attempt
    // is not shown.
    if (outcome == SqlAttempt::Busy) {
        ShowSqlBusyMessage();
        return false;
    }
    if (outcome == SqlAttempt::Failed) {
        // Shown only now, when the connection is closed, so a message box left open does not keep
        // the counter locked for other programs.
        if (report) report();
        return false;
    }
    // The length comes from free text in the database, so it is limited before the narrowing to
    // int: -3 becomes 0, which means no padding, and 5000000000 becomes 1000, which the byte limit
    // in FormatEstimateNumber cuts down further.
    number = FormatEstimateNumber(prefix, int(std::clamp<qint64>(length, 0, 1000)), next);
    return true;
}

QString EstimateDateText(const QDateTime& when) { return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The year counts from 1988, so 1 is 1989 and 31 is 2019: 31, 5, 1 gives "2019-05-01 00:00:00".
QString EstimateCreatedText(qint32 dy, qint32 dm, qint32 dd) {
    const QDate date(dy + 1988, dm, dd);
    // A date that does not exist, such as month 0 or 30 February, is stored as empty text and does
    // not stop the save.
    if (!date.isValid()) return QString();
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

// The conflict clause relies on estnumber being the primary key. On a conflict, `excluded` stands
// for the row that was to be inserted, so every other column takes its new value. A new column has
// to be added to the table, the column list, the placeholders, the SET list and the parameters.
bool SaveEstimateRow(const QString& databasePath, const EstimateRowValues& r) {
    // One statement inserts or replaces in place: a count followed by a separate insert could race with a
    // save of the same number from another program.
    static const QString statement = QStringLiteral(
        "INSERT INTO estimate (estnumber, ATESAKI_1, ATESAKI_2, CONSTRACT_1, CONSTRACT_2, ALLGTOTAL, ALLNTOTAL, "
        "TAXGTOTAL, TAXNTOTAL, NWHERE, MLIMIT, ULIMIT, TRADE, NUMBER, KEISYO, created, modified, INTANTO, "
        "OUTTANTO, DATALEVEL, KEYCODE, tag1str, tag2str, tag3str, tag1int, tag2int, tag3int, keta, cutlevel, "
        "status, data) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?) "
        "ON CONFLICT(estnumber) DO UPDATE SET ATESAKI_1 = excluded.ATESAKI_1, ATESAKI_2 = excluded.ATESAKI_2, "
        "CONSTRACT_1 = excluded.CONSTRACT_1, CONSTRACT_2 = excluded.CONSTRACT_2, "
        "ALLGTOTAL = excluded.ALLGTOTAL, ALLNTOTAL = excluded.ALLNTOTAL, TAXGTOTAL = excluded.TAXGTOTAL, "
        "TAXNTOTAL = excluded.TAXNTOTAL, NWHERE = excluded.NWHERE, MLIMIT = excluded.MLIMIT, "
        "ULIMIT = excluded.ULIMIT, TRADE = excluded.TRADE, NUMBER = excluded.NUMBER, KEISYO = excluded.KEISYO, "
        "created = excluded.created, modified = excluded.modified, INTANTO = excluded.INTANTO, "
        "OUTTANTO = excluded.OUTTANTO, DATALEVEL = excluded.DATALEVEL, KEYCODE = excluded.KEYCODE, "
        "tag1str = excluded.tag1str, tag2str = excluded.tag2str, tag3str = excluded.tag3str, "
        "tag1int = excluded.tag1int, tag2int = excluded.tag2int, tag3int = excluded.tag3int, "
        "keta = excluded.keta, cutlevel = excluded.cutlevel, status = excluded.status, data = excluded.data");
    // Values are bound by position and must follow the column list exactly; two swapped neighbours
    // of the same type would be stored without an error. The status goes in as text because its
    // column is declared VARCHAR.
    const SqlParams params = {
        r.estnumber, r.ATESAKI_1, r.ATESAKI_2, r.CONSTRACT_1, r.CONSTRACT_2,
        QVariant::fromValue(r.ALLGTOTAL), QVariant::fromValue(r.ALLNTOTAL),
        QVariant::fromValue(r.TAXGTOTAL), QVariant::fromValue(r.TAXNTOTAL),
        r.NWHERE, r.MLIMIT, r.ULIMIT, r.TRADE, r.NUMBER, r.KEISYO, r.created, r.modified,
        r.INTANTO, r.OUTTANTO, r.DATALEVEL, r.KEYCODE, r.tag1str, r.tag2str, r.tag3str,
        r.tag1int, r.tag2int, r.tag3int, r.keta, QVariant::fromValue(r.cutlevel),
        QString::number(r.status), r.data,
    };
    return SqlExecRetryingBusy(databasePath, statement, params, SqlOpenMode::MustExist);
}

// Copies the head as it stands and calculates no totals, so they must be up to date before the
// call.
EstimateRowValues EstimateRowFromHead(const THeadRecord& head, const QString& est2Text, const QDateTime& now) {
    EstimateRowValues r;
    // The head's number fills both the key column and the NUMBER column, so saving under a changed
    // number makes another row and leaves the old one in place.
    r.estnumber = head.NUMBER;
    r.ATESAKI_1 = head.ATESAKI_1;
    r.ATESAKI_2 = head.ATESAKI_2;
    r.CONSTRACT_1 = head.CONSTRACT_1;
    r.CONSTRACT_2 = head.CONSTRACT_2;
    r.ALLGTOTAL = head.ALLGTOTAL;
    r.ALLNTOTAL = head.ALLNTOTAL;
    r.TAXGTOTAL = head.TAXGTOTAL;
    r.TAXNTOTAL = head.TAXNTOTAL;
    r.NWHERE = head.WHERE;
    r.MLIMIT = head.MLIMIT;
    r.ULIMIT = head.ULIMIT;
    r.TRADE = head.TRADE;
    r.NUMBER = head.NUMBER;
    r.KEISYO = head.KEISYO;
    r.created = EstimateCreatedText(head.DY, head.DM, head.DD);
    r.modified = EstimateDateText(now);
    r.INTANTO = head.INTANTO;
    r.OUTTANTO = head.OUTTANTO;
    r.DATALEVEL = head.DATALEVEL;
    r.KEYCODE = head.KEYCODE;
    r.tag1str = head.Opt1Str;
    r.tag2str = head.Opt2Str;
    r.tag3str = head.Opt3Str;
    r.tag1int = head.Opt1Int;
    r.tag2int = head.Opt2Int;
    r.tag3int = head.Opt3Int;
    r.keta = head.KETA;
    r.cutlevel = head.CUTLEVEL;
    r.status = head.STATUS;
    r.data = est2Text;
    return r;
}

QString DbSaveFilePath() { return WorkTempFolder() + QStringLiteral("/dbsavefile.est2"); }

bool SaveEstimateToDb(EstimateDataSet& dataSet, const QString& databasePath, const QDateTime& now) {
    // dbsavefile.est2 says what the database holds, so it is replaced only once the row is committed: the
    // export goes to a file of its own first, and a failed save leaves the previous snapshot (or none) and
    // the estimate still counts as unsaved.
    const QString path = DbSaveFilePath();
    const QString staging = path + QStringLiteral(".saving");
    QString error;
    bool exists = false;
    QByteArray bytes;
    // When the export fails, `exists` stays false, so the single check below covers both a failed
    // export and a file that cannot be read back.
    if (ExportEst2(dataSet, staging, 0, false, Est2Target::EstimateFile, &error))
        bytes = platform::readAllBytes(staging, &exists);
    // Removed on success and failure alike, so no partial export stays behind; the rest of the
    // save works from the bytes in memory.
    QFile::remove(staging);
    if (!exists) {
        // The path stands in when the export gave no error text, as when only reading the file
        // back failed.
        tell(QStringLiteral("見積データを保存できませんでした。\r\n") + (error.isEmpty() ? path : error));
        return false;
    }
    // The head is read after the export, so the row and the est2 text describe the same state. The
    // data column takes the decoded text, while the snapshot below gets the CP932 bytes unchanged.
    if (!SaveEstimateRow(databasePath, EstimateRowFromHead(dataSet.Head, platform::decodeCp932(bytes), now)))
        return false;
    // The row is stored; a snapshot that cannot be written only makes the estimate look unsaved.
    platform::writeFileAtomically(path, bytes);
    return true;
}
