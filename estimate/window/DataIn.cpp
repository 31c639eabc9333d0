#include "estimate/window/DataIn.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/SheetRanges.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/editing/BreakdownRows.h"
#include "estimate/window/WorkState.h"
#include "platform/Beep.h"
#include "platform/Cp932.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString F(const QString& line, int n) { return GetDelimitedField(line, n); }

// The commands that only the breakdown list takes: elsewhere the window beeps and says so.
bool onBreakdownList(LineEntryTarget& t, const QString& refusal) {
    if (t.breakdownView()) return true;
    platform::beep();
    t.statusNote(refusal);
    return false;
}

QString workStateNotWrittenText() { return WorkDataNotWrittenText() + S("受信した明細は書き込まれていません。"); }

void setBreakdownTotalsView(LineEntryTarget& t) {
    t.Tabdisp();
    t.setTabIndex(0);
    t.UCHIWAKE_DATADISP();
}

}  // namespace

QString WorkDataNotWrittenText() {
    return S("作業データを書き込めませんでした (ディスクの空き容量と書き込み権限を確認して下さい)。");
}

// ---- transfer-line fields ----------------------------------------------------------------------------------

Money LineMoney(const QString& text) { return Money::parseOr0(text); }

qint32 LineInt(const QString& text, qint32 fallback) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max()) return fallback;
    return static_cast<qint32>(v);
}

QString ReplaceLineField(const QString& line, int n, const QString& value) {
    QString text = line;
    if (!text.endsWith(QLatin1Char(';'))) text += QLatin1Char(';');
    QStringList fields = text.split(QLatin1Char(';'));
    fields.removeLast();   // the empty text after the last ";"
    while (fields.size() < n) fields.append(QString());
    fields[n - 1] = value;
    return JoinFields(fields);
}

qint32 RowTypeForPage(qint32 rowType, bool takeoffPage) {
    if (takeoffPage) return (rowType > 0 && rowType < 100) ? rowType + 100 : rowType;
    return (rowType > 100 && rowType < 200) ? rowType - 100 : rowType;
}

TItemRecord ItemFromLine(const QString& line, bool withAmounts) {
    TItemRecord r;
    r.Name = CutToCapacity(F(line, 2) + QLatin1Char(';') + F(line, 3), 100);
    r.Unit = CutToCapacity(F(line, 4), 4);
    r.NetPrice = LineMoney(F(line, 5));
    r.PresentPrice = LineMoney(F(line, 6));
    r.NetAdditional = LineMoney(F(line, 7));
    r.PresentAdditional = LineMoney(F(line, 8));
    r.NetQuantity = LineMoney(F(line, 9));
    r.PresentQuantity = LineMoney(F(line, 10));
    if (withAmounts) {
        r.NetAmount = LineMoney(F(line, 11));
        r.PresentAmount = LineMoney(F(line, 12));
    }
    r.RowType = LineInt(F(line, 13));
    r.SortKey = LineMoney(F(line, 14));
    r.Note = CutToCapacity(F(line, 15), 40);
    r.Opt1 = LineInt(F(line, 16));
    r.Construction = LineMoney(F(line, 17));
    r.SheetNo = LineInt(F(line, 18));
    r.RangeMark = LineInt(F(line, 19));
    r.Opt2 = LineMoney(F(line, 20));
    r.Opt3 = CutToCapacity(F(line, 21), 12);
    r.PriceCode = CutToCapacity(F(line, 22), 20);
    r.SpareAmount = Money();
    return r;
}

// ---- line entry --------------------------------------------------------------------------------------------

void InsertCalculatedLineRow(EstimateDataSet& ds, int row) {
    if (row < 1 || row > LastSheetRow(ds)) return;
    InsertEmptyItemRows(ds, row, 1);
    // The insertion let a range that ended on the row above grow over the new row; the calculated line that
    // goes there works on that range and must not be part of it. After the insertion those ranges are exactly
    // the ones that end on `row`.
    for (int i = 1; i <= LastSheetRow(ds); ++i) {
        TItemRecord& r = ds.Items[static_cast<size_t>(i)];
        if (i == row || !IsRangeRowType(r.RowType)) continue;
        if (r.PresentQuantity == Money::fromInt(row) && r.NetQuantity < Money::fromInt(row))
            r.PresentQuantity = Money::fromInt(row - 1);
    }
}

bool Data_in(LineEntryTarget& target, const QString& line, int Rd, int KD) {
    return WriteLine(target, line, Rd, KD) == LineWritten::Taken;
}

LineWritten WriteLine(LineEntryTarget& target, const QString& line, int Rd, int KD) {
    if (target.breakdownView()) return LineWritten::Dropped;
    EstimateDataSet& ds = target.dataSet();

    // A batch of lines closed by "WM_SAVERECORD" is one undo level: only its first line records the state
    // before it, and a work-state write (from any command) ends the batch.
    const bool batchOpen = target.batchSnapshotAt && *target.batchSnapshotAt == target.workStateWrites();
    if ((KD == 1 || !batchOpen) && !target.SAVERECORD(QStringLiteral("UND"))) {
        // Without the snapshot the line could be neither undone nor taken back: it is not written.
        platform::beep();
        target.statusNote(workStateNotWrittenText());
        return LineWritten::NotWritten;
    }
    if (KD != 1 && !batchOpen) target.batchSnapshotAt = target.workStateWrites();

    const int top = std::max(1, target.selectionTop());
    const int bottom = std::max(top, target.selectionBottom());
    // Keeps the rows as they are: a line whose amounts the sheet cannot compute would stand in the sheet without
    // being in its totals, and a line whose work state cannot be written must not stay either.
    SheetChangeGuard guard(ds);
    int row = bottom;
    if (Rd == 2) {
        platform::beep();
        // EINSERT with 0: the current row becomes the top row and the new rows stand together at it.
        row = top;
        InsertEmptyItemRows(ds, row, bottom - top + 1);
    } else if (Rd == 3) {
        InsertCalculatedLineRow(ds, row);
    }

    // The estimate page holds hand rows: a line priced for the take-off page loses its take-off mark here.
    QString text = line;
    const qint32 rowType = LineInt(F(line, 13));
    const qint32 forPage = RowTypeForPage(rowType, false);
    if (forPage != rowType) text = ReplaceLineField(line, 13, QString::number(forPage));

    const int count = static_cast<int>(ds.Items.size());
    if (row <= count - 1) {
        ds.Items[static_cast<size_t>(row)] = ItemFromLine(text, true);
    } else {
        for (int i = count; i < row; ++i) ds.Items.push_back(TItemRecord());
        ds.Items.push_back(ItemFromLine(text, false));
    }

    target.ShowTotals(0);
    if (guard.overflowed()) {
        // The snapshot taken above holds the sheet as it is again, and no new level was opened.
        guard.putBack();
        target.ShowTotals(0);
        target.selectRows(top, bottom);
        platform::prompt().message(platform::applicationTitle(), guard.RefusalText(), platform::PromptIcon::Warning,
                                   platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
        return LineWritten::Refused;
    }
    // The next line lands below this one, whatever the selection was.
    target.selectRows(row + 1, row + 1);
    if (KD == 1 && !target.SAVERECORD(QStringLiteral("WRK"))) {
        // The sender keeps the line and will offer it again: the sheet goes back to its snapshot, so that a
        // second sending cannot leave it in twice. The work files get the same state, as far as they can.
        guard.putBack();
        target.ShowTotals(0);
        target.selectRows(top, bottom);
        target.SAVERECORD(QStringLiteral("UND"));
        platform::beep();
        target.statusNote(workStateNotWrittenText());
        return LineWritten::NotWritten;
    }
    return LineWritten::Taken;
}

void KeitoWrite(LineEntryTarget& target, const QString& line) {
    EstimateDataSet& ds = target.dataSet();
    const QString name = CutToCapacity(F(line, 2), 100);
    target.SAVERECORD(QStringLiteral("UND"));
    const int tab = target.tabIndex();
    if (!target.breakdownView()) {
        const int sheet = ds.CurrentSheet;
        if (sheet >= 1 && sheet <= ds.ItemMax) ds.Breakdown[static_cast<size_t>(sheet)].Name = name;
        target.showSheetName(name);
        target.ShowTotals(0);
        target.Saveitem(QStringLiteral("WRK"));
        target.SAVERECORD(QStringLiteral("WRK"));
        target.DATADISP();
    } else {
        const int row = std::max(1, target.selectionTop());
        // Rows beyond the list are made as empty sheets; the sheet in memory stays loaded and current, so its
        // rows are never saved over another sheet.
        AppendSheetRowsUpTo(ds, row, ds.CalcSettings);
        ds.Breakdown[static_cast<size_t>(row)].Name = name;
        target.Saveitem(QStringLiteral("WRK"));
        target.UCHIWAKE_DATADISP();
    }
    target.Tabdisp();
    target.setTabIndex(tab);
    target.CursorDown();
}

bool ItemNoteWrite(LineEntryTarget& target, const QString& line) {
    if (!onBreakdownList(target, S("特記事項の行は内訳一覧表でのみ入力できます。"))) return false;
    EstimateDataSet& ds = target.dataSet();
    const int top = std::max(1, target.selectionTop());
    const int row = std::max(top, target.selectionBottom());
    // The refusals of the interactive 特記事項 command: never the first row, never a row with amounts.
    if (top == 1) {
        target.confirm(S("先頭行にコメントを入れる事はできません。"));
        return false;
    }
    if (row <= ds.ItemMax) {
        const TBreakdownRecord& r = ds.Breakdown[static_cast<size_t>(row)];
        if (r.Kind != 91 && !(r.NetTotal.isZero() && r.PresentTotal.isZero())) {
            target.confirm(S("すでに積算データが存在しますのでコメントにはできません"));
            return false;
        }
    }
    target.Saveitem(QStringLiteral("UND"));
    AppendSheetRowsUpTo(ds, row, ds.CalcSettings);
    TBreakdownRecord& r = ds.Breakdown[static_cast<size_t>(row)];
    r.Name = CutToCapacity(F(line, 2), 100);
    r.Kind = 96;
    r.Option = LineInt(F(line, 13));
    r.Note = CutToCapacity(F(line, 21), 40);
    BreakdownRefresh(target);
    target.CursorDown();
    return true;
}

void BreakdownRefresh(LineEntryTarget& target) {
    // ShowTotals with 1 recalculates the breakdown list (and only it) before the totals are shown.
    target.ShowTotals(1);
    target.Saveitem(QStringLiteral("WRK"));
    setBreakdownTotalsView(target);
}

// ---- item transfer file ------------------------------------------------------------------------------------

std::optional<ItemTransferFile> ReadItemTransferFile(const QString& path, int n, QString* error) {
    auto fail = [&](const QString& text) -> std::optional<ItemTransferFile> {
        if (error) *error = text;
        return std::nullopt;
    };
    const QFileInfo info(path);
    if (!info.exists()) return fail(S("ファイルが見つかりません。") + QLatin1Char('\n') + path);
    if (!info.isFile() || info.size() > kMaxItemTransferFileBytes)
        return fail(S("このファイルは読み込めません。") + QLatin1Char('\n') + path);
    QFile file(info.canonicalFilePath());
    if (!file.open(QIODevice::ReadOnly)) return fail(S("このファイルは読み込めません。") + QLatin1Char('\n') + path);
    const QString text = platform::decodeCp932(file.readAll());
    file.close();
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);

    enum { Before, InItem, Between, InData, After } state = Before;
    QStringList breakdownLines, detailLines;
    for (const QString& l : lines) {
        switch (state) {
        case Before: if (l == QLatin1String("<ITEM>")) state = InItem; break;
        case InItem:
            if (l == QLatin1String("</ITEM>")) state = Between;
            else breakdownLines.append(l);
            break;
        case Between: if (l == QLatin1String("<DATA>")) state = InData; break;
        case InData:
            if (l == QLatin1String("</DATA>")) state = After;
            else detailLines.append(l);
            break;
        case After: break;
        }
    }
    if (state == Before) return fail(S("内訳データがありません。") + QLatin1Char('\n') + path);
    if (n < 1 || n > breakdownLines.size())
        return fail(S("指定された内訳データがありません。") + QLatin1Char('\n') + path);

    StrictFieldReader strict;
    ItemTransferFile out;
    const QString& b = breakdownLines[n - 1];
    TBreakdownRecord& r = out.breakdown;
    r.Kind = 10;
    r.Name = CutToCapacity(F(b, 2), 100);
    r.PresentTotal = strict.money(F(b, 3));
    r.NetTotal = strict.money(F(b, 4));
    r.AmountCut = strict.money(F(b, 5));
    r.ExpenseCut = strict.money(F(b, 6));
    r.QuantityPrecision = strict.money(F(b, 7));
    r.TotalDigitMode = strict.money(F(b, 8));
    r.Option = LineInt(F(b, 9));
    r.TotalCut = Money::fromInt(LineInt(F(b, 10)));
    r.Note = CutToCapacity(F(b, 11), 40);

    for (const QString& line : detailLines) {
        if (!strict.error.isEmpty()) break;
        const qint32 sheet = strict.integer(F(line, 1));
        if (!strict.error.isEmpty() || sheet != n) continue;
        // A line of an earlier build whose name moved its later fields on: those fields go back into the name.
        const int spill = Est2SpecSpill(line);
        QString name = F(line, 2);
        for (int k = 0; k <= spill; ++k) name += QLatin1Char(';') + F(line, 3 + k);
        auto field = [&line, spill](int at) { return F(line, at + spill); };
        TItemRecord it;
        it.SheetNo = sheet;
        it.Name = CutToCapacity(name, 100);
        it.Construction = strict.money(field(4));
        it.SortKey = strict.money(field(5));
        it.Unit = CutToCapacity(field(6), 4);
        it.RowType = strict.integer(field(7));
        it.NetQuantity = strict.money(field(8));
        it.PresentQuantity = strict.money(field(9));
        it.NetPrice = strict.money(field(10));
        it.PresentPrice = strict.money(field(11));
        it.SpareAmount = strict.money(field(12));
        it.NetAdditional = strict.money(field(13));
        it.PresentAdditional = strict.money(field(14));
        it.NetAmount = strict.money(field(15));
        it.PresentAmount = strict.money(field(16));
        it.Opt1 = strict.integer(field(17));
        it.RangeMark = strict.integer(field(18));
        it.Opt2 = strict.money(field(19));
        it.Opt3 = CutToCapacity(field(20), 12);
        it.Note = CutToCapacity(field(21), 40);
        it.PriceCode = CutToCapacity(field(22), 20);
        out.items.push_back(std::move(it));
    }
    if (!strict.error.isEmpty()) return fail(strict.error);
    return out;
}

bool FileAdd(LineEntryTarget& target, const QString& line) {
    if (!onBreakdownList(target, S("内訳データの追加は内訳一覧表でのみ実行できます。"))) return false;
    EstimateDataSet& ds = target.dataSet();
    const QString path = F(line, 2);
    const int n = LineInt(F(line, 3), 1);
    const int row = std::max(1, target.selectionTop());

    // The whole file is read and checked before anything changes.
    QString error;
    const std::optional<ItemTransferFile> file = ReadItemTransferFile(path, n, &error);
    if (!file) {
        target.confirm(error);
        return false;
    }

    // The rows go into the sheet's work file first, atomically: a failed write leaves the estimate as it was.
    std::vector<TItemRecord> rows;
    rows.reserve(file->items.size() + 1);
    rows.push_back(ItemSentinel(row));
    for (TItemRecord it : file->items) {
        it.SheetNo = row;
        rows.push_back(std::move(it));
    }
    target.Saveitem(QStringLiteral("UND"));
    // The breakdown snapshot alone cannot undo this command: the sheet's files it replaces are kept with it.
    if (!WorkState::KeepSheetFilesForUndo(row)) {
        target.confirm(S("元に戻すための作業ファイルを保存できませんでした。") + QLatin1Char('\n') + ItemWorkPath(row));
        return false;
    }
    QString writeError;
    if (!WriteRecordFile(ItemWorkPath(row), rows, 1, &writeError)) {
        WorkState::DropKeptSheetFiles();
        target.confirm(writeError);
        return false;
    }
    // The replaced section's take-off rows and aggregation settings belonged to the old rows.
    WriteRecordFile(PickupWorkPath(row), std::vector<TPickupRecord>{PickupSentinel()}, 1);
    QFile::remove(DataSortWorkPath(row));

    AppendSheetRowsUpTo(ds, row, DefaultBreakdownSheetSettings());
    TBreakdownRecord& r = ds.Breakdown[static_cast<size_t>(row)];
    const TBreakdownRecord kept = r;
    r = file->breakdown;
    r.PresentTax = kept.PresentTax;
    r.NetTax = kept.NetTax;
    r.LabourCut = kept.LabourCut;

    // The rows in memory are written back into the sheet they were loaded from: when that is the replaced
    // sheet, its new rows take their place first (and give its totals), else they would be saved over them.
    if (target.loadedSheet() == row) {
        target.reloadSheet(row);
        target.ShowTotals(0);
    } else {
        target.ShowTotals(1);
    }
    setBreakdownTotalsView(target);
    target.SAVERECORD(QStringLiteral("WRK"));
    return true;
}
