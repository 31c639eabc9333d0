#pragma once
// An Excel output on a desktop with nothing to open the workbook: the user is told that it could not be opened
// and where the written file is kept.

#include "platform/Shell.h"
#include "support/ScriptedPrompt.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>

#include <gtest/gtest.h>

namespace testsupport {

template <typename Output>
void ExpectUnopenedWorkbookSaid(const ScriptedPrompt& prompt, Output&& output) {
    const auto old = platform::setShellOpener([](const QUrl&) { return false; });
    output();
    platform::setShellOpener(old);
    ASSERT_FALSE(prompt.texts().isEmpty());
    const QString shown = prompt.texts().last();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("ファイルを開けませんでした。"))) << shown.toStdString();
    const QString path = shown.section(QStringLiteral("ファイルの保存先: "), 1);
    EXPECT_TRUE(path.endsWith(QStringLiteral(".xlsx"))) << shown.toStdString();
    EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
}

}  // namespace testsupport
