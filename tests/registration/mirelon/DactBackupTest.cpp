/*
 * Takes the dact price table through a round trip: rows become INSERT lines, lines a CP932 file,
 * the file a parsed backup, and the backup table rows again. Tests change the table between
 * writing and restoring, so an equal result has to come from the file. A category backup starts
 * with a line holding the category number; a whole-table backup has one line per row and nothing
 * before them. Text that departs from the written form is refused while reading, before a restore
 * can begin.
 */
#include "registration/mirelon/DactBackup.h"

#include "MirelonTestSupport.h"
#include "platform/Cp932.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace mirelon;

namespace {

class DactBackupTest : public mirelontest::SeededDuctDatabase {
protected:
    // Every row without its id, in id order.
    QStringList rowsWithoutId(const QString& where = QString()) const {
        QStringList out;
        // The ids are left out because a restore hands out new ones. Sorting by id still makes a
        // comparison check that the rows kept their order. `where` goes into the SQL as text, so
        // it has to be a complete WHERE clause or empty.
        const SqliteResult r = DuctQuery(m_db, QStringLiteral("SELECT %1 FROM dact %2 ORDER BY id")
                                                   .arg(BackupColumns().join(QStringLiteral(", ")), where));
        return r.rowTexts();
    }
    QString file(const char* name) const { return m_appData.path() + QLatin1Char('/') + U(name); }
    QString writeFile(const char* name, const QByteArray& bytes) const {
        QFile f(file(name));
        // EXPECT instead of ASSERT: a GoogleTest ASSERT returns without a value, which a function
        // returning QString cannot do.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // `f` closes, and so flushes, when the function returns, so callers can read the path
        // straight away.
        return file(name);
    }
};

// Builds one valid backup line by setting only category (0), group (1), name (3) and size (5) of
// the 24 values; the rest are written as ''. The refusal cases below rely on that shape when they
// replace '100' or the closing ,''); in it.
QString seedLine(const char* category = "3", const char* name = "アルミフレキシブルダクト") {
    QStringList v(24, QStringLiteral(""));
    v[0] = U(category);
    v[1] = U("1");
    v[3] = U(name);
    v[5] = U("100");
    return BackupInsertLine(v);
}

TEST(DactBackupLine, IsTheInsertStatementEarlierReleasesWrote) {
    QStringList v;
    for (int i = 0; i < 24; ++i) v << QString::number(i);
    v[3] = U("O'Neil");
    EXPECT_EQ(BackupInsertLine(v),
              U("insert into dact(category,grp,subkey,namae,estname,size,ci,Ttotal,Tseisaku,Tsyoumou,Ttoritsuke,Gtotal,"
                "Gseisaku,Gsyoumou,Gtoritsuke,GAVR,Ntotal,Nseisaku,Nsyoumou,Ntoritsuke,Navr,calcopt1,calcopt2,calcopt3) "
                "values('0','1','2','O''Neil','4','5','6','7','8','9','10','11','12','13','14','15','16','17','18','19',"
                "'20','21','22','23');"));
    // The extension is added only if the name lacks the one of its kind, compared without regard
    // to case. The other kind's extension counts as part of the name, so a.psql becomes
    // a.psql.asql for a whole table.
    struct Case { const char* name; BackupKind kind; const char* expected; };
    const Case cases[] = {
        {"20260101全データ", BackupKind::WholeTable, "20260101全データ.asql"},
        {"a.asql", BackupKind::WholeTable, "a.asql"},
        {"a.ASQL", BackupKind::WholeTable, "a.ASQL"},
        {"a.psql", BackupKind::WholeTable, "a.psql.asql"},
        {"丸ダクト類", BackupKind::Category, "丸ダクト類.psql"},
        {"b.psql", BackupKind::Category, "b.psql"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WithBackupExtension(U(c.name), c.kind), U(c.expected));
    }
}

TEST_F(DactBackupTest, AWholeTableBackupRestoresEveryRowWithIdsFromOne) {
    // The name carries a quote, a ";" and characters outside ASCII, and the estname is empty; all
    // of this has to come back unchanged.
    ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET namae = ?, estname = ? WHERE category = 2 AND grp = 1"),
                         {U("O'Neil; ㎡ －"), U("")}));
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 1 AND grp = 1")));  // ids no longer start at 1
    const QStringList before = rowsWithoutId();
    QString error;
    const auto lines = BuildBackupLines(m_db, BackupKind::WholeTable, 0, &error);
    ASSERT_TRUE(lines.has_value()) << error.toStdString();
    EXPECT_EQ(lines->size(), before.size());
    const QString path = file("all.asql");
    ASSERT_TRUE(WriteBackupFile(path, *lines, &error));
    // CP932, CR LF: "㎡" is a CP932 character that strict Shift_JIS lacks.
    QFile raw(path);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.contains(platform::encodeCp932(U("O''Neil; ㎡ －"))));
    EXPECT_TRUE(bytes.contains("\r\n"));

    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 5")));
    const auto backup = ReadBackupFile(path, BackupKind::WholeTable, &error);
    ASSERT_TRUE(backup.has_value()) << error.toStdString();
    EXPECT_EQ(backup->rows.size(), before.size());
    ASSERT_TRUE(RestoreBackup(m_db, *backup, &error)) << error.toStdString();
    EXPECT_EQ(rowsWithoutId(), before);
    // With unique ids, a minimum of 1 and a maximum equal to the row count leave no gap in the
    // numbering.
    EXPECT_EQ(DuctQuery(m_db, U("SELECT min(id), max(id) FROM dact")).rowText(0),
              QStringLiteral("1;%1;").arg(before.size()));
}

TEST_F(DactBackupTest, ACategoryBackupReplacesThatCategoryOnly) {
    QString error;
    const auto lines = BuildBackupLines(m_db, BackupKind::Category, 3, &error);
    ASSERT_TRUE(lines.has_value());
    EXPECT_EQ(lines->value(0), U("3"));
    const QStringList category3 = rowsWithoutId(U("WHERE category = 3"));
    const QStringList others = rowsWithoutId(U("WHERE category <> 3"));
    // Taken before the extra row is inserted. The restored rows are inserted anew, so their
    // smallest id has to lie above the old maximum of the whole table instead of repeating the old
    // ids.
    const qint64 highest = DuctQuery(m_db, U("SELECT max(id) FROM dact")).text(0, 0).toLongLong();
    const QString path = file("flex.psql");
    ASSERT_TRUE(WriteBackupFile(path, *lines, &error));
    // A group the file does not hold goes too; the file's rows come back.
    ASSERT_TRUE(DuctExec(m_db, U("INSERT INTO dact (category, grp, namae) VALUES (3, 9, 'extra')")));
    ASSERT_TRUE(DuctExec(m_db, U("DELETE FROM dact WHERE category = 3 AND grp = 1")));
    const auto backup = ReadBackupFile(path, BackupKind::Category, &error);
    ASSERT_TRUE(backup.has_value()) << error.toStdString();
    EXPECT_EQ(backup->category, 3);
    ASSERT_TRUE(RestoreBackup(m_db, *backup, &error));
    EXPECT_EQ(rowsWithoutId(U("WHERE category = 3")), category3);
    EXPECT_EQ(rowsWithoutId(U("WHERE category <> 3")), others);
    EXPECT_GT(DuctQuery(m_db, U("SELECT min(id) FROM dact WHERE category = 3")).text(0, 0).toLongLong(), highest);
}

TEST_F(DactBackupTest, ValuesThatCannotBeOneLineOfCp932AreNotWritten) {
    // A line break would split a row in a format that holds one row per line, and the emoji has no
    // CP932 encoding. Each pass overwrites the same estname, so only one bad value exists at a
    // time.
    for (const char* bad : {"two\nlines", "cr\rhere", "emoji 😀"}) {
        SCOPED_TRACE(bad);
        ASSERT_TRUE(DuctExec(m_db, U("UPDATE dact SET estname = ? WHERE category = 4 AND grp = 2"), {U(bad)}));
        QString error;
        EXPECT_FALSE(BuildBackupLines(m_db, BackupKind::WholeTable, 0, &error).has_value());
        EXPECT_FALSE(BuildBackupLines(m_db, BackupKind::Category, 4, &error).has_value());
        EXPECT_TRUE(error.contains(U("estname"))) << error.toStdString();
        // The bad value sits in category 4, so a backup of category 5 still succeeds: only the
        // rows being written count.
        EXPECT_TRUE(BuildBackupLines(m_db, BackupKind::Category, 5, &error).has_value());
    }
}

TEST_F(DactBackupTest, AnythingButTheWritersLinesIsRefusedAndChangesNothing) {
    const QString good = seedLine();
    struct Case { const char* name; BackupKind kind; QString text; int line; };
    const Case cases[] = {
        {"a delete", BackupKind::WholeTable, U("Delete from dact;\r\n") + good, 1},
        {"a drop", BackupKind::WholeTable, good + U("\r\nDROP TABLE dact;"), 2},
        {"an attach", BackupKind::WholeTable, good + U("\r\n\r\nATTACH DATABASE 'x.db' AS x;"), 3},
        {"another table", BackupKind::WholeTable, U("insert into config(key,conf) values('a','b');"), 1},
        {"a second statement", BackupKind::WholeTable, good + U(" DELETE FROM dact;"), 1},
        {"a column missing", BackupKind::WholeTable, QString(good).replace(U("calcopt2,calcopt3"), U("calcopt2")), 1},
        {"another column", BackupKind::WholeTable, QString(good).replace(U("namae"), U("id")), 1},
        {"a bare value", BackupKind::WholeTable, QString(good).replace(U("values('3'"), U("values(3")), 1},
        {"a value missing", BackupKind::WholeTable, QString(good).replace(U(",'');"), U(");")), 1},
        {"an unclosed quote", BackupKind::WholeTable, good.left(good.size() - 3), 1},
        {"a subquery", BackupKind::WholeTable, QString(good).replace(U("'100'"), U("(SELECT conf FROM config)")), 1},
        {"an empty file", BackupKind::WholeTable, QString(), 0},
        {"a category line in an .asql", BackupKind::WholeTable, U("3\r\n") + good, 1},
        {"no category number", BackupKind::Category, good, 1},
        {"category 0", BackupKind::Category, U("0\r\n") + good, 1},
        {"category 18", BackupKind::Category, U("18\r\n") + good, 1},
        {"a row of another category", BackupKind::Category, U("3\r\n") + good + U("\r\n") + seedLine("2"), 3},
        {"a category without rows", BackupKind::Category, U("3\r\n"), 0},
    };
    const QStringList before = table();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const QString path = writeFile("bad.sql", platform::encodeCp932(c.text));
        const auto backup = ReadBackupFile(path, c.kind, &error);
        EXPECT_FALSE(backup.has_value());
        if (c.line > 0) EXPECT_TRUE(error.startsWith(QStringLiteral("%1 行目").arg(c.line))) << error.toStdString();
        else EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(table(), before);
    }
}

TEST_F(DactBackupTest, TheWritersFormIsReadWhateverItsCaseSpacingAndLineEnds) {
    QString loose = seedLine("3", "a'b");
    // Each replacement loosens one part of the statement: letter case, runs of blanks, a tab
    // before VALUES, blanks round commas and brackets.
    loose.replace(U("insert into dact("), U("  INSERT   INTO DACT ( "));
    loose.replace(U(",grp,"), U(" , GRP ,"));
    loose.replace(U(") values("), U(" )\tVALUES ( "));
    loose.chop(1);  // no ";" at the end
    // Mixes LF with CR LF and puts blank lines after the category number and at the end; a blank
    // line must not count as a row.
    const QByteArray bytes = platform::encodeCp932(U("3\n\n") + seedLine() + U("\r\n") + loose + U("\r\n\r\n"));
    QString error;
    const auto backup = ParseBackup(bytes, BackupKind::Category, &error);
    ASSERT_TRUE(backup.has_value()) << error.toStdString();
    ASSERT_EQ(backup->rows.size(), 2);
    EXPECT_EQ(backup->rows[1].value(3), U("a'b"));
    EXPECT_EQ(backup->rows[1].size(), 24);
}

TEST_F(DactBackupTest, ARestoreThatFailsHalfwayChangesNothing) {
    // The trigger lets the first row in and refuses the second. RAISE(ABORT) undoes only the
    // failing statement, so whatever RestoreBackup did in earlier statements has to be rolled back
    // as well for the table to match again.
    ASSERT_TRUE(DuctExec(m_db, U("CREATE TRIGGER refuse BEFORE INSERT ON dact WHEN NEW.namae = 'boom' "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const QStringList before = table();
    QString error;
    const auto backup = ParseBackup(platform::encodeCp932(seedLine() + U("\r\n") + seedLine("3", "boom")),
                                    BackupKind::WholeTable, &error);
    ASSERT_TRUE(backup.has_value());
    EXPECT_FALSE(RestoreBackup(m_db, *backup, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(table(), before);
}

}  // namespace
