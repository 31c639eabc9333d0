/*
 * Keeps the user's own parts in the table notRegistData and turns one part with its quantities
 * into a transfer line. The database methods share just the path in m_databasePath, so they can be
 * called in any order. A send runs from sendPartLine through buildLine, which applies the price
 * kind, to SendTransferLine, and the failure text decides whether it counts as sent. The free
 * functions at the end work on lists the caller owns and take nothing from the class but its list
 * limit.
 */
#include "entry/halvert/HalvertLogic.h"

#include "common/DuctDatabase.h"
#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

namespace entry {

namespace {
// buildLine sets fields 2 to 42 and leaves field 1 as TransferLine creates it.
constexpr int kLineFields = 42;
constexpr int kAmountColumnNames = 4;
}  // namespace

HalvertLogic::HalvertLogic(const DialogArguments& args, const QString& databasePath)
    : m_databasePath(databasePath.isEmpty() ? ::DuctDatabaseFilePath() : databasePath) {
    // The positions matter: isTakeoffPage reads entry 0 and buildLine takes the system index from
    // entry 2.
    m_panels = QStringList{args.page,     args.dataLevel, args.systemIndex,
                           args.systemCaption, args.category, args.databasePath};
}

QStringList HalvertLogic::TabCaptions() {
    QStringList captions;
    // Categories count from 1 here but tabs from 0, so tab 0 shows category 1 and tab 16 shows
    // category 17.
    for (int c = 1; c <= kCategoryTabs; ++c) captions.append(DuctWorkCategoryName(c));
    return captions;
}

std::vector<HalvertListEntry> HalvertLogic::loadPartList(int tab) const {
    // The table holds the tab index itself, from 0, as registerPart stores it; field 16 of the
    // transfer line carries tab + 1 instead.
    const SqliteResult r = DuctQuery(
        m_databasePath, QStringLiteral("SELECT ID, NAMAE FROM notRegistData WHERE category = ? ORDER BY ID"), {tab});
    std::vector<HalvertListEntry> list;
    for (int i = 0; i < r.rowCount(); ++i) list.push_back({r.text(i, 0).toLongLong(), r.text(i, 1)});
    return list;
}

std::optional<HalvertPart> HalvertLogic::loadPart(qint64 id) const {
    const SqliteResult r = DuctQuery(m_databasePath,
                                     QStringLiteral("SELECT NAMAE, CI, NET, GROSS, N_TORITSUKE, G_TORITSUKE FROM "
                                                    "notRegistData WHERE ID = ?"),
                                     {id});
    if (r.rowCount() == 0) return std::nullopt;
    HalvertPart p;
    p.namae = r.text(0, 0);
    p.ci = r.text(0, 1);
    p.net = Money::parseOr0(r.text(0, 2));
    p.gross = Money::parseOr0(r.text(0, 3));
    p.nToritsuke = Money::parseOr0(r.text(0, 4));
    p.gToritsuke = Money::parseOr0(r.text(0, 5));
    return p;
}

bool HalvertLogic::registerPart(int tab, const HalvertPart& p) {
    return DuctExec(m_databasePath,
                    QStringLiteral("INSERT INTO notRegistData (category, NAMAE, CI, NET, GROSS, N_TORITSUKE, "
                                   "G_TORITSUKE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                    {tab, p.namae, p.ci, p.net.toPlainString(), p.gross.toPlainString(), p.nToritsuke.toPlainString(),
                     p.gToritsuke.toPlainString()});
}

bool HalvertLogic::changePart(qint64 id, const HalvertPart& p) {
    // The category is not among the changed columns, so a part stays on its tab. Values are bound
    // by position, which puts the id last.
    return DuctExec(m_databasePath,
                    QStringLiteral("UPDATE notRegistData SET NAMAE = ?, CI = ?, NET = ?, GROSS = ?, N_TORITSUKE = ?, "
                                   "G_TORITSUKE = ? WHERE ID = ?"),
                    {p.namae, p.ci, p.net.toPlainString(), p.gross.toPlainString(), p.nToritsuke.toPlainString(),
                     p.gToritsuke.toPlainString(), id});
}

bool HalvertLogic::deletePart(qint64 id) {
    return DuctExec(m_databasePath, QStringLiteral("DELETE FROM notRegistData WHERE ID = ?"), {id});
}

QString HalvertLogic::NameMissingText() { return QStringLiteral("名称を入力してください"); }
QString HalvertLogic::DeleteQuestionText() { return QStringLiteral("削除していいですか"); }

QString HalvertLogic::buildLine(const HalvertEntries& e) const {
    QString name = e.part.namae;
    Money net = e.part.net, gross = e.part.gross;
    Money nInstallation = e.part.nToritsuke, gInstallation = e.part.gToritsuke;
    // With a net price of 1000 and a net installation fee of 300, Normal sends 1000 in field 5 and
    // 300 in field 24. MaterialAndLabour and Production send 1300 and 0, Installation sends 0 and
    // 300.
    switch (e.priceKind) {
    case HalvertPriceKind::Normal: break;
    case HalvertPriceKind::MaterialAndLabour:
    case HalvertPriceKind::Production:
        net = net + nInstallation;
        gross = gross + gInstallation;
        // Cleared after the sums above have used them; otherwise the fee would be in the line
        // twice, in the price and in fields 24 and 25.
        nInstallation = gInstallation = Money();
        name += e.priceKind == HalvertPriceKind::Production ? QStringLiteral(" 製作") : QStringLiteral(" 材工");
        break;
    case HalvertPriceKind::Installation:
        net = gross = Money();
        name += QStringLiteral(" 取付");
        break;
    }

    const Money zero;
    TransferLine line(kLineFields);
    line.set(2, name);
    line.set(3, QString());
    line.set(4, e.part.ci);
    line.set(5, net);
    line.set(6, gross);
    line.set(7, zero);
    line.set(8, zero);
    line.set(9, e.netQuantity);
    line.set(10, e.submittedQuantity);
    line.set(11, zero);
    line.set(12, zero);
    line.setInt(13, LineRowType(e.netQuantity, e.submittedQuantity, e.amountColumn, isTakeoffPage()));
    line.set(14, zero);
    line.set(15, QString());
    line.setInt(16, e.tab + 1);
    line.set(17, zero);
    line.set(18, zero);
    line.setInt(19, SystemIndexFromArgument(m_panels.value(2)));
    line.setInt(20, 3);
    // A text left in the combo box stays out of the line while the amount column is switched off.
    line.set(21, e.amountColumn ? e.amountColumnText : QString());
    line.set(22, zero);
    line.set(23, zero);
    line.set(24, WholeYen(nInstallation));
    line.set(25, WholeYen(gInstallation));
    for (int f = 26; f <= 31; ++f) line.set(f, zero);
    line.setInt(32, 999);
    line.setInt(33, 99);
    for (int f = 34; f <= 42; ++f) line.set(f, zero);
    return line.text();
}

HalvertSendOutcome HalvertLogic::sendPartLine(const HalvertEntries& e) {
    if (e.part.namae.isEmpty()) return {false, NameMissingText()};
    // An empty failure text means the line was delivered, so the same string supplies both the
    // flag and the message.
    const QString failure = SendFailureText(SendTransferLine(buildLine(e)));
    return {failure.isEmpty(), failure};
}

// ---- The combo lists -----------------------------------------------------------------------------------------

QString UnitListPath() {
    // The search ignores case, so a list file whose name is written in other letter case is still
    // found.
    return platform::findCaseInsensitive(platform::joinPath(EntryDataFolder(), QStringLiteral("conf")),
                                         QStringLiteral("cilist.lst"));
}

QStringList LoadUnitList() { return platform::readLines(UnitListPath()); }

bool SaveUnitList(const QStringList& units) {
    // An empty list leaves the existing file untouched and counts as success.
    if (units.isEmpty()) return true;
    return platform::writeLines(UnitListPath(), units);
}

QString RememberUnit(QStringList& units, const QString& unit) {
    return PushHistoryEntry(units, unit.trimmed(), HalvertLogic::kListLimit);
}

QString RememberAmountColumnText(QStringList& entries, const QString& text) {
    if (text.isEmpty()) return text;
    while (entries.size() < kAmountColumnNames) entries.append(QString());
    // The padding above guarantees four entries to compare, even for an empty list. A match that
    // differs in case returns the list's spelling, so the box then shows the name as listed.
    for (int i = 0; i < kAmountColumnNames; ++i) {
        if (entries[i].compare(text, Qt::CaseInsensitive) == 0) return entries[i];
    }
    // The names stay on top and out of the count: only the texts below them make the history.
    QStringList texts = entries.mid(kAmountColumnNames);
    const QString shown = PushHistoryEntry(texts, text, HalvertLogic::kListLimit);
    // With a full history this gives 4 names and 20 texts, 24 entries in all.
    entries = entries.mid(0, kAmountColumnNames) + texts;
    return shown;
}

}  // namespace entry
