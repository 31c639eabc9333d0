#include "estimate/aggregation/DuctAggregation.h"

#include "common/module_string.h"
#include "estimate/data/Rounding.h"
#include "estimate/data/WorkFiles.h"

#include <algorithm>
#include <array>
#include <limits>
#include <utility>

namespace {

constexpr qint64 kPowersOfTen[] = {1, 10, 100, 1000, 10000};

// The category's settings row, or none for a category without one.
const DuctCategorySettings* categoryRow(qint32 category, const DuctAggregationSettings& s) {
    if (category < 1 || category > kDuctCategoryRows) return nullptr;
    return &s.row(category);
}

bool sameLine(const TPickupRecord& a, const TPickupRecord& b) {
    return a.SortKey == b.SortKey && a.SystemNo == b.SystemNo && a.AuxAmount9 == b.AuxAmount9 &&
           a.AuxCode == b.AuxCode && a.Name == b.Name && a.RowType == b.RowType && a.NetPrice == b.NetPrice &&
           a.PresentPrice == b.PresentPrice;
}

// A submitted quantity as it joins its line: raised by the category's 数量割増, rounded 集計途中.
Money joiningQuantity(const TPickupRecord& t, const DuctAggregationSettings& s) {
    const DuctCategorySettings* row = categoryRow(t.Opt1, s);
    const Money raised = row ? AddPercent(t.PresentQuantity, row->adnum) : t.PresentQuantity;
    return RoundPartQuantity(raised, s);
}

// A take-off record with every field zero but the layout, 1.
TPickupRecord clearedPickupRecord() {
    TPickupRecord r;
    r.Layout = 1;
    return r;
}

// What a line is ordered by inside the sheet: category, group, size and its old key.
struct DuctOrder {
    qint64 category = 0;
    qint64 group = 0;
    qint64 size = 0;
    Money oldKey;
    auto operator<=>(const DuctOrder&) const = default;
};

DuctOrder orderOf(const TPickupRecord& r) {
    DuctOrder o;
    o.category = r.Opt1;
    o.oldKey = r.SortKey;
    const QString digits = DuctSpecDigits(r.Name);
    if (r.Opt1 == 2) {
        // A round duct is placed by its size class; a part without a size (no digits) counts as size 0, and a
        // size too long to read is above every band.
        const qint64 size = digits.size() > 18 ? std::numeric_limits<qint64>::max() : digits.toLongLong();
        o.size = SizeClassOf(size);
    } else {
        o.group = r.PipeLocation;
        bool ok = false;
        const qint64 size = digits.toLongLong(&ok);
        o.size = ok && digits.size() <= 18 && size <= std::numeric_limits<qint32>::max() ? size : 0;
    }
    return o;
}

}  // namespace

int SizeClassOf(qint64 size) {
    if (size < 0) return 30;
    if (size <= 50) return 1;
    if (size <= 400) return 2 + static_cast<int>((size - 51) / 25);
    if (size <= 1000) return 16 + static_cast<int>((size - 401) / 50);
    return 30;
}

Money RoundDuctQuantity(Money q, int decimalsItem, int cutItem) {
    const int d = std::clamp(decimalsItem, 0, 3);
    const __int128 scaled = static_cast<__int128>(q.raw()) * kPowersOfTen[d] + DuctCutLevel(cutItem).raw();
    const __int128 whole = scaled / Money::kScale;   // toward zero
    return Money::fromRaw(money_detail::saturate(whole * kPowersOfTen[4 - d]));
}

Money RoundPartQuantity(Money q, const DuctAggregationSettings& s) {
    return RoundDuctQuantity(q, s.dact_calcopt_01, s.dact_calcopt_02);
}

Money RoundSumQuantity(Money q, const DuctAggregationSettings& s) {
    return RoundDuctQuantity(q, s.dact_calcopt_03, s.dact_calcopt_04);
}

Money AddPercent(Money value, Money percent) {
    if (percent.isZero()) return value;
    const __int128 product = static_cast<__int128>(value.raw()) * percent.raw();
    return value + Money::fromRaw(money_detail::saturate(money_detail::divRoundHalfEven(product, 100 * Money::kScale)));
}

Money SurchargedDuctPrice(Money price, qint32 category, const DuctAggregationSettings& s) {
    const DuctCategorySettings* row = categoryRow(category, s);
    const Money raised = row ? AddPercent(price, row->adtanka) : price;
    return RoundByMode(raised, DuctPriceDigitMode(s.dact_calcopt_05), DuctCutLevel(s.dact_calcopt_06));
}

QString DuctSpecDigits(const QString& nameSpec) {
    const qsizetype sep = nameSpec.indexOf(QLatin1Char(';'));
    QString digits;
    if (sep < 0) return digits;
    for (qsizetype i = sep + 1; i < nameSpec.size() && nameSpec.at(i) != QLatin1Char(';'); ++i) {
        const QChar c = nameSpec.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

qint64 DuctLinePlace(qint64 group, qint64 size) {
    constexpr qint64 kLastPlace = 99999499;   // the last tie still below the consumables line
    const qint64 g = std::clamp<qint64>(group, 0, 99);
    qint64 code = 0;
    if (size > 0) {
        qint64 digits = 0;
        for (qint64 v = size; v > 0; v /= 10) ++digits;
        qint64 lead = size;
        for (qint64 d = digits; d > 5; --d) lead /= 10;
        for (qint64 d = digits; d < 5; ++d) lead *= 10;
        code = std::min<qint64>(digits - 1, 9) * 100000 + lead;
    }
    return std::min(g * 1000000 + code, kLastPlace);
}

Money DuctLineKey(qint64 category, qint64 place, int tie) {
    // place / 100 and tie / 1000, in ten-thousandths.
    return Money::fromInt(category * kDuctCategoryKeyBand + 1) +
           Money::fromRaw(place * 100 + std::clamp(tie, 0, 9) * 10);
}

Money DuctConsumablesKey(qint64 category) {
    return Money::fromInt(category * kDuctCategoryKeyBand + kDuctCategoryKeyBand - 2);
}

std::vector<TItemRecord> KeepHandMadeLines(const std::vector<TItemRecord>& sheetRows) {
    std::vector<TItemRecord> kept;
    Money anchor;
    for (const TItemRecord& row : sheetRows) {
        if (row.RowType < kGeneratedRowTypeFrom) {
            TItemRecord r = row;
            r.SortKey = anchor + kDuctHandRowStep;
            kept.push_back(r);
        } else {
            anchor = row.SortKey;
        }
    }
    return kept;
}

std::vector<TPickupRecord> MergeDuctRecords(const std::vector<TPickupRecord>& takeoff,
                                            const DuctAggregationSettings& s) {
    std::vector<TPickupRecord> lines;
    for (const TPickupRecord& t : takeoff) {
        const Money joining = joiningQuantity(t, s);
        auto w = std::find_if(lines.begin(), lines.end(), [&t](const TPickupRecord& l) { return sameLine(l, t); });
        if (w != lines.end()) {
            w->NetQuantity += t.NetQuantity;
            w->PresentQuantity += joining;
        } else {
            lines.push_back(t);
            lines.back().PresentQuantity = joining;
        }
    }
    for (TPickupRecord& w : lines) {
        w.PresentQuantity = RoundSumQuantity(w.PresentQuantity, s);
        w.PresentPrice = SurchargedDuctPrice(w.PresentPrice, w.Opt1, s);
    }
    return lines;
}

void RekeyDuctRecords(std::vector<TPickupRecord>& lines) {
    std::vector<std::pair<DuctOrder, TPickupRecord>> keyed;
    keyed.reserve(lines.size());
    for (const TPickupRecord& r : lines) keyed.emplace_back(orderOf(r), r);

    // The exchange sort the sheet's lines have always been ordered with: which of two equal lines comes first
    // depends on it, so it is kept as it is rather than replaced by a library sort.
    const size_t m = keyed.size();
    for (size_t i = 0; i + 1 < m; ++i) {
        for (size_t j = i; j < m; ++j) {
            const auto& a = keyed[i];
            const auto& b = keyed[j];
            if (a.first > b.first || (a.first == b.first && a.second.PresentPrice > b.second.PresentPrice))
                std::swap(keyed[i], keyed[j]);
        }
    }

    // Each line's key comes from its own category, group and size, so a line keeps its key whatever lines are
    // added or removed around it, and the hand-made rows kept after it stay there. Lines that share a place
    // (the same group and size, or sizes the place cannot tell apart) follow one another in the order above.
    lines.clear();
    qint64 lastPlace = -1;
    qint64 lastCategory = 0;
    int tie = 0;
    for (const auto& [order, line] : keyed) {
        const qint64 place = DuctLinePlace(order.group, order.size);
        tie = (place == lastPlace && order.category == lastCategory) ? tie + 1 : 0;
        lastPlace = place;
        lastCategory = order.category;
        TPickupRecord r = line;
        r.SortKey = DuctLineKey(order.category, place, tie);
        lines.push_back(r);
    }
}

void newWdataAdd(std::vector<TPickupRecord>& lines, const DuctAggregationSettings& s) {
    struct Sums {
        Money consumablesNet, consumablesSubmitted, installationNet, installationSubmitted;
    };
    std::array<Sums, kDuctCategoryRows + 1> sums{};
    const bool perCategory = s.dact_opt_01 == 1;
    // Under すべてまとめる the pair closes the last category's band: the fourteen categories' whenever the lines
    // stay inside them, as the entry dialogs' lines do.
    qint64 lastCategory = kDuctCategoryRows;
    for (const TPickupRecord& w : lines) {
        lastCategory = std::max<qint64>(lastCategory, w.Opt1);
        // Under すべてまとめる every line counts, whatever its category.
        const qint32 k = perCategory ? w.Opt1 : 1;
        if (k < 1 || k > kDuctCategoryRows) continue;
        Sums& sum = sums[static_cast<size_t>(k)];
        sum.consumablesNet += w.AuxValue1 * w.NetQuantity;
        sum.consumablesSubmitted += w.AuxValue2 * w.PresentQuantity;
        sum.installationNet += w.AuxValue3 * w.NetQuantity;
        sum.installationSubmitted += w.AuxValue4 * w.PresentQuantity;
    }
    for (int k = 1; k <= kDuctCategoryRows; ++k) {
        const Sums& sum = sums[static_cast<size_t>(k)];
        const DuctCategorySettings& row = s.row(k);
        auto sumLine = [&](Money net, Money submitted, const QString& unit, const QString& name, Money key) {
            TPickupRecord r = clearedPickupRecord();
            r.NetQuantity = Money::fromInt(1);
            r.PresentQuantity = Money::fromInt(1);
            r.NetPrice = net;
            r.PresentPrice = submitted;
            r.RowType = kDuctSumLineRowType;
            r.Unit = unit;
            // The caption as the name, with no specification: a row's name is carried as name and specification
            // (est2 writes the two as fields of its line), and a ";" of a renamed caption would split it further.
            r.Name = FieldText(name) + QLatin1Char(';');
            r.SortKey = key;
            return r;
        };
        // The two lines close their category's band, after every line the category can have, and keep their
        // keys whatever lines the category gains or loses.
        const Money key = DuctConsumablesKey(perCategory ? k : lastCategory);
        if ((!sum.consumablesNet.isZero() || !sum.consumablesSubmitted.isZero()) && !row.cutcb)
            lines.push_back(sumLine(sum.consumablesNet, sum.consumablesSubmitted, row.tc, row.TN, key));
        if ((!sum.installationNet.isZero() || !sum.installationSubmitted.isZero()) && !row.cuttn) {
            TPickupRecord r = sumLine(sum.installationNet, sum.installationSubmitted, row.NI, row.NN,
                                      key + Money::fromInt(1));
            r.AuxFlag5 = 1;
            lines.push_back(r);
        }
    }
}

std::vector<TItemRecord> ConvertDuctRecords(const std::vector<TPickupRecord>& lines) {
    std::vector<TItemRecord> rows;
    for (const TPickupRecord& w : lines) {
        if (w.NetPrice.isZero() && w.PresentPrice.isZero() && w.NetQuantity.isZero() && w.PresentQuantity.isZero())
            continue;
        TItemRecord r;
        r.Name = w.Name;
        r.Unit = w.Unit;
        r.RowType = w.RowType;
        r.NetPrice = w.NetPrice;
        r.PresentPrice = w.PresentPrice;
        r.NetQuantity = w.NetQuantity;
        r.PresentQuantity = w.PresentQuantity;
        r.Construction = w.Construction;
        r.NetAdditional = w.AuxValue1;
        r.PresentAdditional = w.AuxValue2;
        r.SpareAmount = w.AuxRate;
        r.Opt2 = Money::fromInt(w.AuxFlag5);
        r.Opt3 = w.AuxCode;
        r.PriceCode = w.PriceCode;
        r.SortKey = w.SortKey;
        rows.push_back(r);
    }
    return rows;
}

void OrderDuctItems(std::vector<TItemRecord>& rows) {
    // Rows of equal keys keep their order: the hand-made rows kept after one line share a key and stay in the
    // order they were typed, and lines that share a key stay in the order RekeyDuctRecords gave them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TItemRecord& a, const TItemRecord& b) { return a.SortKey < b.SortKey; });
}

std::vector<TItemRecord> AggregateDuctTakeoff(const std::vector<TItemRecord>& sheetRows,
                                              const std::vector<TPickupRecord>& takeoff,
                                              const DuctAggregationSettings& s) {
    std::vector<TItemRecord> rows = KeepHandMadeLines(sheetRows);
    std::vector<TPickupRecord> lines = MergeDuctRecords(takeoff, s);
    RekeyDuctRecords(lines);
    newWdataAdd(lines, s);
    const std::vector<TItemRecord> generated = ConvertDuctRecords(lines);
    rows.insert(rows.end(), generated.begin(), generated.end());
    OrderDuctItems(rows);
    return rows;
}

bool RunDuctAggregation(qint32 sheet, const std::vector<TPickupRecord>& takeoff, const DuctAggregationSettings& s,
                        QString* errorString) {
    const QString itemPath = ItemWorkPath(sheet);
    std::vector<TItemRecord> rows = AggregateDuctTakeoff(ReadRecordFile<TItemRecord>(itemPath), takeoff, s);
    for (TItemRecord& r : rows) r.SheetNo = sheet;
    if (!WriteRecordFile(itemPath, rows, 0, errorString)) return false;
    return WriteDuctSettingsFile(DataSortWorkPath(sheet), s, errorString);
}
