/*
 * Finds the prices of one category in the dact table and turns them into transfer lines.
 * loadSizeButtons reads a group's rows and remembers the row id behind each button, chooseSize
 * keeps the id of the pressed one, and sendAllLines looks that row up again and formats it with
 * buildLine. Panels 5 to 7 are working state as well as display: the area formula, the size text
 * and the button tag are read back from there. The buttons must therefore be loaded before a size
 * is chosen, and a size chosen before the main line can go out.
 */
#include "entry/torvick/TorvickLogic.h"

#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "entry/Udactcalc.h"

namespace entry {

namespace {
constexpr int kLineFields = 42;
constexpr int kPanelCount = 8;
}  // namespace

TorvickLogic::TorvickLogic(const DialogArguments& args, const QString& databasePath)
    : DuctPriceGroups(CategoryFromArgument(args.category, 2), databasePath), m_args(args) {
    m_systemIndex = SystemIndexFromArgument(args.systemIndex);
    // Panel 5 starts with the database path and is overwritten by the area formula once a group
    // with sizes is loaded. Panel 2 keeps the system index as the text received, while lines use
    // the number in m_systemIndex.
    m_panels = QStringList{args.page,          args.dataLevel, args.systemIndex,      args.systemCaption,
                           QString::number(category()), this->databasePath(), QString(), QString()};
    Q_ASSERT(m_panels.size() == kPanelCount);
}

QString TorvickLogic::titleText() const { return QStringLiteral("ダクト設備工事・") + DuctWorkCategoryName(category()); }

std::vector<TorvickAccessory> TorvickLogic::loadAccessories() const {
    // MIN(id) makes SQLite take namae and size from that very row, rather than from any row of the group.
    const SqliteResult r = DuctQuery(databasePath(),
                                     QStringLiteral("SELECT MIN(id), namae, size FROM dact WHERE category = ? AND "
                                                    "subkey = 1 GROUP BY grp ORDER BY grp"),
                                     {category()});
    std::vector<TorvickAccessory> list;
    for (int i = 0; i < r.rowCount(); ++i) {
        // A group whose first row has no name is left out, even if a later row of it has one.
        const QString namae = r.text(i, 1);
        if (!namae.isEmpty()) list.push_back({namae + QLatin1Char(' ') + r.text(i, 2), r.text(i, 0).toLongLong()});
    }
    return list;
}

TorvickLogic::SizeButtons TorvickLogic::loadSizeButtons(int grp) {
    // The optional starts empty and is unequal to any number, so the first load always resets.
    // Loading the same group again keeps the chosen size.
    if (m_sizeGroup != grp) {
        m_panels[6].clear();
        m_panels[7].clear();
        m_chosenRowId = 0;
        m_sizeGroup = grp;
    }
    const SqliteResult r = DuctQuery(
        databasePath(),
        QStringLiteral("SELECT size, calcopt1, estname, id FROM dact WHERE category = ? AND grp = ? ORDER BY id"),
        {category(), grp});
    SizeButtons b;
    // Rebuilt with zeros on every load, so no button can lead to a row of the group shown before.
    m_buttonRowIds = QList<qint64>(kSizeButtonCount, 0);
    for (int i = 0; i < kSizeButtonCount; ++i) b.captions.append(QString());
    for (int j = 0; j < r.rowCount() && j < kSizeButtonCount; ++j) {
        const QString size = r.text(j, 0);
        // A row without a size still uses up its position: sizes 100, empty, 150 fill buttons 1
        // and 3, and tag 3 finds its id at index 2.
        if (size.isEmpty()) continue;
        // Each row with a size overwrites the formula and the name, so the last such row among the
        // first 20 decides both.
        m_panels[5] = r.text(j, 1);
        b.estname = r.text(j, 2);
        b.captions[j] = size;
        m_buttonRowIds[j] = r.text(j, 3).toLongLong();
        b.found = true;
    }
    return b;
}

int TorvickLogic::areaFormula() const { return ConfInt(m_panels.value(5), -1); }

QString TorvickLogic::calcLabelText() const { return DuctAreaFormulaName(areaFormula()); }

void TorvickLogic::chooseSize(int tag, const QString& caption) {
    m_panels[6] = caption;
    m_panels[7] = QString::number(tag);
    // Tag 1 is index 0. A tag outside the list, or any tag before the first load, gives 0, which
    // chosenSizeRow takes as no known row.
    m_chosenRowId = tag >= 1 && tag <= m_buttonRowIds.size() ? m_buttonRowIds[tag - 1] : 0;
}

std::optional<DactRow> TorvickLogic::chosenSizeRow(int grp) const {
    // A group may hold two rows with the same size text (a size priced two ways): each button is priced from
    // the row it was made from, not from the first row of that size.
    if (m_chosenRowId > 0) {
        std::optional<DactRow> row = FindPriceRowById(databasePath(), m_chosenRowId);
        // An id may belong to a different row by now, so category, group and size must all still
        // match before its price is used.
        if (row && row->category == category() && row->grp == grp && row->size == m_panels.value(6)) return row;
    }
    // The row is no longer the one the button was made from (the master was restored since, with new ids):
    // the size alone finds it.
    return FindPriceRow(databasePath(), category(), grp, m_panels.value(6));
}

QString TorvickLogic::SizeMissingText() { return QStringLiteral("サイズを選択してください"); }

QString TorvickLogic::buildLine(const TorvickEntries& e, const DactRow& row, bool accessory) const {
    const bool takeoff = isTakeoffPage();
    QString name = row.estname;
    Money netPrice = row.Nseisaku;
    Money submittedPrice = row.Gseisaku;
    // The takeoff page keeps the Nseisaku and Gseisaku prices whatever the entry says. Elsewhere,
    // with Nseisaku 100 and Ntotal 150, the option changes field 5 from 100 to 150, while field 11
    // is 150 either way.
    if (!takeoff && e.materialAndLabourPrices) {
        netPrice = row.Ntotal;
        submittedPrice = row.Gtotal;
        name += QStringLiteral(" 材工");
    }

    const Money zero;
    // Fields are addressed by number, and fields 2 to 42 are each set below, with zero or empty
    // text where this dialog has nothing to say.
    TransferLine line(kLineFields);
    line.set(2, name);
    line.set(3, row.size);
    line.set(4, row.ci);
    line.set(5, netPrice);
    line.set(6, submittedPrice);
    line.set(7, zero);
    line.set(8, zero);
    line.set(9, e.netQuantity);
    line.set(10, e.submittedQuantity);
    line.set(11, row.Ntotal);
    line.set(12, row.Gtotal);
    line.setInt(13, LineRowType(e.netQuantity, e.submittedQuantity, e.amountColumn, takeoff));
    line.setInt(14, row.id);
    line.set(15, QString());
    line.setInt(16, category());
    line.set(17, zero);
    line.set(18, zero);
    line.setInt(19, m_systemIndex);
    line.setInt(20, 3);
    line.set(21, e.amountColumn ? e.amountColumnText : QString());
    line.set(22, WholeYen(row.Nsyoumou));
    line.set(23, WholeYen(row.Gsyoumou));
    line.set(24, WholeYen(row.Ntoritsuke));
    line.set(25, WholeYen(row.Gtoritsuke));
    line.set(26, QString());
    line.set(27, zero);
    line.set(28, zero);
    for (int f = 29; f <= 31; ++f) line.set(f, zero);
    // An accessory line also carries the selected main group here, not the group of its own row;
    // field 35 tells the two kinds apart.
    line.setInt(32, e.grp.value_or(0));
    line.set(33, zero);
    line.set(34, zero);
    line.setInt(35, accessory ? 1 : 0);
    for (int f = 36; f <= 39; ++f) line.set(f, zero);
    line.setInt(40, -1);
    line.setInt(41, -1);
    line.set(42, zero);
    return line.text();
}

LineStatus TorvickLogic::sendSizeLine(const TorvickEntries& e, std::optional<qint64> accessoryId,
                                      TorvickSendOutcome& outcome) {
    std::optional<DactRow> row;
    // No id means the main line. An accessory is priced straight from its row id and does not need
    // a chosen size.
    if (accessoryId) {
        row = FindPriceRowById(databasePath(), *accessoryId);
    } else {
        if (!hasChosenSize()) return RefuseLine(outcome, SizeMissingText());
        // grp can be dereferenced here because sendAllLines has already returned when it is empty.
        row = chosenSizeRow(*e.grp);
    }
    if (!row) return RefuseLine(outcome, NoPriceText());
    return SendSeriesLine(buildLine(e, *row, accessoryId.has_value()), outcome);
}

TorvickSendOutcome TorvickLogic::sendAllLines(const TorvickEntries& e) {
    TorvickSendOutcome outcome;
    // Without a group nothing is sent at all, not even the checked accessories.
    if (!e.grp) {
        outcome.messages.append(PickMaterialText());
        return outcome;
    }
    // The callback and the series write into the same outcome, so the messages of refused lines
    // are collected beside the result of the lines sent.
    SendLineSeries(
        e.accessoryIds, [&](std::optional<qint64> accessoryId) { return sendSizeLine(e, accessoryId, outcome); },
        outcome);
    return outcome;
}

}  // namespace entry
