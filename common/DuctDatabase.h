#pragma once
// The duct unit-price database (estimateTv7KQ.db3: dact, config, notRegistData, vhs, vhsName, vhsData) and
// the outlet database (estimateTv7VHS.db3: vhsName, vhsData), as the entry dialogs and the registration tools
// use them. They live at one fixed place, <common application data>/sorvane/database, whatever database
// folder the main program uses for estimates, and they are only ever opened, never created: an empty file
// made by an open would stop the main program from ever copying the template there, and every price query
// would fail from then on. A missing file is reported through the default error box instead.

#include "common/Money.h"
#include "common/SqliteAccess.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

QString DuctDatabaseFileName();     // "estimateTv7KQ.db3"
QString OutletDatabaseFileName();   // "estimateTv7VHS.db3"

// The fixed folder and files; a file on disk is found whatever the case of its name ("estimateTv7Kq.db3").
QString DuctDatabaseFolder();
QString DuctDatabaseFilePath();
QString OutletDatabaseFilePath();

// Copies estimateTv7KQ.db3 and estimateTv7VHS.db3 from <programFolder>/database into DuctDatabaseFolder()
// when they are missing there (creating the folder); an existing file is never overwritten. The main program
// calls it when the duct edition is present. False when a copy failed; `errorString` names the file.
bool CopyDuctDatabaseTemplates(const QString& programFolder, QString* errorString = nullptr);

// The access layer on these files, opening without creating (SqlOpenMode::MustExist); reporting as in
// SqliteAccess.h.
SqliteResult DuctQuery(const QString& databasePath, const QString& statement, const SqlParams& params = {});
bool DuctExec(const QString& databasePath, const QString& statement, const SqlParams& params = {});
bool DuctExecList(const QString& databasePath, const QList<SqlStatement>& statements,
                  QString* errorString = nullptr);

// The duct-work categories 1..17; the empty text outside.
QString DuctWorkCategoryName(int category);

// Whole-number columns read as their integer, 0 for anything else (empty, NULL, "1.5", "abc").
int DuctIntValue(const QString& text);

// One row of `dact`, columns in "SELECT *" order.
struct DactRow {
    qint64 id = 0;
    int category = 0;
    int grp = 0;
    int subkey = 0;          // 0 一般, 1 補正
    QString namae;
    QString estname;
    QString size;            // sheet gauge ("0.5mm"), diameter, area in m² or a short text
    QString ci;
    Money Ttotal, Tseisaku, Tsyoumou, Ttoritsuke;
    Money Gtotal, Gseisaku, Gsyoumou, Gtoritsuke, GAVR;
    Money Ntotal, Nseisaku, Nsyoumou, Ntoritsuke, Navr;
    int calcopt1 = 0;        // area formula; -1 none
    int calcopt2 = 0;        // sheet-gauge rule; -1 none
    int calcopt3 = 0;        // group tab 0..4

    // The row at `row` of a "SELECT *" result of dact.
    static DactRow fromResult(const SqliteResult& result, int row);
    bool operator==(const DactRow&) const = default;
};
const QStringList& DactColumns();

// One row of `vhsName`.
struct VhsNameRow {
    qint64 id = 0;
    int category = 0;        // 1 吹出口, 2 吸込口, 3 角ダンパー, 4 ガラリ
    int grp = 0;
    QString GOODS, KIND, YOSAN, ci, FLAG;
    Money NAVR, GAVR;
    int toritsuke_category = 0;
    int toritsuke_group = 0;

    static VhsNameRow fromResult(const SqliteResult& result, int row);
};
const QStringList& VhsNameColumns();

// One row of `vhsData`.
struct VhsDataRow {
    qint64 id = 0;
    int category = 0;
    int grp = 0;
    int SIZE_W = 0;
    int SIZE_H = 0;
    Money NET, GROSS, TEIKA;

    static VhsDataRow fromResult(const SqliteResult& result, int row);
};
const QStringList& VhsDataColumns();

// The rows of one price group, ordered by id.
std::vector<DactRow> ReadPriceGroup(const QString& databasePath, int category, int grp);
// The first row of (category, grp) whose size equals `size` (as stored: "0.5mm", "150", "0.3").
std::optional<DactRow> FindPriceRow(const QString& databasePath, int category, int grp, const QString& size);
std::optional<DactRow> FindPriceRowById(const QString& databasePath, qint64 id);
// The installation row of an outlet: the row of (category, grp) with the largest numeric size not above
// `area` (m²), else the one with the smallest size not below it. Sizes that are not numbers take no part.
std::optional<DactRow> FindInstallationRow(const QString& databasePath, int category, int grp, Money area);
// The price of an outlet item for two sides in whole mm, in either order (the larger side is SIZE_W). The sides
// are compared as typed, however large: a side cut to 32 bits could meet a size of the matrix.
std::optional<VhsDataRow> FindOutletPrice(const QString& databasePath, int category, int grp, qint64 side1,
                                          qint64 side2);

// ---- the tools' backup files ----
// The refusal text for a value a backup file (CP932 text, one statement a line) cannot keep: a line break would
// split its statement and a character CP932 lacks would come back as "?". Empty when the value can be kept.
// `place` says where the value stands (row and column, as the tool counts them).
QString BackupValueRefusal(const QString& value, const QString& place);
