/*
 * Turns the duct aggregation's settings into "key=value" text lines and back. Two tables, one for
 * the seven options and one for the eight values of a category row, drive both directions, so
 * writing and reading share one spelling of each key. DuctSettingsLines walks them to write;
 * ApplyDuctSettingsLines matches lines against them and lays the values that read over the
 * settings it was given. The file functions wrap these two, and ReadDuctSettingsWithFallback turns
 * to the defaults file when the first file does not exist. Two further helpers translate
 * radio-button items into values for the rounding.
 */
#include "estimate/aggregation/DuctAggregationSettings.h"

#include "common/ConfFile.h"
#include "common/master_conf.h"
#include "estimate/data/Rounding.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

// The second value is an exclusive upper bound: with 4, readIndex takes 0 to 3 and refuses 4. If a
// key text changes here, lines already saved under the old text match nothing and are passed over
// uncounted.
const std::array<DuctOptionKey, 7> kDuctOptionKeys = {{
    {"[dact_opt_01]", 2, &DuctAggregationSettings::dact_opt_01},
    {"[dact_calcopt_01]", 4, &DuctAggregationSettings::dact_calcopt_01},
    {"[dact_calcopt_02]", 3, &DuctAggregationSettings::dact_calcopt_02},
    {"[dact_calcopt_03]", 4, &DuctAggregationSettings::dact_calcopt_03},
    {"[dact_calcopt_04]", 3, &DuctAggregationSettings::dact_calcopt_04},
    {"[dact_calcopt_05]", 8, &DuctAggregationSettings::dact_calcopt_05},
    {"[dact_calcopt_06]", 3, &DuctAggregationSettings::dact_calcopt_06},
}};

namespace {

// The row values have three types (QString, Money, bool), so no single member pointer type reaches
// them as it does for the options. applyRowValue and rowValue switch on this enum instead; a new
// value needs a case in both and an entry in kRowKeys.
enum class RowField { TN, tc, NN, NI, adnum, adtanka, cutcb, cuttn };

struct RowKey {
    const char* prefix;
    RowField field;
};
// The eight lines of a category row, in file order.
constexpr RowKey kRowKeys[] = {
    {"[dact_tn_", RowField::TN},       {"[dact_tc_", RowField::tc},         {"[dact_nn_", RowField::NN},
    {"[dact_ni_", RowField::NI},       {"[dact_adnum_", RowField::adnum},   {"[dact_adtanka_", RowField::adtanka},
    {"[dact_cutcb_", RowField::cutcb}, {"[dact_cuttn_", RowField::cuttn},
};

QString rowKey(const RowKey& k, int row) {
    return QString::fromLatin1(k.prefix) + QString::number(row) + QLatin1Char(']');
}

// A check box state as the settings have always been written: "-1" checked, "0" not.
QString boolText(bool on) { return on ? QStringLiteral("-1") : QStringLiteral("0"); }

// A boolean text as the files may hold it: "True"/"False" in any case, or a number (0 false, any other true).
std::optional<bool> readBool(const QString& text) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    // The "-1" that boolText writes comes back through here: it is a number other than 0, so it
    // reads as true.
    if (const auto n = Money::parse(t)) return !n->isZero();
    return std::nullopt;
}

std::optional<int> readIndex(const QString& text, int items) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // With 3 items, " 2 " gives 2, while "3", "-1" and "1.0" give no value and the caller leaves
    // its setting alone.
    if (!ok || v < 0 || v >= items) return std::nullopt;
    return v;
}

// Applies one row line; false when its value does not read.
bool applyRowValue(DuctCategorySettings& r, RowField f, const QString& value) {
    switch (f) {
    case RowField::TN: r.TN = value; return true;
    case RowField::tc: r.tc = value; return true;
    case RowField::NN: r.NN = value; return true;
    case RowField::NI: r.NI = value; return true;
    case RowField::adnum:
    case RowField::adtanka: {
        const auto v = Money::parse(value);
        if (!v) return false;
        (f == RowField::adnum ? r.adnum : r.adtanka) = *v;
        return true;
    }
    case RowField::cutcb:
    case RowField::cuttn: {
        const auto v = readBool(value);
        if (!v) return false;
        (f == RowField::cutcb ? r.cutcb : r.cuttn) = *v;
        return true;
    }
    }
    return false;
}

QString rowValue(const DuctCategorySettings& r, RowField f) {
    switch (f) {
    case RowField::TN: return r.TN;
    case RowField::tc: return r.tc;
    case RowField::NN: return r.NN;
    case RowField::NI: return r.NI;
    case RowField::adnum: return r.adnum.toPlainString();
    case RowField::adtanka: return r.adtanka.toPlainString();
    case RowField::cutcb: return boolText(r.cutcb);
    case RowField::cuttn: return boolText(r.cuttn);
    }
    return QString();
}

}  // namespace

Money DuctPriceDigitMode(int item) {
    // The value form of each item; "1" means whole yen, which the rounding takes as mode 0.
    static constexpr qint64 kValueForm[] = {1, 10, 100, 1000, 10000, 7, 8, 9};
    // An index outside 0..7 yields 0, the mode of whole yen, so it acts like item 0.
    if (item < 0 || item >= static_cast<int>(std::size(kValueForm))) return Money();
    return DigitModeFromValueForm(Money::fromInt(kValueForm[item]));
}

Money DuctCutLevel(int item) {
    switch (item) {
    // With 0.9 added before truncating, 2.1 becomes 3.0 and is raised to 3, but 2.05 becomes 2.95
    // and stays 2: a remainder below a tenth of the last kept digit is not raised.
    case 1: return Money::fromParts(0, 9000);
    case 2: return Money();
    default: return Money::fromParts(0, 5000);
    }
}

QStringList DuctSettingsLines(const DuctAggregationSettings& s) {
    QStringList lines;
    for (const DuctOptionKey& o : kDuctOptionKeys)
        lines << ConfLineText(QString::fromLatin1(o.key), QString::number(s.*(o.field)));
    for (int k = 1; k <= kDuctCategoryRows; ++k)
        for (const RowKey& rk : kRowKeys) lines << ConfLineText(rowKey(rk, k), rowValue(s.row(k), rk.field));
    return lines;
}

int ApplyDuctSettingsLines(DuctAggregationSettings& s, const QStringList& lines) {
    int skipped = 0;
    for (const QString& line : lines) {
        const ConfLine l = SplitConfLine(line);
        if (!l.key.startsWith(QLatin1String("[dact_"))) continue;
        bool known = false;
        bool applied = false;
        for (const DuctOptionKey& o : kDuctOptionKeys) {
            if (l.key != QLatin1String(o.key)) continue;
            // Set before the value is tested, so a known key with a bad value is counted as
            // skipped and is not compared with the row keys.
            known = true;
            if (const auto v = readIndex(l.value, o.items)) {
                s.*(o.field) = *v;
                applied = true;
            }
            break;
        }
        // The inner break leaves just the loop over the row's keys; the test of known ends the
        // loop over the rows.
        for (int k = 1; !known && k <= kDuctCategoryRows; ++k) {
            for (const RowKey& rk : kRowKeys) {
                if (l.key != rowKey(rk, k)) continue;
                known = true;
                applied = applyRowValue(s.row(k), rk.field, l.value);
                break;
            }
        }
        if (known && !applied) ++skipped;
    }
    return skipped;
}

bool ReadDuctSettingsFile(const QString& path, DuctAggregationSettings& s) {
    bool exists = false;
    // An existing but empty file counts as read: the result is true and the settings stay as they
    // were.
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) return false;
    ApplyDuctSettingsLines(s, lines);
    return true;
}

bool WriteDuctSettingsFile(const QString& path, const DuctAggregationSettings& s, QString* errorString) {
    return WriteConfFile(path, DuctSettingsLines(s), errorString);
}

QString DuctDefaultsPath(const QString& folder) { return folder + QStringLiteral("/kq_data/datasort_kq.conf"); }

QString DuctSharedFolder(const QString& dataFolder) {
    const QString network = platform::normalizeSeparators(ReadNetworkDir(dataFolder));
    if (!network.isEmpty() && QFileInfo(network).isDir()) return network;
    return dataFolder;
}

QString ReadDuctSettingsWithFallback(const QString& path, const QString& dataFolder, DuctAggregationSettings& s) {
    // A file that exists settles the matter even if it lacks some lines; those settings keep the
    // caller's values and are not looked up in the defaults file.
    if (ReadDuctSettingsFile(path, s)) return path;
    const QString defaults = DuctDefaultsPath(dataFolder);
    if (ReadDuctSettingsFile(defaults, s)) return defaults;
    return QString();
}
