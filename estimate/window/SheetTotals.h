#pragma once
// The figures of the totals boxes under the grid and in its heading bar, and the sheet tabs with their map to
// breakdown rows. Plain values: the window copies them into its boxes.
#include "common/Money.h"
#include <QString>
#include <QStringList>
#include <optional>

class EstimateDataSet;

// Profit percentage of a submitted total G over a net total N: 100 − trunc(N × 100 ÷ G) + "%", computed on the
// exact ten-thousandths (57000 on 100000 gives "43%"); "  0%" when G is 0, "100%" when only N is 0. nullopt
// when the figure cannot be formed (the box then keeps its text).
std::optional<QString> ProfitPercentText(Money present, Money net);

struct TotalsTexts {
    // Sheet boxes: empty while the breakdown list is shown (a = 1).
    QString SUBNBOX, SUBGBOX, Gsagaku, allesttotal, allitemtotal;
    // Estimate boxes.
    QString NTOTALBOX, GTOTALBOX, Nsagaku, GworktotalBOX;
    // Profit percentages; nullopt leaves the box as it was.
    std::optional<QString> AV1PL, AV2PL;
};

// The box texts for ShowTotals(a) from the totals the engine left in the data set.
TotalsTexts TotalsFigures(const EstimateDataSet& ds, int a);

// The sheet tabs: "内訳表" first, then one tab per breakdown row of kind 10 or 30..39 (captioned with its whole
// name); `rows` holds the breakdown row of tab i at i − 1; `index` is the tab of the current sheet (0 when the
// current sheet has no tab before it is reached).
struct TabMap {
    QStringList captions;
    QStringList rows;
    int index = 0;
};
TabMap BuildTabMap(const EstimateDataSet& ds);
