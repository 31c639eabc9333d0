#pragma once
// The pickup row text file: how copy and paste move take-off records (temp/p_copydata.tmp) and the parts files
// of take-off rows (*.epp). CP932, CR LF. The first line is "[Version]=2.00"; then one line per record of 41
// values, each followed by ";" (SheetNo, Layout, SystemNo, name, specification, Construction, SortKey, Unit,
// RowType, Opt1, the two quantities, prices and composite prices, Note, AuxRate, AuxValue1..4, AuxCode,
// AuxFlag1..6, PipeLocation, AuxAmount1..10, PriceCode); then "[DAIKA]", the composite price lines of those
// records, and "[/DAIKA]".

#include "estimate/data/TPickupRecord.h"

#include <QStringList>

#include <vector>

// The first line of every pickup row text file.
QString PickupRowTextVersionLine();
// The line of one record.
QString PickupRowTextLine(const TPickupRecord& record);

// temp/p_copydata.tmp under the data folder.
QString PickupCopyDataPath();

// The whole file for `records`: the header, their lines, and between "[DAIKA]" and "[/DAIKA]" every line of
// `costTable` naming each record's price code (once per record that names it).
QStringList PickupRowTextLines(const std::vector<TPickupRecord>& records, const QStringList& costTable);
// Writes those lines, replacing the file. False with `error` set when it could not be written.
bool WritePickupRowText(const QString& path, const std::vector<TPickupRecord>& records, const QStringList& costTable,
                        QString* error = nullptr);

struct PickupRowText {
    enum class State {
        Missing,      // no such file: nothing read, nothing said
        NotRowText,   // the first line is not exactly "[Version]=2.00": nothing read, nothing said
        Broken,       // a number that must be one is not: nothing is read, `error` says which
        Read,
    };
    State state = State::Missing;
    // The records in file order, SheetNo and SystemNo as the file holds them (the reader of the page sets both).
    std::vector<TPickupRecord> records;
    // The lines between "[DAIKA]" and "[/DAIKA]".
    QStringList costLines;
    QString error;
};

// Reads and checks every record line before anything is handed back. Values 6, 7, 11 to 16 and 18 must be
// numbers; the other numbers read as 0 when they are not. The base and installation costs keep their decimals.
PickupRowText ParsePickupRowText(const QStringList& lines);
PickupRowText ReadPickupRowText(const QString& path);
