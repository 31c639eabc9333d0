/*
 * Answers the program's prompts from queues that a test fills beforehand, so no dialog waits for a
 * user. Each call is first recorded in one shared list, then its queue is looked at, so a prompt
 * without a preset answer is still seen by the test. An empty queue means a refusal or a cancelled
 * dialog, never a wait. Answers leave their queue in the order they were put in, so a test must
 * queue them in the order the program will ask.
 */
#include "support/ScriptedPrompt.h"

namespace testsupport {

using platform::PromptAnswer;
using platform::PromptButtons;

// The prompt that was installed before is kept as a plain pointer and put back on destruction, so
// nested scripted prompts must be destroyed in the reverse order of their construction.
ScriptedPrompt::ScriptedPrompt() { m_previous = platform::setPrompt(this); }
ScriptedPrompt::~ScriptedPrompt() { platform::setPrompt(m_previous); }

QStringList ScriptedPrompt::texts() const {
    QStringList out;
    for (const auto& s : m_shown) out << s.text;
    return out;
}

// Compares whole texts: after "Save changes?" was shown, looking for "Save" gives false.
bool ScriptedPrompt::sawText(const QString& text) const { return texts().contains(text); }

PromptAnswer ScriptedPrompt::message(const QString& title, const QString& text, platform::PromptIcon,
                                     PromptButtons buttons, PromptAnswer) {
    m_shown.push_back({QStringLiteral("message"), title, text, buttons, false, {}});
    // A queued answer is returned as it is, without checking that the buttons offer it.
    if (!m_messages.empty()) {
        const PromptAnswer a = m_messages.front();
        m_messages.pop_front();
        return a;
    }
    // With nothing queued the reply follows from the buttons alone; the caller's default button is
    // ignored.
    switch (buttons) {
    case PromptButtons::Ok: return PromptAnswer::Ok;
    case PromptButtons::YesNo: return PromptAnswer::No;
    default: return PromptAnswer::Cancel;
    }
}

std::optional<QString> ScriptedPrompt::input(const QString& title, const QString& label, const QString&,
                                             bool masked) {
    m_shown.push_back({QStringLiteral("input"), title, label, PromptButtons::OkCancel, masked});
    // An empty queue and a queued nullopt look the same to the caller: cancelled. A queued empty
    // string is an accepted, empty input.
    if (m_inputs.empty()) return std::nullopt;
    std::optional<QString> a = std::move(m_inputs.front());
    m_inputs.pop_front();
    return a;
}

// The open, save and folder dialogs share this one queue, so their answers must be queued in the
// order the dialogs appear, whatever their kinds.
std::optional<QString> ScriptedPrompt::nextFile() {
    if (m_files.empty()) return std::nullopt;
    std::optional<QString> a = std::move(m_files.front());
    m_files.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompt::openFile(const QString& title, const QString& folder, const QString&) {
    m_shown.push_back({QStringLiteral("openFile"), title, folder, PromptButtons::OkCancel, false, {}});
    return nextFile();
}

std::optional<QString> ScriptedPrompt::saveFile(const QString& title, const QString& folder, const QString&,
                                                const QString&) {
    m_shown.push_back({QStringLiteral("saveFile"), title, folder, PromptButtons::OkCancel, false, {}});
    return nextFile();
}

std::optional<QString> ScriptedPrompt::chooseFolder(const QString& title, const QString& startFolder) {
    m_shown.push_back({QStringLiteral("chooseFolder"), title, startFolder, PromptButtons::OkCancel, false, {}});
    return nextFile();
}

std::optional<platform::FontChoice> ScriptedPrompt::chooseFont(const platform::FontChoice& initial) {
    m_shown.push_back({QStringLiteral("font"), QString(), initial.family, PromptButtons::OkCancel, false, {}});
    // Kept before the queue is examined, so the preset can be checked after a cancelled dialog
    // too.
    m_lastFont = initial;
    if (m_fonts.empty()) return std::nullopt;
    auto a = std::move(m_fonts.front());
    m_fonts.pop_front();
    return a;
}

std::optional<quint32> ScriptedPrompt::chooseColor(quint32 initialColorRef) {
    m_shown.push_back({QStringLiteral("color"), QString(), QString::number(initialColorRef), PromptButtons::OkCancel,
                       false, {}});
    m_lastColour = initialColorRef;
    if (m_colours.empty()) return std::nullopt;
    const auto a = m_colours.front();
    m_colours.pop_front();
    return a;
}

std::optional<int> ScriptedPrompt::choose(QObject*, const QString& title, const QStringList& choices, int) {
    m_shown.push_back({QStringLiteral("choose"), title, choices.join(QLatin1Char('\n')), PromptButtons::OkCancel, false,
                       title});
    if (m_choices.empty()) return std::nullopt;
    const std::optional<int> a = m_choices.front();
    m_choices.pop_front();
    return a;
}

void ScriptedPrompt::errorBox(const QString& text) {
    m_shown.push_back({QStringLiteral("error"), QString(), text, PromptButtons::Ok, false, {}});
}

int ScriptedPrompt::taskMessage(QObject* owner, const QString& title, const QString& instruction,
                                const QString& content, int buttons, platform::PromptIcon icon) {
    // The base maps the task dialog onto message(), which records it; keep the heading beside it.
    const size_t before = m_shown.size();
    // The qualified name calls the base version; a plain virtual call would come back here without
    // end.
    const int result = Prompt::taskMessage(owner, title, instruction, content, buttons, icon);
    // Only a record added by this call gets the heading; without the size check it could land on
    // an earlier prompt or on an empty list.
    if (m_shown.size() > before) m_shown.back().instruction = instruction;
    return result;
}

}  // namespace testsupport
