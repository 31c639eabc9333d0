#pragma once
// Printing the pages of one document onto a page sink (the printer, or a PDF file in tests).

#include "viewer/PageCanvas.h"

#include <QString>

namespace viewer {

class PageRenderer;

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual PageCanvas& canvas() = 0;
    virtual int resolutionX() const = 0;
    virtual int resolutionY() const = 0;
    // Starts a new paper page; false when the device refused.
    virtual bool newPage() = 0;
};

struct DocumentResult {
    int pages = 0;
    bool capped = false;    // stopped at the page limit
    QString error;          // a page could not be drawn; the document ended there
};

// Prints from the renderer's current position until the document is finished (its page number is back at 1),
// with a new paper page after every page but the last. Never more than PageRenderer::kMaxPagesPerDocument.
DocumentResult printDocument(PageRenderer& renderer, PageSink& sink);

}  // namespace viewer
