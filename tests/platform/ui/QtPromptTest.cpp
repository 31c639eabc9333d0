#include "platform/ui/QtPrompt.h"

#include "platform/Clipboard.h"

#include "support/TestPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace {

// Acts on the next modal dialog as soon as its event loop runs.
void onNextDialog(std::function<void(QWidget*)> act, int tries = 100) {
    QTimer::singleShot(0, [act = std::move(act), tries]() mutable {
        if (QWidget* w = QApplication::activeModalWidget()) act(w);
        else if (tries > 0) onNextDialog(std::move(act), tries - 1);
    });
}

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
            box->button(c.click)->click();
        });
        EXPECT_EQ(prompt.taskMessage(nullptr, U("見積 tv7"), U("確認"), U("編集中のデータを保存しますか？"), 14,
                                     platform::PromptIcon::Question),
                  c.expected);
        EXPECT_EQ(shown.title, U("見積 tv7"));
        EXPECT_EQ(shown.text, U("確認"));
        EXPECT_EQ(shown.informative, U("編集中のデータを保存しますか？"));
    }
}

TEST(QtPrompt, AnUntitledBoxTakesTheApplicationTitle) {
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

TEST(QtPrompt, PasswordInputIsMasked) {
    platform::QtPrompt prompt;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    onNextDialog([&](QWidget* w) {
        auto* dialog = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>();
        mode = edit->echoMode();
        edit->setText(U("secret"));
        dialog->accept();
    });
    EXPECT_EQ(prompt.input(U("パスワード"), U("パスワードを入力してください"), QString(), true),
              std::optional<QString>(U("secret")));
    EXPECT_EQ(mode, QLineEdit::Password);
}

TEST(QtPlatform, InstallsTheSystemClipboard) {
    platform::installQtPlatform();
    platform::setClipboardText(U("10;配管;"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), U("10;配管;"));
    EXPECT_EQ(platform::clipboardText(), U("10;配管;"));
    platform::setPrompt(nullptr);
    platform::setClipboardHandler({});
}

}  // namespace
