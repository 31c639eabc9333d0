#pragma once
// The print style editor without its window: every edit command of the field-position list, the line and text
// element grids, the image slots and the sheet options works here on the working copies of a PrintStyle. The
// window copies its boxes into the small structs below, calls a command, shows what the result asks for and,
// when the result says so, runs the edit cycle (compose the style text, redraw the current page).

#include "common/Money.h"
#include "viewer/PrintStyle.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace viewer {

// What a command asks of the window afterwards.
struct EditResult {
    bool cycle = false;   // rebuild the style text and redraw the current page
    QString info;         // an information box (OK)
    QString confirm;      // a "確認" box
    QString error;        // the default error box (a position or size that is not a number)
    bool loaded = false;  // the command filled the boxes it was given
};

// --- field positions ---------------------------------------------------------------------------------------

enum class FieldKind { None = 0, Cover = 1, Column = 2, Company = 3 };

struct FieldCategory {
    QString caption;
    FieldKind kind = FieldKind::None;
    int offset = 0;
    QStringList items;
};

// "[TITLE1]" and "[TITLE2]" of Estimate.conf: the captions the user gave the construction name and the
// delivery place.
struct FieldTitles {
    QString title1, title2;
};
// Read from Estimate.conf; nullopt when the file does not exist (the list keeps its own captions then). A
// missing key reads as an empty caption.
std::optional<FieldTitles> readFieldTitles(const QString& estimateConfPath);

// The nine categories of the field list, with the captions of `titles` where the list shows them.
std::vector<FieldCategory> fieldCategories(const std::optional<FieldTitles>& titles);

// The field boxes (位置・フォント設定).
struct FieldBoxes {
    Money x, y, spacing;
    QString fontName;
    QString size = QStringLiteral("0");
    QString style;
    QString colour;
    bool operator==(const FieldBoxes&) const = default;
};

struct FieldSelection {
    FieldKind kind = FieldKind::None;
    int index = 0;
    QString columnName;
    QString caption;                 // the caption of the selected button (hint of GroupBox7)
    bool coverStoreEnabled = false;  // off after a style is read, saved or created, until a field is selected
};

// --- element grids -----------------------------------------------------------------------------------------

enum class ElementGrid { Figures, Texts };

// The line edit boxes. shape 0 "直線", 1 "四角形"; colour a Windows colour number.
struct LineBoxes {
    int shape = 0;
    Money x1, y1, x2, y2;
    Money width;
    QString lineType;
    QString fill;
    quint32 colour = 0;
    bool previewOnly = false;
    bool operator==(const LineBoxes&) const = default;
};

// The text edit boxes.
struct TextBoxes {
    Money x, y, spacing;
    QString fontName;
    QString size = QStringLiteral("0");
    QString style;
    quint32 colour = 0;
    QString text;
    bool notPrinted = false;
    bool operator==(const TextBoxes&) const = default;
};

// What a font dialog hands back.
struct FontPick {
    QString fontName;  // the name stored in the style
    int size = 0;
    bool bold = false, italic = false;
    quint32 colour = 0;
};

class StyleEditor {
public:
    static constexpr int kGridRows = 21;   // data rows a freshly loaded grid shows (one, then twenty added)
    static constexpr int kMaxRowsPerPage = 999;

    explicit StyleEditor(PrintStyle& style) : m_style(style) {}
    PrintStyle& style() { return m_style; }

    // Loads the style text into the working copies and gives both grids their empty rows to fill.
    void loadIntoEditor();
    // A style was read, saved or created: the selection stays, but storing a cover field waits for the next
    // selection.
    void disableCoverStore() { m_selection.coverStoreEnabled = false; }

    // --- field positions ---
    const FieldSelection& selection() const { return m_selection; }
    // A click on item `position` of category `category` (0..8). Fills `boxes` for the selected field; for the
    // specification column while names and specifications print together it only asks for the info box.
    EditResult selectField(const FieldCategory& category, int position, FieldBoxes& boxes);
    // The field edit step: stores the boxes into the selected entry.
    EditResult storeField(const FieldBoxes& boxes);
    // The consumption-tax comment: `comment` is what the user typed. Stores it in cover value 16 (with the
    // slot's own position and font, or the defaults when the slot is empty) and selects that value.
    EditResult setTaxComment(const QString& comment, FieldBoxes& boxes);
    // Takes the font dialog's answer into the boxes.
    static void applyFontPick(const FontPick& pick, QString& fontName, QString& size, QString& style);
    // The font dialog's preset size: the size box as a whole number; nullopt (with `error`) when it is not one.
    static std::optional<int> fontSizeOf(const QString& size, QString* error);

    // --- element grids ---
    QStringList& rows(ElementGrid g) { return g == ElementGrid::Figures ? m_style.figureRows : m_style.textRows; }
    static bool isSeparator(const QString& row) { return row == PrintStyle::subRow(); }
    // Column 1 and 2 of a row as the grid shows them.
    static QString displayKind(ElementGrid g, const QString& row);
    static QString displayCoordinates(ElementGrid g, const QString& row);

    // Loads row `i` (0 = the grid's first data row) into the boxes; an empty row gets a new element. The
    // element is then stored back (the edit step), so `result.cycle` asks for the redraw. A separator loads
    // nothing. `result.loaded` tells that the boxes were filled.
    EditResult loadLineRow(int i, LineBoxes& boxes);
    EditResult loadTextRow(int i, TextBoxes& boxes);
    // The edit steps: write the boxes into row `i` (not into a separator). Lines need a point other than 0.
    EditResult storeLine(int i, const LineBoxes& boxes);
    EditResult storeText(int i, const TextBoxes& boxes);
    static QString lineText(const LineBoxes& boxes);
    static QString textLine(const TextBoxes& boxes);

    // Moves every element of rows top..bottom by (dx, dy) mm. Separators and empty rows are passed over; when
    // any position of the selection is not a number nothing moves and the error is reported.
    EditResult moveRows(ElementGrid g, int top, int bottom, Money dx, Money dy);
    // Appends an empty row; returns its index.
    int addRow(ElementGrid g);
    // Inserts bottom-top+1 rows at top, the first a copy of row top (an empty row when row top is the page
    // separator); returns the index of the first inserted row.
    int insertRows(ElementGrid g, int top, int bottom);
    // Deletes rows top..bottom. The page separator is never deleted: in the line grid a selection holding it
    // is refused with a message, in the text grid it stays while the rows around it go. One empty row remains
    // when every row went.
    EditResult deleteRows(ElementGrid g, int top, int bottom);
    void copyRows(ElementGrid g, int top, int bottom);
    // Inserts the copied rows at `top`; returns the index of the first pasted row, or -1 (with the message)
    // when nothing was copied. Pasting does not redraw.
    int pasteRows(ElementGrid g, int top, EditResult& result);
    const QStringList& copyBuffer(ElementGrid g) const { return g == ElementGrid::Figures ? m_figureCopy : m_textCopy; }

    // --- images ---
    // The image element of slot `slot` (0..3) as the edit button's hint holds it.
    QString imageHint(int slot) const;
    // The image edit step: rebuilds every slot's hint.
    EditResult imageEditStep();
    // A picture chosen for the slot; a slot still at X 0 moves to X 10 so the picture shows. Refuses (with the
    // message) a path the style file cannot hold.
    EditResult chooseImage(int slot, const QString& path);
    EditResult clearImage(int slot);
    // Moves the image; the result is not rounded.
    EditResult moveImage(int slot, Money dx, Money dy);

    // --- sheet options ---
    // Nudges the page offset of the first page (page 0) or of the following pages (page 1).
    EditResult nudgeOffset(int page, Money dx, Money dy);
    // Op3 and Op6 (index 2 and 5): rows per page, at least 1, so every page moves the document on.
    void setOption(int index, Money value);
    static Money clampRowsPerPage(Money value);

    // --- steps ---
    // 0.1 mm with Shift, else 10 mm with Ctrl, else 1 mm.
    static Money nudgeStep(bool shift, bool ctrl);
    // value + delta, truncated toward zero to one decimal (0 stays 0).
    static Money nudged(Money value, Money delta);

private:
    void ensureRow(ElementGrid g, int i);
    bool isEmptyOrSeparator(ElementGrid g, int i);
    static QString coverEntry(int index, const FieldBoxes& b, const QString& comment);
    static QString companyEntry(int index, const FieldBoxes& b);
    QString columnEntry(int index, const FieldBoxes& b) const;
    EditResult loadEntryBoxes(const QString& entry, FieldBoxes& boxes, bool keepPosition);

    PrintStyle& m_style;
    FieldSelection m_selection;
    QStringList m_figureCopy, m_textCopy;
};

}  // namespace viewer
