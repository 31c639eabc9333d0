#pragma once
// Reads an .xlsx file back for the tests of everything that writes workbooks: the cell values (shared strings
// resolved), merged ranges, column widths and the edges and wrapping of each cell. An .xlsx is a zip of XML
// parts; this reads the zip with zlib and the XML with QXmlStreamReader, so no outside tool is needed.

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

struct XlsxReadCell {
    QString value;        // the shared string, or the number as stored ("1234", "80.5")
    bool isNumber = false;
    bool wrap = false;
    QString top, bottom, left, right;  // border styles as stored: "", "thin", "medium", "thick"
};

struct XlsxReadSheet {
    QString name;
    QMap<QString, XlsxReadCell> cells;  // by A1 name ("B3")
    QStringList merges;                 // "A3:A4", in file order
    QMap<int, double> widths;           // by column from 1, as stored (Excel adds its padding to the width set)

    QString text(const QString& a1) const { return cells.value(a1).value; }
    // The cells of one row, as "A=..." joined by "|", empty cells left out: compact for whole-row checks.
    QString rowText(int row) const;
};

// The sheets in workbook order; nullopt with `error` set when the file is no readable workbook.
std::optional<QList<XlsxReadSheet>> ReadXlsxFile(const QString& path, QString* error = nullptr);

// The raw parts of a zip file by name (stored and deflated entries); nullopt when it is not a zip.
std::optional<QMap<QString, QByteArray>> ReadZipParts(const QString& path, QString* error = nullptr);
