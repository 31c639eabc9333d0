#include "estimate/aggregation/DataSortSettings.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "platform/LineFile.h"

#include <QFileInfo>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }
QString trueLine(const char* key) { return QString::fromLatin1(key) + QStringLiteral("=TRUE"); }

// The values of the precision and cut keys, by button within the group.
const QStringList kPrecisionValues = {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"),
                                      QStringLiteral("1000")};
const QStringList kCutValues = {QStringLiteral("0.5"), QStringLiteral("0.9"), QStringLiteral("0")};

// The switches of the file in the order they are written, each with the whole line that checks it.
struct SwitchLine {
    const char* key;
    bool DataSortSettings::* member;
};
constexpr SwitchLine kCheckBoxLines[] = {
    {"[CHECKBOX1]", &DataSortSettings::CheckBox1},   {"[CHECKBOX2]", &DataSortSettings::CheckBox2},
    {"[CHECKBOX3]", &DataSortSettings::CheckBox3},   {"[CHECKBOX4]", &DataSortSettings::CheckBox4},
    {"[CHECKBOX5]", &DataSortSettings::CheckBox5},
};
constexpr SwitchLine kCalcSwitchLines[] = {
    {"[CALC_OPT10]", &DataSortSettings::calc_opt_10}, {"[CALC_OPT11]", &DataSortSettings::calc_opt_11},
    {"[CALC_OPT12]", &DataSortSettings::calc_opt_12}, {"[CALC_OPT13]", &DataSortSettings::calc_opt_13},
    {"[CALC_OPT14]", &DataSortSettings::calc_opt_14}, {"[CALC_OPT20]", &DataSortSettings::calc_opt_20},
    {"[CALC_OPT21]", &DataSortSettings::calc_opt_21}, {"[CALC_OPT22]", &DataSortSettings::calc_opt_22},
    {"[CALC_OPT23]", &DataSortSettings::calc_opt_23},
};
constexpr SwitchLine kAccessorySwitchLines[] = {
    {"[FZ_OPT7]", &DataSortSettings::fz_opt7},
    {"[F_SUB_OPT2]", &DataSortSettings::f_sub_opt2},
    {"[F_SUB_OPT3]", &DataSortSettings::f_sub_opt3},
    {"[F_SUB_OPT4]", &DataSortSettings::f_sub_opt4},
};

// Radio buttons: the whole line "[KEY]=TRUE" checks button `button` of the group `member`.
struct RadioLine {
    const char* key;
    int DataSortSettings::* member;
    int button;
};
constexpr RadioLine kSortLines[] = {
    {"[SORT_OPT1]", &DataSortSettings::sort_opt, 1},
    {"[SORT_OPT2]", &DataSortSettings::sort_opt, 2},
    {"[SORT_OPT3]", &DataSortSettings::sort_opt, 3},
    {"[DATA_OPT1]", &DataSortSettings::data_opt, 1},
    {"[DATA_OPT2]", &DataSortSettings::data_opt, 2},
    {"[DATA_OPT3]", &DataSortSettings::data_opt, 3},
};
// calc_opt_1, _2, _3, (4 is a check box), _5, then the hidden group 6..9, in the written order.
constexpr RadioLine kCalcRadioLines[] = {
    {"[CALC_OPT1]", &DataSortSettings::calc_opt_labour, 1},
    {"[CALC_OPT2]", &DataSortSettings::calc_opt_labour, 2},
    {"[CALC_OPT3]", &DataSortSettings::calc_opt_labour, 3},
    {"[CALC_OPT5]", &DataSortSettings::calc_opt_labour, 5},
    {"[CALC_OPT6]", &DataSortSettings::calc_opt_fittings, 6},
    {"[CALC_OPT7]", &DataSortSettings::calc_opt_fittings, 7},
    {"[CALC_OPT8]", &DataSortSettings::calc_opt_fittings, 8},
    {"[CALC_OPT9]", &DataSortSettings::calc_opt_fittings, 9},
};
constexpr RadioLine kFzLines[] = {
    {"[FZ_OPT1]", &DataSortSettings::fz_opt, 1},
    {"[FZ_OPT2]", &DataSortSettings::fz_opt, 2},
    {"[FZ_OPT3]", &DataSortSettings::fz_opt, 3},
    {"[FZ_OPT4]", &DataSortSettings::fz_opt, 4},
};

// Value keys of the precision and cut groups: the value's position in its list plus `first` is the button.
struct ValueLine {
    const char* key;
    int DataSortSettings::* member;
    const QStringList* values;
    int first;
};
const ValueLine kValueLines[] = {
    {"[Many_Effective_A]", &DataSortSettings::Many_Effective_A, &kPrecisionValues, 5},
    {"[Many_Process_A]", &DataSortSettings::Many_Process_A, &kCutValues, 4},
    {"[Many_Effective_B]", &DataSortSettings::Many_Effective_B, &kPrecisionValues, 1},
    {"[Many_Process_B]", &DataSortSettings::Many_Process_B, &kCutValues, 1},
    {"[Fitem_Process_A]", &DataSortSettings::Fitem_Process, &kCutValues, 1},
    {"[FTANKA_Process_A]", &DataSortSettings::FTANKA_Process, &kCutValues, 1},
};

const int kLabelNumbers[] = {1, 2, 3, 4, 5, 6, 20, 21, 22, 23};

// The matrices of one pipe element in file order.
std::array<Money*, 8> pipeValues(DataSortSettings& s, int i) {
    return {&s.Keito_NET_Opt1[i], &s.Keito_NET_Opt2[i], &s.Keito_NET_Opt3[i], &s.Keito_NET_Opt4[i],
            &s.Keito_GROSS_Opt1[i], &s.Keito_GROSS_Opt2[i], &s.Keito_GROSS_Opt3[i], &s.Keito_GROSS_Opt4[i]};
}

int numberAfterPrefix(const QString& key, const QString& prefix) {
    if (!key.startsWith(prefix) || !key.endsWith(QLatin1Char(']'))) return 0;
    bool ok = false;
    const int n = QStringView(key).mid(prefix.size(), key.size() - prefix.size() - 1).toInt(&ok);
    return ok ? n : 0;
}

// A radio group's item index as the form takes it: a number 0..9, anything else item 0.
int itemIndex(const QString& value, int count) {
    bool ok = false;
    const int n = value.toInt(&ok);
    return ok && n >= 0 && n < count ? n : 0;
}

}  // namespace

DataSortSettings::DataSortSettings() {
    const char* names[] = {"配管工事費", "同上継手類", "同上支持金物", "同上接合材", "同上はつり補修", "同上その他"};
    for (int n = 1; n <= 6; ++n) {
        hn[n] = u(names[n - 1]);
        hc[n] = u("式");
    }
    const char* accessoryNames[] = {"同上付帯単価1", "同上付帯単価2", "器具取付費", "その他"};
    for (int n = 20; n <= 23; ++n) {
        hn[n] = u(accessoryNames[n - 20]);
        hc[n] = u("式");
    }
}

void DataSortSettings::clearAccessorySettings() {
    for (int j = 1; j <= datasort::kAccessoryElements; ++j) {
        Kigu_Opt1[j].clear();
        Kigu_Opt2[j].clear();
        Kigu_Opt3[j] = Money();
        Kigu_Opt4[j] = Money();
    }
}

void DataSortSettings::clearPipeSettings() {
    for (auto* m : {&Keito_NET_Opt1, &Keito_NET_Opt2, &Keito_NET_Opt3, &Keito_NET_Opt4, &Keito_GROSS_Opt1,
                    &Keito_GROSS_Opt2, &Keito_GROSS_Opt3, &Keito_GROSS_Opt4})
        m->fill(Money());
}

DataSortNames::DataSortNames() {
    const char* pipe[] = {"給水", "排水", "通気", "給湯", "蒸気", "冷温水", "冷却水", "油", "冷媒", "指定"};
    for (int g = 0; g < datasort::kPipeGroups; ++g) pipeGroups[g] = u(pipe[g]);
    const char* accessory[] = {"弁類1", "弁類2", "衛生器具", "排水器具", "特殊部品"};
    for (int k = 0; k < datasort::kAccessoryGroups; ++k) accessoryGroups[k] = u(accessory[k]);
}

QString KanzaiGroupCaption() { return u("配管材計"); }

void ApplySortSettingLines(const QStringList& lines, DataSortSettings& s) {
    s.fukugo_check = 0;
    s.kfukugo_check = 0;
    for (const auto& l : kCheckBoxLines) s.*(l.member) = false;
    s.calc_opt_4 = false;
    for (int i = 0; i < 5; ++i) s.*(kCalcSwitchLines[i].member) = false;   // calc_opt_10..14, not 20..23
    for (const auto& l : kAccessorySwitchLines) s.*(l.member) = false;

    const QString haikan = QStringLiteral("[HAIKAN");
    const QString kigu = QStringLiteral("[KIGU");
    for (const QString& line : lines) {
        const ConfLine cl = SplitConfLine(line);
        const QString& key = cl.key;
        const QString& value = cl.value;

        if (key == QLatin1String("[FITEM_Effective_1]")) s.FITEM_Effective_1 = itemIndex(value, 10);
        if (key == QLatin1String("[FTANKA_Effective_1]")) s.FTANKA_Effective_1 = itemIndex(value, 10);
        for (int n : kLabelNumbers) {
            if (key == QStringLiteral("[HN%1]").arg(n)) s.hn[n] = value;
            if (key == QStringLiteral("[HC%1]").arg(n)) s.hc[n] = value;
        }
        // The pipe-type subtotal: the choice is the whole line of its index; the second line of the same key
        // (the group's caption) must not reset it.
        for (int n = 0; n < 3; ++n)
            if (line == QStringLiteral("[kanzai_Opt_1]=%1").arg(n)) s.kanzai_opt1 = n;
        if (key == QLatin1String("[kanzai_Opt_2]")) s.kanzai_opt2 = value;
        if (key == QLatin1String("[kanzai_Opt_3]")) s.kanzai_opt3 = value;

        if (line == QLatin1String("[FUKUGO]=1")) s.fukugo_check = 1;
        if (line == QLatin1String("[FUKUGO]=2")) s.fukugo_check = 2;
        if (line == QLatin1String("[KFUKUGO]=1")) s.kfukugo_check = 1;
        if (line == QLatin1String("[KFUKUGO]=2")) s.kfukugo_check = 2;
        for (const auto& l : kCheckBoxLines)
            if (line == trueLine(l.key)) s.*(l.member) = true;
        if (line == trueLine("[CALC_OPT4]")) s.calc_opt_4 = true;
        for (const auto& l : kCalcSwitchLines)
            if (line == trueLine(l.key)) s.*(l.member) = true;
        for (const auto& l : kAccessorySwitchLines)
            if (line == trueLine(l.key)) s.*(l.member) = true;
        for (const auto& l : kSortLines)
            if (line == trueLine(l.key)) s.*(l.member) = l.button;
        for (const auto& l : kCalcRadioLines)
            if (line == trueLine(l.key)) s.*(l.member) = l.button;
        for (const auto& l : kFzLines)
            if (line == trueLine(l.key)) s.*(l.member) = l.button;
        for (const auto& l : kValueLines) {
            if (key != QLatin1String(l.key)) continue;
            const int at = l.values->indexOf(value);
            if (at >= 0) s.*(l.member) = l.first + at;
        }

        if (const int g = numberAfterPrefix(key, haikan); g >= 1 && g <= datasort::kPipeGroups) {
            for (int sys = 1; sys <= datasort::kSystems; ++sys) {
                const auto values = pipeValues(s, 10 * (g - 1) + sys);
                for (int j = 0; j < 8; ++j)
                    *values[j] = Money::parseOr0(GetDelimitedField(value, 8 * (sys - 1) + j + 1));
            }
        }
        if (const int k = numberAfterPrefix(key, kigu); k >= 1 && k <= datasort::kAccessoryGroups) {
            for (int sys = 1; sys <= datasort::kSystems; ++sys) {
                const int j = 10 * (k - 1) + sys;
                const int f = 4 * (sys - 1);
                s.Kigu_Opt1[j] = GetDelimitedField(value, f + 1);
                s.Kigu_Opt2[j] = GetDelimitedField(value, f + 2);
                s.Kigu_Opt3[j] = Money::parseOr0(GetDelimitedField(value, f + 3));
                s.Kigu_Opt4[j] = Money::parseOr0(GetDelimitedField(value, f + 4));
            }
        }
    }
}

bool ReadSortSettings(const QString& path, DataSortSettings& settings) {
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) return false;
    ApplySortSettingLines(lines, settings);
    return true;
}

QStringList SortSettingLines(const DataSortSettings& cs) {
    DataSortSettings& s = const_cast<DataSortSettings&>(cs);   // pipeValues hands out pointers; nothing is changed
    QStringList out;
    for (int g = 1; g <= datasort::kPipeGroups; ++g) {
        QString line = QStringLiteral("[HAIKAN%1]=").arg(g);
        for (int sys = 1; sys <= datasort::kSystems; ++sys)
            for (Money* v : pipeValues(s, 10 * (g - 1) + sys)) line += v->toPlainString() + QLatin1Char(';');
        out << line;
    }
    for (int k = 1; k <= datasort::kAccessoryGroups; ++k) {
        QString line = QStringLiteral("[KIGU%1]=").arg(k);
        for (int sys = 1; sys <= datasort::kSystems; ++sys) {
            const int j = 10 * (k - 1) + sys;
            line += cs.Kigu_Opt1[j] + QLatin1Char(';') + cs.Kigu_Opt2[j] + QLatin1Char(';') +
                    cs.Kigu_Opt3[j].toPlainString() + QLatin1Char(';') + cs.Kigu_Opt4[j].toPlainString() +
                    QLatin1Char(';');
        }
        out << line;
    }
    out << QStringLiteral("[FUKUGO]=%1").arg(cs.fukugo_check) << QStringLiteral("[KFUKUGO]=%1").arg(cs.kfukugo_check);
    for (const auto& l : kSortLines)
        if (cs.*(l.member) == l.button) out << trueLine(l.key);
    for (const auto& l : kCheckBoxLines)
        if (cs.*(l.member)) out << trueLine(l.key);
    // calc_opt_1, _2, _3, _4, _5, _6.._9
    for (const auto& l : kCalcRadioLines) {
        if (l.button == 5 && cs.calc_opt_4) out << trueLine("[CALC_OPT4]");
        if (cs.*(l.member) == l.button) out << trueLine(l.key);
    }
    for (const auto& l : kCalcSwitchLines)
        if (cs.*(l.member)) out << trueLine(l.key);
    for (int n : kLabelNumbers) out << QStringLiteral("[HN%1]=").arg(n) + cs.hn[n];
    for (int n : kLabelNumbers) out << QStringLiteral("[HC%1]=").arg(n) + cs.hc[n];
    for (const auto& l : kFzLines)
        if (cs.fz_opt == l.button) out << trueLine(l.key);
    for (const auto& l : kAccessorySwitchLines)
        if (cs.*(l.member)) out << trueLine(l.key);
    for (const auto& l : kValueLines) {
        if (QLatin1String(l.key) == QLatin1String("[FTANKA_Process_A]")) continue;   // written after the indexes
        const int at = cs.*(l.member) - l.first;
        if (at >= 0 && at < l.values->size()) out << QString::fromLatin1(l.key) + QLatin1Char('=') + l.values->at(at);
    }
    out << QStringLiteral("[FITEM_Effective_1]=%1").arg(cs.FITEM_Effective_1)
        << QStringLiteral("[FTANKA_Effective_1]=%1").arg(cs.FTANKA_Effective_1);
    if (cs.FTANKA_Process >= 1 && cs.FTANKA_Process <= 3)
        out << QStringLiteral("[FTANKA_Process_A]=") + kCutValues.at(cs.FTANKA_Process - 1);
    out << QStringLiteral("[kanzai_Opt_1]=%1").arg(cs.kanzai_opt1)
        << QStringLiteral("[kanzai_Opt_1]=") + KanzaiGroupCaption()
        << QStringLiteral("[kanzai_Opt_2]=") + cs.kanzai_opt2
        << QStringLiteral("[kanzai_Opt_3]=") + cs.kanzai_opt3;
    return out;
}

bool WriteSortSettings(const QString& path, const DataSortSettings& settings, QString* errorString) {
    return WriteConfFile(path, SortSettingLines(settings), errorString);
}

void ApplyDigitLines(const QStringList& lines, DataSortDigits& d) {
    for (const QString& line : lines) {
        for (int b = 0; b < 3; ++b) {
            if (line == QStringLiteral("[CUTLEVEL3]=") + kPrecisionValues.at(b + 1)) d.quantity = b + 1;
            if (line == QStringLiteral("[CUTLEVEL1]=") + kCutValues.at(b)) d.amountCut = b + 4;
            if (line == QStringLiteral("[CUTLEVEL5]=") + kCutValues.at(b)) d.labourCut = b + 7;
        }
    }
}

bool ReadDigitSettings(const QString& path, DataSortDigits& digits) {
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) return false;
    ApplyDigitLines(lines, digits);
    return true;
}

void ApplyPipeGroupNameLines(const QStringList& lines, DataSortNames& names) {
    for (const QString& line : lines) {
        const ConfLine cl = SplitConfLine(line);
        const int g = numberAfterPrefix(cl.key, QStringLiteral("[GROUP_NAME"));
        if (g >= 1 && g <= datasort::kPipeGroups) names.pipeGroups[g - 1] = cl.value;
    }
}

void ApplyAccessoryGroupNameLines(const QStringList& lines, DataSortNames& names) {
    for (const QString& line : lines) {
        const ConfLine cl = SplitConfLine(line);
        const int n = numberAfterPrefix(cl.key, QStringLiteral("[WZGROUP"));
        if (n >= 2 && n <= 6) names.accessoryGroups[n - 2] = cl.value;
    }
}
