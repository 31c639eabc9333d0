#include "estimate/data/SheetRanges.h"

#include "platform/Prompt.h"

#include <algorithm>
#include <limits>

bool IsRangeRowType(qint32 t) {
    return t == 40 || (t >= 50 && t <= 79) || t == 93 || t == 94 || t == 193 || t == 194;
}

QString RangeBoundErrorText(Money bound) {
    return QStringLiteral("'%1' は有効な整数値ではありません。").arg(bound.toPlainString());
}

void RenumberRangesAfterInsert(std::vector<TItemRecord>& items, int r, int count) {
    // One insertion at r leaves each bound on the same side of r (or of r - 1), so `count` of them add `count`.
    const Money one = Money::fromInt(count);
    for (size_t i = 1; i < items.size(); ++i) {
        TItemRecord& row = items[i];
        if (!IsRangeRowType(row.RowType)) continue;
        if (row.NetQuantity >= Money::fromInt(r)) {
            row.NetQuantity += one;
            row.PresentQuantity += one;
        } else if (row.PresentQuantity >= Money::fromInt(r - 1)) {
            row.PresentQuantity += one;
        }
    }
}

namespace {

// One removal at r, as a single step.
void removeOne(TItemRecord& row, int r) {
    const Money one = Money::fromInt(1);
    if (row.NetQuantity > Money::fromInt(r)) {
        row.NetQuantity -= one;
        row.PresentQuantity -= one;
    } else if (row.PresentQuantity >= Money::fromInt(r)) {
        row.PresentQuantity -= one;
    }
}

}  // namespace

void RenumberRangesAfterRemoval(std::vector<TItemRecord>& items, int r, int count) {
    if (count < 1) return;
    constexpr qint64 kS = Money::kScale;
    constexpr qint64 kSafe = qint64(1) << 60;   // far from the ends of the range: no step can saturate
    const qint64 at = qint64(r) * kS;
    for (size_t i = 1; i < items.size(); ++i) {
        TItemRecord& row = items[i];
        if (!IsRangeRowType(row.RowType)) continue;
        qint64 first = row.NetQuantity.raw(), last = row.PresentQuantity.raw();
        if (count == 1 || first <= -kSafe || first >= kSafe || last <= -kSafe || last >= kSafe ||
            count > (1 << 20)) {
            for (int k = 0; k < count; ++k) removeOne(row, r);
            continue;
        }
        // The removals that find the first row below r move the whole range up, one row each, until its first
        // row reaches r; the rest shrink it at its end while its last row is at r or below.
        qint64 moves = 0;
        if (first > at) moves = std::min<qint64>(count, (first - at + kS - 1) / kS);
        first -= moves * kS;
        last -= moves * kS;
        const qint64 left = count - moves;
        if (left > 0 && last >= at) last -= std::min<qint64>(left, (last - at) / kS + 1) * kS;
        row.NetQuantity = Money::fromRaw(first);
        row.PresentQuantity = Money::fromRaw(last);
    }
}

int FindRangeStart(const EstimateDataSet& ds, int row) {
    int start = 1;
    const int last = std::min<int>(row - 1, static_cast<int>(ds.Items.size()) - 1);
    for (int r = 1; r <= last; ++r) {
        const qint32 t = ds.Items[r].RowType;
        if (t >= 50 && t <= 79) start = r + 1;
    }
    return start;
}

QString HiddenRangeSumMessage(int rangeRow) {
    return QStringLiteral("範囲計(金額非表示)に計算項目を含める事はできません。\r\nno:") + QString::number(rangeRow);
}

bool RowInHiddenRangeSum(const EstimateDataSet& ds, int row) {
    bool inside = false;
    for (size_t r = 1; r < ds.Items.size(); ++r) {
        const TItemRecord& item = ds.Items[r];
        if (item.RowType != 93) continue;
        const qint64 first = item.NetQuantity.truncToInt();
        const qint64 last = item.PresentQuantity.truncToInt();
        if (first <= row && row <= last) {
            platform::prompt().message(platform::applicationTitle(), HiddenRangeSumMessage(static_cast<int>(r)),
                                       platform::PromptIcon::None, platform::PromptButtons::Ok,
                                       platform::PromptAnswer::Ok);
            inside = true;
        }
    }
    return inside;
}
