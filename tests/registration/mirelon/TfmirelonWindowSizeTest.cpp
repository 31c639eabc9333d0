// The tool's window on a screen smaller than its first-start size of 1400 x 800.

#include "registration/mirelon/Tfmirelon.h"

#include "MirelonTestSupport.h"

#include <QDir>
#include <QScreen>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

class TfmirelonWindowSizeTest : public mirelontest::SeededDuctDatabase {};

TEST_F(TfmirelonWindowSizeTest, AFirstStartFitsTheScreen) {
    QDir().mkpath(m_appData.path() + QStringLiteral("/sorvane/estimate_tv7/conf"));
    Tfmirelon form(QStringLiteral("0;1;2;3;4;5;"));
    form.show();
    // No saved place: the window is no larger than the screen, or than its own minimum where that is larger.
    const QRect area = form.screen()->availableGeometry();
    const QSize least = form.minimumSizeHint();
    EXPECT_LE(form.width(), std::max(area.width(), least.width()));
    EXPECT_LE(form.height(), std::max(area.height(), least.height()));
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768);
    m_prompt.answerMessage(platform::PromptAnswer::No);
}

}  // namespace
