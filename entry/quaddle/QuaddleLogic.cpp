/*
 * Prices rectangular duct lines and packs each one into the numbered-field text for the main
 * window. The constructor fills the status panels; showGroupOptions later puts the clicked group's
 * area formula and gauge rule into panels 5 and 6, and pricing reads them back from there, so a
 * group's options must be shown before its lines are sent. sendAllLines gives SendLineSeries a
 * callback to sendRectLine, which checks the entries, picks a price row and has buildLine lay it
 * out. The entries pass through by reference, so what one line changes is seen by the next line
 * and by the caller.
 */
#include "entry/quaddle/QuaddleLogic.h"

#include "common/Umodule_system.h"
#include "common/module_file.h"

namespace entry {

namespace {

// buildLine addresses fields by number up to 49, so this size has to cover the highest number set
// there.
constexpr int kLineFields = 49;

}  // namespace

QuaddleLogic::QuaddleLogic(const DialogArguments& args, const QString& databasePath)
    : DuctPriceGroups(CategoryFromArgument(args.category, 1), databasePath), m_args(args) {
    m_systemIndex = SystemIndexFromArgument(args.systemIndex);
    // Slot positions matter: isTakeoffPage reads slot 0, and slots 5 and 6 hold an empty text and
    // the database path only until showGroupOptions overwrites them.
    m_panels = QStringList{args.page,   args.dataLevel, args.systemIndex, args.systemCaption,
                           QString::number(category()), QString(), this->databasePath()};
}

QString QuaddleLogic::titleText() const {
    return category() == 4 ? QStringLiteral("ダクト設備工事・チャンバー") : QStringLiteral("ダクト設備工事・矩形ダクト");
}

// A row without a namae is left out of the list; the others are labelled with name, a space and
// size.
std::vector<QuaddleAccessory> QuaddleLogic::loadAccessories() const {
    const SqliteResult r = DuctQuery(
        databasePath(),
        QStringLiteral("SELECT id, namae, size FROM dact WHERE category = ? AND subkey = 1 ORDER BY grp, id"),
        {category()});
    std::vector<QuaddleAccessory> list;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString namae = r.text(i, 1);
        if (!namae.isEmpty()) list.push_back({namae + QLatin1Char(' ') + r.text(i, 2), r.text(i, 0).toLongLong()});
    }
    return list;
}

// A group may have several rows, and those without a calcopt1 are passed over. The loop does not
// stop at the first match, so the last usable row decides both the panels and the result. With no
// usable row the panels keep their earlier contents.
std::optional<QuaddleLogic::GroupOptions> QuaddleLogic::showGroupOptions(int grp) {
    const SqliteResult r = DuctQuery(
        databasePath(), QStringLiteral("SELECT calcopt1, calcopt2, estname FROM dact WHERE category = ? AND grp = ?"),
        {category(), grp});
    std::optional<GroupOptions> found;
    for (int i = 0; i < r.rowCount(); ++i) {
        if (r.text(i, 0).isEmpty()) continue;
        m_panels[5] = r.text(i, 0);
        m_panels[6] = r.text(i, 1);
        found = GroupOptions{DuctIntValue(r.text(i, 0)), DuctIntValue(r.text(i, 1)), r.text(i, 2)};
    }
    return found;
}

// The fallback of -1 stays apart from formula 0, which is a real choice handled in buildLine.
int QuaddleLogic::areaFormula() const { return ConfInt(m_panels.value(5), -1); }
int QuaddleLogic::gaugeRule() const { return ConfInt(m_panels.value(6), -1); }

QString QuaddleLogic::calcLabelText() const {
    return QStringLiteral("面積計算:") + DuctAreaFormulaName(areaFormula());
}

QString QuaddleLogic::judgeLabelText() const {
    return QStringLiteral("板厚判定:") + DuctKindName(gaugeRule());
}

QString QuaddleLogic::SizeMissingText() { return QStringLiteral("長辺・短辺を指定して下さい"); }

QString QuaddleLogic::buildLine(QuaddleEntries& e, const DactRow& row, bool accessory) const {
    const bool takeoff = isTakeoffPage();
    const int formula = areaFormula();

    QString name = row.estname;
    Money netPrice = row.Nseisaku;
    Money submittedPrice = row.Gseisaku;
    Money netConsumables = row.Nsyoumou, submittedConsumables = row.Gsyoumou;
    Money netInstallation = row.Ntoritsuke, submittedInstallation = row.Gtoritsuke;
    const Money compositeNet = takeoff ? row.Ntotal : row.Gtoritsuke;
    const Money compositeSubmitted = takeoff ? row.Gtotal : row.Gseisaku;
    // The totals replace the production prices before the area formula runs, so the formula works
    // on the combined price.
    if (e.materialAndLabourPrices) {
        netPrice = row.Ntotal;
        submittedPrice = row.Gtotal;
        name += QStringLiteral(" 材工");
    }
    // An accessory line carries its own group shifted by 99, so a row of group 3 is sent as 102;
    // the main line keeps the selected group's number.
    const int groupNumber = accessory ? row.grp + 99 : e.grp.value_or(0);

    // Sizes go in twice, as whole numbers and as entered: a W of 450.5 gives w = 450 and wText =
    // 450.5.
    AreaLineInput in;
    in.formula = formula;
    in.w = e.w.truncToInt();
    in.h = e.h.truncToInt();
    in.l = e.l.truncToInt();
    in.wText = e.w;
    in.hText = e.h;
    in.lText = e.l;
    in.netCount = e.netCount;
    in.submittedCount = e.submittedCount;
    in.netPrice = netPrice;
    in.submittedPrice = submittedPrice;
    in.name = name;
    in.size = row.size;
    in.quantity = QuantityRounding(e.quantityEffective, e.quantityProcess);
    in.price = PriceRounding(e.priceEffective, e.priceProcess);
    const AreaLineResult r = ApplyAreaFormula(in);
    name = r.name;
    QString spec = r.specification;
    netPrice = r.netPrice;
    submittedPrice = r.submittedPrice;
    // This has to follow the formula call, which still needs the entered L. With the size option
    // on, a row size of 0.6mm and sides of 600 and 400 give the specification "0.6mm 600×400".
    if (formula == 0) {
        // The run length travels in field 28.
        e.l = e.netCount;
        if (!takeoff && e.sizeInName)
            spec = row.size + QLatin1Char(' ') + e.w.toPlainString() + QStringLiteral("×") + e.h.toPlainString();
    }

    // The kind is applied after the formula, whose results would otherwise overwrite the zeros.
    // The composite prices were taken from the row earlier and are not affected.
    switch (e.priceKind) {
    case QuaddlePriceKind::Installation:
        netPrice = Money();
        submittedPrice = Money();
        break;
    case QuaddlePriceKind::Production:
        netConsumables = submittedConsumables = netInstallation = submittedInstallation = Money();
        break;
    case QuaddlePriceKind::MaterialAndLabour:
        break;
    }
    // Runs last on the texts so that a size added above is converted as well: "0.6mm 600×400"
    // becomes "0.6t 600×400".
    if (e.gaugeAsT) {
        name.replace(QStringLiteral("mm"), QStringLiteral("t"));
        spec.replace(QStringLiteral("mm"), QStringLiteral("t"));
    }

    const Money zero;
    TransferLine line(kLineFields);
    line.set(2, name);
    line.set(3, spec);
    line.set(4, row.ci);
    line.set(5, netPrice);
    line.set(6, submittedPrice);
    line.set(7, zero);
    line.set(8, zero);
    line.set(9, r.netQuantity);
    line.set(10, r.submittedQuantity);
    line.set(11, compositeNet);
    line.set(12, compositeSubmitted);
    line.setInt(13, LineRowType(r.netQuantity, r.submittedQuantity, e.amountColumn, takeoff));
    line.setInt(14, row.id);
    line.set(15, QString());
    line.setInt(16, category());
    line.set(17, zero);
    line.set(18, zero);
    line.setInt(19, m_systemIndex);
    line.setInt(20, 3);
    line.set(21, e.amountColumn ? e.amountColumnText : QString());
    line.set(22, WholeYen(netConsumables));
    line.set(23, WholeYen(submittedConsumables));
    line.set(24, WholeYen(netInstallation));
    line.set(25, WholeYen(submittedInstallation));
    line.set(26, e.w);
    line.set(27, e.h);
    line.set(28, e.l);
    for (int f = 29; f <= 31; ++f) line.set(f, zero);
    line.setInt(32, groupNumber);
    line.set(33, r.netUnitArea);
    line.set(34, r.submittedUnitArea);
    line.setInt(35, accessory ? 1 : 0);
    for (int f = 36; f <= 39; ++f) line.set(f, zero);
    // The order is crossed here: field 40 takes the gauge rule from panel 6, field 41 the area
    // formula from panel 5.
    line.set(40, m_panels.value(6));
    line.set(41, m_panels.value(5));
    line.set(42, QString());
    line.set(43, zero);
    line.set(49, QStringLiteral("複合単価"));
    return line.text();
}

LineStatus QuaddleLogic::sendRectLine(QuaddleEntries& e, std::optional<qint64> accessoryId,
                                      const SizeChooser& chooseSize, QuaddleSendOutcome& outcome) {
    // The checks run in the order group, quantity, size, price row, and the first to fail decides
    // the message. One count above zero is enough to pass the quantity check.
    if (!e.grp) return RefuseLine(outcome, PickMaterialText());
    if (e.netCount.isZero() && e.submittedCount.isZero()) return RefuseLine(outcome, QuantityMissingText());
    // The longer side must be W, for the gauge lookup and for the line: 300 by 450 becomes 450 by
    // 300 in the entries themselves.
    if (e.h > e.w) {
        const Money formerLong = e.w;
        e.w = e.h.truncated();
        e.h = formerLong;
    }
    const qint64 w = e.w.truncToInt();
    const qint64 h = e.h.truncToInt();
    // A size of 0 or less would be priced at the heaviest gauge; it is a missing entry, not a size.
    if (w <= 0 || h <= 0) return RefuseLine(outcome, SizeMissingText());

    const int grp = *e.grp;
    std::optional<DactRow> row;
    // An accessory is fetched directly by its id, so neither the gauge rule nor the size chooser
    // plays a part.
    if (accessoryId) {
        row = FindPriceRowById(databasePath(), *accessoryId);
    } else {
        // The gauge is worked out from the settled sides. If the group has no row for it, the user
        // may pick one of the group's sizes; cancelling leaves the row empty and the line is
        // refused below.
        row = FindPriceRow(databasePath(), category(), grp, GaugeForRule(gaugeRule(), w, h));
        if (!row && chooseSize) {
            const std::vector<DactRow> rows = ReadPriceGroup(databasePath(), category(), grp);
            if (!rows.empty()) {
                QStringList sizes;
                for (const DactRow& r : rows) sizes.append(r.size);
                const std::optional<int> chosen = chooseSize(sizes);
                // The index comes from a caller's function, so it is checked against the rows
                // before use.
                if (chosen && *chosen >= 0 && *chosen < int(rows.size())) row = rows[size_t(*chosen)];
            }
        }
    }
    if (!row) return RefuseLine(outcome, NoPriceText());
    return SendSeriesLine(buildLine(e, *row, accessoryId.has_value()), outcome);
}

QuaddleSendOutcome QuaddleLogic::sendAllLines(QuaddleEntries& e, const SizeChooser& chooseSize) {
    QuaddleSendOutcome outcome;
    // The callback and SendLineSeries write to the same outcome, so refusals and sent lines end up
    // in one result.
    SendLineSeries(
        e.accessoryIds,
        [&](std::optional<qint64> accessoryId) { return sendRectLine(e, accessoryId, chooseSize, outcome); },
        outcome);
    return outcome;
}

}  // namespace entry
