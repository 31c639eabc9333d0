/*
 * Asks the renderer for one page after another and moves the sink on between them, until the
 * document ends, a page fails, the limit is reached or the device refuses.
 */
#include "viewer/PrintJob.h"

#include "viewer/PageRenderer.h"

namespace viewer {

DocumentResult printDocument(PageRenderer& renderer, PageSink& sink) {
    DocumentResult result;
    for (;;) {
        bool ok = true;
        const bool more = renderer.printPage(sink.canvas(), sink.resolutionX(), sink.resolutionY(), &ok);
        ++result.pages;
        if (!ok) {
            result.error = renderer.errorString();
            return result;
        }
        if (!more) return result;
        if (result.pages >= PageRenderer::kMaxPagesPerDocument) {
            result.capped = true;
            // Without the reset the renderer's next document would start in the middle of this
            // one.
            renderer.resetToFirstPage();
            return result;
        }
        if (!sink.newPage()) {
            renderer.resetToFirstPage();
            return result;
        }
    }
}

}  // namespace viewer
