#pragma once
// Every message box, question, input box, file and folder dialog and the "default error box" of every program
// goes through this seam. The programs install QtPrompt at start; tests install a scripted prompt that records
// each text and returns preset answers.

#include <QString>
#include <QStringList>

#include <optional>

class QObject;

namespace platform {

enum class PromptIcon { None, Information, Warning, Error, Question };
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class PromptAnswer { Ok, Cancel, Yes, No };

// The task dialog's buttons, as a set of bits, and the values it answers. The numbers are the ones every
// caller tests (6 Yes, 7 No, 2 Cancel), so they must not change.
namespace TaskButton {
constexpr int Ok = 1, Yes = 2, No = 4, Cancel = 8, Retry = 16, Close = 32;
}
namespace TaskResult {
constexpr int NotShown = 0, Ok = 1, Cancel = 2, Close = 3, Retry = 4, Yes = 6, No = 7;
}

// A font as the font dialog shows and returns it: family, size in points, bold, italic and the font colour as
// a Windows colour value (0x00BBGGRR), the form the style files keep.
struct FontChoice {
    QString family;
    int pointSize = 0;
    bool bold = false;
    bool italic = false;
    quint32 colorRef = 0;
    bool operator==(const FontChoice&) const = default;
};

class Prompt {
public:
    virtual ~Prompt();

    // A message box (task dialog). Returns the pressed button; closing the box counts as Cancel (or No
    // for Yes/No boxes).
    virtual PromptAnswer message(const QString& title, const QString& text, PromptIcon icon,
                                 PromptButtons buttons, PromptAnswer defaultButton) = 0;

    // An input box. nullopt when cancelled. `masked` hides what is typed (passwords).
    virtual std::optional<QString> input(const QString& title, const QString& label, const QString& initial,
                                         bool masked) = 0;

    // File dialogs. `filter` in Qt form ("見積ファイル (*.est2)"). nullopt when cancelled.
    virtual std::optional<QString> openFile(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual std::optional<QString> saveFile(const QString& title, const QString& folder,
                                            const QString& suggestedName, const QString& filter) = 0;
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& startFolder) = 0;

    // A task dialog: window title, main instruction (the heading) and content, any set of TaskButton bits.
    // Returns a TaskResult value. `owner`, when it is a window, is the dialog's parent. The default maps the
    // buttons onto message() with the content as text (the instruction when the content is empty), so a
    // prompt that only implements message() still answers task dialogs.
    virtual int taskMessage(QObject* owner, const QString& title, const QString& instruction,
                            const QString& content, int buttons, PromptIcon icon);

    // The font dialog (with the font colour) and the colour dialog; nullopt when cancelled. The defaults
    // answer "cancelled", for prompts that never show them.
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial);
    virtual std::optional<quint32> chooseColor(quint32 initialColorRef);

    // A task dialog of radio buttons: `title` as its caption, one button per text of `choices` (the one at
    // `initial` checked), OK and Cancel. Returns the index chosen with OK; nullopt for Cancel or closing. The
    // default answers as a box nobody can see: cancelled.
    virtual std::optional<int> choose(QObject* owner, const QString& title, const QStringList& choices,
                                      int initial);

    // The platform's default error box: an error message with an OK button and the application title.
    virtual void errorBox(const QString& text) = 0;
};

// What a box answers when nobody can choose (no window to show it in): OK for an OK box, No for a Yes/No
// box, Cancel for the others.
PromptAnswer unattendedAnswer(PromptButtons buttons);

// The prompt in force. Before any is installed, a quiet fallback answers Cancel/No and prints to stderr.
Prompt& prompt();
// Installs `p` (not owned); nullptr restores the fallback. Returns the previous one.
Prompt* setPrompt(Prompt* p);

// The application title used as caption where the system shows "the application title".
QString applicationTitle();
void setApplicationTitle(const QString& title);

}  // namespace platform
