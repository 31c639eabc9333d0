#pragma once
// Small builders for the piping aggregation tests: take-off records as the pipe material and accessory dialogs
// send them, money from text, and detail rows read back as one line of text each.
#include "estimate/aggregation/PipingAggregation.h"
#include "support/TestPrinters.h"

#include <QString>

namespace pipingtest {

inline Money M(const char* text) { return Money::parse(QString::fromUtf8(text)).value(); }

// A take-off record: name ("name;spec"), key, system index, quantities and unit prices; RowType 110, piping
// layout. Everything else is 0 and set by the test.
inline TPickupRecord Takeoff(const char* name, const char* key, const char* qty, const char* net, const char* submitted,
                             qint32 system = 0) {
    TPickupRecord r;
    r.Layout = 1;
    r.SystemNo = system;
    r.Name = U(name);
    r.SortKey = M(key);
    r.RowType = 110;
    r.NetQuantity = r.PresentQuantity = M(qty);
    r.NetPrice = M(net);
    r.PresentPrice = M(submitted);
    return r;
}

// "name|unit|type|key|netQ/subQ|netP/subP|cat|opt2": the fields of a detail row that the run decides.
inline QString Line(const TItemRecord& r) {
    return r.Name + QLatin1Char('|') + r.Unit + QLatin1Char('|') + QString::number(r.RowType) + QLatin1Char('|') +
           r.SortKey.toPlainString() + QLatin1Char('|') + r.NetQuantity.toPlainString() + QLatin1Char('/') +
           r.PresentQuantity.toPlainString() + QLatin1Char('|') + r.NetPrice.toPlainString() + QLatin1Char('/') +
           r.PresentPrice.toPlainString() + QLatin1Char('|') + QString::number(r.Opt1) + QLatin1Char('|') +
           r.Opt2.toPlainString();
}

inline QStringList Lines(const std::vector<TItemRecord>& rows) {
    QStringList out;
    for (const TItemRecord& r : rows) out << Line(r);
    return out;
}

// The settings a user gets after the form's option refresh on a fresh form: every pipe labour line apart,
// systems apart with the system first.
inline DataSortSettings DefaultRunSettings() {
    DataSortSettings s;
    s.calc_opt_labour = 5;
    s.sort_opt = 3;
    s.fz_opt = 1;
    return s;
}

}  // namespace pipingtest
