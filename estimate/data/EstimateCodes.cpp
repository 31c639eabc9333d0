/*
 * Translates the records' integer codes into entry-dialog choices and back, and sorts codes into
 * groups. One index ties the tables together: the position of a text is the FLAG value, and the
 * row type at that position is what both conversions read. A new choice therefore needs an entry
 * at the same position in both tables and wider loop and range limits.
 */
#include "estimate/data/EstimateCodes.h"

bool IsDecimalQuantityRowType(qint32 t) {
    return (t >= 20 && t <= 22) || (t >= 25 && t <= 28) || t == 120 || (t >= 125 && t <= 128) || t == 140 ||
           t == 145 || t == 150;
}

const QStringList& FlagTexts() {
    static const QStringList texts = {
        QString::fromUtf8("数量実数"),
        QString::fromUtf8("数量小数"),
        QString::fromUtf8("減   額(数量実数)"),
        QString::fromUtf8("減   額(数量小数)"),
        QString::fromUtf8("金額欄摘要(数量実数)"),
        QString::fromUtf8("金額欄摘要(数量小数)"),
        QString::fromUtf8("金額欄摘要(数量なし)"),
        QString::fromUtf8("数量実数+経費対象外"),
        QString::fromUtf8("数量小数+経費対象外"),
    };
    return texts;
}

namespace {
// FLAG index -> row type, for FLAG 0..8.
constexpr qint32 kFlagRowTypes[] = {10, 20, 11, 21, 15, 25, 30, 12, 22};
}  // namespace

qint32 FlagToRowType(qint32 flag) {
    if (flag < 1 || flag > 8) return RowType::Quantity;
    return kFlagRowTypes[flag];
}

qint32 RowTypeToFlag(qint32 rowType) {
    for (qint32 flag = 1; flag <= 8; ++flag) {
        if (kFlagRowTypes[flag] == rowType) return flag;
    }
    // Row type 10 ends here too, so 10 and an unlisted 40 both give 0.
    return 0;
}

bool BreakdownKindHasNoSheet(qint32 kind) {
    using namespace BreakdownKind;
    return (kind >= RootFirst && kind <= RootLast) || (kind >= ExpenseFirst && kind <= ExpenseLast) ||
           kind == Reduction || kind == Tax || kind == Subtotal || kind == Note || kind == Total;
}
