#include "estimate/dialogs/UserPassword.h"

#include "common/ConfFile.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace userpassword;

namespace {
// Few iterations where only the form is under test; the stored count is what verification uses.
constexpr int kFast = 1000;
}  // namespace

TEST(UserPassword, HashIsSelfDescribingSaltedAndVerifies) {
    const QString h = HashUserPassword(U("秘密pass"));
    const QStringList parts = h.split(QLatin1Char('$'));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], U("pbkdf2-sha256"));
    EXPECT_GE(parts[1].toInt(), 210000);
    EXPECT_TRUE(IsHashedUserPassword(h));
    EXPECT_FALSE(IsLegacyUserPassword(h));
    EXPECT_TRUE(VerifyUserPassword(h, U("秘密pass")));
    EXPECT_FALSE(VerifyUserPassword(h, U("秘密Pass")));
    EXPECT_NE(HashUserPassword(U("same"), kFast), HashUserPassword(U("same"), kFast));  // fresh salt each time
    EXPECT_EQ(HashUserPassword(QString()), QString());
}

TEST(UserPassword, VerifiesEachStoredForm) {
    const QString hashed = HashUserPassword(U("abc"), kFast);
    struct Case { const char* what; QString stored; QString typed; bool passes; };
    const Case cases[] = {
        {"hash, right", hashed, U("abc"), true},
        {"hash, wrong", hashed, U("abd"), false},
        {"hash, empty answer", hashed, QString(), false},
        {"legacy, right", U("plain1"), U("plain1"), true},
        {"legacy, wrong", U("plain1"), U("plain"), false},
        {"no password, empty answer", QString(), QString(), false},
        {"no password, any answer", QString(), U("x"), false},
        {"damaged hash is a plain value", U("pbkdf2-sha256$x$y$z"), U("pbkdf2-sha256$x$y$z"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(VerifyUserPassword(c.stored, c.typed), c.passes);
    }
}

class StartupPasswordTest : public testsupport::TempAppDataTest {
protected:
    QString conf() const { return m_appData.path() + U("/Estimate.conf"); }
    void writeConf(const QStringList& lines) { ASSERT_TRUE(platform::writeLines(conf(), lines)); }
};

TEST_F(StartupPasswordTest, LegacyValuePassesOnceAndIsRewrittenHashed) {
    writeConf({U("[TITLE1]=受渡場所"), U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=old;pw"), U("[EDIT_OPT5]=stale"),
               U("[Data_Dir]=/x")});
    const StartupCheck check = CheckStartupPassword(conf(), U("old;pw"));
    EXPECT_TRUE(check.passed);
    EXPECT_TRUE(check.rehashed);
    const QStringList lines = platform::readLines(conf());
    ASSERT_EQ(lines.size(), 4);  // one password line left, every other line as it was
    EXPECT_EQ(lines[0], U("[TITLE1]=受渡場所"));
    EXPECT_EQ(lines[3], U("[Data_Dir]=/x"));
    const QString stored = FirstConfValue(lines, U("[EDIT_OPT5]")).value_or(QString());
    EXPECT_TRUE(IsHashedUserPassword(stored));
    EXPECT_TRUE(VerifyUserPassword(stored, U("old;pw")));
    EXPECT_EQ(QFile::permissions(conf()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The next start checks the hash.
    EXPECT_TRUE(CheckStartupPassword(conf(), U("old;pw")).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), U("old;pw")).rehashed);
}

TEST_F(StartupPasswordTest, WrongEmptyAndCancelNeverPass) {
    writeConf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=legacy")});
    EXPECT_FALSE(CheckStartupPassword(conf(), U("wrong")).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), QString()).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), std::nullopt).passed);
    // Nothing was rewritten by a failed check.
    EXPECT_EQ(platform::readLines(conf()).last(), U("[EDIT_OPT5]=legacy"));

    writeConf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=")});
    EXPECT_FALSE(CheckStartupPassword(conf(), QString()).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), std::nullopt).passed);
}

TEST_F(StartupPasswordTest, TheInstalledMasterPasswordPassesOnlyInItsHashedFormAndRewritesNothing) {
    const QString folder = m_appData.path() + U("/program");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + U("/") + QString::fromLatin1(kMasterPasswordFile);
    EXPECT_EQ(InstalledMasterPasswordHash(folder), QString());   // none unless installed

    const QString master = HashUserPassword(U("admin"), kFast);
    ASSERT_TRUE(platform::writeLines(file, {U("[MASTER_PASSWORD]=") + master}));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    EXPECT_EQ(InstalledMasterPasswordHash(folder), master);

    writeConf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=legacy")});
    const StartupCheck byMaster = CheckStartupPassword(conf(), U("admin"), master);
    EXPECT_TRUE(byMaster.passed);
    EXPECT_FALSE(byMaster.rehashed);
    EXPECT_EQ(platform::readLines(conf()).last(), U("[EDIT_OPT5]=legacy"));   // the user password is untouched
    EXPECT_TRUE(CheckStartupPassword(conf(), U("legacy"), master).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), U("admin!"), master).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), std::nullopt, master).passed);
    // Without a user password the master still opens the window; an empty answer never does.
    writeConf({U("[EDIT_OPT4]=TRUE")});
    EXPECT_TRUE(CheckStartupPassword(conf(), U("admin"), master).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), QString(), master).passed);

    // A master password in the clear, or a file others may write, counts for nothing.
    EXPECT_FALSE(CheckStartupPassword(conf(), U("admin"), U("admin")).passed);
    ASSERT_TRUE(platform::writeLines(file, {U("[MASTER_PASSWORD]=admin")}));
    EXPECT_EQ(InstalledMasterPasswordHash(folder), QString());
    ASSERT_TRUE(platform::writeLines(file, {U("[MASTER_PASSWORD]=") + master}));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    EXPECT_EQ(InstalledMasterPasswordHash(folder), QString());
}
