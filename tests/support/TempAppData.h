#pragma once
// A temporary common application-data folder for one test: sets $ESTIMATE_APPDATA for its lifetime, so the
// data folder, database folder and command socket of the test never meet the user's or another test's.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

class TempAppData {
public:
    TempAppData() : m_old(qgetenv("ESTIMATE_APPDATA")), m_hadOld(qEnvironmentVariableIsSet("ESTIMATE_APPDATA")) {
        qputenv("ESTIMATE_APPDATA", m_dir.path().toLocal8Bit());
    }
    ~TempAppData() {
        if (m_hadOld) qputenv("ESTIMATE_APPDATA", m_old); else qunsetenv("ESTIMATE_APPDATA");
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
    bool m_hadOld;
};

// Fixture form: every TEST_F gets a fresh folder.
class TempAppDataTest : public ::testing::Test {
protected:
    TempAppData m_appData;
};

}  // namespace testsupport
