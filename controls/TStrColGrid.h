#pragma once
// The column string grid of the registration tools and the print viewer's element lists: a text grid with fixed
// rows and columns that draws every cell itself and lets any cell or rectangular range carry its own display
// parameters (colours, brush, named font, bold-by-overdraw width, alignment and layout, a caption combined with
// the cell text, input-method mode, grid options and events). Cell texts with line breaks are drawn as stacked
// lines, one band each.
//
// Failures (a position outside the grid, an unknown font, a bad range) are shown in the program's default error
// box and the call returns false / nullptr; the refused value keeps its old state.

#include "controls/ControlTypes.h"
#include "controls/StrColGridCells.h"

#include <QAbstractScrollArea>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLineEdit;
class QPainter;
class TStrColGrid;
class TSCGCellParams;

enum TGridOption : unsigned {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
};
using TGridOptions = unsigned;

enum TGridDrawStateFlag : unsigned { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
using TGridDrawState = unsigned;

enum class TImeMode { imDisable, imClose, imOpen, imDontCare, imSAlpha, imAlpha, imHira, imSKata, imKata };

struct TGridRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool contains(int c, int r) const { return c >= left && c <= right && r >= top && r <= bottom; }
    bool operator==(const TGridRect&) const = default;
};

// The drawing parameters of one cell, as read and written in one go.
struct TCellDrawParams {
    int Col = 0;
    int Row = 0;
    TAlignment Alignment = TAlignment::taLeftJustify;
    QColor FontColor;
    int FontWidth = 1;
    QColor BackColor;
    bool BrushEnabled = false;
    Qt::BrushStyle BrushStyle = Qt::NoBrush;
    QColor BrushColor;
    int FontIndex = -1;  // index into Fonts; -1 for the grid's own font
    bool operator==(const TCellDrawParams&) const = default;
};

class TSCGCellParam;

// Events. The parameter's events get the parameter as `param`; the grid's own get nullptr. The cell-change
// events answer false to refuse the move (the selection stays on the old cell).
using TSCGCellChangedEvent = std::function<bool(TStrColGrid*, int oldCol, int oldRow, int newCol, int newRow)>;
using TSCGColChangedEvent = std::function<bool(TStrColGrid*, int oldCol, int newCol)>;
using TSCGRowChangedEvent = std::function<bool(TStrColGrid*, int oldRow, int newRow)>;
using TSCGParamsCellChangedEvent =
    std::function<bool(TSCGCellParam*, TStrColGrid*, int oldCol, int oldRow, int newCol, int newRow)>;
using TSCGParamsColChangedEvent = std::function<bool(TSCGCellParam*, TStrColGrid*, int oldCol, int newCol)>;
using TSCGParamsRowChangedEvent = std::function<bool(TSCGCellParam*, TStrColGrid*, int oldRow, int newRow)>;
using TSCGOutCellTextEvent = std::function<void(TSCGCellParam*, TStrColGrid*, const QRect& cell, int col, int row,
                                                const QString& caption, QString& text, bool& resetCanvas)>;
using TSCGDrawTextOneLineEvent =
    std::function<void(TSCGCellParam*, TStrColGrid*, const QRect& band, int col, int row, int lineIndex,
                       TGridDrawState state, QString& line, TAlignment& alignment, TTextLayout& layout,
                       bool& innerLine)>;
using TSCGDrawCellEvent =
    std::function<void(TSCGCellParam*, TStrColGrid*, int col, int row, const QRect& cell, TGridDrawState state)>;

// The canvas state a cell is drawn with; handlers may change it during drawing (TStrColGrid::canvas()).
struct GridCanvas {
    QColor brushColor;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    QColor penColor;
    QFont font;
    QColor fontColor;
};

// The parameters of one cell or range of cells.
class TSCGCellParam {
public:
    explicit TSCGCellParam(TSCGCellParams* owner);

    QString name() const { return m_name; }
    void setName(const QString& n) { m_name = n; changed(); }
    // "Name (col,row)-(colMax,rowMax)", as errors name the parameter.
    QString displayName() const;
    int col() const { return m_col; }
    bool setCol(int v);
    int row() const { return m_row; }
    bool setRow(int v);
    int colMax() const { return m_colMax; }
    bool setColMax(int v);
    int rowMax() const { return m_rowMax; }
    bool setRowMax(int v);
    bool rangeEnabled() const { return m_rangeEnabled; }
    bool setRangeEnabled(bool on);
    bool covers(int c, int r) const;

    QString caption() const { return m_caption; }
    void setCaption(const QString& c) { m_caption = c; changed(); }
    TSCGCellCaptionType captionType() const { return m_captionType; }
    void setCaptionType(TSCGCellCaptionType t) { m_captionType = t; changed(); }
    QColor cellColor() const { return m_cellColor; }
    void setCellColor(const QColor& c) { m_cellColor = c; changed(); }
    bool cellColorEnabled() const { return m_cellColorEnabled; }
    void setCellColorEnabled(bool on) { m_cellColorEnabled = on; changed(); }
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c) { m_fontColor = c; changed(); }
    bool fontColorEnabled() const { return m_fontColorEnabled; }
    void setFontColorEnabled(bool on) { m_fontColorEnabled = on; changed(); }
    int fontWidth() const { return m_fontWidth; }
    bool setFontWidth(int w);
    QString fontName() const { return m_fontName; }
    // A name not registered in the grid's Fonts leaves the font name empty (except while loading).
    void setFontName(const QString& n);
    QBrush brush() const { return m_brush; }
    void setBrush(const QBrush& b) { m_brush = b; changed(); }
    bool brushEnabled() const { return m_brushEnabled; }
    void setBrushEnabled(bool on) { m_brushEnabled = on; changed(); }
    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment a) { m_alignment = a; changed(); }
    TTextLayout layout() const { return m_layout; }
    void setLayout(TTextLayout l) { m_layout = l; changed(); }
    TImeMode imeMode() const { return m_imeMode; }
    void setImeMode(TImeMode m) { m_imeMode = m; changed(); }
    bool imeModeEnabled() const { return m_imeModeEnabled; }
    void setImeModeEnabled(bool on) { m_imeModeEnabled = on; changed(); }
    TGridOptions options() const { return m_options; }
    void setOptions(TGridOptions o) { m_options = o; changed(); }
    bool optionsEnabled() const { return m_optionsEnabled; }
    void setOptionsEnabled(bool on) { m_optionsEnabled = on; changed(); }
    qintptr tag() const { return m_tag; }
    void setTag(qintptr t) { m_tag = t; }

    TSCGParamsCellChangedEvent OnEnterCell, OnExitCell;
    TSCGParamsColChangedEvent OnEnterCol, OnExitCol;
    TSCGParamsRowChangedEvent OnEnterRow, OnExitRow;
    TSCGOutCellTextEvent OnOutCellText;
    TSCGDrawTextOneLineEvent OnDrawTextOneLine;
    TSCGDrawCellEvent OnDrawCell;

    // Copies every property and the nine handlers.
    void assign(const TSCGCellParam& other);
    TStrColGrid* grid() const;

private:
    friend class TSCGCellParams;
    friend class TSCGCellFonts;
    friend class TSCGCellFont;
    friend class TStrColGrid;
    void changed();
    bool checkRange(int col, int row, int colMax, int rowMax, bool rangeOn);

    TSCGCellParams* m_owner;
    QString m_name;
    int m_col = 0, m_row = 0, m_colMax = 0, m_rowMax = 0;
    bool m_rangeEnabled = false;
    QString m_caption;
    TSCGCellCaptionType m_captionType = TSCGCellCaptionType::ctCellText;
    QColor m_cellColor;
    bool m_cellColorEnabled = false;
    QColor m_fontColor;
    bool m_fontColorEnabled = false;
    int m_fontWidth = 1;
    QString m_fontName;
    QBrush m_brush;
    bool m_brushEnabled = false;
    TAlignment m_alignment = TAlignment::taLeftJustify;
    TTextLayout m_layout = TTextLayout::tlTop;
    TImeMode m_imeMode = TImeMode::imDontCare;
    bool m_imeModeEnabled = false;
    TGridOptions m_options = 0;
    bool m_optionsEnabled = false;
    qintptr m_tag = 0;
};

class TSCGCellParams {
public:
    explicit TSCGCellParams(TStrColGrid* owner) : m_owner(owner) {}
    TStrColGrid* owner() const { return m_owner; }
    // A new parameter named "パラメータ" and the count after adding it.
    TSCGCellParam* add();
    int count() const { return int(m_items.size()); }
    TSCGCellParam* item(int i) const { return m_items.at(std::size_t(i)).get(); }
    void remove(int i);
    void clear() { m_items.clear(); }
    // The last parameter of that name; nullptr (and the error shown) when none.
    TSCGCellParam* itemByName(const QString& name) const;
    // The last parameter covering the cell; nullptr (and the error shown) when none.
    TSCGCellParam* itemByPos(int col, int row) const;
    // The same without the error: the parameter that decides the cell's look, or nullptr.
    TSCGCellParam* find(int col, int row) const;
    void assign(const TSCGCellParams& other);

private:
    TStrColGrid* m_owner;
    std::vector<std::unique_ptr<TSCGCellParam>> m_items;
};

class TSCGCellFonts;

class TSCGCellFont {
public:
    TSCGCellFont(TSCGCellFonts* owner, const QFont& font, const QString& name);
    QFont font() const { return m_font; }
    void setFont(const QFont& f) { m_font = f; }
    QString name() const { return m_name; }
    // Refused when empty or already used by any font (itself included); otherwise every cell parameter that
    // named the old name follows the new one.
    bool setName(const QString& n);
    QString displayName() const;

private:
    friend class TSCGCellFonts;
    TSCGCellFonts* m_owner;
    QFont m_font;
    QString m_name;
};

class TSCGCellFonts {
public:
    explicit TSCGCellFonts(TStrColGrid* owner) : m_owner(owner) {}
    TStrColGrid* owner() const { return m_owner; }
    // A new font entry (a copy of the grid's font) named "フォント" and the count after adding it.
    TSCGCellFont* add();
    int count() const { return int(m_items.size()); }
    TSCGCellFont* item(int i) const { return m_items.at(std::size_t(i)).get(); }
    // Index of the first font of that name, -1 when none.
    int indexOfName(const QString& name) const;
    // Removes the entry; cell parameters that named it lose their font name.
    void remove(int i);
    void clear();

private:
    TStrColGrid* m_owner;
    std::vector<std::unique_ptr<TSCGCellFont>> m_items;
};

class TStrColGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TStrColGrid(QWidget* parent = nullptr);
    ~TStrColGrid() override;

    // --- the string grid ---
    int colCount() const { return m_colCount; }
    void setColCount(int n);
    int rowCount() const { return m_rowCount; }
    void setRowCount(int n);
    int fixedCols() const { return m_fixedCols; }
    void setFixedCols(int n);
    int fixedRows() const { return m_fixedRows; }
    void setFixedRows(int n);
    QString cells(int col, int row) const;
    void setCells(int col, int row, const QString& text);
    int colWidths(int col) const;
    void setColWidths(int col, int width);
    int rowHeights(int row) const;
    void setRowHeights(int row, int height);
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int w);
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int h);
    int col() const { return m_col; }
    void setCol(int c) { moveCurrent(c, m_row, false); }
    int row() const { return m_row; }
    void setRow(int r) { moveCurrent(m_col, r, false); }
    // Moves the current cell (through the selection rules); false when refused.
    bool moveCurrent(int col, int row, bool extendSelection);
    TGridRect selection() const { return m_selection; }
    void setSelection(const TGridRect& r);
    int topRow() const { return m_topRow; }
    void setTopRow(int r);
    int leftCol() const { return m_leftCol; }
    void setLeftCol(int c);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    QColor fixedColor() const { return m_fixedColor; }
    void setFixedColor(const QColor& c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);
    bool ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on) { m_ctl3D = on; viewport()->update(); }
    bool defaultDrawing() const { return m_defaultDrawing; }
    void setDefaultDrawing(bool on) { m_defaultDrawing = on; viewport()->update(); }
    // The cell's rectangle in viewport coordinates (empty when not visible).
    QRect cellRect(int col, int row) const;
    // The cell under a viewport point; false outside the cells.
    bool mouseToCell(QPoint pos, int& col, int& row) const;
    // The string grid's OnSelectCell: answer false to refuse a cell.
    std::function<bool(int col, int row)> OnSelectCell;
    bool editorMode() const;
    void showEditor();
    void hideEditor(bool commit = true);
    QLineEdit* inplaceEditor() const { return m_editor; }

    // --- the column string grid ---
    TSCGCellParams& cellParams() { return m_cellParams; }
    const TSCGCellParams& cellParams() const { return m_cellParams; }
    TSCGCellFonts& fonts() { return m_fonts; }
    const TSCGCellFonts& fonts() const { return m_fonts; }
    int fontCount() const { return m_fonts.count(); }
    TAlignment alignment() const { return m_alignment; }
    void setAlignment(TAlignment a) { m_alignment = a; viewport()->update(); }
    TAlignment fixedAlignment() const { return m_fixedAlignment; }
    void setFixedAlignment(TAlignment a) { m_fixedAlignment = a; viewport()->update(); }
    TTextLayout fixedLayout() const { return m_fixedLayout; }
    void setFixedLayout(TTextLayout l) { m_fixedLayout = l; viewport()->update(); }
    TTextLayout layout() const { return m_layout; }
    void setLayout(TTextLayout l) { m_layout = l; }
    bool focusDraw() const { return m_focusDraw; }
    void setFocusDraw(bool on) { m_focusDraw = on; viewport()->update(); }
    QColor focusCellColor() const { return m_focusCellColor; }
    void setFocusCellColor(const QColor& c);
    QColor focusCellFontColor() const { return m_focusCellFontColor; }
    void setFocusCellFontColor(const QColor& c);
    bool focusCellFontColorEnabled() const { return m_focusCellFontColorEnabled; }
    void setFocusCellFontColorEnabled(bool on);
    TImeMode imeMode() const { return m_imeMode; }
    void setImeMode(TImeMode m);
    bool cellDivide() const { return m_cellDivide; }
    void setCellDivide(bool on) { m_cellDivide = on; viewport()->update(); }
    // The grid's own options; a selected cell's parameter with its own options replaces them while selected.
    TGridOptions options() const { return m_options; }
    void setOptions(TGridOptions o);
    // The options in force now.
    TGridOptions currentOptions() const { return m_currentOptions; }
    bool currentCellMoved() const { return m_currentCellMoved; }

    TSCGCellChangedEvent OnCellChanged;
    TSCGColChangedEvent OnColChanged;
    TSCGRowChangedEvent OnRowChanged;
    TSCGOutCellTextEvent OnOutCellText;
    TSCGDrawTextOneLineEvent OnDrawTextOneLine;
    TSCGDrawCellEvent OnDrawCell;

    // Indexed cell properties. Reading a cell without a parameter gives the grid's value; writing finds the
    // cell's parameter or creates one for just that cell. Positions up to colCount/rowCount are accepted.
    TAlignment cellAlignments(int c, int r) const;
    bool setCellAlignments(int c, int r, TAlignment a);
    QColor cellFontColors(int c, int r) const;
    bool setCellFontColors(int c, int r, const QColor& color);
    int cellFontWidths(int c, int r) const;
    bool setCellFontWidths(int c, int r, int width);
    QColor cellColors(int c, int r) const;
    bool setCellColors(int c, int r, const QColor& color);
    bool cellBrushEnabled(int c, int r) const;
    bool setCellBrushEnabled(int c, int r, bool on);
    Qt::BrushStyle cellBrushStyles(int c, int r) const;
    bool setCellBrushStyles(int c, int r, Qt::BrushStyle s);
    QColor cellBrushColors(int c, int r) const;
    bool setCellBrushColors(int c, int r, const QColor& color);
    // The font index of the cell's named font; -1 for the grid's own font (no parameter, or no font name).
    int cellFonts(int c, int r) const;
    bool setCellFonts(int c, int r, int fontIndex);
    QString cellLines(int c, int r, int line) const;
    bool setCellLines(int c, int r, int line, const QString& text);

    void invalidateCell(int c, int r);
    void fillCell(int c, int r, TGridDrawState state);
    void clearAllCellParams();
    TCellDrawParams getDefaultCellParams(int c, int r) const;
    std::optional<TCellDrawParams> getCellParams(int c, int r) const;
    bool setCellParams(const TCellDrawParams& p);
    void addFont(const QFont& font);
    bool deleteFont(int index);
    void drawFixedFrame(const QRect& r);
    // After the form has set its parameters: the remembered cell is the current one, selected again.
    void loaded();
    bool isLoading() const { return m_loading; }
    void setLoading(bool on) { m_loading = on; }

    // The canvas of the cell being drawn, for the drawing handlers; the painter is valid only inside them.
    GridCanvas& canvas() { return m_canvas; }
    QPainter* canvasPainter() const { return m_painter; }

signals:
    void beforeDraw();
    void clicked();
    void doubleClicked();
    // The in-place editor wrote a text into a cell.
    void setEditText(int col, int row, const QString& text);
    void topLeftChanged();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    friend class TSCGCellParam;
    friend class TSCGCellParams;
    friend class TSCGCellFonts;
    friend class TSCGCellFont;

    bool checkPosition(int c, int r) const;
    TSCGCellParam* paramForWrite(int c, int r);
    bool selectCell(int c, int r);
    void applyCellSettings(TSCGCellParam* param);
    void drawCell(int c, int r, const QRect& rect, TGridDrawState state);
    void drawCellDefault(int c, int r, const QRect& rect, TGridDrawState state);
    void cellBackground(int c, int r, bool focusFill, TSCGCellParam* param, TGridDrawState state, const QRect& rect);
    bool focusColoursApply(int c, int r, TSCGCellParam* param, TGridDrawState state) const;
    void applyFocusColours(TSCGCellParam* param);
    QFont cellFont(TSCGCellParam* param) const;
    TGridDrawState drawState(int c, int r) const;
    void updateScrollBars();
    void ensureVisible(int c, int r);
    int columnX(int c) const;
    int rowY(int r) const;
    int maxTopRow() const;
    int maxLeftCol() const;
    void resizeStore();
    QColor lineColor(bool fixed) const;

    // string grid state
    int m_colCount = 5, m_rowCount = 5, m_fixedCols = 1, m_fixedRows = 1;
    int m_defaultColWidth = 64, m_defaultRowHeight = 24;
    std::vector<int> m_colWidths, m_rowHeights;
    std::vector<std::vector<QString>> m_cells;  // [row][col]
    int m_col = 1, m_row = 1;
    TGridRect m_selection{1, 1, 1, 1};
    int m_topRow = 1, m_leftCol = 1;
    QColor m_color, m_fixedColor, m_fontColor;
    bool m_ctl3D = true;
    bool m_defaultDrawing = false;
    QLineEdit* m_editor = nullptr;
    int m_editCol = -1, m_editRow = -1;
    bool m_selecting = false;
    int m_sizingCol = -1;
    int m_sizingStartX = 0, m_sizingStartWidth = 0;

    // column string grid state
    TSCGCellParams m_cellParams;
    TSCGCellFonts m_fonts;
    TAlignment m_alignment = TAlignment::taLeftJustify;
    TAlignment m_fixedAlignment = TAlignment::taLeftJustify;
    TTextLayout m_fixedLayout = TTextLayout::tlTop;
    TTextLayout m_layout = TTextLayout::tlTop;
    bool m_focusDraw = true;
    QColor m_focusCellColor, m_focusCellFontColor;
    bool m_focusCellFontColorEnabled = false;
    TImeMode m_imeMode = TImeMode::imDontCare;
    bool m_cellDivide = true;
    TGridOptions m_options = goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect;
    TGridOptions m_currentOptions = m_options;
    bool m_currentCellMoved = false;
    int m_rememberedCol = 1, m_rememberedRow = 1;
    bool m_loading = false;

    GridCanvas m_canvas;
    GridCanvas m_savedCanvas;
    QPainter* m_painter = nullptr;
    struct FocusFrame {
        QRect rect;
        bool left = true;
        bool right = true;
    };
    std::vector<FocusFrame> m_focusFrames;  // cells that get the dotted frame in this paint
    int m_anchorCol = 1, m_anchorRow = 1;   // where a range selection started
};
