/*
 * Prints the estimate in memory by writing it as a data file and starting a separate viewer on it.
 * PrintSheet is the path: cover, number, viewer argument, totals, file, viewer, in that order, and
 * each failing check returns its own PrintOutcome before the later steps run. The two argument
 * functions join the settings into one string and differ only in the closing version field. The
 * estimate is shared through the WorkState's data set, so a number issued here stays in the head
 * even when a later step fails.
 */
#include "estimate/window/PrintHandOff.h"

#include "estimate/data/RecalcBreakdown.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/data/PrintDataName.h"
#include "estimate/window/ProgramLinks.h"
#include "estimate/window/WorkState.h"
#include "platform/Cp932.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Prompt.h"

#include <QDir>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the pressed button's code; only the question about issuing a number uses it.
int tell(const QString& text, int buttons, int icon) {
    return ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), text, buttons, icon);
}

void tellNumberNeeded() {
    tell(S("印刷には見積番号が必要です。見積番号を入力してください。"), platform::TaskButton::Yes,
         TD_INFORMATION_ICON);
}

}  // namespace

std::optional<QString> ViewerArgument(const PrintHandOffSettings& settings) {
    return JoinArgumentFields({FieldText(settings.reductionMark), settings.dataFolder, settings.dataFolder,
                               settings.printStyle, FieldText(settings.versionText)});
}

// With the mark "▲", folder "D:/est" and style "s.ini" this gives "▲;D:/est;D:/est;s.ini;".
std::optional<QString> ListViewerArgument(const PrintHandOffSettings& settings) {
    return JoinArgumentFields({FieldText(settings.reductionMark), settings.dataFolder, settings.dataFolder,
                               settings.printStyle});
}

PrintOutcome PrintSheet(WorkState& state, const PrintHandOffSettings& settings, int oneSheet) {
    EstimateDataSet& ds = state.dataSet();
    WorkStateWindow& window = state.window();
    // The quotation would print another date than the cover shows.
    if (!window.coverChange()) return PrintOutcome::CoverRefused;

    if (ds.Head.NUMBER.isEmpty() && settings.autoNumbering) {
        const int answer = tell(S("印刷には見積番号が必要です。見積番号を取得しますか？"),
                                platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
        // Any answer but Yes ends the print, not only No.
        if (answer != platform::TaskResult::Yes) return PrintOutcome::NoNumber;
        // Numbering per customer counts under NUMBER_ID, so a customer must be chosen before a
        // number can be drawn.
        if (settings.numbering.perCustomer && ds.Head.NUMBER_ID.isEmpty()) {
            ShowConfirm(nullptr, S("確認"), S("宛先が選択されていません。"));
            return PrintOutcome::NoNumber;
        }
        QString number;
        if (!NextEstimateNumber(settings.numbering, ds.Head.NUMBER_ID, number)) return PrintOutcome::NoNumber;
        // The number is cut to 12 in its CP932 form and decoded again, so the head and the file
        // name below use the same, possibly shortened, text.
        ds.Head.NUMBER = platform::decodeCp932(platform::encodeCp932Cut(number, 12));
        state.HeadWrite();
    }
    // No number, typed or issued: there is no name to give the print data, and an empty one would write
    // "printdata/.dat".
    if (ds.Head.NUMBER.trimmed().isEmpty()) {
        // Reached with automatic numbering off, or with a number that is empty after trimming.
        tellNumberNeeded();
        return PrintOutcome::NoNumber;
    }

    // Built before the file is written, so a path that cannot be passed leaves no print data
    // behind.
    const std::optional<QString> argument = ViewerArgument(settings);
    if (!argument) {
        tell(S("印刷プログラムに渡すフォルダ名または印刷スタイル名に「;」が含まれているため印刷できません。") +
                 QStringLiteral("\r\n") + settings.printStyle,
             platform::TaskButton::Ok, TD_ERROR_ICON);
        return PrintOutcome::BadArgument;
    }

    // Only the whole estimate needs this: the totals view is shown and the work item saved before
    // the export reads the data set. A single sheet is exported as loaded.
    if (oneSheet == 0) {
        window.ShowTotals(1);
        state.Saveitem(QStringLiteral("WRK"));
    }

    const QString folder = platform::joinPath(settings.dataFolder, QStringLiteral("printdata"));
    QDir().mkpath(folder);
    const QString path = PrintDataFilePath(folder, ds.Head.NUMBER);
    QString error;
    // A failed write must not start the viewer on a stale or missing file.
    if (!ExportEst2(ds, path, state.loadedSheet(), oneSheet == 1, Est2Target::PrintData, &error)) {
        tell(S("印刷データを書き込めませんでした。") + QStringLiteral("\r\n") + (error.isEmpty() ? path : error),
             platform::TaskButton::Ok, TD_ERROR_ICON);
        return PrintOutcome::WriteFailed;
    }

    // The start's result is not looked at, so Started means that the file was written and a start
    // was tried.
    platform::startProgram(QStringLiteral("orbisk"), QStringList{*argument});

    // Set after the export, so these totals are not in the file just written.
    ds.Head.ALLGTOTAL = ds.EstimatePresentTotal;
    ds.Head.ALLNTOTAL = ds.EstimateNetTotal;
    ApplyEstimateTaxToHead(ds);
    return PrintOutcome::Started;
}
