/*
 * Forms the texts of the totals boxes and the list of sheet tabs from the data set, without
 * changing it or touching a window.
 */
#include "estimate/window/SheetTotals.h"

#include "common/module_string.h"
#include "estimate/data/EstimateDataSet.h"

#include <limits>

std::optional<QString> ProfitPercentText(Money present, Money net) {
    if (present.isZero()) return QStringLiteral("  0%");
    if (net.isZero()) return QStringLiteral("100%");
    // Integer arithmetic on the raw counts: the scale cancels out, and the quotient truncates toward zero.
    const __int128 q = static_cast<__int128>(net.raw()) * 100 / static_cast<__int128>(present.raw());
    const __int128 percent = 100 - q;
    if (percent > std::numeric_limits<qint64>::max() || percent < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return QString::number(static_cast<qint64>(percent)) + QStringLiteral("%");
}

TotalsTexts TotalsFigures(const EstimateDataSet& ds, int a) {
    TotalsTexts t;
    if (a != 1) {
        t.SUBNBOX = MoneyText(ds.SheetNetTotal);
        t.SUBGBOX = MoneyText(ds.SheetPresentTotal);
        t.Gsagaku = MoneyText(ds.SheetPresentTotal - ds.SheetNetTotal);
        t.allesttotal = t.SUBGBOX;
        t.allitemtotal = t.SUBNBOX;
    }
    t.NTOTALBOX = MoneyText(ds.EstimateNetTotal);
    t.GTOTALBOX = MoneyText(ds.EstimatePresentTotal);
    t.Nsagaku = MoneyText(ds.EstimatePresentTotal - ds.EstimateNetTotal);
    t.GworktotalBOX = MoneyText(ds.EstimateLabourTotal);
    t.AV2PL = ProfitPercentText(ds.EstimatePresentTotal, ds.EstimateNetTotal);
    t.AV1PL = ProfitPercentText(ds.SheetPresentTotal, ds.SheetNetTotal);
    return t;
}

TabMap BuildTabMap(const EstimateDataSet& ds) {
    TabMap m;
    m.captions << QString::fromUtf8("内訳表");
    // With an empty Breakdown this is −1 at most, and only the first caption remains.
    const int last = std::min<int>(ds.ItemMax, static_cast<int>(ds.Breakdown.size()) - 1);
    for (int i = 1; i <= last; ++i) {
        const TBreakdownRecord& r = ds.Breakdown[static_cast<size_t>(i)];
        if (r.Kind == 10 || (r.Kind >= 30 && r.Kind <= 39)) {
            m.rows << QString::number(i);
            m.captions << r.Name;
        }
        // Also set when the current sheet has no tab: with kinds 10, 20 and 35 in rows 1 to 3,
        // sheet 3 gives index 2, and sheet 2 gives 1, the tab before it.
        if (i == ds.CurrentSheet) m.index = static_cast<int>(m.rows.size());
    }
    return m;
}
