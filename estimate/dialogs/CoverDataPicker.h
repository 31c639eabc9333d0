#pragma once
// What the cover-data picker (TFTITLEDATA) does without its widgets: the reusable texts of one cover item in
// table masteritems of the estimate database (mode "1" to "7", the item's FLAG), or the address book, table
// address of the address database (mode "宛先"); their tags (分類); adding, changing and deleting entries.
// Every value reaches its statement as a bound parameter.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One entry as the edit fields show it. In the address book `header`, `keta` and `initial` are the customer's
// estimate numbering (columns club, class, sex).
struct CoverDataEntry {
    QString id;     // empty for an entry not saved yet
    QString name;   // masteritems.data1 / address.NAMAE1
    QString tag;    // masteritems.TAG / address.tagchr1
    QString header;
    qint32 keta = 0;
    qint32 initial = 0;
    QString keisyo, namae2, zipcode, area, city, location, building;

    bool operator==(const CoverDataEntry&) const = default;
};

// A row of the grid: the id, the name and, in the address book, club, class and sex as stored.
struct CoverDataRow {
    QString id, name, club, klass, sex;
};

class CoverDataPicker {
public:
    // The mode of the address book.
    static QString addressMode();
    // The tag list's first item, which shows every entry.
    static QString allTags();

    void setDatabases(const QString& estimateDatabase, const QString& addressDatabase);
    void setMode(const QString& mode) { m_mode = mode; }
    const QString& mode() const { return m_mode; }
    bool isAddressMode() const { return m_mode == addressMode(); }

    // "すべて", then the distinct non-empty tags of the mode, sorted.
    QStringList tags() const;
    // The entries of the mode with `tag` ("すべて" or empty: all of them), by id.
    std::vector<CoverDataRow> rows(const QString& tag) const;
    // The entry with `id`; nullopt when there is none.
    std::optional<CoverDataEntry> entry(const QString& id) const;

    // Updates the entry of `e.id`, or inserts a new one when the id is empty (the id is then set). CR and LF
    // are removed from the texts. False when the statement failed ("ERROR" was shown).
    bool save(CoverDataEntry& e, const QDateTime& now = QDateTime::currentDateTime());
    bool remove(const QString& id);
    // How many stored estimates name the address `id` as their customer (the "[id]=" line of their est2 text):
    // their numbers per customer are drawn from that address.
    int estimatesUsingAddress(const QString& id) const;

private:
    QString database() const { return isAddressMode() ? m_addressDatabase : m_estimateDatabase; }

    QString m_estimateDatabase;
    QString m_addressDatabase;
    QString m_mode = QStringLiteral("1");
};
