#pragma once
// The brisolt tests run on copies of both seed databases (the duct database, which is the master, and the
// outlet database, which follows it) in a temporary application-data folder.

#include "registration/brisolt/BrisoltLogic.h"
#include "support/SeededDuctDatabase.h"

#include <QFile>

namespace brisolttest {

class SeededOutletDatabases : public testsupport::SeededDuctDatabase {
protected:
    void SetUp() override {
        SeededDuctDatabase::SetUp();
        m_copy = platform::defaultDatabaseFolder() + QStringLiteral("/estimateTv7VHS.db3");
        ASSERT_TRUE(QFile::copy(QStringLiteral(ESTIMATE_BIN_DIR "/database/estimateTv7VHS.db3"), m_copy));
        QFile::setPermissions(m_copy, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Every row of an outlet table but its id, in a fixed order, as one text per row.
    static QStringList rows(const QString& db, const QString& table) {
        const QString columns = table == QStringLiteral("vhsName") ? brisolt::VhsNameBackupColumns()
                                                                   : brisolt::VhsDataBackupColumns();
        const SqliteResult r = DuctQuery(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(columns, table));
        return r.rowTexts();
    }
    QStringList allRows(const QString& db) const {
        return rows(db, QStringLiteral("vhsName")) + rows(db, QStringLiteral("vhsData"));
    }

    QString m_copy;
};

}  // namespace brisolttest
