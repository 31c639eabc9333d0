#pragma once
// Small string routines shared by every program, and the prefecture table of the address and cover forms.

#include "common/Money.h"

#include <QString>
#include <QStringList>

// The text with every character but the ASCII digits 0-9 removed (full-width digits go too).
QString DigitsOnly(const QString& text);
// The text without its leading half-width (U+0020) and full-width (U+3000) spaces.
QString TrimLeadingSpaces(const QString& text);
// The amount as shown to the user: "," every three digits, no decimals (rounded half away from zero), a
// leading "-" when negative. A fixed format: the text ends up inside stored rows (welfare formulas), so it
// must not follow the machine's locale.
QString MoneyText(Money amount);
// The text with every CR and LF removed.
QString RemoveCrLf(const QString& text);

// A free text made fit to stand in one field of a ";"-separated line (row text files, est2, conf and list
// files, transfer lines, command-line arguments): ";" becomes the full-width "；", so the text can never end its
// field early and shift the fields after it, and line breaks and the other control characters are dropped, so
// it can never end the line. The tab stays: it separates nothing in these files.
QString FieldText(const QString& text);

// The fields as one line of the ";"-separated files and transfer lines: every field followed by ";", so the
// last field is closed too (no field, no text). The fields are taken as they are: FieldText makes a free text fit.
QString JoinFields(const QStringList& fields);

// `text` cut to `capacity` bytes of CP932 on a character boundary, as a record's short string holds it.
// Characters CP932 cannot hold stay as they are when nothing had to be cut (the record writes them as "?").
QString CutToCapacity(const QString& text, int capacity);

// One CSV value, quoted only when it must be: a value holding ",", a double quote, CR or LF is enclosed in double
// quotes with its quotes doubled, so it stays in its column in every spreadsheet reader.
QString CsvField(const QString& text);

// The platform's text of a failed number conversion ("'x' は有効な整数値ではありません" and the like).
QString LineConversionErrorText(const QString& text, bool integer);

// The strict field conversions of the files and transfer lines whose every field must be a number where one
// is expected: a field that is no number, or an integer field beyond 32 bits, reads as 0, and the first such
// field sets `error` to its LineConversionErrorText. The caller drops what it read once `error` is set.
struct StrictFieldReader {
    QString error;
    Money money(const QString& text);
    qint32 integer(const QString& text);
};

// The 47 prefectures in the order of their JIS X 0401 codes: index 0 "北海道" .. index 46 "沖縄県".
extern const QStringList PrefectureNames;
