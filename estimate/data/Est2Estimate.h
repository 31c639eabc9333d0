#pragma once
// An estimate as the est2 text carries it, held in memory: the head, the breakdown rows, the rows of every detail
// sheet that has a work file, the take-off rows and aggregation settings of each sheet, and the cost table.
// Est2Reader fills one from the text before a single work file is touched; Est2Writer writes one out. Keeping the
// whole estimate here first is what lets an import that fails half-way leave the work files alone.

#include "estimate/data/TBreakdownRecord.h"
#include "estimate/data/THeadRecord.h"
#include "estimate/data/TItemRecord.h"
#include "estimate/data/TPickupRecord.h"

#include "common/Money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

struct Est2Estimate {
    THeadRecord head;
    // The breakdown rows 1..n in order (index 0 is row 1).
    QList<TBreakdownRecord> breakdown;
    // Rows of each detail sheet, by sheet number. A sheet is present when its work file exists (an empty list is a
    // work file of 0 bytes); a sheet that is absent has no WITEM<n>.WRK.
    std::map<int, QList<TItemRecord>> sheets;
    // Take-off rows of each sheet (WITEM<n>.PUP), present when the file exists.
    std::map<int, QList<TPickupRecord>> takeoffs;
    // Lines of each sheet's aggregation settings (DATASORT<n>.WRK), present when the file exists.
    std::map<int, QStringList> sortSettings;
    // The cost breakdown table (代価表), one composite price line each, in list order.
    QStringList costTable;
    // "[Tax_opt_1]": the tax cut of the estimate (0.5, 0.9 or 0). The reader leaves it unset when the key is missing.
    std::optional<Money> taxOption;
    // "[NHOTEITOTAL]" and "[GHOTEITOTAL]": the statutory welfare sums, net and submitted side. Only the print viewer
    // uses them; they are written but never taken back into the estimate.
    std::optional<Money> netWelfare;
    std::optional<Money> presentWelfare;
    // "[ItemMax]" as read (the writer writes the row count itself). Informative only: the breakdown rows actually
    // read are what counts.
    std::optional<qint32> itemMax;

    bool operator==(const Est2Estimate&) const = default;
};

// The breakdown kinds that have no detail sheet of their own: no rows are written for them.
constexpr bool est2KindHasNoSheet(qint32 kind) {
    return (kind >= 20 && kind <= 29) || (kind >= 81 && kind <= 84) || kind == 91 || kind == 93 || kind == 95 ||
           kind == 96 || kind == 99;
}
