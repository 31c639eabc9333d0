#pragma once
// A prompt for tests: records every text it is shown and answers from a queue of preset answers.

#include "platform/Prompt.h"

#include <QStringList>

#include <deque>
#include <optional>

namespace testsupport {

class ScriptedPrompt : public platform::Prompt {
public:
    struct Shown {
        QString kind;   // "message", "input", "openFile", "saveFile", "chooseFolder", "font", "color", "error", "choose"
        QString title;
        QString text;
        platform::PromptButtons buttons = platform::PromptButtons::Ok;
        bool masked = false;
        QString instruction;  // task dialogs: the heading above the text
    };

    ScriptedPrompt();   // installs itself
    ~ScriptedPrompt() override;  // restores the previous prompt

    // Queues answers, used in order. Without a queued answer: messages answer Ok/No/Cancel by their buttons,
    // inputs and dialogs answer "cancelled".
    void answerMessage(platform::PromptAnswer a) { m_messages.push_back(a); }
    void answerInput(std::optional<QString> text) { m_inputs.push_back(std::move(text)); }
    void answerFile(std::optional<QString> path) { m_files.push_back(std::move(path)); }
    void answerFont(std::optional<platform::FontChoice> font) { m_fonts.push_back(std::move(font)); }
    void answerColor(std::optional<quint32> colour) { m_colours.push_back(colour); }
    // What the font and colour dialogs were last opened with.
    const platform::FontChoice& lastFontPreset() const { return m_lastFont; }
    quint32 lastColorPreset() const { return m_lastColour; }
    // Radio choices: the index chosen, or nullopt for Cancel. Without a queued answer the choice is cancelled.
    void answerChoice(std::optional<int> index) { m_choices.push_back(index); }

    const std::vector<Shown>& shown() const { return m_shown; }
    QStringList texts() const;  // the text of everything shown, in order
    bool sawText(const QString& text) const;
    void clear() { m_shown.clear(); }

    platform::PromptAnswer message(const QString& title, const QString& text, platform::PromptIcon icon,
                                   platform::PromptButtons buttons, platform::PromptAnswer defaultButton) override;
    std::optional<QString> input(const QString& title, const QString& label, const QString& initial,
                                 bool masked) override;
    std::optional<QString> openFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<platform::FontChoice> chooseFont(const platform::FontChoice& initial) override;
    std::optional<quint32> chooseColor(quint32 initialColorRef) override;
    void errorBox(const QString& text) override;
    // Records the title as the heading and the choices, one a line, as the text.
    std::optional<int> choose(QObject* owner, const QString& title, const QStringList& choices,
                              int initial) override;
    // Records title, heading and content; answers from the message queue (Yes/No/Ok/Cancel mapped to the
    // task dialog's result codes).
    int taskMessage(QObject* owner, const QString& title, const QString& instruction, const QString& content,
                    int buttons, platform::PromptIcon icon) override;

private:
    std::optional<QString> nextFile();
    platform::Prompt* m_previous = nullptr;
    std::vector<Shown> m_shown;
    std::deque<platform::PromptAnswer> m_messages;
    std::deque<std::optional<QString>> m_inputs;
    std::deque<std::optional<QString>> m_files;
    std::deque<std::optional<platform::FontChoice>> m_fonts;
    std::deque<std::optional<quint32>> m_colours;
    platform::FontChoice m_lastFont;
    quint32 m_lastColour = 0;
    std::deque<std::optional<int>> m_choices;
};

}  // namespace testsupport
