// The real tovanel on the offscreen platform receives priced lines from this process over the command socket:
// each line is in the sheet's work file by the time the send returns, and a frame over the size limit is
// refused without touching the estimate.
#include "estimate/data/RecordCodec.h"
#include "platform/CommandTransport.h"
#include "support/RunningTovanel.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// Sheet rows as readable text for the failure messages: name, row type and the two amounts.
QStringList rowTexts(const std::vector<TItemRecord>& rows) {
    QStringList out;
    for (const TItemRecord& r : rows)
        out << QStringLiteral("%1 [%2] %3 / %4")
                   .arg(r.Name)
                   .arg(r.RowType)
                   .arg(r.NetAmount.toPlainString(), r.PresentAmount.toPlainString());
    return out;
}

// Name (without the specification, which a priced row such as the legal welfare row rewrites with its base)
// and row type of each row: what stays when the sheet is recalculated.
QStringList rowKinds(const std::vector<TItemRecord>& rows) {
    QStringList out;
    for (const TItemRecord& r : rows)
        out << r.Name.section(QLatin1Char(';'), 0, 0) + QStringLiteral(" [%1]").arg(r.RowType);
    return out;
}

class CommandMessagesE2ETest : public testsupport::TempAppDataTest {
protected:
    testsupport::RunningTovanel tovanel{m_appData.path()};

    bool start() { return tovanel.start(); }
    std::vector<TItemRecord> sheetRows() const { return tovanel.sheetRows(); }
    static QString line(const QString& name, const QString& quantity) {
        return QStringLiteral("WM_DATAWRITE;") + name + QStringLiteral(";400x200;m2;1000;1200;0;0;") + quantity +
               QLatin1Char(';') + quantity + QStringLiteral(";0;0;20;11999;;0;0;0;0;0;;;");
    }
};

TEST_F(CommandMessagesE2ETest, EachLineIsInTheWorkFileWhenTheSendReturns) {
    ASSERT_TRUE(start()) << tovanel.errorOutput().toStdString();
    const std::vector<TItemRecord> before = sheetRows();
    ASSERT_FALSE(before.empty());
    // The cursor goes below the file's rows, so the lines are appended after them.
    for (size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_AUTODOWN;")), platform::SendResult::Delivered);

    struct Step { QString name; QString quantity; };
    const Step steps[] = {{U("角ダクト"), QStringLiteral("2.5")}, {U("丸ダクト"), QStringLiteral("3")},
                          {U("チャンバー"), QStringLiteral("1")}};
    // The legal welfare row is priced from the sheet's amounts: it grows with every line the sheet takes.
    const auto welfareOf = [](const std::vector<TItemRecord>& rows) {
        const auto w = std::find_if(rows.begin(), rows.end(), [](const TItemRecord& r) { return r.RowType == 97; });
        return w == rows.end() ? Money() : w->PresentAmount;
    };
    Money welfare = welfareOf(before);
    ASSERT_NE(welfare, Money());
    size_t firstRow = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(platform::SendCommandMessage(1, line(steps[i].name, steps[i].quantity)),
                  platform::SendResult::Delivered);
        const std::vector<TItemRecord> rows = sheetRows();
        const auto found = std::find_if(rows.begin(), rows.end(), [&](const TItemRecord& r) {
            return r.Name == steps[i].name + QStringLiteral(";400x200");
        });
        ASSERT_NE(found, rows.end()) << rowTexts(rows).join(QLatin1Char('\n')).toStdString();
        const size_t at = static_cast<size_t>(found - rows.begin());
        if (i == 0) {
            firstRow = at;
            // Appended below the file's rows, none of them overwritten (rows priced from the sheet total,
            // such as the legal welfare row, are recalculated with the new line).
            EXPECT_EQ(rowKinds(std::vector<TItemRecord>(rows.begin(), rows.begin() + static_cast<long>(at))),
                      rowKinds(before));
        }
        // One below the other, recalculated before it was written.
        EXPECT_EQ(at, firstRow + i);
        EXPECT_EQ(found->NetAmount, Money::parseOr0(steps[i].quantity) * Money::fromInt(1000));
        EXPECT_EQ(found->PresentAmount, Money::parseOr0(steps[i].quantity) * Money::fromInt(1200));
        EXPECT_GT(welfareOf(rows), welfare);
        welfare = welfareOf(rows);
    }

    // A frame over the limit closes the connection unhandled: the sender learns it, the sheet stays.
    const std::vector<TItemRecord> settled = sheetRows();
    const QString huge = line(QString(600 * 1024, QLatin1Char('x')), QStringLiteral("1"));
    EXPECT_NE(platform::SendCommandMessage(1, huge), platform::SendResult::Delivered);
    EXPECT_EQ(sheetRows(), settled);
    // The window still answers afterwards.
    EXPECT_EQ(platform::SendCommandMessage(1, QStringLiteral("WM_DATADISP;")), platform::SendResult::Delivered);
}

}  // namespace
