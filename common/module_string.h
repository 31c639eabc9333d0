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

// The 47 prefectures in the order of their JIS X 0401 codes: index 0 "北海道" .. index 46 "沖縄県".
extern const QStringList PrefectureNames;
