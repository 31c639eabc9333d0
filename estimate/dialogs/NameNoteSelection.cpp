/*
 * Builds the ";"-separated reply line for a picked name or note, and maintains the two libraries
 * of such texts that share table tanka and differ by GROUPID. The selection mode decides the
 * library, the reply command and the fixed fields of the line. NameNoteLibrary holds just the
 * database path and runs one statement per call, so a list taken from entries() has to be read
 * again after a change. BuildSelectionLine joins its texts as they come; SelectionRefusal is the
 * check to make before it.
 */
#include "estimate/dialogs/NameNoteSelection.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/EstimateDatabase.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// True means refused with the message already shown, so the caller just returns false.
bool refuse(const QString& name) {
    const QString refusal = NameRefusal(name);
    if (refusal.isEmpty()) return false;
    ShowConfirm(nullptr, S("確認"), refusal);
    return true;
}

}  // namespace

// The text must stay numeric, because the statements below bind it to GROUPID through toInt().
QString LibraryGroupOf(SelectionMode mode) {
    return mode == SelectionMode::BreakdownName ? QStringLiteral("30") : QStringLiteral("40");
}

QString ReplyCommandOf(SelectionMode mode) {
    return mode == SelectionMode::BreakdownName ? QStringLiteral("WM_KEITO") : QStringLiteral("WM_ITEMNOTE");
}

// Fields go by position, and those left empty still count. A note "ABC" with quantity and unit "m"
// gives f[1] = "ABC", f[3] = "m" and f[12] = "15"; without quantity f[3] stays empty and f[12] is
// "30".
QString BuildSelectionLine(SelectionMode mode, const QString& name, const SelectionChoices& c) {
    const bool note = mode == SelectionMode::Note;
    QStringList f(21);
    f[0] = ReplyCommandOf(mode);
    // The prefix is trimmed but the name is not: " A " and "B" give "AB".
    f[1] = note ? name : c.prefix.trimmed() + name;
    if (note && c.withQuantity) f[3] = c.unit;
    f[8] = f[9] = note ? QStringLiteral("1") : QStringLiteral("0");
    f[12] = !note ? QStringLiteral("0") : c.withQuantity ? QStringLiteral("15") : QStringLiteral("30");
    f[13] = QStringLiteral("99999");
    f[15] = QStringLiteral("30000");
    for (int i = 16; i <= 19; ++i) f[i] = QStringLiteral("0");
    if (note) f[20] = c.amountText;
    return JoinFields(f);
}

QString NameRefusal(const QString& name) {
    if (name.contains(QLatin1Char(';'))) return S("名称に\";\"は使用できません。");
    return {};
}

// The four texts are checked whatever the mode, so a ";" in the prefix also stops a note, whose
// line does not carry the prefix.
QString SelectionRefusal(const QString& name, const SelectionChoices& c) {
    for (const QString& text : {name, c.prefix, c.unit, c.amountText})
        if (text.contains(QLatin1Char(';'))) return S("名称に\";\"は使用できません。");
    return {};
}

QStringList AmountTextDefaults() { return {S("御支給品"), S("撤去品流用"), S("既設品流用"), S("別途工事")}; }

std::vector<LibraryEntry> NameNoteLibrary::entries(SelectionMode mode) const {
    const SqliteResult r = SqlQuery(m_database, QStringLiteral("SELECT ID, ITEMNAME FROM tanka WHERE GROUPID = ? ORDER BY ID"),
                                    {LibraryGroupOf(mode).toInt()});
    std::vector<LibraryEntry> list;
    // The ID is kept as text, the form in which rename() and remove() take it back.
    for (int i = 0; i < r.rowCount(); ++i) list.push_back({r.text(i, 0), r.text(i, 1)});
    return list;
}

bool NameNoteLibrary::add(SelectionMode mode, const QString& name, const QDateTime& now) {
    const QString clean = RemoveCrLf(name);
    if (refuse(clean)) return false;
    const QString when = EstimateDateText(now);
    // The four placeholders are GROUPID, ITEMNAME, created and modefied, in that order; a new
    // entry gets the same time in both date columns.
    return SqlExec(m_database,
                   QStringLiteral("INSERT INTO tanka (GROUPID, CATEGORY, ITEMNAME, ITEMSIZE, Construction, YOSAN, CI, FLAG, "
                                  "NET_Price, Net_many, Present_many, Price1, Price2, Price3, Price4, Price5, Fixed_Price, "
                                  "Net_Construction, Present_Construction1, Present_Construction2, Present_Construction3, "
                                  "Present_Construction4, Present_Construction5, OPT1, OPT2, OPT3, TAG, edit, created, "
                                  "modefied) VALUES (?, '', ?, '', 0, 0, '', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                                  "0, 0, 0, '', '', 0, ?, ?)"),
                   {LibraryGroupOf(mode).toInt(), clean, when, when});
}

// The row is found by ID alone, since no mode is passed to limit the update to one library.
bool NameNoteLibrary::rename(const QString& id, const QString& name, const QDateTime& now) {
    if (id.isEmpty()) return false;
    const QString clean = RemoveCrLf(name);
    if (refuse(clean)) return false;
    return SqlExec(m_database, QStringLiteral("UPDATE tanka SET ITEMNAME = ?, modefied = ? WHERE ID = ?"),
                   {clean, EstimateDateText(now), id});
}

// GROUPID in the condition keeps the deletion inside the mode's library: an ID of the other one
// matches no row.
bool NameNoteLibrary::remove(SelectionMode mode, const QString& id) {
    if (id.isEmpty()) return false;
    return SqlExec(m_database, QStringLiteral("DELETE FROM tanka WHERE GROUPID = ? AND ID = ?"),
                   {LibraryGroupOf(mode).toInt(), id});
}
