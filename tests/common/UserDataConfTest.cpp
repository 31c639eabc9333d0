/*
 * Checks how "[KEY]=value" lines, given as a list or read from a file, fill the numbered slots of
 * one value array, and which blanks survive on the way.
 */
#include "common/UserDataConf.h"

#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <gtest/gtest.h>

TEST(UserDataConf, TheFirstCompanyLineKeepsItsBlanksAndTheOthersAreTrimmed) {
    UserDataValues v;
    // Slot 7 is filled beforehand and no line below names its key, so its survival shows that
    // applying lines updates the array and does not rebuild it.
    v[7] = U("kept");
    ApplyUserDataValues(v, {U("[OFFICE_NAME1]=  株式会社  "), U("[TEL]=  03-1234  "), U("[URL]=a=b"), U("[TEL]=2"),
                            U("no key"), U("[UNKNOWN]=x")});
    EXPECT_EQ(v[0], U("  株式会社  "));
    EXPECT_EQ(v[6], U("2"));  // a later line of a key wins
    // Only the first "=" separates key and value.
    EXPECT_EQ(v[8], U("a=b"));
    EXPECT_EQ(v[7], U("kept"));  // absent keys leave the value as it was
    EXPECT_EQ(UserDataKey(9), U("[EMAIL]"));
    EXPECT_TRUE(UserDataKey(10).isEmpty());
}

TEST(UserDataConf, AFileIsReadByTheSameRulesAndAMissingOneIsEmpty) {
    testsupport::TempAppData dir;
    const QString path = dir.path() + U("/USER_DATA.conf");
    EXPECT_EQ(ReadUserDataFile(path), UserDataValues{});
    ASSERT_TRUE(platform::writeLines(path, {U("[ZIPCODE]= 100-0001 "), U("[OFFICE_NAME2]=支店")}));
    const UserDataValues v = ReadUserDataFile(path);
    EXPECT_EQ(v[3], U("100-0001"));
    EXPECT_EQ(v[1], U("支店"));
}
