// libFuzzer target for the print data reader and the page walk: any bytes of a print data file must read, and
// every page of the quotation must lay out through the recording canvas, on the preview and on the printer,
// without a crash, a hang or unbounded memory. The walk always ends: a page that cannot be drawn ends the
// document, and no document takes more than the page limit.
//
// Input: the print data file; when a line "[[STYLE]]" follows it, the rest is the style to print with (else a
// small built-in style with every data column placed).
//
// Seeds: the sample print data of the style folder (newstyle.est2), alone and followed by the seed styles.

#include "viewer/PageRenderer.h"
#include "viewer/PrintData.h"
#include "viewer/PrintJob.h"
#include "viewer/PrintStyle.h"
#include "viewer/RecordingCanvas.h"

#include "platform/Cp932.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Prompt.h"
#include "platform/Process.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

using fuzzsupport::QuietPrompt;

// Prints onto a recording canvas that is emptied at every new paper page, so memory stays one page's worth.
class RecordingSink : public viewer::PageSink {
public:
    viewer::PageCanvas& canvas() override { return m_canvas; }
    int resolutionX() const override { return 300; }
    int resolutionY() const override { return 300; }
    bool newPage() override {
        m_canvas.clear();
        return true;
    }

private:
    viewer::RecordingCanvas m_canvas{true};
};

viewer::PrintStyle* g_style = nullptr;

QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += platform::encodeCp932(l) + "\r\n";
    return out;
}

// A style with a cover value, a few figures and every one of the 60 data columns placed, 5 rows on the first
// page and 8 on the following ones, so short data already takes several pages.
QByteArray builtInStyle() {
    QStringList lines = {
        QStringLiteral("header;50;5;5;0;0;1;0;9;0;0;"),
        QStringLiteral("line;10;10;200;10;1;0;0;"),
        QStringLiteral("rect;10;20;200;40;1;0;0;"),
        QStringLiteral("data1;1;20;20;IPAMincho;12;;0;0;0;0;"),
        QStringLiteral("data1;16;20;30;IPAMincho;12;;0;0;0;0;tax"),
        QStringLiteral("data2;1;120;20;IPAMincho;10;;0;0;0;0;"),
        QStringLiteral("[sub];0;0"),
        QStringLiteral("header;20;5;8;0;0;1;0"),
        QStringLiteral("char;page;100;5;IPAMincho;9;;0;0;0;0;"),
        QStringLiteral("[data]"),
    };
    for (int i = 0; i < viewer::PrintStyle::kColumnLineCount; ++i) {
        lines << QStringLiteral("c%1;%2;IPAMincho;10;;%3;0;0;0").arg(i).arg(10 + (i % 20) * 9).arg(i % 3 == 0 ? -2 : 0);
    }
    return crlf(lines);
}

void walk(viewer::PageRenderer& renderer) {
    // The preview: next page until the document is finished, then the page shown last once more.
    renderer.resetToFirstPage();
    int pages = 0;
    do {
        viewer::RecordingCanvas canvas;
        if (!renderer.drawPreviewPage(canvas, 0, 96, 96)) renderer.resetToFirstPage();
        ++pages;
    } while (renderer.position.pageNumber != 1 && pages < viewer::PageRenderer::kMaxPagesPerDocument);
    {
        viewer::RecordingCanvas canvas;
        renderer.drawPreviewPage(canvas, 1, 96, 96);
    }

    // The printer: the whole document from its first page.
    renderer.resetToFirstPage();
    RecordingSink sink;
    const viewer::DocumentResult result = viewer::printDocument(renderer, sink);
    FUZZ_CHECK(result.pages >= 1 && result.pages <= viewer::PageRenderer::kMaxPagesPerDocument);
    FUZZ_CHECK(result.error.isEmpty() || !renderer.errorString().isEmpty());
    // Finished, capped or stopped by an error: the next print starts at the first page again.
    FUZZ_CHECK(renderer.position.pageNumber == 1 && renderer.position.passState == 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTemporaryDir dir;
    FUZZ_CHECK(dir.isValid());
    qputenv("ESTIMATE_APPDATA", dir.path().toUtf8());
    static QuietPrompt prompt;
    platform::setPrompt(&prompt);
    platform::setProcessStarter([](const QString&, const QStringList&) { return false; });
    g_style = new viewer::PrintStyle();
    FUZZ_CHECK(g_style->loadBytes(builtInStyle()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    static const QByteArray kMarker = QByteArrayLiteral("[[STYLE]]");
    QByteArray dataBytes = bytes;
    viewer::PrintStyle own;
    const viewer::PrintStyle* style = g_style;
    const qsizetype at = bytes.indexOf(kMarker);
    if (at >= 0) {
        dataBytes = bytes.left(at);
        own.loadBytes(bytes.mid(at + kMarker.size()));
        style = &own;
    }

    viewer::PrintDataDocument doc;
    doc.loadBytes(dataBytes, QStringLiteral("R"), size % 3 == 0 ? QString() : QStringLiteral(" "));
    // A second read of other bytes into the same document starts from the defaults again.
    viewer::PrintDataDocument reread = doc;
    reread.loadBytes(QByteArray(), QStringLiteral("R"), QStringLiteral(" "));
    FUZZ_CHECK(reread.lines().join(QString()).isEmpty() && reread.header().atesaki1 == QLatin1String(" ") &&
          reread.breakdownNames().isEmpty() && reread.header().dy == QLatin1String("15"));

    viewer::RenderSettings settings;
    settings.previewMode = int(size % 2);
    settings.reductionMark = QStringLiteral("-");
    settings.company.officeName1 = QStringLiteral("office");
    viewer::PageRenderer renderer(*style, doc, settings);
    walk(renderer);
    return 0;
}
