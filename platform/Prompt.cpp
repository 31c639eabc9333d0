#include "platform/Prompt.h"

#include <cstdio>

namespace platform {

Prompt::~Prompt() = default;

namespace {

class FallbackPrompt final : public Prompt {
public:
    PromptAnswer message(const QString& title, const QString& text, PromptIcon, PromptButtons buttons,
                         PromptAnswer) override {
        std::fprintf(stderr, "[%s] %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
        }
    }
    std::optional<QString> input(const QString&, const QString&, const QString&, bool) override { return std::nullopt; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override { return std::nullopt; }
    void errorBox(const QString& text) override { std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData()); }
};

FallbackPrompt g_fallback;
Prompt* g_prompt = nullptr;
QString g_title;

}  // namespace

Prompt& prompt() { return g_prompt ? *g_prompt : g_fallback; }

Prompt* setPrompt(Prompt* p) {
    Prompt* old = g_prompt;
    g_prompt = p;
    return old;
}

QString applicationTitle() { return g_title; }
void setApplicationTitle(const QString& title) { g_title = title; }

}  // namespace platform
