/*
 * Builds take-off records and composite price lines from the ";"-delimited lines of the take-off,
 * and holds the rules for sort keys and the price codes made from them. The link between a record
 * and its cost line is the text from PriceCodeOfKey: FillPickupFromLine stores it in the record
 * and CompositePriceLine puts it at the front of the cost line, so both must be given the same
 * key. The name helpers undo the ";" join that FillPickupFromLine makes.
 */
#include "estimate/takeoff/TakeoffLine.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"

#include <limits>

namespace {

Money moneyOr0(const QString& text) { return Money::parse(text).value_or(Money()); }

qint32 intOr0(const QString& text) { return PickupInt(text); }

}  // namespace

// Parsed in 64 bits so that a number too large for the field becomes 0 instead of wrapping:
// "3000000000" gives 0. So does text with decimals, such as "1.5".
qint32 PickupInt(const QString& text) {
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return 0;
    return static_cast<qint32>(v);
}

QString SortKeyDigits(Money key) {
    const qint64 whole = key.roundToIntHalfAway();
    // Negating as unsigned avoids the overflow that the smallest qint64 would cause.
    const quint64 magnitude = whole < 0 ? quint64(0) - quint64(whole) : quint64(whole);
    // Pads to seven digits, 1234 becoming "0001234" and -1234 "-0001234"; longer numbers are not
    // shortened.
    const QString digits = QString::number(magnitude).rightJustified(7, QLatin1Char('0'));
    return whole < 0 ? QLatin1Char('-') + digits : digits;
}

QString PriceCodeOfKey(Money key) { return QString::fromUtf8("複合単価:") + SortKeyDigits(key); }

QString CompositePriceLine(const QString& line, Money key) {
    QString out = PriceCodeOfKey(key) + QLatin1Char(';');
    // Fields 50 to 91 give 42 values after the code, so field k of the take-off line becomes field
    // k - 48 of the cost line: 50 becomes 2 and 91 becomes 43.
    for (int k = 50; k <= 91; ++k) out += GetDelimitedField(line, k) + QLatin1Char(';');
    return out;
}

std::optional<Money> TakeoffLineKey(const QString& line) { return Money::parse(GetDelimitedField(line, 14)); }

// The key comes from the caller and is not taken from field 14 of the line. On failure `record` is
// left as it was.
bool FillPickupFromLine(TPickupRecord& record, const QString& line, Money key, bool newRecord, QString* error) {
    auto f = [&line](int n) { return GetDelimitedField(line, n); };
    Money construction = moneyOr0(f(17));
    Money auxRate = moneyOr0(f(18));
    if (newRecord) {
        // For a new record fields 17 and 18 must be numbers, and the first that is not is
        // reported. For an existing record the same text reads as 0.
        for (int n : {17, 18}) {
            if (!Money::parse(f(n))) {
                if (error) *error = LineConversionErrorText(f(n), false);
                return false;
            }
        }
    }
    // Works on a copy, so fields the line does not supply, such as SheetNo of an existing record,
    // keep their values.
    TPickupRecord r = record;
    r.Name = CutToCapacity(f(2) + QLatin1Char(';') + f(3), 100);
    r.Unit = CutToCapacity(f(4), 4);
    r.NetPrice = moneyOr0(f(5));
    r.PresentPrice = moneyOr0(f(6));
    r.NetQuantity = moneyOr0(f(9));
    r.PresentQuantity = moneyOr0(f(10));
    r.NetAmount = moneyOr0(f(11));
    r.PresentAmount = moneyOr0(f(12));
    r.RowType = intOr0(f(13));
    // Type 120 is stored as 110, so a record filled here never carries 120.
    if (r.RowType == 120) r.RowType = 110;
    r.SortKey = key;
    r.Note = CutToCapacity(f(15), 40);
    r.Opt1 = intOr0(f(16));
    r.Construction = construction;
    r.AuxRate = auxRate;
    r.SystemNo = intOr0(f(19));
    r.Layout = intOr0(f(20));
    r.AuxCode = CutToCapacity(f(21), 12);
    r.AuxValue1 = moneyOr0(f(22));
    r.AuxValue2 = moneyOr0(f(23));
    r.AuxValue3 = moneyOr0(f(24));
    r.AuxValue4 = moneyOr0(f(25));
    qint32* flags[] = {&r.AuxFlag1, &r.AuxFlag2, &r.AuxFlag3, &r.AuxFlag4, &r.AuxFlag5, &r.AuxFlag6, &r.PipeLocation};
    // Fields 26 to 32, the last being PipeLocation; the amounts follow in 33 to 42. The pick-up
    // row text uses other field numbers for the same members.
    for (int i = 0; i < 7; ++i) *flags[i] = intOr0(f(26 + i));
    Money* amounts[] = {&r.AuxAmount1, &r.AuxAmount2, &r.AuxAmount3, &r.AuxAmount4, &r.AuxAmount5,
                        &r.AuxAmount6, &r.AuxAmount7, &r.AuxAmount8, &r.AuxAmount9, &r.AuxAmount10};
    for (int i = 0; i < 10; ++i) *amounts[i] = moneyOr0(f(33 + i));
    // The prefix takes 9 bytes in CP932 and a seven-digit key 7, so 16 of the 20 are used and the
    // code is stored uncut.
    r.PriceCode = CutToCapacity(PriceCodeOfKey(key), 20);
    if (newRecord) r.SheetNo = 0;
    record = r;
    return true;
}

// Splits at the first ";", so "A;B;C" gives the name "A" and the specification "B;C". Without a
// ";" the whole text is the name.
QString PickupNamePart(const TPickupRecord& record) {
    const qsizetype semi = record.Name.indexOf(QLatin1Char(';'));
    return semi < 0 ? record.Name : record.Name.left(semi);
}

QString PickupSpecPart(const TPickupRecord& record) {
    const qsizetype semi = record.Name.indexOf(QLatin1Char(';'));
    return semi < 0 ? QString() : record.Name.mid(semi + 1);
}

TPickupRecord BlankPickupRecord(qint32 system, qint32 layout) {
    TPickupRecord r;
    r.Layout = layout;
    r.SystemNo = system;
    r.SortKey = Money::fromInt(PickupBlankSortKey);
    r.RowType = PickupBlankRowType;
    return r;
}

Money SortKeyForSystem(Money key, qint32 system) {
    // The old fraction is dropped before the system's share is added, so setting another system
    // replaces the earlier mark and does not add to it.
    return key.truncated() + Money::fromParts(0, qint64(system) * 1000);
}
