#pragma once
// The one Excel workbook writer of the suite. The programs used to drive a running Excel cell by cell; here a
// workbook is built in memory with the same vocabulary (sheets, cells counted from 1, merged ranges, edges of a
// range, column widths, AutoFit) and written to an .xlsx file in one go, which the caller then opens through
// the shell (platform::shellOpenPath).
//
//   XlsxWorkbook book;
//   const int sheet = book.addSheet(QStringLiteral("一覧"));
//   book.setValue(sheet, 1, 4, QStringLiteral("見積一覧表"));   // text as if typed: "1200" becomes a number
//   book.setText(sheet, 4, 2, QStringLiteral("0012"));         // always text
//   book.merge(sheet, *XlsxRange::parse(QStringLiteral("A3:A4")));
//   book.setEdge(sheet, *XlsxRange::parse(QStringLiteral("A3:K3")), XlsxEdge::Top, XlsxBorder::Thick);
//   book.autoFitColumn(sheet, 1);
//   if (!book.save(path)) report(book.errorString());
//
// Everything is kept until save(); the order of the calls matters only where it does in Excel (a merge keeps
// the top-left value of its range and clears the others). A call outside the sheet (row or column below 1 or
// beyond Excel's limits, an unknown sheet) changes nothing and returns false with errorString() set.

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

// A block of cells, rows and columns counted from 1.
struct XlsxRange {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;

    // "B3", "A3:K3" or "$A$3:$K$4" (either corner first); nullopt for anything else.
    static std::optional<XlsxRange> parse(const QString& a1);
    bool contains(int row, int column) const {
        return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
    }
    bool operator==(const XlsxRange&) const = default;
};

// The column letters of a column counted from 1: 1 → "A", 27 → "AA".
QString XlsxColumnName(int column);

enum class XlsxEdge { Top, Bottom, Left, Right };
enum class XlsxBorder { None, Thin, Medium, Thick };

class XlsxWorkbook {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxColumns = 16384;
    static constexpr int kMaxTextLength = 32767;
    // Excel's default column width, in characters of the default font.
    static constexpr double kDefaultColumnWidth = 8.43;

    // Adds a sheet at the end and returns its index (from 0). An empty name gives "Sheet<n>". A name that Excel
    // refuses (longer than 31 characters, one of []:*?/\, an apostrophe at either end, or the name of another
    // sheet in any case) adds nothing and gives -1 with errorString() set.
    int addSheet(const QString& name = QString());
    // Renames a sheet under the same rules; false (name unchanged) when refused.
    bool renameSheet(int sheet, const QString& name);
    int sheetCount() const { return static_cast<int>(m_sheets.size()); }
    QString sheetName(int sheet) const;
    // The reason Excel gives for refusing a sheet name, or the empty text when `name` is acceptable for a
    // new sheet (or for `exceptSheet` when renaming it).
    QString sheetNameProblem(const QString& name, int exceptSheet = -1) const;

    // The cell gets the text as a text value, whatever it looks like.
    bool setText(int sheet, int row, int column, const QString& text);
    // The cell gets the number.
    bool setNumber(int sheet, int row, int column, double value);
    // The cell gets the text as Excel takes a typed entry: a plain decimal number ("1200", "-3.5", "+7",
    // ".5") becomes a number, the empty text an empty cell, anything else stays text.
    bool setValue(int sheet, int row, int column, const QString& text);
    // The cell loses its value (its borders and wrapping stay).
    bool clearValue(int sheet, int row, int column);

    // Merges the range and sets it to wrap text. The top-left value stays, the other values of the range are
    // cleared. A range that overlaps a merged range is refused.
    bool merge(int sheet, const XlsxRange& range);
    bool setWrap(int sheet, const XlsxRange& range, bool wrap = true);
    // Draws a line along one outer edge of the range (black).
    bool setEdge(int sheet, const XlsxRange& range, XlsxEdge edge, XlsxBorder weight);
    // Width in characters of the default font, 0..255.
    bool setColumnWidth(int sheet, int column, double width);
    // Fits the column to the longest value it holds (cells merged across several columns do not count, as in
    // Excel); a column without values goes back to the default width. Later edits do not refit it.
    bool autoFitColumn(int sheet, int column);

    // Writes the workbook to `path`, replacing an existing file only once the new one is complete. A workbook
    // without sheets gets one empty "Sheet1". False with errorString() when the file cannot be written.
    bool save(const QString& path);
    QString errorString() const { return m_error; }

    // What a cell holds, for tests and for callers that read back what they wrote.
    enum class Kind { Empty, Text, Number };
    struct Cell {
        Kind kind = Kind::Empty;
        QString text;   // the text of a Text cell; the text it was typed as for a Number from setValue
        double number = 0;
        bool wrap = false;
        XlsxBorder top = XlsxBorder::None, bottom = XlsxBorder::None, left = XlsxBorder::None,
                   right = XlsxBorder::None;
    };
    Cell cell(int sheet, int row, int column) const;
    QList<XlsxRange> merges(int sheet) const;
    // The width set or fitted, or nullopt for the default.
    std::optional<double> columnWidth(int sheet, int column) const;

    // The width AutoFit gives a text: one unit for each narrow character, two for each wide one (kanji, kana,
    // full-width forms), plus a margin.
    static double fittedWidth(const QString& text);

private:
    using CellKey = QPair<int, int>;  // row, column
    struct Sheet {
        QString name;
        QMap<CellKey, Cell> cells;
        QList<XlsxRange> merges;
        QMap<int, double> widths;
    };

    bool check(int sheet, int row, int column);
    bool checkRange(int sheet, const XlsxRange& range);
    Cell& cellRef(int sheet, int row, int column);
    bool fail(const QString& message);

    QList<Sheet> m_sheets;
    QString m_error;
};
