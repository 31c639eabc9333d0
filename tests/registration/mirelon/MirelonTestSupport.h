#pragma once
// The seed duct database at its fixed place in a temporary application-data folder, with a scripted prompt
// (testsupport::SeededDuctDatabase), and small readers of `dact` for the assertions.

#include "common/DuctDatabase.h"
#include "common/SqliteAccess.h"
#include "support/SeededDuctDatabase.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

namespace mirelontest {

class SeededDuctDatabase : public testsupport::SeededDuctDatabase {
protected:
    // Every row of dact as "SELECT *" row texts, in id order: the whole table, to see that nothing changed.
    QStringList table() const {
        return DuctQuery(m_db, QStringLiteral("SELECT * FROM dact ORDER BY id")).rowTexts();
    }
    // "grp:namae" of each group of a category, by grp.
    QStringList groups(int category) const {
        const SqliteResult r = DuctQuery(
            m_db, QStringLiteral("SELECT grp, namae, count(*) FROM dact WHERE category = ? GROUP BY grp ORDER BY grp"),
            {category});
        QStringList out;
        for (int i = 0; i < r.rowCount(); ++i) out << r.text(i, 0) + QLatin1Char(':') + r.text(i, 1);
        return out;
    }
    int count(const QString& where = QString(), const SqlParams& params = {}) const {
        return DuctQuery(m_db, QStringLiteral("SELECT count(*) FROM dact ") + where, params).text(0, 0).toInt();
    }
};

}  // namespace mirelontest
