#include "platform/Folders.h"

#include "support/TestPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

// The lookup keeps a folder's listing between calls; whatever happens to the folder in between, the answer must
// be what a fresh listing gives.
TEST(FindCaseInsensitive, AnswersFollowEveryChangeOfTheFolder) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    touch(folder + QStringLiteral("/Work.WRK"));
    QThread::msleep(300);   // the folder settles, so its listing is kept
    const QString missing = folder + QStringLiteral("/absent.und");
    EXPECT_EQ(platform::findCaseInsensitive(folder, QStringLiteral("work.wrk")), folder + QStringLiteral("/Work.WRK"));
    EXPECT_EQ(platform::findCaseInsensitive(folder, QStringLiteral("absent.und")), missing);
    EXPECT_EQ(platform::findCaseInsensitive(folder, QStringLiteral("absent.und")), missing);

    // Right after a listing was kept: an added, renamed or removed entry is seen at once.
    touch(folder + QStringLiteral("/ABSENT.UND"));
    EXPECT_EQ(platform::findCaseInsensitive(folder, QStringLiteral("absent.und")), folder + QStringLiteral("/ABSENT.UND"));
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/Work.WRK"), folder + QStringLiteral("/WORK.wrk")));
    EXPECT_EQ(platform::findCaseInsensitive(folder, QStringLiteral("Work.Wrk")), folder + QStringLiteral("/WORK.wrk"));
    ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/ABSENT.UND")));
    EXPECT_EQ(platform::findCaseInsensitive(folder, QStringLiteral("absent.und")), missing);

    // A burst of changes with lookups between them, each answered as a fresh listing would.
    for (int i = 0; i < 50; ++i) {
        const QString name = QStringLiteral("F%1.Und").arg(i);
        touch(folder + QLatin1Char('/') + name);
        EXPECT_EQ(platform::findCaseInsensitive(folder, name.toLower()), folder + QLatin1Char('/') + name);
        if (i > 0) {
            const QString before = QStringLiteral("F%1.Und").arg(i - 1);
            ASSERT_TRUE(QFile::remove(folder + QLatin1Char('/') + before));
            EXPECT_EQ(platform::findCaseInsensitive(folder, before.toLower()), folder + QLatin1Char('/') + before.toLower());
        }
    }
    // A missing folder: the path as given.
    EXPECT_EQ(platform::findCaseInsensitive(folder + QStringLiteral("/none"), QStringLiteral("x")),
              folder + QStringLiteral("/none/x"));
}

}  // namespace
