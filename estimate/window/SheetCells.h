#pragma once
// What each cell of the sheet grid shows. The grid keeps no texts: every paint asks these functions for the
// cell it draws, straight from the data set, so a command only changes records and repaints.
//
// Two views share the grid: the breakdown list (内訳一覧表, 9 columns) and one detail sheet (10 columns with
// name and specification apart, 9 with them joined). Grid row r shows list row r; row 0 is the heading.
#include "common/Money.h"
#include <QString>

class EstimateDataSet;
struct TItemRecord;
struct TBreakdownRecord;

// The switches that choose what a detail sheet shows.
struct SheetViewState {
    bool tenColumns = true;   // name and specification in separate columns
    bool netSide = false;     // true: 仕切 (net) side, false: 提出 (submitted) side
    bool ancillary = false;   // ancillary unit prices (付帯単価) in place of unit prices
};

enum class CellAlign { Left, Centre, Right };

// Text colours as 0xRRGGBB.
namespace cellcolour {
constexpr unsigned Black = 0x000000;
constexpr unsigned Maroon = 0x800000;   // labour-cost rows
constexpr unsigned White = 0xFFFFFF;    // selected rows
constexpr unsigned AlternateRow = 0xF0F1F4;
constexpr unsigned SelectedRow = 0x53556C;
}  // namespace cellcolour

struct CellText {
    QString text;
    CellAlign align = CellAlign::Left;
    unsigned colour = cellcolour::Black;
    bool operator==(const CellText&) const = default;
};

// The nine texts of one detail row, before they are placed into columns.
struct DetailRowTexts {
    QString name;
    QString spec;       // the range text of range rows is already appended
    QString labour;     // 歩掛 column: the labour factor, or the kind of a computed row
    QString group;      // GR column: group letter or the mark of a special row
    QString unit;
    QString quantity;
    QString price;
    QString amount;
    QString remarks;
    bool labourCost = false;   // Opt2 = 1: a labour-cost row, drawn in maroon with 労 before its group
};

// The group letter of a sort key: A (0..12000), B .. F by steps of 3000 up to 27000, "+" otherwise; lower case
// for the rows excluded from expenses (12 and 22).
QString GroupLetter(Money sortKey, qint32 rowType);

// Colour of a group letter in the nine-column view; black for anything but "A" to "F".
unsigned GroupLetterColour(const QString& letter);

// The note "※有効桁1" .. "※有効4桁" of the digit choice kept in a range row's labour factor; empty for others.
QString DigitModeNote(Money construction);

// " [first～last]" of a range row, with the digit note when asked.
QString RangeText(const TItemRecord& row, bool withDigitNote);

// The texts of item row `row` (1..n) of the current sheet. `reductionMark` goes before reduced prices.
DetailRowTexts BuildDetailRowTexts(const EstimateDataSet& ds, int row, const SheetViewState& view,
                                   const QString& reductionMark);

// Column count of the detail view.
inline int DetailColumnCount(const SheetViewState& view) { return view.tenColumns ? 10 : 9; }

// Heading of a detail-view column (row 0).
QString DetailHeadingText(int column, const SheetViewState& view);

// One cell of the detail view: heading for row 0, the row number in column 0, empty past the last row.
CellText DetailCell(const EstimateDataSet& ds, int row, int column, const SheetViewState& view,
                    const QString& reductionMark);

// Amount with the currency sign kept ("¥1,000", "-¥1,000"): the breakdown list's money format.
QString CurrencyText(Money amount);

// Heading of a breakdown-view column.
QString BreakdownHeadingText(int column);

// One cell of the breakdown view (9 columns, rows 1..ItemMax; column 0 and rows past the list are empty).
CellText BreakdownCell(const EstimateDataSet& ds, int row, int column, const QString& reductionMark);
