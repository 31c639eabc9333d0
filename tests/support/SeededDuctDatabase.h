#pragma once
// A temporary application-data folder holding the seed duct database where the entry dialogs look for it,
// and a scripted prompt.

#include "common/DuctDatabase.h"
#include "platform/Folders.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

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

    TempAppData m_appData;
    ScriptedPrompt m_prompt;
    QString m_db;
};

}  // namespace testsupport
