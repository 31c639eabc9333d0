#pragma once
// What the line entry dialog (TFDataedit_Dlg) does without its widgets: loading a row of the sheet's work file
// or a library entry's pre-fill line into its inputs, the layout each row type asks for, the Enter-key stops,
// and the "WM_DATAWRITE" line built from the inputs with its FLAG corrections and refusals.

#include "common/Money.h"
#include "estimate/data/TItemRecord.h"

#include <QString>

#include <array>
#include <optional>

// The inputs of the dialog.
struct LineEntryValues {
    QString X_Appellation;    // name
    QString X_Specificaion;   // specification
    QString X_Ci;             // unit
    QString X_Note;           // remarks
    QString x_opt3;           // amount-column text
    Money X_Net_Quantity, X_Net_Price, X_Net_Additional;
    Money X_Present_Quantity, X_Present_Price, X_Present_Additional;
    Money X_Construction;     // labour factor
    int edata = 0;            // FLAG item 0..8
    int x_opt2 = 0;           // unit-price kind: 0 通常, 1 労務費

    bool operator==(const LineEntryValues&) const = default;
};

// What a loaded row asks of the form besides the values.
struct LineEntryLayout {
    QString Panel4;                 // heading of the quantity column
    QString Panel3;                 // heading of the unit-price column
    bool pricesEnabled = true;      // both unit prices
    bool extrasEnabled = true;      // both ancillary prices, the labour factor, edata and x_opt3
    bool groupsEnabled = true;      // Panel3 and kb1 .. kb6
    bool keepFlag = false;          // the FLAG stays as it was (range rows)
    std::optional<int> dataGroup;   // 1..6; none: the group caption stays as it was
    std::optional<QString> a1;      // the row-kind caption; none: unchanged

    bool operator==(const LineEntryLayout&) const = default;
};

struct LoadedLineEntryRow {
    LineEntryValues values;
    LineEntryLayout layout;
    bool fromPrefill = false;
    // The amounts of a row read from the sheet, as the sheet computed them (net, submitted). A rate or range row
    // computes them by another rule than quantity × unit price, so they are shown as they are until a quantity
    // or a unit price is changed.
    std::optional<std::array<Money, 2>> sheetAmounts;
};

// The pre-fill line of the unit-price dialogs ("[code];" and 12 fields); nullopt for any other text.
std::optional<LineEntryValues> ParsePrefillLine(const QString& line);

// The data group (1..6) of a sort key by its whole part; none outside 0..27000.
std::optional<int> DataGroupOfSortKey(Money sortKey);
// The sort keys of the transfer buttons: 積算転記 11999, kb1 .. kb6 11999 + 3000 × (g − 1).
Money DataGroupSortKey(int group);

// LoadRow: the inputs are reset (name, specification, remarks, amount text and numbers emptied; the unit, the
// FLAG and the unit-price kind stay as `current` has them), then filled from the pre-fill line when `prefill`
// is one (whatever the row), else from the record (an all-zero record for a row past the end of the work file);
// `record` none (the work file is missing) leaves them reset.
LoadedLineEntryRow LoadLineEntryRow(const QString& prefill, const std::optional<TItemRecord>& record,
                                    const LineEntryValues& current);
// Record row − 1 of the sheet's work file: none when the file is missing, an all-zero record past its end.
std::optional<TItemRecord> ReadLineEntryRecord(qint32 sheet, int row);

// The Enter key in field f (0 at showing; x_opt3 counts as 3): where the focus goes, or a transfer.
struct EnterMove {
    enum class Kind { Focus, Transfer, Nothing };
    Kind kind = Kind::Nothing;
    int field = 0;
};
// `stops[i]`: stop box SBi checked; `usable[i]`: input i enabled and visible (index 0 unused).
EnterMove MoveToNextField(int f, const std::array<bool, 12>& stops, const std::array<bool, 12>& usable);

// TransferLine: the corrections the inputs take (FLAG, zeroed unit prices) and the line, or the refusal that
// stops it. A ";" refusal comes before any correction; the negative-value refusal after them (they stay).
struct LineEntryTransfer {
    LineEntryValues corrected;
    QString refusal;       // empty: `line` is to be sent
    bool corrections = false;   // false: the refusal came first and nothing is to change on screen
    QString line;
};
LineEntryTransfer BuildLineEntryTransfer(const LineEntryValues& values, Money sortKey, const QString& sheet);

// The 金額 preview of one side: quantity × unit price; none when the product leaves the range of amounts (the
// box then says so, never a clamped figure).
std::optional<Money> LineEntryAmount(Money quantity, Money unitPrice);
// What the empty box says then: "計算範囲外" (short enough for the box).
QString AmountOutOfRangeText();

// The refusal of a free text that would break a ";"-separated line (name, specification, unit, remarks, amount
// text), or empty.
QString FreeTextRefusal(const LineEntryValues& values);

// The refusals' texts.
QString SemicolonRefusalText();
QString NegativeRefusalText();
