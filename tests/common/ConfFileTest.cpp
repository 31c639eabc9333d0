/*
 * Checks how conf files, lines of the form [Key]=value in CP932, are split, looked up and
 * rewritten. The first two tests work on strings in memory; the ConfFileOnDisk tests write files
 * under the conf folder of a temporary data folder and read them back through the lookup
 * functions. A repeated key is resolved differently by file: the estimate settings take its first
 * line, the network folder its last. The last test checks that the path functions agree on the
 * same data folder.
 */
#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "common/master_conf.h"
#include "common/master_estimate.h"

#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"

#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(SplitConfLine, SplitsAtTheFirstEqualsSign) {
    struct Case {
        const char* line;
        const char* key;
        const char* value;
    };
    constexpr Case kCases[] = {
        {"[Tax_Value]=10", "[Tax_Value]", "10"},
        {"[Data_Dir]=C:\\a=b", "[Data_Dir]", "C:\\a=b"},  // the value may hold "="
        {"[EMPTY]=", "[EMPTY]", ""},
        {"no equals sign", "", ""},
        {"=x", "", "x"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.line);
        const ConfLine l = SplitConfLine(U(c.line));
        EXPECT_EQ(l.key, U(c.key));
        EXPECT_EQ(l.value, U(c.value));
    }
}

TEST(ConfValues, FirstAndLastMatchesAreCaseSensitiveOnTheWholeKey) {
    // The line with the lower-case key comes first on purpose: a lookup that ignored case would
    // return 8 instead of 10.
    const QStringList lines = {U("[tax_value]=8"), U("[Tax_Value]=10"), U("[Tax_Value]x=1"),
                               U("[Tax_Value]=5"), U("garbage")};
    EXPECT_EQ(FirstConfValue(lines, U("[Tax_Value]")), std::optional<QString>(U("10")));
    EXPECT_EQ(LastConfValue(lines, U("[Tax_Value]")), std::optional<QString>(U("5")));
    EXPECT_EQ(FirstConfValue(lines, U("[Missing]")), std::nullopt);
    EXPECT_EQ(FirstConfValue(lines, QString()), std::nullopt);  // a line without "=" matches no lookup
}

class ConfFileOnDisk : public testsupport::TempAppDataTest {
protected:
    // Makes the folder but no conf file, so the tests for a missing file need no further setup.
    void SetUp() override { QDir().mkpath(platform::dataFolder() + QStringLiteral("/conf")); }
    static QString conf(const char* name) { return platform::dataFolder() + QStringLiteral("/conf/") + U(name); }
};

TEST_F(ConfFileOnDisk, EstimateConfTakesTheFirstMatchingLine) {
    ASSERT_TRUE(platform::writeLines(conf("Estimate.conf"),
                                     {U("[TITLE1]=㈱テスト①～"), U("[Tax_Value]=10"), U("[Tax_Value]=8")}));
    QString value = U("default");
    GetEstimateConfValue(U("[Tax_Value]"), value);
    EXPECT_EQ(value, U("10"));
    // value still holds "10" here, so a lookup that found nothing would show up as "10" in the
    // next check.
    GetEstimateConfValue(U("[TITLE1]"), value);
    EXPECT_EQ(value, U("㈱テスト①～"));  // CP932 text decoded
}

TEST_F(ConfFileOnDisk, EstimateConfLeavesTheDefaultWhenKeyOrFileIsMissing) {
    // Two stages: first there is no file at all, then a file without the key. In both the caller's
    // preset text must survive.
    QString value = U("5");
    GetEstimateConfValue(U("[Tax_Value]"), value);
    EXPECT_EQ(value, U("5"));
    ASSERT_TRUE(platform::writeLines(conf("Estimate.conf"), {U("[FILE_OPT1]=1")}));
    GetEstimateConfValue(U("[Tax_Value]"), value);
    EXPECT_EQ(value, U("5"));
}

TEST_F(ConfFileOnDisk, NetworkDirTakesTheLastMatchingLine) {
    EXPECT_EQ(ReadNetworkDir(platform::dataFolder()), QString());
    ASSERT_TRUE(platform::writeLines(conf("Network_conf.conf"),
                                     {U("[Network_Dir]=/srv/first"), U("[Other]=x"), U("[Network_Dir]=/srv/last")}));
    EXPECT_EQ(ReadNetworkDir(platform::dataFolder()), U("/srv/last"));
    EXPECT_EQ(ResolveDatabaseFolder(platform::dataFolder()), U("/srv/last"));
}

TEST_F(ConfFileOnDisk, DatabaseFolderDefaultsToTheMakerFolder) {
    EXPECT_EQ(ResolveDatabaseFolder(platform::dataFolder()), platform::defaultDatabaseFolder());
}

TEST_F(ConfFileOnDisk, WriterReplacesTheFileWithCp932CrLfLines) {
    const QString path = conf("Estimate.conf");
    // Three old lines against two new ones: a writer that merged, or overwrote line by line, would
    // leave an [OLD] line behind.
    ASSERT_TRUE(platform::writeLines(path, {U("[OLD]=1"), U("[OLD]=2"), U("[OLD]=3")}));
    ASSERT_TRUE(WriteConfValues(path, {{U("[TITLE1]"), U("㈱")}, {U("[Tax_Value]"), U("10")}}));
    // Compares raw bytes, since reading the lines back would hide a wrong encoding or line end.
    // The last line needs its CR LF too.
    EXPECT_EQ(platform::readAllBytes(path),
              platform::encodeCp932(U("[TITLE1]=㈱")) + QByteArray("\r\n[Tax_Value]=10\r\n"));
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(platform::dataFolder() + QStringLiteral("/conf")).entryList(QDir::Files),
              QStringList{U("Estimate.conf")});
}

TEST(CommonAppDataPath, AppendsTheSubPathUnchanged) {
    testsupport::TempAppData appData;
    EXPECT_EQ(GetCommonAppDataPath(U("\\sorvane\\estimate_tv7")), platform::dataFolder());
    EXPECT_EQ(GetSpecialFolderPath(CSIDL_COMMON_APPDATA), QDir::cleanPath(appData.path()));
    // A folder id the function does not know gives an empty string.
    EXPECT_EQ(GetSpecialFolderPath(12345), QString());
    EXPECT_EQ(DataFolderPath(), platform::dataFolder());  // nobody set it: the platform's folder
}

}  // namespace
