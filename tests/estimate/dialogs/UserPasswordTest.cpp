/*
 * Checks how a password is turned into a stored text, how an answer is compared with it, and how
 * the check at start-up uses both on a real settings file. The first group calls the hashing,
 * verifying and key derivation functions directly. The fixture tests write a configuration file to
 * a temporary folder, run CheckStartupPassword on it and read the file again, because a successful
 * check may replace a plain password with its hash. The last test adds a master password, which is
 * read from a separate file and passed in as an argument.
 */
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

// The stored text has four parts separated by "$": scheme, iteration count, salt and key.
// Verification can therefore work from the stored text alone, and the default count can be raised
// without invalidating older values. No count is passed here, so the second part shows the
// default.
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
    // Equal passwords give different texts, so a stored value has to be compared through
    // VerifyUserPassword and not by hashing the answer again and testing for equality.
    EXPECT_NE(HashUserPassword(U("same"), kFast), HashUserPassword(U("same"), kFast));  // fresh salt each time
    // An empty password is kept as an empty text, which VerifyUserPassword refuses for any answer.
    EXPECT_EQ(HashUserPassword(QString()), QString());
}

TEST(UserPassword, VerifiesEachStoredForm) {
    const QString hashed = HashUserPassword(U("abc"), kFast);
    struct Case { const char* what; QString stored; QString typed; bool passes; };
    // An empty stored value passes nothing, not even an empty answer, so "no password" is a state
    // the caller has to handle. The last case has the right prefix and four parts but no numeric
    // count. It is treated as a plain password and compared letter by letter, so it matches
    // itself.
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

TEST(UserPassword, KeyDerivationMatchesPublishedVectors) {
    // PBKDF2-HMAC-SHA256 vectors of RFC 7914 (section 11) and the commonly published set beside RFC 6070's.
    struct Case { QByteArray password; QByteArray salt; int iterations; int length; const char* hex; };
    // SHA-256 yields 32 bytes per block, so the lengths 64 and 40 need a second block and 40 and
    // 16 cut one short. The explicit sizes in the last case keep the zero byte inside the text,
    // where a plain C string would end.
    const Case cases[] = {
        {"passwd", "salt", 1, 64,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000, 64,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"password", "salt", 1, 32, "1205e6fc161dddfb14f8287977a37bcd63783cab6d92f937beb974ae29ac28af"},
        {"password", "salt", 2, 32, "ae47278a53b4057655595c429dcdabb20d3bd8ece4dcaa1d80193424c1e15c69"},
        {"password", "salt", 4096, 32, "c5e99f135ad1f1ab1a7a8b1647f2e6c444cbc2788dc83cdd2b05aa5405d79f43"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096, 40,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, 16, "89b69d0516f829893c696226650a8687"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(Pbkdf2HmacSha256(c.password, c.salt, c.iterations, c.length).toHex(), QByteArray(c.hex));
    }
}

TEST(UserPassword, KeyDerivationKeepsTheValuesOfEarlierReleases) {
    // Derived by the earlier releases' key derivation for stored passwords: UTF-8 text, a 16-byte salt, 32
    // bytes; keys shorter than, as long as and longer than a SHA-256 block, and none.
    const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
    struct Case { QByteArray password; int iterations; const char* hex; };
    // HMAC pads a key of up to 64 bytes and replaces a longer one with its digest, so 64 and 65
    // bytes lie on either side of that switch.
    const Case cases[] = {
        {U("秘密pass").toUtf8(), 210000, "cc76877c3b99c12f665a5158589ebb4ac9aac8f5275d9bc44f6f2f05ebab12d2"},
        {"abc", 1000, "1de390c2938da3231e8fdb6e4281d5897741886fda05c7bacbba92f83ff9cf8e"},
        {QByteArray(64, 'k'), 3, "ba734574d73cb288f40ecdf0bca05051d216213dcc200aa0d7652a32e8f5ba6a"},
        {QByteArray(65, 'k'), 3, "851473f81abc0d3696ae0ddb2c8c799875705ee38ac4079ab175c7b62bb9160c"},
        {QByteArray(100, 'k'), 3, "ae09aeec2863caad41c436fb67b04ac8c1d4d167a85fbafd7cb91f0bcfdcbf4f"},
        {QByteArray(), 3, "c8b6e91be881318c43b906ad5d15961427273a8d9b74224890eca6f3458b7362"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(Pbkdf2HmacSha256(c.password, salt, c.iterations, 32).toHex(), QByteArray(c.hex));
    }
    // A value an earlier release stored in Estimate.conf still opens the window, and only with its password.
    const QString stored = U("pbkdf2-sha256$210000$ABEiM0RVZneImaq7zN3u/w==$zHaHfDuZwS9mWlFYWJ67SsmqyPUnXZvET28vBeurEtI=");
    EXPECT_TRUE(VerifyUserPassword(stored, U("秘密pass")));
    EXPECT_FALSE(VerifyUserPassword(stored, U("秘密pas")));
}

class StartupPasswordTest : public testsupport::TempAppDataTest {
protected:
    QString conf() const { return m_appData.path() + U("/Estimate.conf"); }
    // Replaces the whole file, so a test can call it again to start from a new state. It returns
    // nothing because ASSERT_TRUE needs a void function; a failure ends this helper but not the
    // test that called it.
    void writeConf(const QStringList& lines) { ASSERT_TRUE(platform::writeLines(conf(), lines)); }
};

// The password line appears twice and the first one counts: "old;pw" passes. The rewrite puts one
// hashed line in their place, which turns five lines into four. The semicolon is an ordinary
// character in the value.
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
    // The rewritten file must not be readable by the group or by others.
    EXPECT_EQ(QFile::permissions(conf()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The next start checks the hash.
    EXPECT_TRUE(CheckStartupPassword(conf(), U("old;pw")).passed);
    // A value that is already hashed passes without another rewrite.
    EXPECT_FALSE(CheckStartupPassword(conf(), U("old;pw")).rehashed);
}

// An answer is an optional text: std::nullopt stands for a cancelled prompt and an empty string
// for one confirmed without typing. The two are told apart in the call but both fail.
TEST_F(StartupPasswordTest, WrongEmptyAndCancelNeverPass) {
    writeConf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=legacy")});
    EXPECT_FALSE(CheckStartupPassword(conf(), U("wrong")).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), QString()).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), std::nullopt).passed);
    // Nothing was rewritten by a failed check.
    EXPECT_EQ(platform::readLines(conf()).last(), U("[EDIT_OPT5]=legacy"));

    // With the password line present but empty, neither an empty answer nor a cancelled prompt
    // gets through.
    writeConf({U("[EDIT_OPT4]=TRUE"), U("[EDIT_OPT5]=")});
    EXPECT_FALSE(CheckStartupPassword(conf(), QString()).passed);
    EXPECT_FALSE(CheckStartupPassword(conf(), std::nullopt).passed);
}

// InstalledMasterPasswordHash returns the stored value just when it is a hash and the file cannot
// be written by others; in the remaining cases it returns an empty text, the same as when no file
// exists. Being readable by the group and others does not rule a file out.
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
    // The master password is tried beside the user's own. Passing with it says nothing about the
    // user's password, so the plain value stays in the file and rehashed is false.
    const StartupCheck byMaster = CheckStartupPassword(conf(), U("admin"), master);
    EXPECT_TRUE(byMaster.passed);
    EXPECT_FALSE(byMaster.rehashed);
    EXPECT_EQ(platform::readLines(conf()).last(), U("[EDIT_OPT5]=legacy"));   // the user password is untouched
    // This check may itself replace the plain line with a hash, as the legacy test above shows, so
    // the untouched line has to be examined before it.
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
    // The content is a valid hash again, which leaves the write permission for others as the one
    // reason for the empty result below.
    ASSERT_TRUE(platform::writeLines(file, {U("[MASTER_PASSWORD]=") + master}));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::WriteOther));
    EXPECT_EQ(InstalledMasterPasswordHash(folder), QString());
}
