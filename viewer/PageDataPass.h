#pragma once
// The data pass of one page: walks the print data body from where the previous page stopped, decides where
// the page ends and draws each breakdown and item row into the style's data columns.

#include "common/Money.h"

#include <QString>

namespace viewer {

class PageRenderer;

class PageDataPass {
public:
    explicit PageDataPass(PageRenderer& renderer) : m_r(renderer) {}
    // Throws ConversionFailure when a field that must be a number is not one.
    void run();

private:
    void finishDocument();
    void breakPage();
    int rowsPerPage() const;
    // Draws one row; false when the row takes no place on the page.
    bool drawBreakdownRow(const QString& line);
    bool drawItemRow(const QString& line);
    void drawBreakdownName(int sheet, bool oneSheet);
    void lump();

    PageRenderer& m_r;
    Money m_rowPos;
};

}  // namespace viewer
