/*
 * Converts take-off records to the text form used for copying and for parts files, and back.
 * PickupRowTextLine and recordOfLine mirror each other over the same 41 field positions, so a
 * field added or moved in one must be changed in the other. Writing puts out the version line, the
 * records and then the cost lines the records refer to; parsing walks the same three parts with a
 * single running index. A parse ends in one of the states of PickupRowText, and the records count
 * just when that state is Read.
 */
#include "estimate/takeoff/PickupRowText.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/CostTableList.h"
#include "estimate/takeoff/TakeoffLine.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include <QFileInfo>

namespace {

const char* const kDaika = "[DAIKA]";
const char* const kDaikaEnd = "[/DAIKA]";

// For the lenient fields: text that is no number becomes 0 without stopping the read, unlike the
// fields taken through StrictFieldReader.
Money moneyOr0(const QString& text) { return Money::parse(text).value_or(Money()); }

qint32 intOr0(const QString& text) { return PickupInt(text); }

// Field n here is the nth value PickupRowTextLine writes. A bad strict field does not stop this
// function: the failure stays in `strict`, and the caller must look at strict.error before using
// the record.
TPickupRecord recordOfLine(const QString& line, StrictFieldReader& strict) {
    auto f = [&line](int n) { return GetDelimitedField(line, n); };
    TPickupRecord r;
    r.SheetNo = intOr0(f(1));
    r.Layout = intOr0(f(2));
    r.SystemNo = intOr0(f(3));
    // The file has name and specification as two fields, the record holds them as one text joined
    // by ";". The capacity of 100 covers both together, so an overlong pair loses the end of the
    // specification first.
    r.Name = CutToCapacity(f(4) + QLatin1Char(';') + f(5), 100);
    r.Construction = strict.money(f(6));
    r.SortKey = strict.money(f(7));
    r.Unit = CutToCapacity(f(8), 4);
    r.RowType = intOr0(f(9));
    r.Opt1 = intOr0(f(10));
    r.NetQuantity = strict.money(f(11));
    r.PresentQuantity = strict.money(f(12));
    r.NetPrice = strict.money(f(13));
    r.PresentPrice = strict.money(f(14));
    r.NetAmount = strict.money(f(15));
    r.PresentAmount = strict.money(f(16));
    r.Note = CutToCapacity(f(17), 40);
    r.AuxRate = strict.money(f(18));
    r.AuxValue1 = moneyOr0(f(19));
    r.AuxValue2 = moneyOr0(f(20));
    r.AuxValue3 = moneyOr0(f(21));
    r.AuxValue4 = moneyOr0(f(22));
    r.AuxCode = CutToCapacity(f(23), 12);
    // The order of the pointers is the field order: fields 24 to 29 are the six flags and field 30
    // is PipeLocation.
    qint32* flags[] = {&r.AuxFlag1, &r.AuxFlag2, &r.AuxFlag3, &r.AuxFlag4, &r.AuxFlag5, &r.AuxFlag6, &r.PipeLocation};
    for (int i = 0; i < 7; ++i) *flags[i] = intOr0(f(24 + i));
    Money* amounts[] = {&r.AuxAmount1, &r.AuxAmount2, &r.AuxAmount3, &r.AuxAmount4, &r.AuxAmount5,
                        &r.AuxAmount6, &r.AuxAmount7, &r.AuxAmount8, &r.AuxAmount9, &r.AuxAmount10};
    // Fields 31 to 40, AuxAmount10 being 31 + 9 = 40, which leaves 41 for the price code.
    for (int i = 0; i < 10; ++i) *amounts[i] = moneyOr0(f(31 + i));
    r.PriceCode = CutToCapacity(f(41), 20);
    return r;
}

}  // namespace

QString PickupRowTextVersionLine() { return QStringLiteral("[Version]=2.00"); }

QString PickupCopyDataPath() {
    return platform::joinPath(DataFolderPath(), QStringLiteral("temp/p_copydata.tmp"));
}

QString PickupRowTextLine(const TPickupRecord& r) {
    QStringList v;
    auto money = [&v](Money m) { v << m.toPlainString(); };
    auto integer = [&v](qint32 n) { v << QString::number(n); };
    integer(r.SheetNo);
    integer(r.Layout);
    integer(r.SystemNo);
    // A Name without ";" still adds an empty specification value, so the values after it keep
    // their field numbers.
    v << PickupNamePart(r) << PickupSpecPart(r);
    money(r.Construction);
    money(r.SortKey);
    v << r.Unit;
    integer(r.RowType);
    integer(r.Opt1);
    for (Money m : {r.NetQuantity, r.PresentQuantity, r.NetPrice, r.PresentPrice, r.NetAmount, r.PresentAmount})
        money(m);
    v << r.Note;
    money(r.AuxRate);
    for (Money m : {r.AuxValue1, r.AuxValue2, r.AuxValue3, r.AuxValue4}) money(m);
    v << r.AuxCode;
    for (qint32 n : {r.AuxFlag1, r.AuxFlag2, r.AuxFlag3, r.AuxFlag4, r.AuxFlag5, r.AuxFlag6, r.PipeLocation})
        integer(n);
    for (Money m : {r.AuxAmount1, r.AuxAmount2, r.AuxAmount3, r.AuxAmount4, r.AuxAmount5, r.AuxAmount6,
                    r.AuxAmount7, r.AuxAmount8, r.AuxAmount9, r.AuxAmount10})
        money(m);
    v << r.PriceCode;
    QString line;
    // The ";" also follows the last value, so an empty price code still closes field 41.
    for (const QString& value : v) line += value + QLatin1Char(';');
    return line;
}

QStringList PickupRowTextLines(const std::vector<TPickupRecord>& records, const QStringList& costTable) {
    QStringList lines{PickupRowTextVersionLine()};
    for (const TPickupRecord& r : records) lines << PickupRowTextLine(r);
    lines << QLatin1String(kDaika);
    for (const TPickupRecord& r : records) {
        if (r.PriceCode.isEmpty()) continue;
        // The ";" keeps a code from matching a longer one that begins with it. There is no break,
        // so unlike RenumberedCostTable this takes each matching line and not just the first.
        const QString needle = r.PriceCode + QLatin1Char(';');
        for (const QString& line : costTable)
            if (line.contains(needle)) lines << line;
    }
    lines << QLatin1String(kDaikaEnd);
    return lines;
}

bool WritePickupRowText(const QString& path, const std::vector<TPickupRecord>& records, const QStringList& costTable,
                        QString* error) {
    return platform::writeLines(path, PickupRowTextLines(records, costTable), error);
}

PickupRowText ParsePickupRowText(const QStringList& lines) {
    PickupRowText out;
    if (lines.isEmpty() || lines.first() != PickupRowTextVersionLine()) {
        out.state = PickupRowText::State::NotRowText;
        return out;
    }
    // One reader serves all the lines; parsing stops at the first line that leaves an error in it.
    StrictFieldReader strict;
    qsizetype i = 1;
    for (; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Leaves i on the marker line, which the second loop's ++i then steps over.
        if (line == QLatin1String(kDaika)) break;
        out.records.push_back(recordOfLine(line, strict));
        if (!strict.error.isEmpty()) {
            out.state = PickupRowText::State::Broken;
            out.error = strict.error;
            // Drops the records parsed before the bad line, so a caller cannot paste half a file.
            out.records.clear();
            return out;
        }
    }
    // Without a "[DAIKA]" line, i is already at the end and this loop does not run: the records
    // are still returned as Read, with no cost lines.
    for (++i; i < lines.size(); ++i) {
        // If the end marker is absent, the rest of the file counts as cost lines. Lines after the
        // marker are ignored.
        if (lines.at(i) == QLatin1String(kDaikaEnd)) break;
        out.costLines << lines.at(i);
    }
    out.state = PickupRowText::State::Read;
    return out;
}

PickupRowText ReadPickupRowText(const QString& path) {
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    // A path that is there but is not a regular file, such as a folder, is reported as Missing,
    // the default state.
    if (!exists || !QFileInfo(path).isFile()) return PickupRowText{};
    return ParsePickupRowText(lines);
}
