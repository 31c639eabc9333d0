#pragma once
// Starting the suite's entry dialogs (quaddle, torvick, gantrel, halvert), the piping dialogs installed beside
// them (pollex, crallow) and the unit-price registers (mirelon, brisolt; dunmore, wexil) with their one
// argument of ";"-terminated fields. Every start goes through the platform's process seam with an argument
// list: no shell, nothing quoted, never waited for.
#include <QString>
#include <QStringList>

#include <optional>

class QObject;

// What the arguments are built from: the window's state when the button is pressed.
struct ProgramLinkState {
    int page = 0;                  // PageControl1: 0 積算, 1 拾出, 2 代価表, 3 見積一覧
    bool breakdownView = false;    // TabControl1 shows tab 0
    int dataLevel = 0;             // the head's DATALEVEL
    int systemIndex = 0;           // pickupTabControl: the selected take-off system tab (0 = 系統1)
    QString systemCaption;         // its caption
    QString ductDatabasePath;      // estimateTv7KQ.db3 in the database folder
    QString databaseFolder;
    QString statusPanel0;          // field 1 of the program's own argument
    QString statusPanel1;          // field 3 of the program's own argument
    QString statusPanel2;          // the estimate file folder
};

enum class LaunchResult {
    Started,
    Refused,      // refused in the window's state (a beep and a message told the user)
    NotStarted,   // no program for the category, the program is missing, or it could not be created
    BadArgument,  // a path that cannot travel in a ";"-terminated field
};

// The constant 代価表 page index of PageControl1.
constexpr int kCostTablePage = 2;

// Fields joined, each followed by ";". nullopt when a field holds ";" or a control character (paths cannot be
// changed to fit; build the field with FieldText of module_string where a changed text does no harm).
std::optional<QString> JoinArgumentFields(const QStringList& fields);

// The six-field dialog arguments (page, data level, system index, caption, category, database).
std::optional<QString> DialogArguments(const ProgramLinkState& state, int category, const QString& database);
// Register argument, form A (mirelon, dunmore): panels 0 and 2, the database folder, "0", panel 1.
std::optional<QString> RegisterArgumentsA(const ProgramLinkState& state);
// Register argument, form B (brisolt, wexil): the button's Tag, "1", "0", "0", the database folder.
std::optional<QString> RegisterArgumentsB(const ProgramLinkState& state, int tag);

// The entry dialog program of a category: 1, 4 quaddle; 6, 9 gantrel; 18 halvert; 2, 3, 5, 7, 8, 10..17
// torvick; empty outside the table.
QString DuctDialogProgram(int category);

// The category buttons of TabSheetDact (SpeedButton6Click, SpeedButton47Click).
LaunchResult RunDuctDialog(QObject* owner, const ProgramLinkState& state, int category);
// 配管材 (group 0: pollex.exe) and the accessory buttons (groups 1..5: crallow.exe).
LaunchResult RunPipingDialog(QObject* owner, const ProgramLinkState& state, int group);
// 標準単価登録 / 管材単価登録 on TabWZ: mirelon, form A.
LaunchResult RunStandardPriceRegister(const ProgramLinkState& state);
// VHS単価登録 and the 付属単価登録 buttons of TabWZ: brisolt, form B with the button's Tag.
LaunchResult RunOutletPriceRegister(const ProgramLinkState& state, int tag);
// 管材単価登録 of TabSheetHaikan: dunmore.exe, form A.
LaunchResult RunPipePriceRegister(const ProgramLinkState& state);
// 付属単価登録 of TabSheetHaikan: wexil.exe, form B with the button's Tag.
LaunchResult RunAccessoryPriceRegister(const ProgramLinkState& state, int tag);

// The status-bar note for a start that did not happen (empty for Started and Refused).
QString LaunchNote(LaunchResult result, const QString& program);
