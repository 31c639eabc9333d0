#pragma once
// A take-off line: the "WM_DATAWRITE" transfer line an entry dialog sends while the take-off page is shown. It
// becomes one take-off record (fields 2 to 42) and one composite price line of the cost table (field 14, the
// sort key, and fields 50 to 91).

#include "estimate/data/TPickupRecord.h"

#include <QString>

#include <optional>

// Layout value of the records drawn in the duct layout.
constexpr qint32 PickupLayoutDuct = 3;
// Row type of a blank record.
constexpr qint32 PickupBlankRowType = 113;
// Sort key of a blank record.
constexpr qint64 PickupBlankSortKey = 30001;
// Sort keys from here on mark accessory lines.
constexpr qint64 PickupAccessoryKey = 12000;

// The sort key written with at least seven digits (rounded half away from zero): 1198 → "0001198".
QString SortKeyDigits(Money key);
// "複合単価:" and those digits: the record's PriceCode and the first field of its composite price line.
QString PriceCodeOfKey(Money key);

// The composite price line of a take-off line with sort key `key`: the price code, ";", then fields 50 to 91
// of the line, each followed by ";", as they came.
QString CompositePriceLine(const QString& line, Money key);

// A whole number of a take-off line or file: 0 when the text is none (or out of the Int32 range).
qint32 PickupInt(const QString& text);

// Field 14 of the line as a sort key; nullopt when it is no number (the empty text included).
std::optional<Money> TakeoffLineKey(const QString& line);

// Fills `record` from a take-off line whose key is `key`. A new record (`newRecord`) needs numbers in fields 17
// and 18: otherwise false, with `error` set to the conversion error, and `record` untouched; an overwritten
// record reads them as 0 and keeps its SheetNo. Texts are cut to their capacity in CP932 bytes. The base and
// installation costs (fields 22 to 25) keep their decimals; other numbers that do not parse read as 0.
bool FillPickupFromLine(TPickupRecord& record, const QString& line, Money key, bool newRecord,
                        QString* error = nullptr);

// The record's name before its first ";" (all of it without one), and what follows it.
QString PickupNamePart(const TPickupRecord& record);
QString PickupSpecPart(const TPickupRecord& record);

// A blank record of system `system` with layout `layout`: sort key 30001, row type 113, all else 0 or empty.
TPickupRecord BlankPickupRecord(qint32 system, qint32 layout);

// The key a record taken from a file gets in system `system` (0..9): the whole part of `key` with the system
// as its first decimal digit, which the piping aggregation reads as the system.
Money SortKeyForSystem(Money key, qint32 system);
