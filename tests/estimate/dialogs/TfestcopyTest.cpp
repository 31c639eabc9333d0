/*
 * Checks how copies of an estimate are numbered and how the dialog gathers the choices for it.
 * Free functions build a copy's number, measure it against the 12-byte field and refuse unusable
 * text. The dialog tests work the controls from a zero-delay timer, because execute() does not
 * return until the dialog closes. The typed texts go into history files in the data folder, which
 * the fixture sets before each test and resets afterwards.
 */
#include "estimate/dialogs/EstimateCopyOptions.h"
#include "estimate/dialogs/Tfestcopy.h"

#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "platform/LineFile.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "support/TestPrinters.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(CopyNumberFor, NumbersEachCopyAsChosen) {
    EstimateCopyOptions o;
    o.addText = U("C-");
    o.header = U("MA");
    o.keta = 7;
    o.defnumber = 41;
    struct Case {
        CopyNumbering numbering;
        int index;
        std::optional<QString> number;
    };
    // For Running, keta is the whole length with the header included: 7 less the two letters of MA
    // leaves five digits, so 41 gives MA00041. The index is added to defnumber, so index 2 gives
    // 43. Automatic yields no number here.
    const Case kCases[] = {
        {CopyNumbering::Automatic, 0, std::nullopt},
        {CopyNumbering::Prefix, 0, U("C-QZ0000012")},
        {CopyNumbering::Suffix, 0, U("QZ0000012C-")},
        {CopyNumbering::Running, 0, U("MA00041")},
        {CopyNumbering::Running, 2, U("MA00043")},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.index);
        o.numbering = c.numbering;
        EXPECT_EQ(CopyNumberFor(o, U("QZ0000012"), c.index), c.number);
    }
}

// The limit is 12 bytes, not 12 characters. The second text has 13 single-byte characters, and the
// last has seven double-byte ones, which make 14.
TEST(FitsEstimateNumberField, CountsCp932Bytes) {
    EXPECT_TRUE(FitsEstimateNumberField(U("QZ0000000012")));
    EXPECT_FALSE(FitsEstimateNumberField(U("C-QZ0000012X")  + U("Y")));
    EXPECT_TRUE(FitsEstimateNumberField(U("見積番号１２")));    // 12 bytes
    EXPECT_FALSE(FitsEstimateNumberField(U("見積番号１２３")));
}

TEST(CopyOptionsRefusal, RefusesCharactersThatCannotBeInANumber) {
    EstimateCopyOptions o;
    o.numbering = CopyNumbering::Prefix;
    // Double-byte text, a dot inside the text and an empty text are all accepted.
    for (const char* text : {"C-", "コピー", "v.2", ""}) {
        o.addText = U(text);
        EXPECT_TRUE(CopyOptionsRefusal(o).isEmpty()) << text;
    }
    for (const char* text : {"a/b", "a\\b", "a\tb"}) {
        o.addText = U(text);
        EXPECT_FALSE(CopyOptionsRefusal(o).isEmpty()) << text;
    }
    o.numbering = CopyNumbering::Automatic;   // the text is not used then
    // addText still holds the tab text refused in the loop above, so the numbering alone makes the
    // difference.
    EXPECT_TRUE(CopyOptionsRefusal(o).isEmpty());
    o.numbering = CopyNumbering::Running;
    o.header = U("../");
    EXPECT_FALSE(CopyOptionsRefusal(o).isEmpty());
}

class TfestcopyTest : public testsupport::TempAppDataTest {
protected:
    // The dialog member is already constructed when this runs, so it has to look up the history
    // files when it opens and not in its constructor.
    void SetUp() override { SetDataFolderPath(m_appData.path()); }
    // The folder setting outlives the fixture, so it is reset to keep later tests off this test's
    // folder.
    void TearDown() override { SetDataFolderPath(QString()); }
    template <class T> T* child(const char* name) { return dialog.findChild<T*>(QLatin1String(name)); }
    // Must be called before execute(): the timer fires once the dialog's own event loop runs. With
    // the dialog as context, the call is dropped if the dialog is destroyed first.
    void whenOpen(std::function<void()> inside) { QTimer::singleShot(0, &dialog, std::move(inside)); }
    // The number k matches the combo box: history(1) belongs to ComboBox1 and history(4) to
    // ComboBox4.
    QString history(int k) const { return CopyHistoryPath(m_appData.path(), k); }
    // Declared before the dialog, so it is destroyed after it and can still answer prompts until
    // the dialog is gone.
    testsupport::ScriptedPrompt prompt;
    Tfestcopy dialog;
};

TEST_F(TfestcopyTest, RunGivesTheOptionsAndRecordsTheTexts) {
    ASSERT_TRUE(WriteHistoryList(history(4), {U("至急"), U("保留"), U("社内")}));
    // These three values come back in the options although Prefix is chosen below, so the caller
    // gets them whatever the numbering.
    dialog.setRunningNumber(U("MA"), 7, 1);
    whenOpen([&] {
        EXPECT_EQ(child<QComboBox>("ComboBox4")->count(), 3);
        child<QRadioButton>("RadioButton2")->setChecked(true);
        child<QComboBox>("ComboBox1")->setCurrentText(U("C-"));
        child<QCheckBox>("CheckBox3")->setChecked(true);
        child<QComboBox>("ComboBox4")->setCurrentText(U("社内"));   // third: moves to the top
        child<QAbstractButton>("Button1")->click();
    });
    const std::optional<EstimateCopyOptions> o = dialog.execute();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->numbering, CopyNumbering::Prefix);
    EXPECT_EQ(o->addText, U("C-"));
    EXPECT_EQ(o->header, U("MA"));
    EXPECT_EQ(o->keta, 7);
    EXPECT_EQ(o->defnumber, 1);
    EXPECT_TRUE(o->rewriteTag);
    EXPECT_EQ(o->tag, U("社内"));
    // The date is filled with today even when it is not to be rewritten, so rewriteDate has to be
    // tested before date is used.
    EXPECT_FALSE(o->rewriteDate);
    EXPECT_EQ(o->date, QDate::currentDate());
    EXPECT_EQ(ReadHistoryList(history(1)), QStringList{U("C-")});
    // The chosen text moves from third place to first and is not entered twice; the other two keep
    // their order.
    EXPECT_EQ(ReadHistoryList(history(4)), (QStringList{U("社内"), U("至急"), U("保留")}));
    EXPECT_FALSE(QFile::exists(history(2)));   // an empty list leaves its file alone
}

TEST_F(TfestcopyTest, CancelAlsoRecordsTheTextsAndAnUnusableTextKeepsTheDialogOpen) {
    whenOpen([&] {
        child<QRadioButton>("RadioButton3")->setChecked(true);
        child<QComboBox>("ComboBox1")->setCurrentText(U("/x"));
        child<QAbstractButton>("Button1")->click();   // refused: stays open
        EXPECT_TRUE(dialog.isVisible());
        child<QAbstractButton>("Button2")->click();
    });
    // The refused click did not end execute(); Button2 did, and it gives no options.
    EXPECT_EQ(dialog.execute(), std::nullopt);
    EXPECT_TRUE(prompt.sawText(U("見積番号に使用できない文字が含まれています。")));
    // Recording does not depend on acceptance: even the refused text is in the history.
    EXPECT_EQ(ReadHistoryList(history(1)), QStringList{U("/x")});
    // Reopening keeps the choice of the last use.
    whenOpen([&] {
        EXPECT_TRUE(child<QRadioButton>("RadioButton3")->isChecked());
        // Closing the window counts as a cancel, as the nullopt below shows.
        dialog.close();
    });
    EXPECT_EQ(dialog.execute(), std::nullopt);
}

}  // namespace
