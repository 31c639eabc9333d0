/*
 * Decides which program a button starts, builds its argument and reports how the start went. The
 * Run functions refuse or reject what the given state rules out, then pass a program name and a
 * joined argument to start, which turns a missing argument into BadArgument. Nothing is kept
 * between calls: the caller's ProgramLinkState is the whole input, and LaunchNote turns the result
 * into text afterwards.
 */
#include "estimate/window/ProgramLinks.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "platform/Beep.h"
#include "platform/Process.h"

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Covers tabs and line breaks as well as the other control characters.
bool isControl(QChar c) { return c.category() == QChar::Other_Control; }

// The argument is tested first, so with a bad path no start is tried.
LaunchResult start(const QString& program, const std::optional<QString>& argument) {
    if (!argument) return LaunchResult::BadArgument;
    return platform::startProgram(program, *argument) ? LaunchResult::Started : LaunchResult::NotStarted;
}

LaunchResult refuse(QObject* owner, const QString& message) {
    platform::beep();
    ShowConfirm(owner, S("確認"), message);
    return LaunchResult::Refused;
}

}  // namespace

// Empty fields keep their place, because the reader goes by position: "1", "" and "D:/db" become
// "1;;D:/db;". One bad character drops the whole argument.
std::optional<QString> JoinArgumentFields(const QStringList& fields) {
    QString out;
    for (const QString& f : fields) {
        for (QChar c : f)
            if (c == QLatin1Char(';') || isControl(c)) return std::nullopt;
        out += f + QLatin1Char(';');
    }
    return out;
}

// Page 1, level 2, system 0, caption 系統1, category 4 and "D:/db" give "1;2;0;系統1;4;D:/db;". The
// caption may be altered to fit, the database path may not.
std::optional<QString> DialogArguments(const ProgramLinkState& state, int category, const QString& database) {
    return JoinArgumentFields({QString::number(state.page), QString::number(state.dataLevel),
                               QString::number(state.systemIndex), FieldText(state.systemCaption),
                               QString::number(category), database});
}

std::optional<QString> RegisterArgumentsA(const ProgramLinkState& state) {
    // The register only shows panels 0 to 2; only the database folder must arrive as it is.
    return JoinArgumentFields({FieldText(state.statusPanel0), FieldText(state.statusPanel2),
                               state.databaseFolder, QStringLiteral("0"), FieldText(state.statusPanel1)});
}

std::optional<QString> RegisterArgumentsB(const ProgramLinkState& state, int tag) {
    return JoinArgumentFields({QString::number(tag), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                               state.databaseFolder});
}

// An empty name means that the category has no program; RunDuctDialog then returns NotStarted
// without a start.
QString DuctDialogProgram(int category) {
    switch (category) {
    case 1: case 4: return QStringLiteral("quaddle");
    case 6: case 9: return QStringLiteral("gantrel");
    case 18: return QStringLiteral("halvert");
    case 2: case 3: case 5: case 7: case 8: case 10: case 11: case 12: case 13: case 14: case 15: case 16:
    case 17: return QStringLiteral("torvick");
    default: return QString();
    }
}

LaunchResult RunDuctDialog(QObject* owner, const ProgramLinkState& state, int category) {
    if (state.breakdownView) return refuse(owner, S("現在は内訳モードです。"));
    const QString program = DuctDialogProgram(category);
    if (program.isEmpty()) return LaunchResult::NotStarted;
    return start(program, DialogArguments(state, category, state.ductDatabasePath));
}

// The cost table page is tested before the breakdown view, so only its message appears when both
// hold. Unlike the duct dialogs, these get the database folder, not a database file.
LaunchResult RunPipingDialog(QObject* owner, const ProgramLinkState& state, int group) {
    if (state.page == kCostTablePage) return refuse(owner, S("現在は代価表モードです。入力はできません。"));
    if (state.breakdownView) return refuse(owner, S("現在は内訳モードです。"));
    if (group < 0 || group > 5) return LaunchResult::NotStarted;
    const QString program = group == 0 ? QStringLiteral("pollex.exe") : QStringLiteral("crallow.exe");
    return start(program, DialogArguments(state, group, state.databaseFolder));
}

LaunchResult RunStandardPriceRegister(const ProgramLinkState& state) {
    return start(QStringLiteral("mirelon.exe"), RegisterArgumentsA(state));
}

LaunchResult RunOutletPriceRegister(const ProgramLinkState& state, int tag) {
    return start(QStringLiteral("brisolt"), RegisterArgumentsB(state, tag));
}

LaunchResult RunPipePriceRegister(const ProgramLinkState& state) {
    return start(QStringLiteral("dunmore.exe"), RegisterArgumentsA(state));
}

LaunchResult RunAccessoryPriceRegister(const ProgramLinkState& state, int tag) {
    return start(QStringLiteral("wexil.exe"), RegisterArgumentsB(state, tag));
}

// A refusal gives no text here because refuse has already shown its message.
QString LaunchNote(LaunchResult result, const QString& program) {
    switch (result) {
    case LaunchResult::NotStarted: return S("%1 を起動できませんでした。").arg(program);
    case LaunchResult::BadArgument: return S("%1 に渡すパスに「;」が含まれているため起動できません。").arg(program);
    default: return QString();
    }
}
