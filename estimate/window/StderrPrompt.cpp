/*
 * Each prompt call logs one line through say(); message and input then take one entry from the
 * front of a shared list, so the answers must stand in the order the program asks.
 */
#include "estimate/window/StderrPrompt.h"

#include <cstdio>

namespace {
void say(const char* kind, const QString& title, const QString& text) {
    std::fprintf(stderr, "[%s] %s: %s\n", kind, title.toUtf8().constData(), text.toUtf8().constData());
    std::fflush(stderr);
}
}  // namespace

StderrPrompt::StderrPrompt(const QString& answers) {
    // The comma splits before anything else, so "input:a,b" becomes two entries, "input:a" and
    // "b".
    for (const QString& a : answers.split(QLatin1Char(','), Qt::SkipEmptyParts)) m_answers << a.trimmed();
}

QString StderrPrompt::next() { return m_answers.isEmpty() ? QString() : m_answers.takeFirst(); }

platform::PromptAnswer StderrPrompt::message(const QString& title, const QString& text, platform::PromptIcon,
                                             platform::PromptButtons buttons, platform::PromptAnswer) {
    say("message", title, text);
    const QString a = next().toLower();
    // The word is not compared with the buttons offered: "yes" gives Yes even for an Ok-only box.
    if (a == QLatin1String("yes")) return platform::PromptAnswer::Yes;
    if (a == QLatin1String("no")) return platform::PromptAnswer::No;
    if (a == QLatin1String("ok")) return platform::PromptAnswer::Ok;
    if (a == QLatin1String("cancel")) return platform::PromptAnswer::Cancel;
    // An unknown word, already used up, ends here just as an exhausted list does.
    if (buttons == platform::PromptButtons::Ok) return platform::PromptAnswer::Ok;
    if (buttons == platform::PromptButtons::YesNo) return platform::PromptAnswer::No;
    return platform::PromptAnswer::Cancel;
}

std::optional<QString> StderrPrompt::input(const QString& title, const QString& label, const QString&, bool) {
    say("input", title, label);   // the answer itself is never written out
    const QString a = next();
    // "input:abc" gives "abc" and a bare "input:" an empty answer; any other entry is used up and
    // counts as cancel.
    if (a.startsWith(QLatin1String("input:"))) return a.mid(6);
    return std::nullopt;
}

// The file and folder choosers are cancelled without taking an entry.
std::optional<QString> StderrPrompt::openFile(const QString& title, const QString&, const QString&) {
    say("openFile", title, QString());
    return std::nullopt;
}

std::optional<QString> StderrPrompt::saveFile(const QString& title, const QString&, const QString&, const QString&) {
    say("saveFile", title, QString());
    return std::nullopt;
}

std::optional<QString> StderrPrompt::chooseFolder(const QString& title, const QString&) {
    say("chooseFolder", title, QString());
    return std::nullopt;
}

void StderrPrompt::errorBox(const QString& text) { say("error", platform::applicationTitle(), text); }
