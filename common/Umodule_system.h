#pragma once
// What every program links: the message box, field access of ";"-terminated lines, and the paths the main
// window settles at start-up.

#include <QString>
#include <QStringList>

class QObject;

// ---- Paths settled at start-up and read everywhere -------------------------------------------------------
// Each falls back to the platform's folder while nobody has set it, so tools and tests that never set them
// still find their files.
QString DataFolderPath();          // <common application data>/sorvane/estimate_tv7
QString DatabaseFolderPath();      // the database folder in force
QString ProgramFolderPath();       // the folder of the running executable
QString DataSubPath();             // "/sorvane/estimate_tv7"
void SetDataFolderPath(const QString& path);
void SetDatabaseFolderPath(const QString& path);
void SetProgramFolderPath(const QString& path);
void SetDataSubPath(const QString& subPath);

// The seven estimate status texts, indexed by EstimateStatus 0..6.
extern const QStringList EstimateStatusTexts;
// The status text of `status`, empty outside 0..6.
QString EstimateStatusText(int status);

// ---- Message box -------------------------------------------------------------------------------------------
// Icon ids of the task dialog.
constexpr int TD_ICON_NONE = 0;
constexpr int TD_ERROR_ICON = 32513;
constexpr int TD_QUESTION_ICON = 32514;
constexpr int TD_WARNING_ICON = 32515;
constexpr int TD_INFORMATION_ICON = 32516;

// Shows a task dialog through the installed prompt. `buttons` is a set of platform::TaskButton bits (1 OK,
// 2 Yes, 4 No, 8 Cancel, 16 Retry, 32 Close); the result is 1 OK, 2 Cancel, 3 Close, 4 Retry, 6 Yes, 7 No,
// or 0 when no dialog could be shown. Each text is cut to 1024 characters.
int ShowTaskMessage(QObject* owner, const QString& windowTitle, const QString& mainInstruction,
                    const QString& content, int buttons, int icon);
// An OK box under the application title, without icon. Callers pass "確認" as the main instruction.
void ShowConfirm(QObject* owner, const QString& mainInstruction, const QString& content);

// ---- Field access --------------------------------------------------------------------------------------------
// Field n (from 1) of a text whose fields each end with ";". The last field needs no ";". Empty when the text
// has fewer fields or n < 1.
QString GetDelimitedField(const QString& text, int n);
// Field n (from 1) of `text` split by `separator` (which may be longer than one character). Empty when there
// are fewer fields or n < 1.
QString GetSepField(const QString& text, const QString& separator, int n);
// The text before the first ";" (the whole line when it has none). The text after that ";" (empty when the
// line has none, so a loop until the rest is empty always ends) becomes the rest of line, from which the next
// field is cut. One line at a time: the rest is shared by every caller.
QString CutFirstField(const QString& line);
// The rest of line left by the last CutFirstField.
QString RestOfLine();
// CutFirstField(RestOfLine()): the next field of the line being parsed.
QString CutNextField();
