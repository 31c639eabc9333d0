// The sheet engine against the plain engine of SheetRecalcReference: the same sheet through both must give the
// same rows, field by field, the same totals, the same answer and the same messages. Random sheets hold every row
// kind, ranges that reach below their row, include it, overlap and nest, hidden-amount ranges that clear rows
// other ranges read later, expenses, tax and welfare rows on both sides, refusals and amounts beyond the range;
// a table of hand-made sheets holds the cases worth naming.

#include "estimate/data/RecalcSheet.h"

#include "MoneyLiteral.h"
#include "SheetRecalcReference.h"
#include "support/ScriptedPrompt.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using datatest::M;

std::string text(Money m) { return m.toPlainString().toStdString(); }

// The first field in which two rows differ, named, or empty when they are equal.
std::string rowDifference(const TItemRecord& a, const TItemRecord& b) {
    std::ostringstream out;
    auto money = [&](const char* name, Money x, Money y) {
        if (x != y && out.tellp() == 0) out << name << ": " << text(x) << " against " << text(y);
    };
    auto number = [&](const char* name, qint64 x, qint64 y) {
        if (x != y && out.tellp() == 0) out << name << ": " << x << " against " << y;
    };
    auto string = [&](const char* name, const QString& x, const QString& y) {
        if (x != y && out.tellp() == 0)
            out << name << ": \"" << x.toStdString() << "\" against \"" << y.toStdString() << "\"";
    };
    number("RowType", a.RowType, b.RowType);
    money("NetAmount", a.NetAmount, b.NetAmount);
    money("PresentAmount", a.PresentAmount, b.PresentAmount);
    number("RangeMark", a.RangeMark, b.RangeMark);
    money("NetQuantity", a.NetQuantity, b.NetQuantity);
    money("PresentQuantity", a.PresentQuantity, b.PresentQuantity);
    money("NetPrice", a.NetPrice, b.NetPrice);
    money("PresentPrice", a.PresentPrice, b.PresentPrice);
    money("Construction", a.Construction, b.Construction);
    money("NetAdditional", a.NetAdditional, b.NetAdditional);
    money("PresentAdditional", a.PresentAdditional, b.PresentAdditional);
    money("SortKey", a.SortKey, b.SortKey);
    money("SpareAmount", a.SpareAmount, b.SpareAmount);
    money("Opt2", a.Opt2, b.Opt2);
    number("SheetNo", a.SheetNo, b.SheetNo);
    number("Opt1", a.Opt1, b.Opt1);
    string("Name", a.Name, b.Name);
    string("Unit", a.Unit, b.Unit);
    string("Opt3", a.Opt3, b.Opt3);
    string("Note", a.Note, b.Note);
    string("PriceCode", a.PriceCode, b.PriceCode);
    if (out.tellp() == 0 && !(a == b)) out << "a field the comparison does not name";
    return out.str();
}

struct Outcome {
    bool accepted = false;
    QStringList shown;
};

// Runs the engine on `engine` and the reference on `plain` (copies of one sheet) and checks that they end equal.
// Returns whether the reference accepted the run.
bool expectSameRun(EstimateDataSet& engine, EstimateDataSet& plain, const std::string& what) {
    SCOPED_TRACE(what);
    testsupport::ScriptedPrompt prompt;
    Outcome a, b;
    a.accepted = RecalcSheet(engine);
    a.shown = prompt.texts();
    prompt.clear();
    b.accepted = reference::RecalcSheet(plain);
    b.shown = prompt.texts();
    EXPECT_EQ(a.accepted, b.accepted);
    EXPECT_EQ(a.shown, b.shown);
    EXPECT_EQ(engine.Items.size(), plain.Items.size());
    if (engine.Items.size() != plain.Items.size()) return b.accepted;
    int differing = 0;
    for (size_t r = 0; r < engine.Items.size() && differing < 5; ++r) {
        const std::string d = rowDifference(engine.Items[r], plain.Items[r]);
        if (d.empty()) continue;
        ++differing;
        ADD_FAILURE() << "row " << r << " (type " << plain.Items[r].RowType << "): " << d;
    }
    for (size_t i = 0; i < engine.Breakdown.size() && i < plain.Breakdown.size(); ++i) {
        SCOPED_TRACE("breakdown row " + std::to_string(i));
        EXPECT_EQ(engine.Breakdown[i].NetTotal, plain.Breakdown[i].NetTotal);
        EXPECT_EQ(engine.Breakdown[i].PresentTotal, plain.Breakdown[i].PresentTotal);
        EXPECT_EQ(engine.Breakdown[i].NetTax, plain.Breakdown[i].NetTax);
        EXPECT_EQ(engine.Breakdown[i].PresentTax, plain.Breakdown[i].PresentTax);
    }
    EXPECT_EQ(engine.Breakdown, plain.Breakdown);
    EXPECT_EQ(engine.SheetNetTotal, plain.SheetNetTotal);
    EXPECT_EQ(engine.SheetPresentTotal, plain.SheetPresentTotal);
    EXPECT_EQ(engine.SheetNetTax, plain.SheetNetTax);
    EXPECT_EQ(engine.SheetPresentTax, plain.SheetPresentTax);
    EXPECT_EQ(engine.SheetLabourTotal, plain.SheetLabourTotal);
    return b.accepted;
}

EstimateDataSet emptySheet() {
    EstimateDataSet ds;
    ds.Breakdown.push_back(NewSheetBreakdownRecord(ds.CalcSettings));
    ds.ItemMax = 1;
    ds.CurrentSheet = 1;
    ds.SheetTitleSwitch = false;
    ClearItemLists(ds);
    return ds;
}

// Random sheets. Every draw comes from the one seeded generator, so a failing seed gives its sheet again.
class SheetMaker {
public:
    explicit SheetMaker(std::uint64_t seed) : m_rng(seed) {}

    EstimateDataSet make() {
        EstimateDataSet ds = emptySheet();
        const int n = pick({0, 1, 2, 3, 5, 8, 13, 20, 30, 45, 60, 90, 140, 220});
        ds.CalcSettings.AmountCut = cut();
        ds.CalcSettings.ExpenseCut = cut();
        ds.CalcSettings.LabourCut = cut();
        ds.CalcSettings.TotalCut = cut();
        ds.TaxOpt = cut();
        ds.CalcSettings.QuantityPrecision = M(pick({"10", "100", "1000", "0.5", "7"}));
        ds.CalcSettings.TotalDigitMode = M(pick({"1", "10", "100", "1000", "0", "7", "8"}));
        ds.SheetTitleSwitch = chance(0.3);
        ds.Breakdown[1].Name = chance(0.5) ? U("空調設備工事") : QString();
        ds.SheetNetTotal = money(6);   // stale totals of an earlier run
        ds.Breakdown[1].NetTotal = money(6);
        m_largeAmounts = chance(0.08);
        for (int r = 1; r <= n; ++r) ds.Items.push_back(row(r, n));
        keepHiddenRangesMostlyValid(ds, n);
        return ds;
    }

private:
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    int between(int a, int b) { return std::uniform_int_distribution<int>(a, b)(m_rng); }
    template <typename T>
    T pick(std::initializer_list<T> values) {
        return *(values.begin() + between(0, static_cast<int>(values.size()) - 1));
    }
    Money cut() { return M(pick({"0.5", "0.5", "0.9", "0", "0.3"})); }

    // An amount of up to `digits` whole digits, with up to four decimals, sometimes negative.
    Money money(int digits) {
        qint64 whole = 1;
        for (int i = between(0, digits); i > 0; --i) whole *= 10;
        qint64 raw = std::uniform_int_distribution<qint64>(0, whole * Money::kScale)(m_rng);
        if (chance(0.5)) raw = raw / Money::kScale * Money::kScale;   // often whole
        if (chance(0.1)) raw = -raw;
        if (m_largeAmounts && chance(0.05)) raw = (qint64(1) << 62) / between(1, 4000);
        return Money::fromRaw(raw);
    }
    Money quantity() { return chance(0.15) ? Money() : money(pick({1, 2, 3})); }
    Money price() { return money(pick({2, 4, 5})); }
    Money rate() { return M(pick({"0", "3", "5", "8", "10", "12.5", "100", "-5"})); }

    Money sortKey() {
        if (chance(0.1)) return money(5);
        return Money::fromInt(pick<qint64>({0, 11999, 12000, 12001, 14999, 15001, 17999, 18001, 20999, 21001,
                                            23999, 24001, 26999}));
    }

    // A range bound: rows around the range row itself, the ends of the sheet, rows outside it, rarely a
    // fraction (a refusal).
    Money bound(int r, int n) {
        const int kind = between(0, 9);
        qint64 v = 0;
        switch (kind) {
        case 0: v = r; break;
        case 1: v = r - 1; break;
        case 2: v = r + between(1, 3); break;
        case 3: v = 1; break;
        case 4: v = n; break;
        case 5: v = pick<qint64>({0, -1, n + 1, n + 7, 100000}); break;
        default: v = between(1, std::max(1, n)); break;
        }
        if (chance(0.004)) return Money::fromRaw(v * Money::kScale + 5000);
        return Money::fromInt(v);
    }

    qint32 rowType() {
        static constexpr qint32 kPlain[] = {10, 11, 12, 20, 21, 22, 110, 120, 145, 150, 170, 140, 160, 180};
        static constexpr qint32 kRange[] = {40, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 63, 64, 65, 66,
                                            70, 71, 72, 73, 74, 75, 76, 93, 94, 193, 194, 93, 193};
        static constexpr qint32 kOther[] = {0, 30, 15, 25, 95, 96, 95, 81, 82, 83, 84, 97, 98, 100, 77, 79, 200};
        const int kind = between(0, 99);
        if (kind < 45) return kPlain[between(0, std::size(kPlain) - 1)];
        if (kind < 80) return kRange[between(0, std::size(kRange) - 1)];
        if (kind < 97) return kOther[between(0, std::size(kOther) - 1)];
        return pick<qint32>({90, 99});
    }

    TItemRecord row(int r, int n) {
        TItemRecord row;
        row.RowType = rowType();
        row.NetQuantity = quantity();
        row.PresentQuantity = chance(0.7) ? row.NetQuantity : quantity();
        row.NetPrice = price();
        row.PresentPrice = chance(0.5) ? row.NetPrice : price();
        row.Construction = chance(0.4) ? Money() : Money::fromRaw(between(0, 40000));
        row.SortKey = sortKey();
        row.NetAdditional = chance(0.5) ? Money() : price();
        row.PresentAdditional = chance(0.5) ? row.NetAdditional : price();
        row.NetAmount = money(5);   // stale amounts: the run starts from zero
        row.PresentAmount = money(5);
        row.Opt2 = chance(0.2) ? Money::fromInt(1) : Money();
        if (chance(0.12)) row.RangeMark = kUnlistedMark;
        else if (chance(0.1)) row.RangeMark = pick({93, 94, 193, 194, 3});
        const qint32 t = row.RowType;
        const bool computedRange = t == 40 || (t >= 50 && t <= 76) || t == 93 || t == 94 || t == 193 || t == 194;
        if (computedRange || t == 77 || t == 79) {
            row.NetQuantity = bound(r, n);
            row.PresentQuantity = chance(0.2) ? row.NetQuantity : bound(r, n);
            if (t >= 50 && t <= 76) {
                row.NetPrice = t >= 60 && t <= 66 ? price() : rate();
                row.PresentPrice = t >= 60 && t <= 66 ? price() : rate();
                row.Construction = Money::fromInt(pick<qint64>({0, 1, 2, 3, 7, 8, 9, 10, 100, 1000, 11}));
            }
        } else if (t >= 81 && t <= 84) {
            row.NetQuantity = rate();
            row.PresentQuantity = rate();
            row.Construction = Money::fromInt(between(0, 9));
            row.RangeMark = between(0, 10);
        } else if (t == 90) {
            row.NetQuantity = chance(0.3) ? Money() : M("10");
            row.PresentQuantity = chance(0.15) ? Money() : M(pick({"10", "8"}));
        } else if (t == 97) {
            row.NetQuantity = M(pick({"15", "20", "33.3"}));
            row.PresentQuantity = M(pick({"20", "14.2", "100"}));
            row.PresentAdditional = M(pick({"100", "80"}));
            row.Opt3 = chance(0.5) ? U("False") : QString();
            row.Name = U("法定福利費;古い式");
        }
        return row;
    }

    // Most hidden-amount ranges hold only rows they may hold (else nearly every sheet would be refused): the
    // rows they would refuse become quantity rows, unless that is the range row itself.
    void keepHiddenRangesMostlyValid(EstimateDataSet& ds, int n) {
        for (int r = 1; r <= n; ++r) {
            TItemRecord& range = ds.Items[r];
            if (range.RowType != 93 || chance(0.08)) continue;
            if (!range.NetQuantity.isWhole() || !range.PresentQuantity.isWhole()) continue;
            auto clamp = [n](qint64 v) { return v > n || v < 1 ? 1 : static_cast<int>(v); };
            const int first = clamp(range.NetQuantity.truncToInt());
            int last = clamp(range.PresentQuantity.truncToInt());
            if (first <= r && r <= last) {
                // A range over its own row would refuse: it ends above it.
                ds.Items[r].PresentQuantity = Money::fromInt(r - 1);
                last = r - 1;
            }
            for (int j = first; j <= last; ++j) {
                if (j == r) continue;
                switch (ds.Items[j].RowType) {
                case 0: case 10: case 11: case 20: case 21: case 110: case 120: case 145: case 150:
                    break;
                default:
                    ds.Items[j].RowType = pick<qint32>({10, 11, 20, 0});
                }
            }
        }
    }

    std::mt19937_64 m_rng;
    bool m_largeAmounts = false;
};

// The engine walks short ranges and sums long ones from running sums; each limit below sends other ranges the
// other way (0: every range from running sums), and every way must give the plain engine's rows.
class RecalcSheetDifferential : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        m_limit = SheetRangeWalkLimit();
        SetSheetRangeWalkLimit(GetParam());
    }
    void TearDown() override { SetSheetRangeWalkLimit(m_limit); }

private:
    int m_limit = 0;
};

TEST_P(RecalcSheetDifferential, RandomSheetsGiveThePlainEnginesRowsAndTotals) {
    int accepted = 0, refused = 0;
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        EstimateDataSet engine = SheetMaker(seed).make();
        EstimateDataSet plain = engine;
        const std::string what = "seed " + std::to_string(seed) + ", walk limit " + std::to_string(GetParam());
        const bool first = expectSameRun(engine, plain, what);
        // A second run from the first run's rows: what a run leaves (marks, cut quantities, rows it did not
        // reach) must lead to the same second run.
        expectSameRun(engine, plain, what + ", second run");
        if (HasFailure()) FAIL() << "first failing: " << what;
        ++(first ? accepted : refused);
    }
    // The sheets reach both outcomes often enough to mean something.
    EXPECT_GT(accepted, 1000);
    EXPECT_GT(refused, 50);
}

// A row of a hand-made sheet: kind, both quantities (range rows: first and last row), both prices (rates), the
// labour factor and the group key.
struct Row {
    qint32 type;
    const char* netQuantity = "0";
    const char* presentQuantity = "0";
    const char* netPrice = "0";
    const char* presentPrice = "0";
    const char* construction = "0";
    qint64 sortKey = 0;
    qint32 rangeMark = 0;
};

struct HandCase {
    const char* name;
    std::vector<Row> rows;
};

// The sheet of a hand-made case, quantities to two decimals.
EstimateDataSet handSheet(const HandCase& c) {
    EstimateDataSet ds = emptySheet();
    ds.CalcSettings.QuantityPrecision = M("100");
    for (const Row& row : c.rows) {
        TItemRecord r;
        r.RowType = row.type;
        r.NetQuantity = M(row.netQuantity);
        r.PresentQuantity = M(row.presentQuantity);
        r.NetPrice = M(row.netPrice);
        r.PresentPrice = M(row.presentPrice);
        r.Construction = M(row.construction);
        r.SortKey = Money::fromInt(row.sortKey);
        r.RangeMark = row.rangeMark;
        if (row.type == 97) r.PresentAdditional = M("100");
        ds.Items.push_back(r);
    }
    return ds;
}

TEST_P(RecalcSheetDifferential, HandMadeSheetsGiveThePlainEnginesRowsAndTotals) {
    const std::vector<HandCase> cases = {
        {"a hidden range clears rows a later range reads",
         {{10, "2", "2", "100", "110"}, {10, "3", "3", "50", "60"}, {193, "1", "2"}, {40, "1", "3"}, {94, "1", "4"}}},
        {"a range reaching below itself sees only the rows above",
         {{10, "1", "1", "100", "100"}, {40, "1", "5"}, {10, "1", "1", "7", "7"}, {50, "1", "5", "10", "10"},
          {10, "1", "1", "3", "3"}}},
        {"ranges that include their own row",
         {{10, "1", "1", "100", "100"}, {94, "1", "3"}, {10, "1", "1", "5", "5"}, {193, "1", "4"},
          {40, "4", "5"}}},
        {"overlapping hidden and shown ranges",
         {{10, "1", "1", "10", "10"}, {10, "1", "1", "20", "20"}, {11, "1", "1", "5", "5"}, {93, "1", "3"},
          {193, "2", "5"}, {40, "1", "6"}, {194, "3", "7"}, {40, "1", "7"}}},
        {"nested ranges",
         {{10, "1", "1", "10", "10"}, {10, "2", "2", "10", "10"}, {20, "1.5", "1.5", "10", "10"}, {93, "2", "3"},
          {40, "1", "4"}, {194, "1", "6"}, {193, "1", "6"}, {40, "1", "7"}}},
        {"an empty range and ranges beyond the sheet",
         {{10, "1", "1", "10", "10"}, {40, "3", "2"}, {40, "0", "9"}, {94, "-4", "2"}, {40, "2", "100000"}}},
        {"labour and ancillary ranges read the rows below before their quantities are cut",
         {{10, "2.9", "2.9", "100", "100", "1.23456"}, {60, "1", "4", "1000", "1000", "0"},
          {70, "1", "4", "10", "10", "0"}, {10, "1.7", "1.7", "100", "100", "0.50009"},
          {21, "0.1234", "0.1234", "100", "100", "2.0001"}}},
        {"group ranges over rows of every group",
         {{10, "1", "1", "10", "10", "1", 11999}, {10, "1", "1", "20", "20", "1", 14999},
          {10, "1", "1", "40", "40", "1", 26999}, {95}, {51, "1", "6", "10", "10"}, {52, "1", "6", "10", "10"},
          {56, "1", "6", "10", "10"}, {62, "1", "8", "100", "100"}, {76, "1", "9", "50", "50"}}},
        {"marks of rows a range covers above and below the tax row",
         {{10, "1", "1", "10", "10"}, {94, "1", "6"}, {10, "1", "1", "10", "10"}, {90, "10", "10"},
          {10, "1", "1", "10", "10"}, {30}}},
        {"unlisted rows and a subtotal inside a hidden range",
         {{10, "1", "1", "10", "10", "0", 0, 1}, {10, "1", "1", "30", "30", "0", 0, 1}, {95},
          {193, "1", "3"}, {96}, {40, "1", "5"}}},
        {"the same rows hidden twice",
         {{10, "1", "1", "10", "10"}, {10, "1", "1", "20", "20"}, {93, "1", "2"}, {193, "1", "3"},
          {193, "1", "4"}, {40, "1", "5"}}},
        {"expenses and welfare between ranges",
         {{10, "1", "1", "10000", "10000"}, {81, "5", "5"}, {82, "3", "3"}, {40, "1", "3"}, {83, "2", "2"},
          {84, "1", "1"}, {97, "15", "20"}, {98}, {90, "10", "10"}, {97, "15", "20"}}},
    };
    for (const HandCase& c : cases) {
        EstimateDataSet engine = handSheet(c);
        EstimateDataSet plain = engine;
        const std::string what = std::string(c.name) + ", walk limit " + std::to_string(GetParam());
        EXPECT_TRUE(expectSameRun(engine, plain, what)) << what;
        expectSameRun(engine, plain, what + ", second run");
    }
}

// Walks sum in 64 bits and check the overflow once at their end: a range whose running sum leaves the range of
// the records part-way must still be refused at the same row as the walk in Money refuses it, even where a later
// reduction would bring the sum back. The rows are unlisted, so that the sheet totals do not overflow first.
TEST_P(RecalcSheetDifferential, RangesWhoseRunningSumLeavesTheRangePartWayAreRefusedAtTheSameRow) {
    const char* big = "600000000000000";
    const std::vector<HandCase> cases = {
        {"an amount range", {{160, "1", "1", big, big, "0", 0, 1}, {160, "1", "1", big, big, "0", 0, 1},
                             {11, "1", "1", big, big, "0", 0, 1}, {40, "1", "3"}}},
        {"a group range", {{160, "1", "1", big, big, "0", 11999, 1}, {160, "1", "1", big, big, "0", 11999, 1},
                           {21, "1", "1", big, big, "0", 11999, 1}, {51, "1", "3", "1", "1"}}},
        {"a hidden-amount range", {{10, "1", "1", big, big, "0", 0, 1}, {10, "1", "1", big, big, "0", 0, 1},
                                   {11, "1", "1", big, big, "0", 0, 1}, {93, "1", "3"}}},
        {"a labour range", {{10, "400000000", "400000000", "1", "1", "5000000"}, {10, "400000000", "400000000", "1", "1", "5000000"},
                            {11, "400000000", "400000000", "1", "1", "5000000"}, {60, "1", "3", "1", "1"}}},
    };
    for (const HandCase& c : cases) {
        EstimateDataSet engine = handSheet(c);
        EstimateDataSet plain = engine;
        const std::string what = std::string(c.name) + ", walk limit " + std::to_string(GetParam());
        EXPECT_FALSE(expectSameRun(engine, plain, what)) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(WalkLimits, RecalcSheetDifferential, ::testing::Values(32, 0, 1, 4),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "WalkLimit" + std::to_string(info.param);
                         });

}  // namespace
