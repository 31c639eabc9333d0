#pragma once
// The Qt side of the prompt seam: message boxes, input boxes (masked for passwords) and file dialogs, each
// under the application title unless the caller names its own caption.

#include "platform/Prompt.h"

class QWidget;

namespace platform {

class QtPrompt final : public Prompt {
public:
    PromptAnswer message(const QString& title, const QString& text, PromptIcon icon, PromptButtons buttons,
                         PromptAnswer defaultButton) override;
    int taskMessage(QObject* owner, const QString& title, const QString& instruction, const QString& content,
                    int buttons, PromptIcon icon) override;
    std::optional<QString> input(const QString& title, const QString& label, const QString& initial,
                                 bool masked) override;
    std::optional<QString> openFile(const QString& title, const QString& folder, const QString& filter) override;
    std::optional<QString> saveFile(const QString& title, const QString& folder, const QString& suggestedName,
                                    const QString& filter) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) override;
    std::optional<FontChoice> chooseFont(const FontChoice& initial) override;
    std::optional<quint32> chooseColor(quint32 initialColorRef) override;
    std::optional<int> choose(QObject* owner, const QString& title, const QStringList& choices,
                              int initial) override;
    void errorBox(const QString& text) override;

private:
    static QWidget* parentFor(QObject* owner);
    static QString captionOr(const QString& title);
};

// Object name of the translator installQtTexts() puts on the application.
inline constexpr char kQtTextsName[] = "estimateQtTexts";

// Every caption and message of the programs is Japanese and some messages name their buttons ("いいえ: ..."):
// the buttons and file dialogs Qt draws itself (はい, いいえ, キャンセル, ファイル名) get Qt's Japanese texts
// too. Once per application; a no-op when the texts are not installed.
void installQtTexts();

// Installs Qt's Japanese texts, the Qt prompt, the system beep, the system clipboard and the desktop's shell
// opener. Call once after the QApplication exists.
void installQtPlatform();

}  // namespace platform
