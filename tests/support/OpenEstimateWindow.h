#pragma once
// A main window opened on the two-sheet test estimate (or another command line) over the offscreen platform, with a scripted prompt and a
// temporary application-data folder, for tests that drive the real window through its commands.

#include "common/Umodule_system.h"
#include "estimate/window/TFESTIMATE.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"

#include <memory>

namespace testsupport {

class OpenEstimateWindowTest : public TempAppDataTest {
protected:
    void SetUp() override {
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        window = std::make_unique<TFESTIMATE>(arguments());
        window->show();
        // The tests reach the menus' items directly, where a user's first key or click would have made them.
        window->MakeMenuItems();
    }
    void TearDown() override {
        window.reset();
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
    }
    // The program's command line; an empty one starts an empty estimate.
    virtual QStringList arguments() const {
        return {QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2")};
    }
    ScriptedPrompt prompt;
    std::unique_ptr<TFESTIMATE> window;
};

}  // namespace testsupport
