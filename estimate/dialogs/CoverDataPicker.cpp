/*
 * Lists, reads and changes the reusable cover entries, in table address for the address-book mode
 * and in masteritems, narrowed by FLAG, for the other modes. The mode is looked at again on each
 * call and decides the database, the SQL and the column order, so setDatabases and setMode come
 * first. Control then usually runs from tags to rows to entry, and on to save or remove. No result
 * is kept, so lists fetched before a save or a delete have to be fetched again.
 */
#include "estimate/dialogs/CoverDataPicker.h"

#include "common/SqliteAccess.h"
#include "common/module_string.h"
#include "estimate/data/EstimateDatabase.h"

#include <algorithm>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// An empty tag means no filter, so entries without a tag cannot be listed on their own; they
// appear only among all entries.
bool isAll(const QString& tag) { return tag.isEmpty() || tag == CoverDataPicker::allTags(); }

}  // namespace

QString CoverDataPicker::addressMode() { return S("宛先"); }
QString CoverDataPicker::allTags() { return S("すべて"); }

void CoverDataPicker::setDatabases(const QString& estimateDatabase, const QString& addressDatabase) {
    m_estimateDatabase = estimateDatabase;
    m_addressDatabase = addressDatabase;
}

QStringList CoverDataPicker::tags() const {
    const SqliteResult r = isAddressMode()
                               ? SqlQuery(database(), QStringLiteral("SELECT DISTINCT tagchr1 FROM address"))
                               : SqlQuery(database(), QStringLiteral("SELECT DISTINCT TAG FROM masteritems WHERE FLAG = ?"),
                                          {m_mode});
    QStringList tags;
    for (int i = 0; i < r.rowCount(); ++i) {
        const QString t = r.text(i, 0);
        if (!t.isEmpty() && !tags.contains(t)) tags << t;
    }
    // Sorting comes before the "すべて" item is put in front; the other way round it would be sorted
    // in among the stored tags.
    std::sort(tags.begin(), tags.end());
    tags.prepend(allTags());
    return tags;
}

std::vector<CoverDataRow> CoverDataPicker::rows(const QString& tag) const {
    SqliteResult r;
    if (isAddressMode()) {
        const QString select = QStringLiteral("SELECT ID, NAMAE1, sex, club, class, companyid FROM address");
        r = isAll(tag) ? SqlQuery(database(), select + QStringLiteral(" ORDER BY ID"))
                       : SqlQuery(database(), select + QStringLiteral(" WHERE tagchr1 = ? ORDER BY ID"), {tag});
    } else {
        const QString select = QStringLiteral("SELECT ID, data1 FROM masteritems WHERE FLAG = ?");
        // The bound values follow the order of the question marks: the mode for FLAG, then the
        // tag.
        r = isAll(tag) ? SqlQuery(database(), select + QStringLiteral(" ORDER BY ID"), {m_mode})
                       : SqlQuery(database(), select + QStringLiteral(" AND TAG = ? ORDER BY ID"), {m_mode, tag});
    }
    std::vector<CoverDataRow> rows;
    for (int i = 0; i < r.rowCount(); ++i) {
        // Only id and name are filled by position. The query returns sex before club and class,
        // while the struct has it last, so these three are assigned by name below.
        CoverDataRow row{r.text(i, 0), r.text(i, 1), {}, {}, {}};
        if (isAddressMode()) {
            row.sex = r.text(i, 2);
            row.club = r.text(i, 3);
            row.klass = r.text(i, 4);
        }
        rows.push_back(row);
    }
    return rows;
}

std::optional<CoverDataEntry> CoverDataPicker::entry(const QString& id) const {
    // An empty id marks an entry that is not saved yet, so there is nothing to look up.
    if (id.isEmpty()) return std::nullopt;
    CoverDataEntry e;
    e.id = id;
    if (isAddressMode()) {
        const SqliteResult r = SqlQuery(database(),
                                        QStringLiteral("SELECT NAMAE1, tagchr1, club, class, sex, keisho, NAMAE2, ZIPCODE, "
                                                       "AREA, CITY, LOCATION, BUILDING FROM address WHERE ID = ?"),
                                        {id});
        if (r.isEmpty()) return std::nullopt;
        e.name = r.text(0, 0);
        e.tag = r.text(0, 1);
        e.header = r.text(0, 2);
        // The numbering fields sit in columns named for something else: class holds keta and sex
        // holds initial. Text that is no number reads as 0. save writes the same pairing back, so
        // both places must change together.
        e.keta = r.text(0, 3).toInt();
        e.initial = r.text(0, 4).toInt();
        e.keisyo = r.text(0, 5);
        e.namae2 = r.text(0, 6);
        e.zipcode = r.text(0, 7);
        e.area = r.text(0, 8);
        e.city = r.text(0, 9);
        e.location = r.text(0, 10);
        e.building = r.text(0, 11);
        return e;
    }
    // The ID alone finds the row here; the mode is not part of the condition. Only name and tag
    // are read, and the remaining fields of the entry keep their defaults.
    const SqliteResult r =
        SqlQuery(database(), QStringLiteral("SELECT data1, TAG FROM masteritems WHERE ID = ?"), {id});
    if (r.isEmpty()) return std::nullopt;
    e.name = r.text(0, 0);
    e.tag = r.text(0, 1);
    return e;
}

bool CoverDataPicker::save(CoverDataEntry& e, const QDateTime& now) {
    const QString when = EstimateDateText(now);
    // The line breaks are removed from copies. The caller's entry keeps its texts as typed, so it
    // can differ from the stored row until entry reads it again; save changes only its id.
    const QString name = RemoveCrLf(e.name), tag = RemoveCrLf(e.tag), header = RemoveCrLf(e.header);
    const QString keisyo = RemoveCrLf(e.keisyo);
    const bool insert = e.id.isEmpty();
    bool ok = false;
    if (isAddressMode()) {
        // One value list serves both statements below, so its twelve values must match the
        // question marks of the INSERT and of the UPDATE in order. companyid and KIND are literals
        // in the SQL and have no place in the list.
        const SqlParams values = {name,          RemoveCrLf(e.namae2),   RemoveCrLf(e.zipcode),  RemoveCrLf(e.area),
                                  RemoveCrLf(e.city), RemoveCrLf(e.location), RemoveCrLf(e.building), keisyo,
                                  e.initial,     header,                 e.keta,                 tag};
        if (insert) {
            ok = SqlExec(database(),
                         QStringLiteral("INSERT INTO address (NAMAE1, NAMAE2, ZIPCODE, AREA, CITY, LOCATION, BUILDING, "
                                        "keisho, sex, club, class, companyid, tagchr1, KIND) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, 2)"),
                         values);
        } else {
            // The id goes last because WHERE ID = ? is the last placeholder of the UPDATE.
            SqlParams p = values;
            p << e.id;
            ok = SqlExec(database(),
                         QStringLiteral("UPDATE address SET NAMAE1 = ?, NAMAE2 = ?, ZIPCODE = ?, AREA = ?, CITY = ?, "
                                        "LOCATION = ?, BUILDING = ?, keisho = ?, sex = ?, club = ?, class = ?, "
                                        "companyid = 0, tagchr1 = ? WHERE ID = ?"),
                         p);
        }
        // The new id is read back as the highest one in the table, which relies on the inserted
        // row having received the highest ID. After a failed insert the id stays empty, so the
        // entry still counts as unsaved.
        if (ok && insert)
            e.id = SqlSelectFirstRow(database(), QStringLiteral("SELECT MAX(ID) FROM address"), {}, 0);
        return ok;
    }
    // A new row gets the same time in created and modefied. The UPDATE further down sets only
    // modefied, so created keeps the time of the insert, and it leaves FLAG alone, so an entry
    // stays with the cover item it was created for.
    if (insert) {
        ok = SqlExec(database(),
                     QStringLiteral("INSERT INTO masteritems (FLAG, data1, data2, TAG, KEISYO, TANKALEVEL, HEADER, KETA, "
                                    "NUMBER, created, modefied) VALUES (?, ?, '', ?, ?, 0, ?, ?, ?, ?, ?)"),
                     {m_mode, name, tag, keisyo, header, e.keta, e.initial, when, when});
        if (ok) e.id = SqlSelectFirstRow(database(), QStringLiteral("SELECT MAX(ID) FROM masteritems"), {}, 0);
        return ok;
    }
    return SqlExec(database(),
                   QStringLiteral("UPDATE masteritems SET data1 = ?, data2 = '', TAG = ?, KEISYO = ?, TANKALEVEL = 0, "
                                  "HEADER = ?, KETA = ?, NUMBER = ?, modefied = ? WHERE ID = ?"),
                   {name, tag, keisyo, header, e.keta, e.initial, when, e.id});
}

bool CoverDataPicker::remove(const QString& id) {
    if (id.isEmpty()) return false;
    return SqlExec(database(),
                   isAddressMode() ? QStringLiteral("DELETE FROM address WHERE ID = ?")
                                   : QStringLiteral("DELETE FROM masteritems WHERE ID = ?"),
                   {id});
}

int CoverDataPicker::estimatesUsingAddress(const QString& id) const {
    if (id.isEmpty() || m_estimateDatabase.isEmpty()) return 0;
    // The est2 text carries the customer as the whole line "[id]=<ID>".
    const QString line = QStringLiteral("[id]=") + id + QStringLiteral("\r\n");
    // The line break at the end of the searched text keeps ids apart: "[id]=12" alone would also
    // be found in "[id]=123", but with CR LF after it only the whole number matches. Each estimate
    // counts once, however often the line occurs in it.
    return SqlSelectFirstRow(m_estimateDatabase,
                             QStringLiteral("SELECT COUNT(*) FROM estimate WHERE instr(data, ?) > 0"), {line}, 0)
        .toInt();
}
