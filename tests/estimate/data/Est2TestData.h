/*
 * Builds one estimate in memory from short literals and reads the golden files it is compared
 * with. goldenEstimate is the entry point: it fills the head directly and passes the other
 * literals through breakdown, item and pickup, which each return one record. Sheets, take-off rows
 * and settings are keyed by sheet number from 1, and that number is the position of the matching
 * row in the breakdown list. Fields that a builder doesn't set keep the defaults of their record
 * type. Changing a value here means changing the golden bytes as well.
 */
#pragma once
// The estimate behind the golden est2 files in tests/estimate/data/est2/: four breakdown rows (two detail sheets,
// an expense and a tax line), the rows of both sheets, take-off rows, aggregation settings and a cost table.

#include "estimate/data/Est2Estimate.h"

#include "MoneyLiteral.h"
#include "support/TestPrinters.h"

#include <QFile>

namespace est2test {

using datatest::M;

// The file is opened without the text flag, so its CRLF line ends reach the comparison unchanged.
// A file that can't be opened gives an empty array, which then shows up as a failed comparison in
// the calling test.
inline QByteArray goldenBytes(const char* name) {
    QFile f(QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/") + QString::fromUtf8(name));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// The present total comes before the net total here, while ItemSpec and pickup take net before
// present. Nearly all parameters are plain text, so the compiler won't notice two swapped
// arguments.
inline TBreakdownRecord breakdown(qint32 kind, const char* name, const char* present, const char* net,
                                  const char* amountCut, const char* expenseCut, const char* precision,
                                  const char* digit, const char* labourCut, qint32 option, const char* totalCut,
                                  const char* note, const char* presentTax, const char* netTax) {
    TBreakdownRecord r;
    r.Kind = kind;
    r.Name = U(name);
    r.PresentTotal = M(present);
    r.NetTotal = M(net);
    r.AmountCut = M(amountCut);
    r.ExpenseCut = M(expenseCut);
    r.QuantityPrecision = M(precision);
    r.TotalDigitMode = M(digit);
    r.LabourCut = M(labourCut);
    r.Option = option;
    r.TotalCut = M(totalCut);
    r.Note = U(note);
    r.PresentTax = M(presentTax);
    r.NetTax = M(netTax);
    return r;
}

// Holds one row as plain literals so that a sheet can be written as a table. The rows are
// initialised by position: a member inserted in the middle shifts the values after it in each row
// of both tables.
struct ItemSpec {
    const char* name;  // name and specification joined by ";" as the record keeps them
    const char* construction;
    const char* sortKey;
    const char* unit;
    qint32 rowType;
    const char* netQty;
    const char* presentQty;
    const char* netPrice;
    const char* presentPrice;
    const char* netAdd;
    const char* presentAdd;
    const char* netAmount;
    const char* presentAmount;
    qint32 opt1;
    qint32 rangeMark;
    const char* opt2;
    const char* note;
    const char* priceCode;
};

// Doesn't set SheetNo, SpareAmount or Opt3. The sheet a row belongs to is given by the key it is
// stored under in goldenEstimate.
inline TItemRecord item(const ItemSpec& s) {
    TItemRecord r;
    r.Name = U(s.name);
    r.Construction = M(s.construction);
    r.SortKey = M(s.sortKey);
    r.Unit = U(s.unit);
    r.RowType = s.rowType;
    r.NetQuantity = M(s.netQty);
    r.PresentQuantity = M(s.presentQty);
    r.NetPrice = M(s.netPrice);
    r.PresentPrice = M(s.presentPrice);
    r.NetAdditional = M(s.netAdd);
    r.PresentAdditional = M(s.presentAdd);
    r.NetAmount = M(s.netAmount);
    r.PresentAmount = M(s.presentAmount);
    r.Opt1 = s.opt1;
    r.RangeMark = s.rangeMark;
    r.Opt2 = M(s.opt2);
    r.Note = U(s.note);
    r.PriceCode = U(s.priceCode);
    return r;
}

// Sets the first auxiliary value and flag and the first three auxiliary amounts; the higher
// numbered ones keep their defaults. The sort key is the same for each row built here.
inline TPickupRecord pickup(qint32 layout, qint32 system, const char* name, const char* construction,
                            const char* unit, qint32 rowType, const char* qty, const char* netPrice,
                            const char* presentPrice, const char* netAmount, const char* presentAmount,
                            const char* note, const char* auxRate, const char* auxValue1, const char* auxCode,
                            qint32 auxFlag1, qint32 pipeLocation, const char* auxAmount1,
                            const char* auxAmount2, const char* auxAmount3, const char* priceCode) {
    TPickupRecord r;
    r.Layout = layout;
    r.SystemNo = system;
    r.Name = U(name);
    r.Construction = M(construction);
    r.SortKey = M("11999");
    r.Unit = U(unit);
    r.RowType = rowType;
    // One quantity serves as both net and present, so these rows can't show the two quantities
    // being mixed up. Tests that need that use rows with distinct values.
    r.NetQuantity = M(qty);
    r.PresentQuantity = M(qty);
    r.NetPrice = M(netPrice);
    r.PresentPrice = M(presentPrice);
    r.NetAmount = M(netAmount);
    r.PresentAmount = M(presentAmount);
    r.Note = U(note);
    r.AuxRate = M(auxRate);
    r.AuxValue1 = M(auxValue1);
    r.AuxCode = U(auxCode);
    r.AuxFlag1 = auxFlag1;
    r.PipeLocation = pipeLocation;
    r.AuxAmount1 = M(auxAmount1);
    r.AuxAmount2 = M(auxAmount2);
    r.AuxAmount3 = M(auxAmount3);
    r.PriceCode = U(priceCode);
    return r;
}

// Returns a new value on each call, so a test may change its copy without affecting another.
inline Est2Estimate goldenEstimate() {
    Est2Estimate e;
    THeadRecord& h = e.head;
    h.NUMBER_ID = U("C0001");
    h.ATESAKI_1 = U("株式会社みずほ銀行");
    h.ATESAKI_2 = U("施設部");
    h.CONSTRACT_1 = U("東京都港区");
    h.ALLGTOTAL = M("1234567");
    // Has a fraction, so the totals of the head are not all whole numbers.
    h.ALLNTOTAL = M("1000000.5");
    h.TAXGTOTAL = M("123456");
    h.WHERE = U("本社ビル空調更新工事");
    h.MLIMIT = U("発行後3ヶ月");
    h.ULIMIT = U("令和7年3月末");
    h.TRADE = U("別途協議");
    h.NUMBER = U("R07-0012");
    h.KEISYO = U("御中");
    h.GENGOU = U("令和");
    h.DY = 37;
    h.DM = 1;
    h.DD = 15;
    h.INTANTO = U("佐藤");
    h.OUTTANTO = U("田中");
    h.DATALEVEL = 15;
    h.KEYCODE = 42;
    h.Opt1Int = 1;
    h.Opt2Int = 1;
    h.KETA = 1000;
    h.CUTLEVEL = M("0.5");
    h.STATUS = 1;
    h.ZIPCODE = U("105-0001");
    h.AREA = U("東京都");
    h.CITY = U("港区");
    h.LOCATION = U("虎ノ門1-2-3");
    h.BUILDING = U("虎ノ門ビル5F");
    e.taxOption = Money();
    // These are the sums of the two welfare rows of type 97 below: 19500 + 7000 = 26500 net and
    // 24000 + 9000 = 33000 present. Change the rows and these totals together.
    e.netWelfare = M("26500");
    e.presentWelfare = M("33000");

    // The first two rows own sheets 1 and 2. The expense and tax rows take positions 3 and 4
    // without having detail rows in the file.
    e.breakdown = {
        breakdown(10, "空調ダクト工事", "800000", "650000", "0.5", "0.5", "100", "1", "0.5", 0, "0.5", "", "0",
                  "12000"),
        breakdown(10, "衛生配管工事", "300000", "250000.5", "0.9", "0.5", "10", "1000", "0", 2, "0.9", "別紙参照",
                  "3000", "7600"),
        breakdown(81, "諸経費", "110000", "100000", "10", "11", "0", "1", "0", 0, "0", "", "0", "0"),
        breakdown(93, "消費税", "123456", "0", "1", "0", "10", "0", "0", 0, "0", "", "0", "0"),
    };

    // Opens with a row of type 100 that repeats the breakdown name and closes with a total row of
    // type 99. The amounts follow from quantity and price: 25 × 1800 = 45000 net for the duct, and
    // 2.55 percent of 100000 = 2550 for the fittings.
    static const ItemSpec kSheet1[] = {
        {"空調ダクト工事", "0", "0", "", 100, "0", "0", "0", "0", "0", "0", "0", "0", 0, 0, "0", "", ""},
        {"スパイラルダクト;φ150", "0.12", "11999", "m", 10, "25", "25", "1800", "2400", "300", "400", "45000",
         "60000", 3, 0, "0", "天井内", "D-0001"},
        {"保温;グラスウール25t", "0", "11999", "㎡", 20, "1.25", "1.25", "3200", "4000", "0", "0", "4000", "5000",
         0, 0, "0", "", ""},
        {"ダクト付属品", "0", "14999", "％", 140, "2.55", "2.55", "100000", "100000", "0", "0", "2550", "2550", 0,
         0, "0", "", ""},
        {"ダクト工;", "0", "14999", "人", 10, "3", "3", "25000", "28000", "0", "0", "75000", "84000", 0, 0, "1", "",
         ""},
        {"法定福利費 ;800,000×15%×20%;", "0", "26999", "式", 97, "15", "20", "0", "0", "0", "100", "19500",
         "24000", 0, 0, "0", "", ""},
        {"【合　計】;", "0", "99999", "", 99, "0", "0", "0", "0", "0", "0", "0", "0", 0, 0, "0", "", ""},
    };
    // Has neither a title row nor a total row, unlike sheet 1. The copper pipe row shows rounding:
    // 3.333 × 1200 = 3999.6 is kept as 4000, while 3.333 × 1000 = 3333 is exact.
    static const ItemSpec kSheet2[] = {
        {"配管用炭素鋼管;20A", "0.08", "11999", "m", 20, "12.5", "12.5", "1500", "1900", "0", "0", "18750", "23750",
         0, 0, "0", "", "P-0002"},
        {"バルブ;20A", "0", "11999", "個", 10, "4", "4", "3000", "3800", "0", "0", "12000", "15200", 0, 1, "0", "",
         "P-0099"},
        {"被覆銅管;9.52", "0", "11999", "m", 120, "3.333", "3.333", "1000", "1200", "0", "0", "3333", "4000", 0, 0,
         "0", "", ""},
        {"消  費  税;", "0", "0", "％", 90, "10", "10", "0", "0", "0", "0", "2500", "3000", 0, 0, "0", "", ""},
        {"法定福利費 ;300,000×15%×20%;", "0", "26999", "式", 97, "15", "20", "0", "0", "0", "100", "7000", "9000",
         0, 0, "0", "", ""},
    };
    for (const ItemSpec& s : kSheet1) e.sheets[1].append(item(s));
    for (const ItemSpec& s : kSheet2) e.sheets[2].append(item(s));
    // The expense row has a work file of its own, which est2 leaves out.
    e.sheets[3].append(item({"諸経費;", "0", "0", "式", 10, "1", "1", "1", "1", "0", "0", "1", "1", 0, 0, "0", "",
                             ""}));

    // The two rows differ in layout and system number, and the second leaves most auxiliary fields
    // at zero or empty. For the first, 12.5 × 5000 = 62500 net and 12.5 × 5600 = 70000 present.
    e.takeoffs[1] = {
        pickup(3, 1, "角ダクト;500x300", "0.15", "㎡", 110, "12.5", "5000", "5600", "62500", "70000", "系統1", "0",
               "2", "K-01", 1, 0, "500", "300", "1200", "D-0100"),
        pickup(1, 2, "エルボ;φ150", "0", "個", 110, "4", "1500", "1800", "6000", "7200", "", "0", "0", "", 0, 1, "0",
               "0", "0", ""),
    };
    // Carries the same quantity, prices and price code as the first row of sheet 2, but with row
    // type 120 instead of 20.
    e.takeoffs[2] = {pickup(1, 1, "配管;20A", "0.08", "m", 120, "12.5", "1500", "1900", "18750", "23750", "", "1.5",
                            "0", "", 0, 2, "0", "0", "0", "P-0002")};
    // The two sheets use different keys, so settings that end up under the wrong sheet show in a
    // comparison.
    e.sortSettings[1] = {U("[dact_opt1]=1"), U("[dact_opt2]=TRUE")};
    e.sortSettings[2] = {U("[HAIKAN1]=3")};
    // Must stay in ascending order, because the import sorts the cost table and a test compares
    // the result with this list. The entries belong to price codes D-0001 and P-0002; the other
    // codes used in the rows have no entry.
    e.costTable = {U("複合単価:0000001;D-0001;スパイラルダクト;φ150;"), U("複合単価:0000002;P-0002;配管用炭素鋼管;20A;")};
    return e;
}

}  // namespace est2test
