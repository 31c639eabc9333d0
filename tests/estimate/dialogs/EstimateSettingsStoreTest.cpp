/*
 * Runs loading and registering of the settings against a real SQLite database and real conf files
 * in a temporary folder. The settings are spread over the estimate, user data and network conf
 * files and the ESTIMATE row of estconf, which holds the number counter and shared captions.
 * LoadEstimateSettings reads the estimate conf and the row, LoadUserData reads the user data, and
 * RegisterSettings writes them back. A load has to come first: NumberingLoaded records that the
 * row was read, and without it the row is not written. NumberChanged decides whether the counter
 * goes along.
 */
#include "estimate/dialogs/EstimateSettingsStore.h"

#include "common/ConfFile.h"
#include "common/SqliteAccess.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        m_paths.dataFolder = m_appData.path() + U("/data");
        QDir().mkpath(m_appData.path() + U("/db"));
        m_paths.estimateDatabase = m_appData.path() + U("/db/estimateTv7.db3");
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // database without tables.
        ASSERT_TRUE(CreateEstimateTables(m_paths.estimateDatabase));
    }
    // One estconf row as stored. keta and number are NUMBER_OPT2 and NUMBER_OPT3 of the settings;
    // notes holds "[key]=value" lines, each ending in CR LF.
    struct Row { QString header; qint64 keta = 0; qint64 number = 0; QString notes; };
    // Reads the row with plain SQL instead of the loading code, so a mistake made alike in saving
    // and loading cannot hide itself.
    Row row() const {
        const SqliteResult r = SqlQuery(m_paths.estimateDatabase,
                                        U("SELECT header, keta, number, notes FROM estconf WHERE conf = 'ESTIMATE'"));
        return {r.text(0, 0), r.text(0, 1).toLongLong(), r.text(0, 2).toLongLong(), r.text(0, 3)};
    }
    // The assertion leaves only this helper. The calling test goes on after a failed update.
    void setRow(const QString& header, int keta, int number, const QString& notes) {
        ASSERT_TRUE(SqlExec(m_paths.estimateDatabase,
                            U("UPDATE estconf SET header = ?, keta = ?, number = ?, notes = ? WHERE conf = 'ESTIMATE'"),
                            {header, keta, number, notes}));
    }
    // Takes the next number, which also moves the counter in the row on by one. EXPECT is used
    // because gtest's ASSERT macros cannot stand in a function that returns a value.
    QString drawNumber() {
        QString n;
        EXPECT_TRUE(NextEstimateNumber({m_paths.estimateDatabase, QString(), false}, QString(), n));
        return n;
    }

    testsupport::ScriptedPrompt m_prompt;
    SettingsPaths m_paths;
};

}  // namespace

TEST_F(SettingsStoreTest, FirstStartWritesEstimateConfOnly) {
    setRow(U("KK"), 5, 41, U("[EDIT_OPT1]=FALSE\r\n[tankaBtnName1]=標準\r\n"));
    ASSERT_TRUE(platform::writeLines(m_paths.networkConf(), {U("[Network_Dir]=/srv/share")}));

    EstimateSettings s;
    // The title is emptied first, so the check below shows that the new file gets the built-in
    // defaults and not whatever the passed settings held.
    s.TITLE1.clear();
    const DataReadResult r = LoadEstimateSettings(s, m_paths);
    EXPECT_TRUE(r.estimateConfCreated);
    EXPECT_EQ(platform::readLines(m_paths.estimateConf()), EstimateConfLines(EstimateSettings()));
    EXPECT_EQ(platform::readLines(m_paths.networkConf()), QStringList{U("[Network_Dir]=/srv/share")});
    EXPECT_EQ(row().number, 41);
    EXPECT_EQ(row().header, U("KK"));
    // The user data file is not part of this load; LoadUserData creates it.
    EXPECT_FALSE(QFileInfo::exists(m_paths.userDataConf()));
    // The shared row is read as on any start.
    EXPECT_TRUE(s.NumberingLoaded);
    EXPECT_FALSE(s.EDIT_OPT1);
    EXPECT_EQ(s.tankaBtnName[0], U("標準"));
    EXPECT_EQ(s.NUMBER_OPT3, 41);
}

TEST_F(SettingsStoreTest, RegisteredSettingsReadBackWhole) {
    EstimateSettings s;
    // Needed before registering: it reads the row, and a row that was never read would not be
    // saved.
    LoadEstimateSettings(s, m_paths);
    s.TITLE2 = U("物件");
    s.Tax_Value = Money::fromInt(10);
    SetCalcChoice(s, CalcChoiceKey::Tax_Opt1, 2);
    s.CI[3] = U("人工");
    s.NUMBER_OPT1 = U("TV");
    s.NUMBER_OPT2 = 9;
    s.tankaBtnName[1] = U("仕様;単価");
    s.WZGROUP[0] = U("管材");
    s.NUMBER_OPT4 = true;
    s.EDATA = {U("a"), U("b"), U("c"), U("d"), U("e"), U("f"), U("g"), U("h"), U("i"), U("j")};
    s.NetworkFolder = U("/");
    const RegisterResult reg = RegisterSettings(s, m_paths);
    EXPECT_TRUE(reg.ok()) << reg.errors.join(U("\n")).toStdString();
    EXPECT_TRUE(reg.numberingRowSaved);

    EstimateSettings back;
    LoadUserData(back, m_paths);
    LoadEstimateSettings(back, m_paths);
    // The test fetches the network folder from its own conf file, so that the comparison of the
    // whole settings can include it.
    back.NetworkFolder = ReadLastConfValue(m_paths.networkConf(), U("[Network_Dir]")).value_or(QString());
    EXPECT_EQ(back, s);
    EXPECT_EQ(platform::readLines(m_paths.networkConf()), QStringList{U("[Network_Dir]=/")});
    EXPECT_EQ(row().keta, 9);
}

TEST_F(SettingsStoreTest, MissingUserDataIsCreatedWithSamplesAndRead) {
    EstimateSettings s;
    LoadUserData(s, m_paths);
    const QStringList lines = platform::readLines(m_paths.userDataConf());
    ASSERT_EQ(lines.size(), 10);
    EXPECT_EQ(lines[2], U("[SERVICE]=各種見積・請求書作成事業"));
    // The file is read in the same call that creates it, so the samples are in the settings at
    // once.
    EXPECT_EQ(s.EDATA[2], U("各種見積・請求書作成事業"));
    EXPECT_TRUE(lines[9].startsWith(U("[EMAIL]=")));
}

TEST_F(SettingsStoreTest, NumbersDrawnWhileTheDialogIsOpenSurviveRegistration) {
    EstimateSettings s;
    LoadEstimateSettings(s, m_paths);   // start-up: counter 0
    EXPECT_EQ(drawNumber(), U("QZ00001"));
    ASSERT_TRUE(ReloadNumberCounter(s, m_paths.estimateDatabase));   // the dialog is shown
    EXPECT_EQ(s.NUMBER_OPT3, 1);
    EXPECT_EQ(drawNumber(), U("QZ00002"));   // drawn by another window or PC while it is open
    s.NUMBER_OPT1 = U("QZ");
    // The settings still say 1 while the row says 2. Writing the 1 back would hand out QZ00002 a
    // second time, so the counter is left alone unless the user changed it.
    RegisterSettings(s, m_paths);
    EXPECT_EQ(row().number, 2);
    EXPECT_EQ(drawNumber(), U("QZ00003"));

    // A counter the user typed is written.
    s.NUMBER_OPT3 = 100;
    s.NumberChanged = true;
    RegisterSettings(s, m_paths);
    EXPECT_EQ(row().number, 100);
    // The flag is cleared once the counter is written; if it stayed set, the next registration
    // would put 100 over numbers drawn since.
    EXPECT_FALSE(s.NumberChanged);
}

TEST_F(SettingsStoreTest, ARowNeverReadIsNeverWritten) {
    setRow(U("KK"), 5, 41, U("[tankaBtnName1]=標準\r\n"));
    SettingsPaths broken = m_paths;
    broken.estimateDatabase = m_appData.path() + U("/nowhere/estimateTv7.db3");
    EstimateSettings s;
    LoadEstimateSettings(s, broken);   // the query fails: default error box
    EXPECT_FALSE(s.NumberingLoaded);
    EXPECT_FALSE(m_prompt.shown().empty());
    // Still the built-in default, not the KK of the row. Saved, it would change the prefix for
    // everyone who shares the database.
    EXPECT_EQ(s.NUMBER_OPT1, U("AA"));
    // The same settings registered into the real database do not put their defaults over the row.
    EXPECT_FALSE(SaveNumberingRow(s, m_paths.estimateDatabase));
    EXPECT_EQ(row().header, U("KK"));
    EXPECT_EQ(row().number, 41);
    EXPECT_EQ(row().notes, U("[tankaBtnName1]=標準\r\n"));
}

TEST_F(SettingsStoreTest, RegistrationHashesALegacyPassword) {
    ASSERT_TRUE(platform::writeLines(m_paths.estimateConf(), {U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=plain")}));
    EstimateSettings s;
    LoadEstimateSettings(s, m_paths);
    // Loading leaves the old plain password as it is; the hash is made when the settings are
    // registered.
    EXPECT_EQ(s.EDIT_OPT5, U("plain"));
    RegisterSettings(s, m_paths);
    const QString stored = ReadFirstConfValue(m_paths.estimateConf(), U("[EDIT_OPT5]")).value_or(QString());
    EXPECT_TRUE(userpassword::IsHashedUserPassword(stored));
    EXPECT_TRUE(userpassword::VerifyUserPassword(stored, U("plain")));
    // The whole file is searched, so a leftover second line with the plain password would be found
    // too.
    EXPECT_FALSE(platform::readLines(m_paths.estimateConf()).join(U("\n")).contains(U("=plain")));
}

TEST_F(SettingsStoreTest, AFreshDataFolderTaxesAtTenPercentAndAnExistingRateIsKept) {
    EstimateSettings fresh;
    LoadEstimateSettings(fresh, m_paths);
    EXPECT_EQ(fresh.Tax_Value, Money::fromInt(10));
    EXPECT_TRUE(platform::readLines(m_paths.estimateConf()).contains(U("[Tax_Value]=10")));

    QStringList lines = platform::readLines(m_paths.estimateConf());
    lines.replaceInStrings(U("[Tax_Value]=10"), U("[Tax_Value]=8"));
    ASSERT_TRUE(platform::writeLines(m_paths.estimateConf(), lines));
    // A new object starts at 10, so the 8 can only have come from the file.
    EstimateSettings existing;
    LoadEstimateSettings(existing, m_paths);
    EXPECT_EQ(existing.Tax_Value, Money::fromInt(8));
}
