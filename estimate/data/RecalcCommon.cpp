/*
 * Fits text to record fields, words welfare formulas and picks the welfare step's turn, keeping no
 * state.
 */
#include "estimate/data/RecalcCommon.h"

#include "common/module_string.h"
#include "platform/Cp932.h"

namespace recalc {

QString CutToBytes(const QString& text, int capacity) {
    // With capacity 40, up to 20 characters return unencoded.
    if (text.size() * 2 <= capacity) return text;
    return platform::decodeCp932(platform::encodeCp932Cut(text, capacity));
}

QString WelfareFormula(Money base, Money r1, Money r2, Money r3) {
    QString formula = MoneyText(base) + QStringLiteral("×") + r1.toPlainString() + QStringLiteral("%×") +
                      r2.toPlainString() + QStringLiteral("%");
    if (r3 != Money::fromInt(100)) formula += QStringLiteral("×") + r3.toPlainString() + QStringLiteral("%");
    return formula;
}

char WelfareOrder(int firstWelfare, int totalLine, int taxRow, int passEndedAtTax) {
    // The stop row wins, as a later tax row may have replaced taxRow.
    const int q = passEndedAtTax ? passEndedAtTax : taxRow;
    // Tested first: welfare 12, total 10, tax 15 gives 'C', though the next test holds too.
    if (totalLine != 0 && firstWelfare > totalLine) return 'C';
    if (q > firstWelfare) return 'A';
    return 'B';
}

}  // namespace recalc
