/*
 * Opens the real Qt dialogs and operates them from inside the test. A prompt call blocks in the
 * dialog's own event loop, so each test first queues a callback with onNextDialog() and then makes
 * the call. The callback reads what the dialog shows, copies it to locals and closes the dialog,
 * which lets the call return its answer for checking. The QtPlatform tests instead begin by
 * installing the process-wide prompt and clipboard, and undo that at their end.
 */
#include "platform/ui/QtPrompt.h"

#include "platform/Clipboard.h"

#include "support/TestPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the next modal dialog as soon as its event loop runs.
void onNextDialog(std::function<void(QWidget*)> act, int tries = 100) {
    // Has to be queued before the prompt call, which does not return until the dialog closes. If
    // no modal widget is active yet, the look is queued again with one try less; when tries
    // reaches 0 it stops without calling act. The lambda is mutable so that act can be moved on to
    // the next try.
    QTimer::singleShot(0, [act = std::move(act), tries]() mutable {
        if (QWidget* w = QApplication::activeModalWidget()) act(w);
        else if (tries > 0) onNextDialog(std::move(act), tries - 1);
    });
}

// Texts copied while the box is open, to be compared after the prompt call has returned.
struct Shown {
    QString title, text, informative;
};

TEST(QtPrompt, TaskDialogAnswersTheCodesCallersTest) {
    struct Case {
        QMessageBox::StandardButton click;
        int expected;
    };
    const Case kCases[] = {{QMessageBox::Yes, 6}, {QMessageBox::No, 7}, {QMessageBox::Cancel, 2}};
    platform::QtPrompt prompt;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expected);
        Shown shown;
        onNextDialog([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            shown = {box->windowTitle(), box->text(), box->informativeText()};
            // The buttons passed to taskMessage() below must include this one:
            // QMessageBox::button() gives null for a button the box does not have.
            box->button(c.click)->click();
        });
        EXPECT_EQ(prompt.taskMessage(nullptr, U("見積 tv7"), U("確認"), U("編集中のデータを保存しますか？"), 14,
                                     platform::PromptIcon::Question),
                  c.expected);
        EXPECT_EQ(shown.title, U("見積 tv7"));
        // The instruction becomes the box's main text and the content its informative text, which
        // Qt shows in a separate label.
        EXPECT_EQ(shown.text, U("確認"));
        EXPECT_EQ(shown.informative, U("編集中のデータを保存しますか？"));
    }
}

TEST(QtPrompt, AnUntitledBoxTakesTheApplicationTitle) {
    // The title is shared by the whole process, so the old one is kept and put back after the
    // call.
    const QString old = platform::applicationTitle();
    platform::setApplicationTitle(U("見積 tv7"));
    platform::QtPrompt prompt;
    QString title;
    onNextDialog([&](QWidget* w) {
        title = w->windowTitle();
        qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(prompt.message(QString(), U("x"), platform::PromptIcon::None, platform::PromptButtons::Ok,
                             platform::PromptAnswer::Ok),
              platform::PromptAnswer::Ok);
    platform::setApplicationTitle(old);
    EXPECT_EQ(title, U("見積 tv7"));
}

// Japanese breaks between any two characters: a box narrower than a line of its text splits words ("いいで" over
// "すか？"). Each line must stand whole, under a heading (the task dialog's content) as well as alone.
TEST(QtPrompt, EachLineOfABoxStandsWhole) {
    struct Case {
        const char* name;
        // True goes through taskMessage() and checks the informative label; false goes through
        // message() and checks the main label.
        bool task;
        const char* text;
    };
    const Case kCases[] = {
        {"content under a heading", true, "1件、削除していいですか？"},
        {"the close question", true, "編集中のデータを保存しますか？"},
        {"a long line alone", false, "金額が計算できる範囲を超えました。計算結果は反映されません。行を確認してください。"},
        {"two lines", false, "データベースファイルが見つかりません。\r\n/tmp/sorvane/database/estimateTv7KQ.db3"},
    };
    platform::QtPrompt prompt;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const QString text = U(c.text);
        // Zero marks a callback that never ran. Both heights would then be equal at 0, and only
        // the check for a height above 0 would fail.
        int labelWidth = 0, shownHeight = 0, unwrappedHeight = 0;
        onNextDialog([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            // These are the object names Qt itself gives to the labels inside a QMessageBox.
            auto* label = box->findChild<QLabel*>(QLatin1String(c.task ? "qt_msgbox_informativelabel"
                                                                       : "qt_msgbox_label"));
            ASSERT_NE(label, nullptr);
            labelWidth = label->width();
            shownHeight = label->heightForWidth(label->width());
            // At the largest width a widget can have, only the line breaks in the text itself
            // count. A line wrapped at the real width would make shownHeight larger than this.
            unwrappedHeight = label->heightForWidth(QWIDGETSIZE_MAX);
            // Splits at \r\n as well as \n so that no \r is left to be measured as part of a line;
            // the "two lines" case gives two pieces, each of which must fit.
            for (const QString& line : text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n"))))
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(line)) << line.toStdString();
            box->button(QMessageBox::Ok)->click();
        });
        if (c.task) prompt.taskMessage(nullptr, U("見積 tv7"), U("確認"), text, platform::TaskButton::Ok,
                                       platform::PromptIcon::Question);
        else prompt.message(U("見積 tv7"), text, platform::PromptIcon::Error, platform::PromptButtons::Ok,
                            platform::PromptAnswer::Ok);
        // As tall as the text is with no line broken in two.
        EXPECT_GT(unwrappedHeight, 0);
        EXPECT_EQ(shownHeight, unwrappedHeight) << labelWidth;
    }
}

TEST(QtPrompt, ARadioChoiceAnswersTheButtonCheckedOrNothingForCancel) {
    platform::QtPrompt prompt;
    const QStringList choices = {U("[A]躯体"), U("[B]設備"), U("[C]")};
    // -1 stands for cancelling; 2 and 0 are the last and the first choice.
    for (const int pick : {2, 0, -1}) {
        SCOPED_TRACE(pick);
        QString title;
        QStringList shown;
        onNextDialog([&](QWidget* w) {
            auto* dialog = qobject_cast<QDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            title = dialog->windowTitle();
            const auto radios = dialog->findChildren<QRadioButton*>();
            // The texts are compared with choices in order below, which also shows that
            // radios.at(pick) is the choice with that index.
            for (QRadioButton* r : radios) shown << r->text();
            if (pick < 0) return dialog->reject();
            radios.at(pick)->setChecked(true);
            dialog->accept();
        });
        const std::optional<int> chosen = prompt.choose(nullptr, U("変更するグループを選択してください"), choices, 0);
        // Cancel has to give no value at all, since 0 is a valid answer, the first choice.
        EXPECT_EQ(chosen, pick < 0 ? std::nullopt : std::optional<int>(pick));
        EXPECT_EQ(title, U("変更するグループを選択してください"));
        EXPECT_EQ(shown, choices);
    }
}

TEST(QtPrompt, PasswordInputIsMasked) {
    platform::QtPrompt prompt;
    // Starts as Normal, so the check at the end fails if the dialog never opened.
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    onNextDialog([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>();
        mode = edit->echoMode();
        edit->setText(U("secret"));
        dialog->accept();
    });
    // The true asks for hidden typing; the answer still comes back as the plain text entered.
    EXPECT_EQ(prompt.input(U("パスワード"), U("パスワードを入力してください"), QString(), true),
              std::optional<QString>(U("secret")));
    EXPECT_EQ(mode, QLineEdit::Password);
}

TEST(QtPrompt, SaveDialogStartsInTheNearestExistingFolderWithTheSuggestedNameOnly) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    struct Case {
        QString folder, suggested, expectedFolder, expectedName;
    };
    // Only tmp itself is created. For tmp/a/b both b and a are missing, so the dialog has to climb
    // two levels to tmp, and neither folder name may end up in the name field.
    const Case kCases[] = {
        // A start folder that is missing (a system without a Desktop folder) is not offered as the file name.
        {tmp.path() + U("/Desktop"), QString(), tmp.path(), QString()},
        {tmp.path() + U("/a/b"), U("QZ0001.est2"), tmp.path(), U("QZ0001.est2")},
        {tmp.path(), U("QZ0001.est2"), tmp.path(), U("QZ0001.est2")},
    };
    platform::QtPrompt prompt;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.folder.toStdString());
        // "(none)" tells a name field that was not found from one that is empty, which is what the
        // first case expects.
        QString shownFolder, shownName = U("(none)");
        onNextDialog([&](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            shownFolder = dialog->directory().absolutePath();
            // fileNameEdit is the object name in Qt's own file dialog.
            if (auto* edit = dialog->findChild<QLineEdit*>(U("fileNameEdit"))) shownName = edit->text();
            dialog->reject();
        });
        // The dialog was rejected, so there is no file name, even where one was suggested.
        EXPECT_EQ(prompt.saveFile(U("CSV出力"), c.folder, c.suggested, U("csvファイル (*.csv)")), std::nullopt);
        EXPECT_EQ(shownFolder, QDir(c.expectedFolder).absolutePath());
        EXPECT_EQ(shownName, c.expectedName);
    }
}

TEST(QtPlatform, InstallsTheSystemClipboard) {
    platform::installQtPlatform();
    platform::setClipboardText(U("10;配管;"));
    // Read straight from Qt, which shows that the text left the platform layer and was not just
    // kept in memory.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U("10;配管;"));
    EXPECT_EQ(platform::clipboardText(), U("10;配管;"));
    // Both were installed for the whole process; taking them out keeps later tests from using the
    // real dialogs and clipboard.
    platform::setPrompt(nullptr);
    platform::setClipboardHandler({});
}

// The backup question says "(いいえ: 現在のバックアップファイル)": its buttons must read in the same words.
TEST(QtPlatform, QuestionButtonsReadInJapanese) {
    // The Japanese button words come from this Qt translation file, so without it there is nothing
    // to compare.
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm")))
        GTEST_SKIP() << "Qt's Japanese texts are not installed";
    const auto installed = [] {
        // Counts the translators by object name among the children of qApp, so a second
        // installation would show as 2.
        return qApp->findChildren<QTranslator*>(QString::fromLatin1(platform::kQtTextsName)).size();
    };
    platform::installQtPlatform();  // what every program does at its start
    EXPECT_EQ(installed(), 1);
    platform::installQtTexts();  // a second call adds nothing
    EXPECT_EQ(installed(), 1);
    platform::QtPrompt prompt;
    QStringList texts;
    onNextDialog([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        // Read before the click, while the box and its buttons still exist; the order fixes what
        // texts[0] to texts[2] mean below.
        for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}) texts << box->button(b)->text();
        box->button(QMessageBox::No)->click();
    });
    // The Yes passed as the last argument differs from the button clicked, so the No returned has
    // to come from the click.
    EXPECT_EQ(prompt.message(QString(), U("前回起動時のバックアップファイルを読み込みますか？"),
                             platform::PromptIcon::Question, platform::PromptButtons::YesNoCancel,
                             platform::PromptAnswer::Yes),
              platform::PromptAnswer::No);
    ASSERT_EQ(texts.size(), 3);
    // Looks for the word within the text, as a Qt button label may also carry a shortcut key mark.
    EXPECT_TRUE(texts[0].contains(U("はい"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].contains(U("いいえ"))) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].contains(U("キャンセル"))) << texts[2].toStdString();
    // Destroying a QTranslator also removes it from the application, so later tests don't get the
    // Japanese texts from it.
    delete qApp->findChild<QTranslator*>(QString::fromLatin1(platform::kQtTextsName));
    platform::setPrompt(nullptr);
    platform::setClipboardHandler({});
}

}  // namespace
