#pragma once
// What the fuzz targets share: a rule check that stops the run at once, and a prompt that never shows a box.

#include "platform/Prompt.h"

#include <cstdio>

// A broken rule stops the run with the rule's line, so the artifact's fault is plain at once.
#define FUZZ_CHECK(ok)                                                                       \
    do {                                                                                \
        if (!(ok)) {                                                                    \
            std::fprintf(stderr, "fuzz rule broken at line %d: %s\n", __LINE__, #ok); \
            __builtin_trap();                                                           \
        }                                                                               \
    } while (0)

namespace fuzzsupport {

// Answers every question with Cancel and says nothing.
class QuietPrompt : public platform::Prompt {
public:
    platform::PromptAnswer message(const QString&, const QString&, platform::PromptIcon, platform::PromptButtons,
                                   platform::PromptAnswer) override {
        return platform::PromptAnswer::Cancel;
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return {}; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override {
        return {};
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return {}; }
    void errorBox(const QString&) override {}
};

}  // namespace fuzzsupport
