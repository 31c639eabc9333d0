#pragma once
// What the take-off grid shows: the cells of a record in the duct layout (records whose Layout is 3) or the
// piping layout (all others), the headings and alignments of both layouts, and the take-off CSV, which writes
// every record in the piping columns.

#include "estimate/data/TPickupRecord.h"
#include "estimate/takeoff/KeitoNames.h"

#include <QStringList>

#include <vector>

constexpr int kPickupGridColumns = 23;
// The INPUT column (the record's list position) of each layout.
constexpr int kDuctInputColumn = 16;
constexpr int kPipingInputColumn = 18;

enum class PickupHeading { Duct, Piping };
enum class PickupCellAlign { Left, Center, Right };

// The 23 heading texts of a layout (columns without a heading empty).
QStringList PickupHeadings(PickupHeading layout);
PickupCellAlign PickupAlignment(PickupHeading layout, int column);

// The 23 cells of grid row `row` showing the record at list position `position`. `netSide`: the price
// columns show the net fields (原数量を表示 checked), else the submitted ones.
QStringList DuctPickupCells(const TPickupRecord& r, int row, int position, bool netSide);
QStringList PipingPickupCells(const TPickupRecord& r, int row, int position, bool netSide,
                              const SystemNameList& systemNames);

// The piping quantity as shown: by its decimals, a whole number with separators, or one, two or three
// decimals right-aligned in seven characters; a quantity with four decimals is not shown.
QString PipingQuantityText(Money quantity);
// The location (細目) texts of PipeLocation 0..3; empty for other values.
QString PipeLocationText(qint32 location);
// The texts of the piping mode columns 20 and 21.
QString PipingMode1Text(const TPickupRecord& r);
QString PipingMode2Text(const TPickupRecord& r);

// The take-off CSV: the heading line and one line per record of `pickups` (element 0 the scratch record, not
// written) whose Layout is not 1, all systems, in list order; 20 values, each followed by ",", quoted where
// they must be.
QStringList TakeoffCsvLines(const std::vector<TPickupRecord>& pickups, bool netSide, const SystemNameList& names);
bool WriteTakeoffCsv(const QString& path, const std::vector<TPickupRecord>& pickups, bool netSide,
                     const SystemNameList& names, QString* error = nullptr);
