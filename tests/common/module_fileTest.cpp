/*
 * Runs the folder and settings helpers against real files in a temporary data folder: deleting
 * below part, seeding from a program folder, and keeping window positions and column widths as
 * "[key]=value" lines under conf. The fixture creates conf and part before each test, and most
 * tests then look at the disk as well as at the return value. Tests that set the program folder
 * path set it back to empty at the end, so that it does not carry over into later tests.
 */
#include "common/GridColWidths.h"
#include "common/Umodule_system.h"
#include "common/module_file.h"

#include "platform/Folders.h"
#include "platform/LineFile.h"

#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Creates the parent folders first because QFile::open does not. The result is true only when all
// bytes were accepted, so callers wrap the call in ASSERT_TRUE.
bool makeFile(const QString& path, const QByteArray& bytes = "x") {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Environment variables belong to the whole process, so the fixture saves XDG_DATA_HOME before
// changing it and restores it in TearDown; otherwise later tests would use a folder that is gone.
class DataFolderTest : public testsupport::TempAppDataTest {
protected:
    void SetUp() override {
        // The trash of these tests lives inside the temporary folder, never in the user's home.
        m_oldXdg = qgetenv("XDG_DATA_HOME");
        // Kept apart from the value so that TearDown can unset a variable that was never set,
        // which differs from leaving it set to an empty string.
        m_hadXdg = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", (m_appData.path() + QStringLiteral("/xdg")).toLocal8Bit());
        ASSERT_TRUE(QDir().mkpath(m_appData.path() + QStringLiteral("/xdg")));
        m_data = platform::dataFolder();
        ASSERT_TRUE(QDir().mkpath(m_data + QStringLiteral("/conf")));
        ASSERT_TRUE(QDir().mkpath(m_data + QStringLiteral("/part")));
    }
    void TearDown() override {
        if (m_hadXdg) qputenv("XDG_DATA_HOME", m_oldXdg);
        else qunsetenv("XDG_DATA_HOME");
    }
    QString m_data;
    QByteArray m_oldXdg;
    bool m_hadXdg = false;
};

TEST_F(DataFolderTest, DeleteFolderRemovesAPartsFolderWithItsFiles) {
    const QString folder = m_data + QStringLiteral("/part/見積定型");
    ASSERT_TRUE(makeFile(folder + QStringLiteral("/a.prt")));
    // A file one level deeper makes sure the folder is removed with its subfolders.
    ASSERT_TRUE(makeFile(folder + QStringLiteral("/sub/b.prt")));
    EXPECT_TRUE(DeleteFolder(folder + QStringLiteral("\\")));  // a trailing separator is dropped
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(m_data + QStringLiteral("/part")));
    EXPECT_TRUE(DeleteFolder(folder));  // already gone: nothing to do
}

TEST_F(DataFolderTest, DeletePartFolderTakesATreeName) {
    ASSERT_TRUE(makeFile(m_data + QStringLiteral("/part/特記事項/n.prt")));
    // The name is taken relative to the part folder, so the caller does not build the full path.
    EXPECT_TRUE(DeletePartFolder(U("特記事項")));
    EXPECT_FALSE(QFileInfo::exists(m_data + QStringLiteral("/part/特記事項")));
}

TEST_F(DataFolderTest, DeleteFolderRefusesEverythingOutsideThePartFolder) {
    QTemporaryDir outside;
    ASSERT_TRUE(makeFile(outside.path() + QStringLiteral("/keep/k.txt")));
    // The targets are created because DeleteFolder answers true for a parts folder that is already
    // gone. With real files in place, a refusal comes from where the path leads and the checks at
    // the end have something to find.
    ASSERT_TRUE(makeFile(m_data + QStringLiteral("/conf/Estimate.conf")));
    ASSERT_TRUE(makeFile(m_data + QStringLiteral("/part/p/x.prt")));
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/keep"), m_data + QStringLiteral("/part/link")));

    struct Case {
        QString path;
        const char* why;
    };
    // "part/p/../../conf" begins like a path inside part but resolves to conf, so comparing the
    // start of the raw text would not be enough; the path must be resolved first.
    const Case paths[] = {
        {QString(), "empty"},
        {m_data + QStringLiteral("/part"), "the part folder itself"},
        {m_data + QStringLiteral("/part/"), "the part folder with a separator"},
        {m_data + QStringLiteral("/part/.."), "climbs out"},
        {m_data + QStringLiteral("/part/p/../../conf"), "climbs out through a parts folder"},
        {m_data + QStringLiteral("/conf"), "another data folder"},
        {m_data, "the data folder"},
        {outside.path() + QStringLiteral("/keep"), "outside the data folder"},
        {m_data + QStringLiteral("/part/link"), "a symbolic link"},
        {m_data + QStringLiteral("/part/p/x.prt"), "a file"},
    };
    for (const auto& c : paths) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE(DeleteFolder(c.path));
    }
    // "p/../.." starts in an existing parts folder and ends at the data folder, while "" and "."
    // both mean the part folder itself.
    for (const char* name : {"", "..", "../conf", "p/../..", "/tmp", "."}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(DeletePartFolder(U(name)));
    }
    // A false result alone would not rule out a partial delete, so the files behind the refused
    // paths are looked up as well.
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/keep/k.txt")));
    EXPECT_TRUE(QFileInfo::exists(m_data + QStringLiteral("/conf/Estimate.conf")));
    EXPECT_TRUE(QFileInfo::exists(m_data + QStringLiteral("/part/p/x.prt")));
    // isSymLink looks at the link itself, whereas exists would follow it to its target.
    EXPECT_TRUE(QFileInfo(m_data + QStringLiteral("/part/link")).isSymLink());
}

TEST_F(DataFolderTest, DeleteFolderRemovesALinkInsideWithoutFollowingIt) {
    QTemporaryDir outside;
    ASSERT_TRUE(makeFile(outside.path() + QStringLiteral("/k.txt")));
    const QString folder = m_data + QStringLiteral("/part/p");
    ASSERT_TRUE(makeFile(folder + QStringLiteral("/x.prt")));
    // The link leads to a folder outside the data folder. A recursive delete that entered it would
    // take k.txt along, so only the link may be removed.
    ASSERT_TRUE(QFile::link(outside.path(), folder + QStringLiteral("/out")));
    EXPECT_TRUE(DeleteFolder(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/k.txt")));
}

TEST_F(DataFolderTest, SeedDataFolderCopiesTheProgramFolderFilesOnce) {
    QTemporaryDir program;
    ASSERT_TRUE(makeFile(program.path() + QStringLiteral("/part/見積定型/a.prt"), "seed"));
    ASSERT_TRUE(makeFile(program.path() + QStringLiteral("/part/見積定型/nested/b.prt")));
    SetProgramFolderPath(program.path());
    // The relative name is written with a backslash and applies under both roots:
    // program/part/見積定型 is copied to the same place below the data folder.
    EXPECT_TRUE(SeedDataFolder(m_data, U("part\\見積定型")));
    const QString seeded = m_data + QStringLiteral("/part/見積定型");
    EXPECT_EQ(platform::readAllBytes(seeded + QStringLiteral("/a.prt")), QByteArray("seed"));
    EXPECT_FALSE(QFileInfo::exists(seeded + QStringLiteral("/nested")));  // files only

    // An existing folder is left alone, even when it lost files.
    ASSERT_TRUE(QFile::remove(seeded + QStringLiteral("/a.prt")));
    // The folder's existence decides, not its content, so a file removed after the first seeding
    // does not come back.
    EXPECT_TRUE(SeedDataFolder(m_data, U("part\\見積定型")));
    EXPECT_FALSE(QFileInfo::exists(seeded + QStringLiteral("/a.prt")));

    // A folder the program folder does not ship is created empty.
    EXPECT_TRUE(SeedDataFolder(m_data, U("kq_style")));
    EXPECT_TRUE(QFileInfo(m_data + QStringLiteral("/kq_style")).isDir());
    SetProgramFolderPath(QString());
}

TEST_F(DataFolderTest, SeedDataFolderReportsAFailedCopy) {
    QTemporaryDir program;
    // A link to nothing is listed as a file but cannot be copied, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(program.path() + QStringLiteral("/style")));
    ASSERT_TRUE(QFile::link(program.path() + QStringLiteral("/gone.sty"),
                            program.path() + QStringLiteral("/style/s.sty")));
    SetProgramFolderPath(program.path());
    // Takes the place of the message box, so the error is recorded and nobody has to answer it. It
    // must exist before the call that fails.
    testsupport::ScriptedPrompt prompt;
    EXPECT_FALSE(SeedDataFolder(m_data, U("style")));
    ASSERT_EQ(prompt.shown().size(), 1u);
    EXPECT_EQ(prompt.shown()[0].kind, U("error"));
    SetProgramFolderPath(QString());
}

TEST_F(DataFolderTest, ForceFolderCreatesMissingParents) {
    EXPECT_TRUE(ForceFolder(m_data + QStringLiteral("/temp/a/b")));
    EXPECT_TRUE(QFileInfo(m_data + QStringLiteral("/temp/a/b")).isDir());
    // An existing folder counts as success, so callers need not check first; only the empty path
    // is refused.
    EXPECT_TRUE(ForceFolder(m_data + QStringLiteral("/temp/a/b")));
    EXPECT_FALSE(ForceFolder(QString()));
}

TEST_F(DataFolderTest, FormPositionRoundTripsInTheFileOrder) {
    // The arguments and the file go top, left, width, height, but FormPosition holds left before
    // top: 10, 20 is saved and {20, 10, ...} is loaded.
    SaveFormPosition(m_data, U("FEstimate"), 10, 20, 800, 600);
    EXPECT_EQ(platform::readLines(m_data + QStringLiteral("/conf/FEstimate.ini")),
              (QStringList{U("[Screen_Top]=10"), U("[Screen_Left]=20"), U("[Screen_Width]=800"),
                           U("[Screen_Height]=600")}));
    EXPECT_EQ(LoadFormPosition(m_data, U("FEstimate")), (FormPosition{20, 10, 800, 600}));
    // Negative positions must survive, since a window on a screen to the left of the main one has
    // a negative left edge.
    SaveFormPosition(m_data, U("FEstimate"), -5, -1920, 1, 2);
    EXPECT_EQ(LoadFormPosition(m_data, U("FEstimate")), (FormPosition{-1920, -5, 1, 2}));
}

TEST_F(DataFolderTest, FormPositionReadsZeroForMissingOrBrokenValuesAndTheLastLineWins) {
    EXPECT_EQ(LoadFormPosition(m_data, U("Data_Select")), FormPosition{});
    ASSERT_TRUE(platform::writeLines(m_data + QStringLiteral("/conf/Data_Select.ini"),
                                     {U("[Screen_Top]=1"), U("[Screen_Left]=2"), U("[Screen_Width]=3"),
                                      U("[Screen_Height]=abc"), U("[Screen_Top]=7")}));
    // Top is 7 because its second line replaces the 1, and height is 0 because "abc" is not a
    // number.
    EXPECT_EQ(LoadFormPosition(m_data, U("Data_Select")), (FormPosition{2, 7, 3, 0}));
}

TEST_F(DataFolderTest, FormPositionIsNotWrittenWithoutAConfFolder) {
    ASSERT_TRUE(QDir(m_data + QStringLiteral("/conf")).removeRecursively());
    // Saving does not create the conf folder; without one the position is simply not kept.
    SaveFormPosition(m_data, U("FEstimate"), 1, 2, 3, 4);
    EXPECT_FALSE(QFileInfo::exists(m_data + QStringLiteral("/conf")));
}

TEST_F(DataFolderTest, GridWidthsRoundTripAndIgnoreOtherColumns) {
    // The index in each key is the column, counted from 0. A width of 0 is an ordinary value and
    // is written and read back as such.
    SaveGridColWidthFile(m_data, U("Pickupgrid"), {64, 120, 0, 33});
    EXPECT_EQ(platform::readLines(m_data + QStringLiteral("/conf/Pickupgrid.ini")),
              (QStringList{U("[StringGrid_Colwidths[0]]=64"), U("[StringGrid_Colwidths[1]]=120"),
                           U("[StringGrid_Colwidths[2]]=0"), U("[StringGrid_Colwidths[3]]=33")}));
    QList<int> widths(4, 10);
    EXPECT_TRUE(LoadGridColWidthFile(m_data, U("Pickupgrid"), widths));
    EXPECT_EQ(widths, (QList<int>{64, 120, 0, 33}));

    // Index 40 lies beyond the ten columns and "x" is not a number, so both lines are passed over.
    // Column 1 has two lines and takes the later one, 71; columns without a usable line keep 64.
    ASSERT_TRUE(platform::writeLines(m_data + QStringLiteral("/conf/Daikagrid.ini"),
                                     {U("[StringGrid_Colwidths[3]]="), U("[StringGrid_Colwidths[40]]=99"),
                                      U("[StringGrid_Colwidths[x]]=99"), U("[StringGrid_Colwidths[1]]=70"),
                                      U("[StringGrid_Colwidths[1]]=71"), U("[StringGrid_Colwidths[05]]=99"),
                                      U("[Other]=5")}));
    QList<int> ten(10, 64);
    EXPECT_TRUE(LoadGridColWidthFile(m_data, U("Daikagrid"), ten));
    QList<int> expected(10, 64);
    expected[1] = 71;
    expected[3] = 50;  // an empty width reads as 50; "05" is not the key of column 5
    EXPECT_EQ(ten, expected);

    QList<int> untouched(3, 64);
    // False tells the caller that there was no file, and the list it passed in is left as it was.
    EXPECT_FALSE(LoadGridColWidthFile(m_data, U("Missing"), untouched));
    EXPECT_EQ(untouched, QList<int>(3, 64));
}

}  // namespace
