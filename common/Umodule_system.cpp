/*
 * Keeps the start-up paths and the rest of the line being parsed in file-wide variables, and gives
 * the programs status texts, message boxes and field access. A path getter returns the stored
 * value or, while that is empty, the default. CutFirstField stores what follows the first
 * semicolon and CutNextField goes on from there, so the parsing of one line must finish before
 * another starts.
 */
#include "common/Umodule_system.h"

#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QDir>

namespace {

QString g_dataFolder;
QString g_databaseFolder;
QString g_programFolder;
QString g_dataSubPath;
QString g_restOfLine;

constexpr qsizetype kTaskTextLimit = 1024;

// An id that is not listed, TD_ICON_NONE included, shows no icon.
platform::PromptIcon iconOf(int icon) {
    switch (icon) {
    case TD_ERROR_ICON: return platform::PromptIcon::Error;
    case TD_QUESTION_ICON: return platform::PromptIcon::Question;
    case TD_WARNING_ICON: return platform::PromptIcon::Warning;
    case TD_INFORMATION_ICON: return platform::PromptIcon::Information;
    default: return platform::PromptIcon::None;
    }
}

// An empty path stays empty, so setting one brings the platform's default back.
QString cleanFolder(const QString& path) {
    if (path.isEmpty()) return path;
    return QDir::cleanPath(platform::normalizeSeparators(path));
}

}  // namespace

QString DataFolderPath() { return g_dataFolder.isEmpty() ? platform::dataFolder() : g_dataFolder; }
QString DatabaseFolderPath() {
    return g_databaseFolder.isEmpty() ? platform::defaultDatabaseFolder() : g_databaseFolder;
}
QString ProgramFolderPath() { return g_programFolder.isEmpty() ? platform::programFolder() : g_programFolder; }
QString DataSubPath() { return g_dataSubPath.isEmpty() ? QStringLiteral("/sorvane/estimate_tv7") : g_dataSubPath; }
void SetDataFolderPath(const QString& path) { g_dataFolder = cleanFolder(path); }
void SetDatabaseFolderPath(const QString& path) { g_databaseFolder = cleanFolder(path); }
void SetProgramFolderPath(const QString& path) { g_programFolder = cleanFolder(path); }
// Only the separators are unified here; the text is not run through cleanPath as the folders are.
void SetDataSubPath(const QString& subPath) { g_dataSubPath = platform::normalizeSeparators(subPath); }

const QStringList EstimateStatusTexts = {
    QStringLiteral("下書き"), QStringLiteral("提出済"), QStringLiteral("成約"), QStringLiteral("不成約"),
    QStringLiteral("請求書"), QStringLiteral("発行済"), QStringLiteral("領収済"),
};

QString EstimateStatusText(int status) {
    return status >= 0 && status < EstimateStatusTexts.size() ? EstimateStatusTexts.at(status) : QString();
}

int ShowTaskMessage(QObject* owner, const QString& windowTitle, const QString& mainInstruction,
                    const QString& content, int buttons, int icon) {
    return platform::prompt().taskMessage(owner, windowTitle.left(kTaskTextLimit),
                                          mainInstruction.left(kTaskTextLimit), content.left(kTaskTextLimit),
                                          buttons, iconOf(icon));
}

void ShowConfirm(QObject* owner, const QString& mainInstruction, const QString& content) {
    ShowTaskMessage(owner, platform::applicationTitle(), mainInstruction, content, platform::TaskButton::Ok,
                    TD_ICON_NONE);
}

QString GetSepField(const QString& text, const QString& separator, int n) {
    if (n < 1 || separator.isEmpty()) return QString();
    // The separator appended to the text makes the last field count without its own separator.
    const QString walk = text + separator;
    // For "A;B" the walked text is "A;B;": field 1 runs from 0 to 1, field 2 starts at 2 and ends
    // at 3, and the search for field 3 from 4 finds no separator, which gives the empty text.
    qsizetype start = 0;
    for (int field = 1;; ++field) {
        const qsizetype end = walk.indexOf(separator, start);
        if (end < 0) return QString();
        if (field == n) return walk.mid(start, end - start);
        start = end + separator.size();
    }
}

QString GetDelimitedField(const QString& text, int n) { return GetSepField(text, QStringLiteral(";"), n); }

QString CutFirstField(const QString& line) {
    const qsizetype at = line.indexOf(QLatin1Char(';'));
    if (at < 0) {
        g_restOfLine.clear();
        return line;
    }
    const QString field = line.left(at);
    g_restOfLine = line.mid(at + 1);
    return field;
}

QString RestOfLine() { return g_restOfLine; }

// The copy matters: CutFirstField takes its line by reference and overwrites g_restOfLine before
// it returns, so passing the variable itself would lose the last field.
QString CutNextField() { return CutFirstField(QString(g_restOfLine)); }
