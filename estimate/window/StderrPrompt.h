#pragma once
// A prompt that writes every message to standard error instead of showing it, and answers from the list in
// $TOVANEL_PROMPT_ANSWERS ("yes,no,cancel,ok" or "input:<text>"; closed-box answers when the list runs out).
// Installed when $TOVANEL_PROMPT is "stderr", so a headless run (CI, a terminal without a display) can be
// watched and driven.
#include "platform/Prompt.h"
#include <QStringList>

class StderrPrompt final : public platform::Prompt {
public:
    explicit StderrPrompt(const QString& answers);
    platform::PromptAnswer message(const QString& title, const QString& text, platform::PromptIcon icon,
                                   platform::PromptButtons buttons, platform::PromptAnswer defaultButton) override;
    std::optional<QString> input(const QString& title, const QString& label, const QString& initial,
                                 bool masked) override;
    std::optional<QString> openFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
    void errorBox(const QString& text) override;

private:
    QString next();
    QStringList m_answers;
};
