#pragma once
// A print style: where and how every part of a quotation is printed. The style text is what the renderer
// draws; the editor's working copies (header values, element rows, field lists, image slots) are what the
// style text is rebuilt from. Files are CP932 text, CR LF, one element a line, fields ended by ";".

#include "common/Money.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>

namespace viewer {

struct StyleImageSlot {
    QString hint;          // the image line after its kind, as read
    Money x, y;
    QString fileName;
    bool previewOnly = false;
    Money width, height;   // whole mm; 0 keeps the picture's proportions or size
    bool operator==(const StyleImageSlot&) const = default;
};

class PrintStyle {
public:
    static constexpr int kCoverFieldCount = 91;    // "data1" index 0..90
    static constexpr int kCompanyFieldCount = 61;  // "data2" index 0..60
    static constexpr int kColumnLineCount = 60;    // three position sets of 20 data columns
    // The separator row of the element grids: what comes after it belongs to the following pages.
    static QString subRow() { return QStringLiteral("sub"); }

    // --- the model the renderer draws ---
    QStringList styleText;    // as read: the lines before "[data]"; after compose(): the whole file text
    QStringList dataColumns;  // the lines after "[data]"
    QStringList snapshot;     // taken after a load or save, to tell unsaved edits

    // --- the editor's working copies ---
    std::array<Money, 6> op{};          // Op1..Op6: first print position, row interval, rows per page (x2)
    Money ofx, ofy, ofx2, ofy2;         // page offsets of the first and the following pages
    bool h1 = false;                    // name and specification printed apart
    bool h2 = false;                    // consumption tax left off the detail rows
    bool h3 = false;                    // no thousands separators
    bool h4 = false;                    // dates left blank for one print; never stored in the file
    QString panel3, panel4;             // the flags of h1 and h2 as the header line carries them
    int paperSize = 9;                  // Windows paper-size code
    int landscape = 0;
    int noSeparators = 0;
    QStringList figureRows;             // lines, rectangles and filled rectangles, subRow() between the parts
    QStringList textRows;               // free texts, subRow() between the parts
    QStringList coverFields;            // "data1" lines by index
    QStringList companyFields;          // "data2" lines by index
    std::array<StyleImageSlot, 4> images{};
    QString hdata16;                    // the consumption-tax comment of cover value 16

    // Replaces the style text and the column part by the file's content and empties the snapshot. A missing
    // file leaves an empty model and no error. A column part too short to hold one position set is reported
    // (errorString) and padded with empty lines, which draw nothing.
    bool loadFile(const QString& path);
    bool loadBytes(const QByteArray& bytes);
    QString errorString() const { return m_error; }

    // The editor's working copies from the style text.
    void loadHeaders();
    void loadIntoEditor();
    // Rebuilds the style text from the editor's working copies.
    void compose();

    void takeSnapshot() { snapshot = styleText; }
    bool hasUnsavedEdits() const { return styleText != snapshot; }

    // The file as compose() would write it: CP932, CR LF. `unrepresentable` receives the characters CP932
    // cannot hold (the file would lose them).
    QByteArray fileBytes(QString* unrepresentable = nullptr) const;

    // The header line of the first-page part (fields 2..) or of the following-page part, "" when missing.
    QString firstHeaderLine() const;
    QString followingHeaderLine() const;

private:
    void clearModel();
    void clearEditor();
    void loadImageLine(int slot, const QString& line);
    QString imageLine(int slot) const;
    QString m_error;
};

// The thumbnail beside a style: ".jpg1" for a portrait style, ".jpg2" for a landscape one.
QString thumbnailPath(const QString& stylePath, bool landscape);

}  // namespace viewer
