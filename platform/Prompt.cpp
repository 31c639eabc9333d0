/*
 * Supplies the default answers of Prompt and keeps the prompt in force, with the application title
 * beside it. taskMessage turns a set of button bits into one of the message() boxes and translates
 * the answer back into a TaskResult. prompt() hands out the installed object or a fallback that
 * answers through unattendedAnswer, so callers need no null check.
 */
#include "platform/Prompt.h"

#include <cstdio>

namespace platform {

Prompt::~Prompt() = default;

std::optional<FontChoice> Prompt::chooseFont(const FontChoice&) { return std::nullopt; }

std::optional<quint32> Prompt::chooseColor(quint32) { return std::nullopt; }

int Prompt::taskMessage(QObject*, const QString& title, const QString& instruction, const QString& content,
                        int buttons, PromptIcon icon) {
    const bool yes = buttons & TaskButton::Yes, no = buttons & TaskButton::No;
    const bool cancel = buttons & TaskButton::Cancel;
    const bool close = buttons & TaskButton::Close;
    const QString& text = content.isEmpty() ? instruction : content;
    // A box of Yes alone (the "cannot go back further" notice) answers Yes; the other lone buttons answer
    // what they are.
    int okMeaning = TaskResult::Ok;
    // Ok wins when its bit is set; otherwise the OK button stands for Retry first, then Close.
    // Retry|Cancel (24) thus turns OK into 4 and Cancel into 2.
    if (!(buttons & TaskButton::Ok)) {
        if (buttons & TaskButton::Retry) okMeaning = TaskResult::Retry;
        else if (close) okMeaning = TaskResult::Close;
    }
    if (yes || no) {
        // Yes without No is shown with an OK button, so its Ok comes back as Yes (6).
        if (!no) {
            const PromptAnswer a = message(title, text, icon, cancel ? PromptButtons::OkCancel : PromptButtons::Ok,
                                           PromptAnswer::Ok);
            return a == PromptAnswer::Cancel ? TaskResult::Cancel : TaskResult::Yes;
        }
        // message() has a single Cancel button, which stands for either bit. For Yes|No|Close (38)
        // it comes back as Close (3); with both bits set, Cancel wins.
        const bool withCancel = cancel || close;
        const PromptAnswer a = message(title, text, icon,
                                       withCancel ? PromptButtons::YesNoCancel : PromptButtons::YesNo,
                                       yes ? PromptAnswer::Yes : PromptAnswer::No);
        switch (a) {
        // With No but no Yes bit the box still has a Yes button: for Ok|No (5) it means Ok (1).
        case PromptAnswer::Yes: return yes ? TaskResult::Yes : TaskResult::Ok;
        case PromptAnswer::No: return TaskResult::No;
        case PromptAnswer::Cancel: return cancel ? TaskResult::Cancel : TaskResult::Close;
        case PromptAnswer::Ok: return TaskResult::Ok;
        }
        return TaskResult::Cancel;
    }
    // A lone Cancel or Close needs one button only: Close (32) gives false here, and the OK box
    // answers okMeaning, 3.
    const bool twoButtons = (cancel || close) && (buttons & (TaskButton::Ok | TaskButton::Retry));
    const PromptAnswer a = message(title, text, icon, twoButtons ? PromptButtons::OkCancel : PromptButtons::Ok,
                                   PromptAnswer::Ok);
    if (a == PromptAnswer::Cancel) return cancel ? TaskResult::Cancel : TaskResult::Close;
    if (!twoButtons && cancel) return TaskResult::Cancel;  // a box of Cancel alone
    return okMeaning;
}

std::optional<int> Prompt::choose(QObject*, const QString&, const QStringList&, int) { return std::nullopt; }

// Through the fallback this also settles task dialogs: Yes|No (6) becomes a YesNo box and ends as
// No (7).
PromptAnswer unattendedAnswer(PromptButtons buttons) {
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

namespace {

class FallbackPrompt final : public Prompt {
public:
    PromptAnswer message(const QString& title, const QString& text, PromptIcon, PromptButtons buttons,
                         PromptAnswer) override {
        std::fprintf(stderr, "[%s] %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        return unattendedAnswer(buttons);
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

// The caller keeps `p` alive while it is installed. Handing the returned pointer back restores the
// earlier state, null included.
Prompt* setPrompt(Prompt* p) {
    Prompt* old = g_prompt;
    g_prompt = p;
    return old;
}

QString applicationTitle() { return g_title; }
void setApplicationTitle(const QString& title) { g_title = title; }

}  // namespace platform
