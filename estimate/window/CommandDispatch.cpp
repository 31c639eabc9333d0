/*
 * Decides what a received command line does and what its sender is told. WMCopyData checks the
 * data value, then the page, then the word in the first field, and calls the matching operation of
 * LineEntryTarget or a line writer such as WriteLine. Each path ends in a CommandOutcome, which
 * CommandAnswerOf turns into the number sent back. Lines that are refused or not taken also beep
 * and leave a status note, because the sender may be another program. The two path checks screen
 * file names before a file is opened or written.
 */
#include "estimate/window/CommandDispatch.h"

#include "common/Umodule_system.h"
#include "platform/Beep.h"
#include "platform/CommandTransport.h"
#include "platform/Cp932.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// For a word that is known but whose argument or source is not accepted; the note tells the user
// why.
CommandOutcome refuse(LineEntryTarget& t, const QString& note) {
    platform::beep();
    t.statusNote(note);
    return CommandOutcome::Refused;
}

CommandOutcome dropped(LineEntryTarget& t, const QString& word) {
    // A line the shown page or view does not take: the sender cannot tell, so the window says it.
    platform::beep();
    t.statusNote(S("受信したデータは現在の画面では使用できません。") + QStringLiteral(" (") + word +
                 QLatin1Char(')'));
    return CommandOutcome::Ignored;
}

// Shared by the words that write a detail line. Rd and KD go to WriteLine unchanged; this function
// only guards the view and translates the result.
CommandOutcome lineEntry(LineEntryTarget& t, const QString& word, const QString& line, int Rd, int KD) {
    if (t.breakdownView()) {
        // The Ignored that dropped returns is discarded on purpose: the sender gets the more exact
        // BreakdownShown, while the beep and the note stay the same.
        dropped(t, word);
        return CommandOutcome::BreakdownShown;
    }
    switch (WriteLine(t, line, Rd, KD)) {
    case LineWritten::Taken: return CommandOutcome::Done;
    case LineWritten::Dropped: return CommandOutcome::BreakdownShown;
    case LineWritten::Refused: return CommandOutcome::Refused;
    case LineWritten::NotWritten: return CommandOutcome::NotWritten;
    }
    // Reached only by a value outside the enumeration; it is then reported as not written and not
    // as success.
    return CommandOutcome::NotWritten;
}

// A command whose only work is a work-state write: a failed write is said in the status bar as well.
CommandOutcome written(LineEntryTarget& t, bool ok) {
    if (ok) return CommandOutcome::Done;
    platform::beep();
    t.statusNote(WorkDataNotWrittenText());
    return CommandOutcome::NotWritten;
}

}  // namespace

// The switch has no default, so a compiler can warn when a new outcome lacks an answer. The return
// after it reports Refused, so an unlisted value is not taken for success.
quint32 CommandAnswerOf(CommandOutcome outcome) {
    switch (outcome) {
    case CommandOutcome::Done: return platform::CommandAnswer::Taken;
    case CommandOutcome::NotForUs: return platform::CommandAnswer::NotACommandLine;
    case CommandOutcome::Ignored: return platform::CommandAnswer::NotOnThisPage;
    case CommandOutcome::BreakdownShown: return platform::CommandAnswer::BreakdownShown;
    case CommandOutcome::Refused: return platform::CommandAnswer::Refused;
    case CommandOutcome::NotWritten: return platform::CommandAnswer::NotWritten;
    }
    return platform::CommandAnswer::Refused;
}

// Text behind the first NUL is dropped: "WM_CLOSE;", a NUL and further characters give
// "WM_CLOSE;". Without a NUL the text comes back whole.
QString CommandTextOf(const QString& received) {
    const qsizetype nul = received.indexOf(QChar(u'\0'));
    return nul < 0 ? received : received.left(nul);
}

QString CheckedEstimateFileToOpen(const QString& path) {
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    // Resolves links and gives an empty string when the file does not exist. The later tests look
    // at the real file, so a link named a.est2 that leads to b.txt fails on its suffix.
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty()) return QString();
    const QFileInfo real(canonical);
    // A file of exactly kMaxEstimateFileBytes (268,435,456 bytes) still passes; one byte more is
    // refused.
    if (!real.isFile() || real.size() > kMaxEstimateFileBytes) return QString();
    const QString suffix = real.suffix().toLower();
    if (suffix != QLatin1String("est2") && suffix != QLatin1String("est")) return QString();
    return canonical;
}

QString CheckedEst2FileToWrite(const QString& path) {
    if (path.isEmpty()) return QString();
    const QFileInfo info(path);
    if (info.suffix().toLower() != QLatin1String("est2")) return QString();
    // The file itself may not exist yet and would then have no canonical path, so only its folder
    // is resolved and the file name is appended afterwards. A missing folder gives an empty
    // string.
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty()) return QString();
    const QString target = QDir(folder).filePath(info.fileName());
    const QFileInfo existing(target);
    // An existing regular file is accepted as the target. isFile follows a link, so a link to a
    // regular file would pass that test alone; isSymLink refuses it.
    if (existing.exists() && (!existing.isFile() || existing.isSymLink())) return QString();
    return target;
}

// The order of the tests matters: the take-off page handles its one word and returns, so the word
// table further down applies to the estimate page only. Words are compared exactly, including
// case.
CommandOutcome WMCopyData(LineEntryTarget& t, const QString& received, quint32 dataValue, CommandSource source) {
    if (dataValue != 1) return CommandOutcome::NotForUs;
    // The received line lives in its own buffer: it never replaces a dialog's reply.
    const QString line = CommandTextOf(received);
    const QString word = GetDelimitedField(line, 1);

    if (t.page() == kTakeoffPage) {
        if (word != QLatin1String("WM_DATAWRITE")) return dropped(t, word);
        // The take-off holds what the code page holds: a character it cannot hold is replaced as the line
        // arrives, so the page and the cost table show what the work files, an undo and a reload will show.
        const QString held =
            platform::isCp932Representable(line) ? line : platform::decodeCp932(platform::encodeCp932(line));
        // The take-off page holds marked rows only: a line priced on the estimate page gets its mark here.
        const qint32 rowType = LineInt(GetDelimitedField(held, 13));
        // Field 13 carries the row type. When it already suits the take-off page the line is
        // passed on as it is; otherwise only that field is replaced.
        const qint32 forPage = RowTypeForPage(rowType, true);
        switch (t.pickupDataWrite(forPage == rowType ? held : ReplaceLineField(held, 13, QString::number(forPage)))) {
        case PickupWriteOutcome::Taken: return CommandOutcome::Done;
        // A refusal by the take-off page is reported as Ignored, so the sender receives
        // NotOnThisPage and not Refused.
        case PickupWriteOutcome::Refused: return CommandOutcome::Ignored;
        case PickupWriteOutcome::NotWritten: return written(t, false);
        }
        return CommandOutcome::Ignored;
    }
    if (t.page() != kEstimatePage) return dropped(t, word);

    if (word == QLatin1String("WM_DATADISP")) {
        // The totals are computed before the redraw, and both calls depend on the view:
        // ShowTotals(1) with the breakdown list, ShowTotals(0) with a detail sheet.
        if (t.breakdownView()) {
            t.ShowTotals(1);
            t.UCHIWAKE_DATADISP();
        } else {
            t.ShowTotals(0);
            t.DATADISP();
        }
        return CommandOutcome::Done;
    }
    // This word and the next two share Rd 1 and differ only in KD: 1, 2 and 0.
    if (word == QLatin1String("WM_DATAWRITE")) return lineEntry(t, word, line, 1, 1);
    if (word == QLatin1String("WM_DATAWRITE_DISP")) return lineEntry(t, word, line, 1, 2);
    if (word == QLatin1String("WM_MULTIWRITE")) return lineEntry(t, word, line, 1, 0);
    if (word == QLatin1String("WM_CALCDATA")) {
        const CommandOutcome o = lineEntry(t, word, line, 2, 1);
        // The redraw follows only a line that was taken.
        if (o == CommandOutcome::Done) t.DATADISP();
        return o;
    }
    if (word == QLatin1String("WM_FILESELECT")) {
        // Field 2 is the path. From here on the canonical path is used, not the text received.
        const QString path = CheckedEstimateFileToOpen(GetDelimitedField(line, 2));
        if (path.isEmpty())
            return refuse(t, S("指定されたファイルは見積データファイルではありません。"));
        return t.openEstimateFile(path) ? CommandOutcome::Done : CommandOutcome::Refused;
    }
    if (word == QLatin1String("WM_KEITO")) {
        KeitoWrite(t, line);
        return CommandOutcome::Done;
    }
    // Two words for one action: the "UND" snapshot of the sheet. WM_SAVERECORD below writes "WRK"
    // through the same call.
    if (word == QLatin1String("WM_UNDOWRITE") || word == QLatin1String("WM_UNDORECORD"))
        return written(t, t.SAVERECORD(QStringLiteral("UND")));
    if (word == QLatin1String("WM_AUTOUP")) {
        t.CursorUp();
        return CommandOutcome::Done;
    }
    if (word == QLatin1String("WM_AUTODOWN")) {
        t.CursorDown();
        return CommandOutcome::Done;
    }
    if (word == QLatin1String("WM_CLOSE")) {
        t.closeWindow();
        return CommandOutcome::Done;
    }
    if (word == QLatin1String("WM_SAVECOMP")) {
        // Writing a file the user never chose is not something another program may ask for.
        if (source == CommandSource::Socket)
            return refuse(t, S("他のプログラムからのファイル保存は受け付けません。"));
        const QString path = CheckedEst2FileToWrite(GetDelimitedField(line, 2));
        if (path.isEmpty()) return refuse(t, S("保存先のファイル名が正しくありません。"));
        // saveCompReceived returns nothing, so Done means that the path was accepted. An export
        // that fails is reported to the user by the target, not to the sender.
        t.saveCompReceived(path);
        return CommandOutcome::Done;
    }
    if (word == QLatin1String("WM_INITIALIZE")) {
        t.newEstimate();
        return CommandOutcome::Done;
    }
    if (word == QLatin1String("WM_SAVERECORD")) return written(t, t.SAVERECORD(QStringLiteral("WRK")));
    if (word == QLatin1String("WM_FILEADD"))
        return FileAdd(t, line) ? CommandOutcome::Done : CommandOutcome::Refused;
    // Uses Saveitem, the breakdown's counterpart of SAVERECORD, so this snapshot covers the
    // breakdown rows.
    if (word == QLatin1String("WM_ITEM_UNDO_SAVE")) return written(t, t.Saveitem(QStringLiteral("UND")));
    if (word == QLatin1String("WM_ITEMNOTE"))
        return ItemNoteWrite(t, line) ? CommandOutcome::Done : CommandOutcome::Refused;
    if (word == QLatin1String("WM_ITEM_DATADISP")) {
        BreakdownRefresh(t);
        return CommandOutcome::Done;
    }
    // An unknown word ends here, and the note names it so that the user can see what was sent.
    return dropped(t, word);
}
