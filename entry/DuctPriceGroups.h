#pragma once
// The price groups of one duct-work category as the size-list dialogs show and keep them: the main groups of a
// group tab, the five tab captions (table `config`), and the three properties a dialog may change on every row
// of a group (`estname`, `namae`, `calcopt3`). Every value reaches SQL bound.

#include "common/DuctDatabase.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace entry {

struct DuctGroup {
    QString namae;
    int grp = 0;
};

// An accessory row (subkey 1) of the category as the check list shows it.
struct DuctAccessory {
    QString label;  // namae + " " + size
    qint64 id = 0;
};

class DuctPriceGroups {
public:
    // `databasePath` empty: the duct database at its fixed place.
    DuctPriceGroups(int category, const QString& databasePath);

    int category() const { return m_category; }
    QString databasePath() const { return m_databasePath; }

    // The main groups (subkey 0) of group tab `tab` (0..4), by grp, one entry per group; groups without a name
    // are left out. Tab 0 also holds the groups whose tab is empty.
    std::vector<DuctGroup> loadGroupList(int tab) const;
    // The five tab captions kept for the category; none when none are kept.
    std::optional<QStringList> loadGroupNames() const;

    // Writes of the group maintenance; false after the access layer reported the failure.
    bool setEstimateName(int grp, const QString& estname);
    bool renameGroup(int grp, const QString& namae);
    bool saveGroupNames(const QStringList& captions);
    bool moveGroupToTab(int grp, int tab);

private:
    int m_category;
    QString m_databasePath;
};

}  // namespace entry
