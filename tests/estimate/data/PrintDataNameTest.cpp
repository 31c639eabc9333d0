/*
 * Checks how an estimate number becomes the name and path of its print data file. Separators,
 * control characters and reserved names are replaced or prefixed, and the result is joined to a
 * folder it must not leave.
 */
#include "estimate/data/PrintDataName.h"

#include "support/TestPrinters.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

TEST(PrintDataName, TurnsAnyEstimateNumberIntoOneSafeFileName) {
    struct Case { const char* number; const char* expected; };
    const Case cases[] = {
        {"R07-0012", "R07-0012"},
        {"見積0012", "見積0012"},
        {"..\\..\\x", "____x"},
        {"../../etc/passwd", "____etc_passwd"},
        {"a/b", "a_b"},
        {"a..b", "a_b"},
        {"C:evil", "C_evil"},
        {"a\tb\r\n", "a_b__"},
        {"<>|?*\"", "estimate"},
        {"", "estimate"},
        {"..", "estimate"},
        {" . ", "estimate"},
        {".hidden", "hidden"},
        {"NUL", "_NUL"},
        {"com1", "_com1"},
        {"COM10", "COM10"},
    };
    // In "..\..\x" each ".." and each backslash turns into one underscore, which gives "____x". A
    // number with nothing usable left falls back to "estimate". Windows device names get a leading
    // underscore in either case; COM10 is not one of them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const QString name = PrintDataBaseName(U(c.number));
        EXPECT_EQ(name, U(c.expected));
        EXPECT_FALSE(name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
                     name.contains(QLatin1StringView("..")));
        EXPECT_EQ(PrintDataFileName(U(c.number)), U(c.expected) + QStringLiteral(".dat"));
    }
}

TEST(PrintDataName, ThePathAlwaysLiesDirectlyInThePrintDataFolder) {
    const QString folder = QStringLiteral("/data/sorvane/estimate_tv7/printdata");
    for (const char* number : {"R07-0012", "../../x", "..\\..\\x", "/abs/path", ""}) {
        SCOPED_TRACE(number);
        const QString path = PrintDataFilePath(folder, U(number));
        EXPECT_EQ(QFileInfo(path).absolutePath(), folder);
        EXPECT_TRUE(path.endsWith(QStringLiteral(".dat")));
    }
    // A folder given with a trailing slash must not yield a double one.
    EXPECT_EQ(PrintDataFilePath(folder + QLatin1Char('/'), U("R07-0012")), folder + QStringLiteral("/R07-0012.dat"));
}
