/*
 * Prices one clicked item for two typed sides and hands the result to the main window as a text
 * line. sendOutletLine drives the rest: it records size classes, record number and face area in
 * m_panels, reads the item again with findItem, looks up the outlet price and then the
 * installation row, and lets buildLine combine them. A lookup that finds nothing ends the send
 * with a message, so SendTransferLine runs only once everything is there. After construction,
 * m_panels is the one state a send changes.
 */
#include "entry/gantrel/GantrelLogic.h"

namespace entry {

namespace {

// The initialiser fills GantrelItem by position, so its order must follow the struct's fields.
// Swapping the last two would point the item at another installation price group.
GantrelItem itemFromRow(const VhsNameRow& row) {
    return {row.category, row.grp, row.GOODS, row.ci, row.toritsuke_category, row.toritsuke_group};
}

}  // namespace

GantrelLogic::GantrelLogic(const DialogArguments& args, const QString& databasePath)
    : m_args(args), m_databasePath(databasePath.isEmpty() ? ::DuctDatabaseFilePath() : databasePath) {
    // Kept apart from the panels because a send overwrites panels 1, 2, 3 and 6, while field 19 of
    // every line still needs the index.
    m_systemIndex = SystemIndexFromArgument(args.systemIndex);
    m_panels = QStringList{args.page,   args.dataLevel, args.systemIndex, args.systemCaption,
                           QString::number(kCategory), args.databasePath, QString()};
}

QStringList GantrelLogic::TabCaptions() {
    return {QStringLiteral("吹出口"), QStringLiteral("吸込口"), QStringLiteral("ダンパー")};
}

std::vector<GantrelItem> GantrelLogic::loadItemList(int tab) const {
    const SqliteResult r = DuctQuery(
        m_databasePath, QStringLiteral("SELECT * FROM vhsName WHERE category = ? ORDER BY grp, id"), {tab + 1});
    std::vector<GantrelItem> items;
    items.reserve(size_t(r.rowCount()));
    for (int i = 0; i < r.rowCount(); ++i) items.push_back(itemFromRow(VhsNameRow::fromResult(r, i)));
    return items;
}

// Queries the table on each call, which is what lets sendOutletLine notice a renumbering. If two
// rows share the key, the lowest id wins.
std::optional<GantrelItem> GantrelLogic::findItem(int category, int grp) const {
    const SqliteResult r = DuctQuery(
        m_databasePath, QStringLiteral("SELECT * FROM vhsName WHERE category = ? AND grp = ? ORDER BY id LIMIT 1"),
        {category, grp});
    if (r.rowCount() == 0) return std::nullopt;
    return itemFromRow(VhsNameRow::fromResult(r, 0));
}

// Adding 49 before dividing by 50 rounds up: 201 gives 4 + 50 / 50 = 5, 250 gives 4 + 99 / 50 = 5,
// and 251 gives 4 + 100 / 50 = 6. A side of 0 falls into class 1.
int GantrelLogic::VhsSizeClassOf(qint64 mm) {
    if (mm < 0 || mm > 1200) return 0;
    if (mm <= 100) return 1;
    if (mm <= 125) return 2;
    if (mm <= 150) return 3;
    if (mm <= 200) return 4;
    return 4 + int((mm - 200 + 49) / 50);
}

// Numbers a triangle of class pairs row by row, row classH holding classW from classH to 24. The
// loop adds 22, 21 and so on for the rows before: classes 5 and 3 at position 2 give 43 + 5 + 3 +
// 620 - 1 = 670. The triangle has 300 pairs, so it fits the 310 numbers set aside for each
// position.
qint64 GantrelLogic::OutletRecordNumber(int classW, int classH, int position) {
    qint64 n = 0;
    for (int k = 1; k <= classH - 1; ++k) n += 23 - k;
    return n + classW + classH + 310 * qint64(position) - 1;
}

Money GantrelLogic::FaceArea(Money w, Money h) { return w.dividedBy(1000) * h.dividedBy(1000); }

QString GantrelLogic::NoInstallationText() { return QStringLiteral("該当する取付費がありません"); }

GantrelSendOutcome GantrelLogic::sendOutletLine(const GantrelEntries& e) {
    GantrelSendOutcome outcome;

    // The price matrix is keyed by whole millimetres, the larger side first; the typed order stays for the
    // specification.
    const qint64 w = e.w.truncToInt(), h = e.h.truncToInt();
    const qint64 longSide = qMax(w, h), shortSide = qMin(w, h);
    const Money area = FaceArea(Money::fromInt(longSide), Money::fromInt(shortSide));
    // The panels are filled before the first check, so they describe the typed sides even when the
    // send is refused.
    m_panels[6] = area.toPlainString();
    const int classW = VhsSizeClassOf(w), classH = VhsSizeClassOf(h);
    m_panels[1] = QString::number(classW);
    m_panels[2] = QString::number(classH);
    m_panels[3] = QString::number(OutletRecordNumber(classW, classH, e.itemPosition));

    if (!e.item) {
        outcome.message = NoPriceText();
        return outcome;
    }
    // The outlet price tool renumbers its items on every delete and insert: a key read when the list was
    // loaded may by now belong to the next item, whose prices would go out under this one's name.
    const std::optional<GantrelItem> item = findItem(e.item->category, e.item->grp);
    if (!item || item->GOODS != e.item->GOODS) {
        outcome.itemChanged = true;
        outcome.message = PickMaterialText();
        return outcome;
    }

    const std::optional<VhsDataRow> price =
        FindOutletPrice(m_databasePath, item->category, item->grp, longSide, shortSide);
    if (!price) {
        outcome.message = NoPriceText();
        return outcome;
    }

    // The installation price goes by the face area of the sides as entered, decimals included.
    const Money enteredArea = FaceArea(e.w, e.h);
    m_panels[6] = enteredArea.toPlainString();
    // Sides of 450.5 and 400 look up 0.1802 m² here, whereas the whole-mm area passed to buildLine
    // is 0.18.
    const std::optional<DactRow> installation =
        FindInstallationRow(m_databasePath, item->toritsukeCategory, item->toritsukeGroup, enteredArea);
    if (!installation) {
        outcome.message = NoInstallationText();
        return outcome;
    }

    // The line takes its unit from the row just read, not from the one loaded with the list.
    GantrelEntries current = e;
    current.item = item;
    outcome.sendResult = SendTransferLine(buildLine(current, *price, *installation, area));
    return outcome;
}

QString GantrelLogic::buildLine(const GantrelEntries& e, const VhsDataRow& price, const DactRow& r,
                                Money area) const {
    QString name = r.namae;
    Money netPrice = price.NET;
    Money submittedPrice = price.GROSS;
    // With a net price of 3000, Nsyoumou 200 and Ntoritsuke 800, the line goes out at 4000. Fields
    // 22 to 25 carry the four installation amounts whether or not they were added here.
    if (e.materialAndLabourPrices) {
        netPrice += r.Nsyoumou + r.Ntoritsuke;
        submittedPrice += r.Gsyoumou + r.Gtoritsuke;
        name += QStringLiteral(" 材工");
    }

    const Money zero;
    TransferLine line(kLineFields);
    line.set(2, name);
    line.set(3, e.w.toPlainString() + QStringLiteral("×") + e.h.toPlainString());
    line.set(4, e.item ? e.item->ci : QString());
    line.set(5, netPrice);
    line.set(6, submittedPrice);
    line.set(7, zero);
    line.set(8, zero);
    line.set(9, e.netQuantity);
    line.set(10, e.submittedQuantity);
    line.set(11, zero);
    line.set(12, zero);
    line.setInt(13, LineRowType(e.netQuantity, e.submittedQuantity, e.amountColumn, isTakeoffPage()));
    line.setInt(14, r.id);
    line.set(15, QString());
    line.setInt(16, kCategory);
    line.set(17, zero);
    line.set(18, price.TEIKA);
    line.setInt(19, m_systemIndex);
    line.setInt(20, 3);
    line.set(21, e.amountColumn ? e.amountColumnText : QString());
    line.set(22, WholeYen(r.Nsyoumou));
    line.set(23, WholeYen(r.Gsyoumou));
    line.set(24, WholeYen(r.Ntoritsuke));
    line.set(25, WholeYen(r.Gtoritsuke));
    line.set(26, e.w);
    line.set(27, e.h);
    for (int f = 28; f <= 32; ++f) line.set(f, zero);
    line.set(33, area);
    line.set(34, area);
    for (int f = 35; f <= 42; ++f) line.set(f, zero);
    return line.text();
}

}  // namespace entry
