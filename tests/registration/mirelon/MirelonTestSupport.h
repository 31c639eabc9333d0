#pragma once
// A temporary application-data folder with a copy of the seed duct database at its fixed place, a scripted
// prompt, and small readers of `dact` for the assertions.

#include "common/DuctDatabase.h"
#include "common/SqliteAccess.h"
#include "platform/Folders.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace mirelontest {


inline QString seedDuctDatabase() { return QStringLiteral(ESTIMATE_BIN_DIR "/database/estimateTv7KQ.db3"); }

class SeededDuctDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        const QString folder = platform::defaultDatabaseFolder();
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::exists(seedDuctDatabase())) << "seed database missing: build seed_databases";
        m_db = folder + QStringLiteral("/estimateTv7KQ.db3");
        ASSERT_TRUE(QFile::copy(seedDuctDatabase(), m_db));
        QFile::setPermissions(m_db, QFile::ReadOwner | QFile::WriteOwner);
    }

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

    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    QString m_db;
};

}  // namespace mirelontest
