#pragma once
// Pieces the sheet totals engine and the breakdown totals engine share: the net/present running sum, the
// cut of a text to a record field, and the welfare row's formula text.

#include "common/Money.h"

#include <QString>

namespace recalc {

// A running net and present sum.
struct Pair {
    Money net;
    Money present;
    void add(Money n, Money p) { net += n; present += p; }
    void sub(Money n, Money p) { net -= n; present -= p; }
};

// A text cut to a record field's capacity in CP932 bytes. No character takes more than two bytes, so a short
// text needs no encoding at all.
QString CutToBytes(const QString& text, int capacity);

// The formula a welfare row shows: "<base>×<r1>%×<r2>%", then "×<r3>%" unless r3 is 100. The base is the
// present total it was taken of, in the amount text of the sheet.
QString WelfareFormula(Money base, Money r1, Money r2, Money r3);

// When the welfare rows are worked, from the row numbers of the first welfare row, the total line and the tax
// row (0 when there is none) and the row the main pass stopped at for the tax (0 when it did not stop):
// 'C' when the welfare rows stand below the total line (worked after the tax, not added to the total),
// 'A' when the tax row comes after them (worked before the tax),
// 'B' otherwise (worked after the tax and added to the total).
char WelfareOrder(int firstWelfare, int totalLine, int taxRow, int passEndedAtTax);

}  // namespace recalc
