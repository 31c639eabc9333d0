/*
 * Carries the cover's values between their plain form, the head record, the history files and the
 * template file. Typed dates pass through ReadCoverDate first, and CopyCoverIntoHead then turns
 * era and year into the stored year; CoverFieldsOfHead goes the other way. Histories are loaded,
 * pushed and saved in that order, with a second copy of each list showing what the file holds. Two
 * tables of member pointers link template keys and history indexes to the fields.
 */
#include "estimate/window/CoverFields.h"

#include "common/ConfFile.h"
#include "common/EraDate.h"
#include "common/HistoryList.h"
#include "common/module_string.h"
#include "platform/Cp932.h"
#include "platform/Folders.h"

#include <algorithm>

namespace {

// The text as the head field of `capacity` bytes keeps it, cut on a character boundary.
QString cut(const QString& text, int capacity) {
    const QByteArray bytes = platform::encodeCp932Cut(text, capacity);
    // Equal lengths mean nothing was cut, so the text is returned as typed without a round trip
    // through CP932. Seven full-width characters take 14 bytes, for example, and do not fit a
    // field of 12.
    if (bytes.size() == platform::encodeCp932(text).size()) return text;
    return platform::decodeCp932(bytes);
}

// One table of these pairs serves both writing and applying a template, so a key added to it works
// in both directions.
struct TemplateKey {
    const char* key;
    QString CoverFields::*field;
};
// The template keys in the order they are written.
const TemplateKey kTemplateKeys[] = {
    {"[ATESAKI_1]", &CoverFields::atesaki_1},     {"[ATESAKI_2]", &CoverFields::atesaki_2},
    {"[CONSTRACT_1]", &CoverFields::CONSTEDIT_1}, {"[CONSTRACT_2]", &CoverFields::CONSTEDIT_2},
    {"[WHERE]", &CoverFields::where},             {"[MLIMIT]", &CoverFields::MLIMITEDIT},
    {"[ULIMIT]", &CoverFields::ULIMITEDIT},       {"[TRADE]", &CoverFields::TRADEEDIT},
    {"[INTANTO]", &CoverFields::INTANTOEDIT},     {"[OUTTANTO]", &CoverFields::OUTTANTOEDIT},
};

// The order must match CoverHistoryNames, since both are read with the same index. Index 3, for
// example, is CONSTEDIT_1 here and CONSTEDIT_1.lst on disk; a mismatch would put one box's text
// into another box's list.
constexpr QString CoverFields::*kHistoryFields[kCoverHistoryCount] = {
    &CoverFields::atesaki_1,   &CoverFields::atesaki_2,  &CoverFields::where,      &CoverFields::CONSTEDIT_1,
    &CoverFields::CONSTEDIT_2, &CoverFields::ULIMITEDIT, &CoverFields::TRADEEDIT,  &CoverFields::MLIMITEDIT,
    &CoverFields::OUTTANTOEDIT, &CoverFields::INTANTOEDIT, &CoverFields::tag1,
};

}  // namespace

// The year is checked before month and day are read, so its problem is reported first. Nothing is
// assigned to f until all three texts have been converted.
std::optional<CoverDateProblem> ReadCoverDate(const CoverDateTexts& texts, CoverFields& f) {
    StrictFieldReader read;
    const qint32 eraYear = read.integer(texts.eraYear);
    if (!read.error.isEmpty()) return CoverDateProblem{read.error, true};
    // The era shown beside the box only names the era: the year typed must be one of its years, or the date
    // it gives lies thousands of years away (令和2026 is the year 4044).
    if (!IsEraYear(eraYear)) {
        // The era serves only to word the message; when it is empty the brackets are left out too.
        const QString era = f.gengou.isEmpty() ? QString() : QString::fromUtf8("（%1）").arg(f.gengou);
        return CoverDateProblem{QString::fromUtf8("年は元号%1の年で入力してください。").arg(era), false};
    }
    const qint32 month = read.integer(texts.month);
    const qint32 day = read.integer(texts.day);
    if (!read.error.isEmpty()) return CoverDateProblem{read.error, true};
    f.eraYear = eraYear;
    // Numbers out of range are moved to the nearest limit and not reported: month 13 becomes 12,
    // and day 0 becomes 1.
    f.month = std::clamp(month, 1, 12);
    f.day = std::clamp(day, 1, 31);
    return std::nullopt;
}

void CopyCoverIntoHead(const CoverFields& f, THeadRecord& h, CoverCopy copy) {
    // Era year 7 of 令和 is 2025, which is stored as 37. When no year can be found, DY keeps its old
    // value and the lines below work with that.
    if (const std::optional<int> year = GregorianYearOf(f.gengou, f.eraYear)) h.DY = *year - kEstimateYearBase;
    h.DM = f.month;
    h.DD = f.day;
    // This has to follow the three assignments above, because it reads the new DY, DM and DD. Year
    // 31 of 平成 with month 5 is stored as 令和, the era of that date, whatever era was typed.
    h.GENGOU = cut(EraDateOfStored(h.DY, h.DM, h.DD).era, 12);
    h.NUMBER = cut(f.number, 12);
    h.ATESAKI_1 = cut(f.atesaki_1, 50);
    h.ATESAKI_2 = cut(f.atesaki_2, 50);
    h.WHERE = cut(f.where, 50);
    h.CONSTRACT_1 = cut(f.CONSTEDIT_1, 50);
    h.CONSTRACT_2 = cut(f.CONSTEDIT_2, 50);
    h.MLIMIT = cut(f.MLIMITEDIT, 40);
    h.ULIMIT = cut(f.ULIMITEDIT, 40);
    h.TRADE = cut(f.TRADEEDIT, 40);
    h.OUTTANTO = cut(f.OUTTANTOEDIT, 20);
    h.INTANTO = cut(f.INTANTOEDIT, 20);
    h.DATALEVEL = 0;
    h.KEISYO = cut(f.keisyo, 12);
    h.NUMBER_ID = cut(f.BL_headid, 12);
    h.STATUS = std::max(0, f.status);
    h.Opt1Str = cut(f.tag1, 80);
    // Fields that every copy must carry belong above this return; those below it are written only
    // by the whole copy.
    if (copy == CoverCopy::WithoutAddress) return;
    h.ZIPCODE = cut(f.zipcode, 8);
    h.AREA = cut(f.area, 10);
    h.CITY = cut(f.city, 50);
    h.LOCATION = cut(f.location, 50);
    h.BUILDING = cut(f.building, 50);
}

CoverFields CoverFieldsOfHead(const THeadRecord& h) {
    CoverFields f;
    // The era comes from the stored date, and the head's GENGOU text is not consulted. A DY of 37
    // gives year 7 of 令和.
    const EraDate era = EraDateOfStored(h.DY, h.DM, h.DD);
    f.gengou = era.era;
    f.eraYear = era.year;
    f.month = h.DM;
    f.day = h.DD;
    f.number = h.NUMBER;
    f.keisyo = h.KEISYO;
    f.atesaki_1 = h.ATESAKI_1;
    f.atesaki_2 = h.ATESAKI_2;
    f.where = h.WHERE;
    f.CONSTEDIT_1 = h.CONSTRACT_1;
    f.CONSTEDIT_2 = h.CONSTRACT_2;
    f.MLIMITEDIT = h.MLIMIT;
    f.ULIMITEDIT = h.ULIMIT;
    f.TRADEEDIT = h.TRADE;
    f.INTANTOEDIT = h.INTANTO;
    f.OUTTANTOEDIT = h.OUTTANTO;
    f.BL_headid = h.NUMBER_ID;
    f.zipcode = h.ZIPCODE;
    f.area = h.AREA;
    f.city = h.CITY;
    f.location = h.LOCATION;
    f.building = h.BUILDING;
    f.tag1 = h.Opt1Str;
    f.status = h.STATUS;
    return f;
}

// ---- history lists --------------------------------------------------------------------------------------------

const std::array<const char*, kCoverHistoryCount>& CoverHistoryNames() {
    static const std::array<const char*, kCoverHistoryCount> names = {
        "atesaki_1",  "atesaki_2",  "where",        "CONSTEDIT_1", "CONSTEDIT_2", "ULIMITEDIT",
        "TRADEEDIT",  "MLIMITEDIT", "OUTTANTOEDIT", "INTANTOEDIT", "tag1"};
    return names;
}

QString CoverHistoryPath(const QString& dataFolder, const QString& name) {
    return platform::joinPath(dataFolder, QStringLiteral("temp/") + name + QStringLiteral(".lst"));
}

// The index is not checked and must lie between 0 and kCoverHistoryCount - 1. The result refers
// into `fields`, which lets push replace the text in place.
QString& CoverHistoryText(CoverFields& fields, int index) { return fields.*kHistoryFields[index]; }

void CoverHistories::load(const QString& dataFolder) {
    for (int i = 0; i < kCoverHistoryCount; ++i) {
        m_entries[size_t(i)] = ReadHistoryList(CoverHistoryPath(dataFolder, QLatin1String(CoverHistoryNames()[size_t(i)])));
        // Both copies start equal, so a save straight after loading writes nothing. Loading again
        // drops entries pushed but not yet saved.
        m_onDisk[size_t(i)] = m_entries[size_t(i)];
    }
}

void CoverHistories::push(CoverFields& fields) {
    for (int i = 0; i < kCoverHistoryCount; ++i) {
        QString& text = CoverHistoryText(fields, i);
        if (text.isEmpty()) continue;
        // The text may come back in the list's spelling, so `fields` has to be used after this
        // call, not before it, wherever the two should agree.
        text = PushHistoryEntry(m_entries[size_t(i)], text, kCoverHistoryMax);
    }
}

bool CoverHistories::save(const QString& dataFolder) {
    bool ok = true;
    for (int i = 0; i < kCoverHistoryCount; ++i) {
        const QStringList& entries = m_entries[size_t(i)];
        // An empty list is skipped, so saving never replaces a history file with an empty one.
        if (entries.isEmpty() || entries == m_onDisk[size_t(i)]) continue;
        // m_onDisk changes only after a successful write, so a failed list still differs and is
        // tried again at the next save. One failure does not stop the remaining lists.
        if (WriteHistoryList(CoverHistoryPath(dataFolder, QLatin1String(CoverHistoryNames()[size_t(i)])), entries))
            m_onDisk[size_t(i)] = entries;
        else
            ok = false;
    }
    return ok;
}

// ---- cover template -------------------------------------------------------------------------------------------

QString CoverTemplatePath(const QString& dataFolder, int n) {
    return platform::joinPath(dataFolder, QStringLiteral("conf/titlest%1.dat").arg(n));
}

QStringList CoverTemplateLines(const CoverFields& fields) {
    QStringList lines;
    for (const TemplateKey& k : kTemplateKeys) lines << ConfLineText(QLatin1String(k.key), fields.*k.field);
    // This key has no entry in kTemplateKeys, so ApplyCoverTemplate passes over it.
    lines << ConfLineText(QStringLiteral("[TANKALEVEL]"), QStringLiteral("0"));
    return lines;
}

// Keys must match exactly, including case. A field whose key is absent keeps its text, while a key
// with an empty value clears it. Values are not shortened here; that happens when the cover is
// copied into the head.
void ApplyCoverTemplate(const QStringList& lines, CoverFields& fields) {
    for (const QString& line : lines) {
        const ConfLine l = SplitConfLine(line);
        for (const TemplateKey& k : kTemplateKeys)
            if (l.key == QLatin1String(k.key)) fields.*k.field = l.value;
    }
}
