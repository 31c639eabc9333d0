/*
 * Covers the viewer's start argument, its conf file and the clean-up of print data. Parsing fills
 * fields by position and falls back to folders known to the program; the conf file is written and
 * read back; print data is listed first and deleted later from that list. Tests that need files
 * work below the temporary folder of their fixture.
 */
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"
#include "viewer/ViewerSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::TempAppDataTest;

TEST(ViewerArguments, FieldsOfTheOneArgument) {
    const auto a = viewer::ViewerArguments::parse(
        U("△;C:\\data folder\\estimate_tv7;/shared;/s/A4縦.sle;Release Version 7.0.0.0;令和;"), U("/prog"));
    EXPECT_EQ(a.reductionMark, U("△"));
    // Backslashes come back as forward slashes, and the blank inside the folder name survives.
    EXPECT_EQ(a.dataFolder, U("C:/data folder/estimate_tv7"));
    EXPECT_EQ(a.sharedFolder, U("/shared"));
    EXPECT_EQ(a.stylePath, U("/s/A4縦.sle"));
    EXPECT_EQ(a.versionText, U("Release Version 7.0.0.0"));
    EXPECT_EQ(a.eraName, U("令和"));
}

TEST_F(TempAppDataTest, WithoutArgumentsTheViewerUsesTheDataFolderOfEveryProgram) {
    const auto a = viewer::ViewerArguments::parse(QString(), U("/prog"));
    EXPECT_EQ(a.dataFolder, platform::dataFolder());
    EXPECT_EQ(a.sharedFolder, platform::dataFolder());
    EXPECT_EQ(a.eraName, U("平成"));
    EXPECT_TRUE(a.stylePath.isEmpty());
}

TEST_F(TempAppDataTest, SharedFolderFallsBackToTheNetworkFolderOfTheProgramFolder) {
    const QString prog = m_appData.path() + U("/prog");
    // The key stands in the file twice and the second value is expected, so the later line wins.
    ASSERT_TRUE(platform::writeLines(prog + U("/conf/Network_conf.conf"),
                                     {U("[Network_Dir]=/first"), U("[Network_Dir]=\\\\server\\share")}));
    // The third field is empty, which is what sends the parser to the conf file below prog.
    const auto a = viewer::ViewerArguments::parse(U(";/data;;"), prog);
    EXPECT_EQ(a.sharedFolder, U("//server/share"));
}

TEST_F(TempAppDataTest, ViewerConfRoundTripsAndItsLastFileWins) {
    const QString path = m_appData.path() + U("/conf/fprintview.conf");
    // Nothing has been written yet: lastFile has no value, which differs from an empty path.
    EXPECT_FALSE(viewer::readViewerConf(path).lastFile.has_value());
    // The path holds an equals sign, so a line must be split at its first one:
    // [LastFile]=/s/A=B.sle gives /s/A=B.sle.
    ASSERT_TRUE(viewer::writeViewerConf(path, false, U("/s/A=B.sle")));
    EXPECT_EQ(platform::readLines(path),
              (QStringList{U("[Version]=2.01"), U("[Status_bar]=False"), U("[LastFile]=/s/A=B.sle")}));
    const auto c = viewer::readViewerConf(path);
    EXPECT_EQ(c.statusBar, false);
    EXPECT_EQ(c.lastFile, U("/s/A=B.sle"));
}

TEST_F(TempAppDataTest, ClosingDeletesOnlyTheListedPlainPrintDataFiles) {
    const QString data = m_appData.path() + U("/data");
    const QString printdata = data + U("/printdata");
    // Makes a folder with a .dat name and, on the way, the printdata folder that touch needs.
    QDir().mkpath(printdata + U("/sub.dat"));
    const auto touch = [](const QString& p) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    touch(printdata + U("/Q1.dat"));
    touch(printdata + U("/Q2.DAT"));
    touch(printdata + U("/notes.txt"));
    touch(data + U("/keep.dat"));
    ASSERT_TRUE(QFile::link(data + U("/keep.dat"), printdata + U("/link.dat")));

    const QStringList listed = viewer::listPrintData(data);
    EXPECT_EQ(listed, (QStringList{U("Q1.dat"), U("Q2.DAT"), U("link.dat")}));

    touch(printdata + U("/Q3.dat"));  // written after the viewer started: not listed, not deleted
    // The extra names leave the folder, name a directory or have another extension, so deletion
    // has to check each name itself.
    const QStringList asked = listed + QStringList{U("../keep.dat"), U("sub.dat"), U("notes.txt")};
    // Of six names only Q1.dat and Q2.DAT go; the link is refused although it was listed.
    EXPECT_EQ(viewer::deletePrintData(data, asked), 2);
    EXPECT_FALSE(QFileInfo::exists(printdata + U("/Q1.dat")));
    EXPECT_FALSE(QFileInfo::exists(printdata + U("/Q2.DAT")));
    EXPECT_TRUE(QFileInfo(printdata + U("/link.dat")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(data + U("/keep.dat")));
    EXPECT_TRUE(QFileInfo::exists(printdata + U("/Q3.dat")));
    EXPECT_TRUE(QFileInfo::exists(printdata + U("/notes.txt")));
    EXPECT_TRUE(QFileInfo(printdata + U("/sub.dat")).isDir());
}
