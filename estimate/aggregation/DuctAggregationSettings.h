#pragma once
// The settings of the duct aggregation (数量調書集計): how quantities and submitted unit prices are rounded,
// whether consumables and installation lines are made per category or once for all, and for each of the
// fourteen duct-work categories the names, units, surcharges and "不要" switches of those two lines.
//
// The same layout is the sheet's settings file temp/DATASORT<n>.WRK (carried by est2 <CONFIG>) and the defaults
// file kq_data/datasort_kq.conf: one "[dact_...]=value" line per setting, CP932, CR LF, written whole.

#include "common/Money.h"

#include <QString>
#include <QStringList>

#include <array>

// Categories 1..14 of the duct work have a settings row; the take-off's further categories (15..17, the
// non-standard parts' tabs) have none.
inline constexpr int kDuctCategoryRows = 14;

struct DuctCategorySettings {
    QString TN = QStringLiteral("消耗品費");   // name of the consumables line
    QString tc = QStringLiteral("式");         // its unit
    QString NN = QStringLiteral("取付費");     // name of the installation line
    QString NI = QStringLiteral("式");         // its unit
    Money adnum;                               // 数量割増 (%): raises the submitted quantities
    Money adtanka;                             // 単価割増 (%): raises the submitted unit prices
    bool cutcb = false;                        // 不要: no consumables line
    bool cuttn = false;                        // 不要: no installation line

    bool operator==(const DuctCategorySettings&) const = default;
};

struct DuctAggregationSettings {
    // Item indexes of the form's radio groups.
    int dact_opt_01 = 1;       // 取付費・消耗品の集計方法: 0 すべてまとめる, 1 カテゴリーごと
    int dact_calcopt_01 = 0;   // 集計途中の数量有効桁: 0..3 decimals
    int dact_calcopt_02 = 0;   // its 処理方法: 0 四捨五入, 1 切り上げ, 2 切り捨て
    int dact_calcopt_03 = 0;   // 集計後の数量有効桁: 0..3 decimals
    int dact_calcopt_04 = 0;   // its 処理方法
    int dact_calcopt_05 = 0;   // 単価有効桁: "1", "10", "100", "1000", "10000", 有効2桁, 有効3桁, 有効4桁
    int dact_calcopt_06 = 0;   // 金額処理 of the unit prices
    std::array<DuctCategorySettings, kDuctCategoryRows> rows;

    // Row of category k (1..14).
    DuctCategorySettings& row(int k) { return rows[static_cast<size_t>(k - 1)]; }
    const DuctCategorySettings& row(int k) const { return rows[static_cast<size_t>(k - 1)]; }

    bool operator==(const DuctAggregationSettings&) const = default;
};

// The keys of the seven options, in file order, and the number of items of each radio group.
struct DuctOptionKey {
    const char* key;
    int items;
    int DuctAggregationSettings::*field;
};
extern const std::array<DuctOptionKey, 7> kDuctOptionKeys;

// Unit-price digit items as the value the totals engine's rounding takes: "1" is whole yen (digit mode 0),
// "10" .. "10000" that unit, 有効2..4桁 modes 7..9.
Money DuctPriceDigitMode(int item);
// Cut level of a 処理方法 item: 0.5, 0.9, 0 (any other item: 0.5).
Money DuctCutLevel(int item);

// The file's lines for `s`, in the file's order.
QStringList DuctSettingsLines(const DuctAggregationSettings& s);

// Applies settings lines over `s`: each "[dact_...]" key sets its setting; other keys, keys of a row
// outside 1..14 and lines whose value does not read as the setting's kind (an option index outside its group,
// a surcharge that is no number, a switch that is no boolean text) are skipped, and reading goes on. A
// setting without a line keeps its value. Returns the number of lines skipped for a bad value.
int ApplyDuctSettingsLines(DuctAggregationSettings& s, const QStringList& lines);

// Reads `path` over `s`. False (and `s` unchanged) when the file does not exist.
bool ReadDuctSettingsFile(const QString& path, DuctAggregationSettings& s);
// Rewrites `path` whole, atomically. False when it could not be written.
bool WriteDuctSettingsFile(const QString& path, const DuctAggregationSettings& s, QString* errorString = nullptr);

// <folder>/kq_data/datasort_kq.conf: the defaults file of the data folder or of the shared folder.
QString DuctDefaultsPath(const QString& folder);
// The shared folder: the "[Network_Dir]" folder of the data folder's conf/Network_conf.conf when that folder
// exists, else the data folder.
QString DuctSharedFolder(const QString& dataFolder);

// Data_Read: reads `path`, or the data folder's defaults file when `path` does not exist; changes nothing when
// that is missing too. Returns the file read, empty when none.
QString ReadDuctSettingsWithFallback(const QString& path, const QString& dataFolder, DuctAggregationSettings& s);
