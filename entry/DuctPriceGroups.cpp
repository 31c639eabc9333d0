/*
 * Reads and changes the price groups of one category in two SQLite tables: `dact`, where the rows
 * sharing a `grp` number make up a group, and `config`, where one row holds the tab captions. The
 * category is fixed at construction and narrows each statement. Nothing is cached, so a list
 * loaded earlier does not follow a later write and has to be loaded again.
 */
#include "entry/DuctPriceGroups.h"

#include "common/Umodule_system.h"
#include "entry/EntryFrame.h"

namespace entry {

namespace {
QString groupNameKey(int category) { return QStringLiteral("GROUPNAME%1").arg(category); }
}  // namespace

DuctPriceGroups::DuctPriceGroups(int category, const QString& databasePath)
    : m_category(category), m_databasePath(databasePath.isEmpty() ? ::DuctDatabaseFilePath() : databasePath) {}

std::vector<DuctGroup> DuctPriceGroups::loadGroupList(int tab) const {
    QString sql = QStringLiteral("SELECT namae, grp FROM dact WHERE category = ? AND subkey = 0 AND ");
    SqlParams params{m_category};
    // A group without a tab may hold 0, NULL or an empty text, and SQL's `=` never matches NULL,
    // so the first tab tests for all three.
    if (tab <= 0) {
        sql += QStringLiteral("(calcopt3 = 0 OR calcopt3 IS NULL OR calcopt3 = '')");
    } else {
        sql += QStringLiteral("calcopt3 = ?");
        params.append(tab);
    }
    sql += QStringLiteral(" GROUP BY grp ORDER BY grp");
    const SqliteResult r = DuctQuery(m_databasePath, sql, params);
    std::vector<DuctGroup> groups;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString namae = r.text(i, 0);
        if (!namae.isEmpty()) groups.push_back({namae, DuctIntValue(r.text(i, 1))});
    }
    return groups;
}

std::optional<QStringList> DuctPriceGroups::loadGroupNames() const {
    const SqliteResult r = DuctQuery(m_databasePath, QStringLiteral("SELECT conf FROM config WHERE key = ?"),
                                     {groupNameKey(m_category)});
    if (r.rowCount() == 0) return std::nullopt;
    const QString conf = r.text(0, 0);
    QStringList captions;
    for (int i = 1; i <= 5; ++i) captions.append(GetDelimitedField(conf, i));
    return captions;
}

// Unlike loadGroupList, the WHERE names no subkey, so the group's accessory rows change together
// with its main rows; renameGroup and moveGroupToTab do the same.
bool DuctPriceGroups::setEstimateName(int grp, const QString& estname) {
    return DuctExec(m_databasePath, QStringLiteral("UPDATE dact SET estname = ? WHERE category = ? AND grp = ?"),
                    {estname, m_category, grp});
}

bool DuctPriceGroups::renameGroup(int grp, const QString& namae) {
    return DuctExec(m_databasePath, QStringLiteral("UPDATE dact SET namae = ? WHERE category = ? AND grp = ?"),
                    {namae, m_category, grp});
}

bool DuctPriceGroups::saveGroupNames(const QStringList& captions) {
    // A short list is padded with empty captions and entries past the fifth are dropped: {"A",
    // "B"} is kept as "A;B;;;;".
    QString conf;
    // The captions are kept ";"-terminated in one text, so a ";" typed into one would shift every later tab.
    for (int i = 0; i < 5; ++i) conf += FieldText(captions.value(i)) + QLatin1Char(';');
    const QString key = groupNameKey(m_category);
    const SqliteResult count =
        DuctQuery(m_databasePath, QStringLiteral("SELECT COUNT(*) FROM config WHERE key = ?"), {key});
    // Without a count there is no telling UPDATE from INSERT; a wrong INSERT could leave a second
    // row for the key, and loadGroupNames reads only the first.
    if (!count.isOk()) return false;
    if (DuctIntValue(count.text(0, 0)) > 0)
        return DuctExec(m_databasePath, QStringLiteral("UPDATE config SET conf = ? WHERE key = ?"), {conf, key});
    return DuctExec(m_databasePath, QStringLiteral("INSERT INTO config (key, conf) VALUES (?, ?)"), {key, conf});
}

bool DuctPriceGroups::moveGroupToTab(int grp, int tab) {
    return DuctExec(m_databasePath, QStringLiteral("UPDATE dact SET calcopt3 = ? WHERE category = ? AND grp = ?"),
                    {tab, m_category, grp});
}

}  // namespace entry
