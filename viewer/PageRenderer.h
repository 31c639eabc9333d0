#pragma once
// Draws one page of a quotation in two passes: the layout pass draws the elements of the style's first-page
// or following-page part, the data pass draws the rows of the print data that belong to the page. Positions
// are millimetres; each call turns them into device pixels with the resolution it is given.

#include "common/Money.h"
#include "viewer/PageCanvas.h"
#include "viewer/PrintData.h"
#include "viewer/PrintStyle.h"
#include "viewer/StyleImage.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

namespace viewer {

// Where the document stands: which layout the next page takes and where in the print data it starts.
struct PagePosition {
    int pageNumber = 1;
    int passState = 1;     // 1 next page is a first page, 2 a following page, 3 a data pass is under way
    int lineCursor = 1;    // lines after "</TITLE>" the next page starts at, plus 1
    bool inBreakdown = false;
    bool operator==(const PagePosition&) const = default;
};

struct RenderSettings {
    QString reductionMark;         // printed before reduction amounts
    CompanyData company;
    int previewMode = 0;           // 1: the preview shows only what is printed
    int screenResX = 96;           // the screen's own resolution, unzoomed
    int screenResY = 96;
    QStringList styleFolders;      // where an image missing at its stored path is looked for, by base name
    bool highlightSelected = false;
    QSet<QString> selectedLines;   // figure lines drawn in red while highlightSelected is on
};

class PageRenderer {
public:
    // A page can never take more than this many pages of one document: a style or print data file that would
    // never reach its end still ends the print job.
    static constexpr int kMaxPagesPerDocument = 2000;
    static constexpr qint64 kMaxImageBytes = kMaxStyleImageBytes;

    PageRenderer(const PrintStyle& style, const PrintDataDocument& data, const RenderSettings& settings)
        : m_style(&style), m_data(&data), m_settings(settings) {}

    void setStyle(const PrintStyle& style) { m_style = &style; }
    void setData(const PrintDataDocument& data) { m_data = &data; }
    RenderSettings& settings() { return m_settings; }
    const RenderSettings& settings() const { return m_settings; }

    PagePosition position;
    PagePosition savedPosition;
    void resetToFirstPage() { position = PagePosition{}; }

    // One pass of one page: 1 first-page layout, 2 following-page layout, 3 data. False when a field that must
    // be a number is not one; the pass stops there (what was drawn stays) and errorString() says which.
    bool drawPage(PageCanvas& canvas, int pass, int resY, int resX);

    // The preview's page: mode 0 the next page (the position is saved first), 1 the page shown last again.
    bool drawPreviewPage(PageCanvas& canvas, int mode, int resX, int resY);
    // One printed page. Returns true while the document goes on (the caller starts a new paper page).
    bool printPage(PageCanvas& canvas, int resX, int resY, bool* ok = nullptr);

    QString errorString() const { return m_error; }
    // Panels 3 and 4: the flags of the header drawn last (name and specification apart, tax off the rows).
    QString panel3() const { return m_panel3; }
    QString panel4() const { return m_panel4; }

    // --- used by the data pass ---
    void drawTextColumn(int column, const QString& text);
    void drawAmountColumn(int column, Money value);
    void drawTextItem(const QString& text, Money x, Money y, const QString& fontName, Money size,
                      const QString& fontStyle, const QString& colour, Money pitch, bool printFlag);
    void setRowPosition(Money y) { m_rowPos = y; }
    Money firstPrintPosition() const { return m_firstPos; }
    Money rowInterval() const { return m_interval; }
    const PrintStyle& style() const { return *m_style; }
    const PrintDataDocument& data() const { return *m_data; }
    PageCanvas& canvas() { return *m_canvas; }

    // The texts of the cover ("data1") and company ("data2") values.
    QString coverValue(int index, const QString& line) const;
    QString companyValue(int index) const;

private:
    void drawStyleElements(int part);
    void drawHeader(const QString& line);
    void drawFigure(const QString& kind, const QString& line);
    void drawImageElement(const QString& line);
    QImage loadImage(const QString& storedPath);
    void drawOutline(QPoint a, QPoint b, const CanvasPen& pen);
    void drawColumnLine(const QString& colLine, const QString& text, bool amount);
    // The column's line in each of the three position sets.
    void drawColumnSets(int column, const QString& text, bool amount);
    QPoint devicePoint(Money x, Money y) const;
    int deviceX(Money x) const;
    int deviceY(Money y) const;
    bool filtered(bool printFlag) const;

    const PrintStyle* m_style;
    const PrintDataDocument* m_data;
    RenderSettings m_settings;
    PageCanvas* m_canvas = nullptr;
    int m_resX = 96, m_resY = 96;
    Money m_ppmX, m_ppmY;
    Money m_offsetX, m_offsetY, m_firstPos, m_interval, m_rowPos;
    QString m_panel3, m_panel4;
    CanvasPen m_pen;
    QString m_error;
    QHash<QString, QImage> m_images;
};

// Strict numeric field reads of the renderer and the data pass. A failure stops the pass being drawn.
struct ConversionFailure {
    QString value;
};
Money strictNumber(const QString& text);
qint64 strictWhole(const QString& text);

}  // namespace viewer
