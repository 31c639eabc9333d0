#pragma once
// The main program's own SQL: the tables of the estimate database (estimateTv7.db3) and the address
// database (addressTv7.db3), the drawing of estimate numbers, and the row of table `estimate` that a save
// writes. Every statement goes through the access layer (common/SqliteAccess.h) with bound values.

#include "common/Money.h"

class EstimateDataSet;
struct THeadRecord;

#include <QDateTime>
#include <QString>
#include <QStringList>

// File names inside the database folder.
QString EstimateDatabaseFileName();   // "estimateTv7.db3"
QString AddressDatabaseFileName();    // "addressTv7.db3"
QString WzDatabaseFileName();         // "estimateTv7WZ.db3"

// The statements that create the tables, one table or one default row per statement, in the order they run.
QStringList EstimateTableStatements();
QStringList AddressTableStatements();

// Creates estimate, masteritems, tanka, estconf (with its row "ESTIMATE": prefix "QZ", length 7, last number
// 0) and estparts. Each statement runs on its own: one that fails (a table that exists already) shows "ERROR"
// and the next still runs. True when every statement ran.
bool CreateEstimateTables(const QString& databasePath);
// Creates address and company, likewise.
bool CreateAddressTables(const QString& databasePath);

// Where the counters are and which one applies.
struct EstimateNumbering {
    QString estimateDatabase;   // estconf row "ESTIMATE": number = last issued, header = prefix, keta = length
    QString addressDatabase;    // address row of a customer: sex = last issued, club = prefix, class = length
    bool perCustomer = false;   // numbering per customer ("[NUMBER_OPT4]=TRUE" of Estimate.conf)
};

// The number text: the prefix, "0"s up to `length` characters in all (none when the prefix and the digits
// already fill it, or the length is 0), then `next` in decimal. The zeros never take the text past the 12
// bytes an estimate number is stored in, so a length above 12 cannot make different numbers alike.
QString FormatEstimateNumber(const QString& prefix, int length, qint64 next);

// Draws the next estimate number and records it as issued, in one immediate transaction on the counter's
// file, so two programs (or two PCs sharing the database folder) never draw the same number. The number
// counts as issued whether or not the estimate is saved afterwards.
// Returns true and sets `number` when a number was issued. Otherwise `number` is left as it was and the user
// has been told: "得意先が選択されていません。" (per-customer numbering without a customer), a missing
// counter row (the estconf row "ESTIMATE" or the customer's address row), SqlBusyMessage() when other
// programs kept the counter's file locked through every attempt of SqlBusyPolicy, "ERROR" for a counter that
// could not be written otherwise (read-only), the default error box for a file or table that cannot be read,
// or is missing (it is not created).
bool NextEstimateNumber(const EstimateNumbering& numbering, const QString& customerId, QString& number);

// The values of one row of table `estimate`, as a save writes them.
struct EstimateRowValues {
    QString estnumber;
    QString ATESAKI_1, ATESAKI_2, CONSTRACT_1, CONSTRACT_2;
    Money ALLGTOTAL, ALLNTOTAL, TAXGTOTAL, TAXNTOTAL;
    QString NWHERE, MLIMIT, ULIMIT, TRADE, NUMBER, KEISYO;
    QString created;    // "yyyy-MM-dd hh:mm:ss"
    QString modified;   // "yyyy-MM-dd hh:mm:ss"
    QString INTANTO, OUTTANTO;
    qint32 DATALEVEL = 0, KEYCODE = 0;
    QString tag1str, tag2str, tag3str;
    qint32 tag1int = 0, tag2int = 0, tag3int = 0;
    qint32 keta = 0;
    Money cutlevel;
    qint32 status = 0;
    QString data;       // the whole estimate as est2 text, lines ended by CR LF
};

// The text of a date column: "yyyy-MM-dd hh:mm:ss".
QString EstimateDateText(const QDateTime& when);
// The estimate's own date (head DY + 1988, DM, DD) at 00:00:00; an impossible date gives the empty text.
QString EstimateCreatedText(qint32 dy, qint32 dm, qint32 dd);

// Inserts the row, or, when a row with its estnumber exists, sets every other column of that row (created
// included), in one statement. True when it was committed. A database that other programs keep locked is tried
// again with back-off (SqlBusyPolicy) and then reported with SqlBusyMessage(); any other failure shows "ERROR";
// false in both cases, with nothing stored. A missing database file is reported through the default error box
// and not created.
bool SaveEstimateRow(const QString& databasePath, const EstimateRowValues& row);

// The row a save writes for `head` and its est2 text, modified at `now`.
EstimateRowValues EstimateRowFromHead(const THeadRecord& head, const QString& est2Text, const QDateTime& now);

// temp/dbsavefile.est2: the estimate as last stored in the database.
QString DbSaveFilePath();

// Saves the estimate being edited into table `estimate` of `databasePath`: exports it whole as est2 text to a
// file of its own beside DbSaveFilePath() (which also reloads the data set's head from temp/HEAD.WRK), reads that
// text back and inserts or updates the row of the head's NUMBER; only after the row was committed does the text
// replace DbSaveFilePath(), so a failed save leaves the previous snapshot and the estimate counts as unsaved.
// True only when the row was committed. An export that could not be written is reported with its reason, a
// failed statement with "ERROR" (SqlBusyMessage() when other programs kept the database locked); false in every
// case, so the save dialog never says "saved" after a failure.
bool SaveEstimateToDb(EstimateDataSet& dataSet, const QString& databasePath,
                      const QDateTime& now = QDateTime::currentDateTime());
