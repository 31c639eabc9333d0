// libFuzzer target for the print style reader: any bytes of a style file must load (at worst with the short
// column part reported), fill the editor and compose again without a crash, a hang or unbounded memory. A style
// the editor has saved once must save again to the same bytes, so opening and saving a style never drifts. The
// loaded style then lays out its first and following page over a small quotation through the recording canvas.
//
// Seeds: the seed style sources (seed/style/*.sle, *.nsl).

#include "viewer/PageRenderer.h"
#include "viewer/PrintData.h"
#include "viewer/PrintStyle.h"
#include "viewer/RecordingCanvas.h"

#include "platform/Cp932.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Prompt.h"
#include "platform/Process.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using fuzzsupport::QuietPrompt;

QTemporaryDir* g_dir = nullptr;
viewer::PrintDataDocument* g_data = nullptr;

QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += platform::encodeCp932(l) + "\r\n";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    g_dir = new QTemporaryDir();
    FUZZ_CHECK(g_dir->isValid());
    qputenv("ESTIMATE_APPDATA", g_dir->path().toUtf8());
    static QuietPrompt prompt;
    platform::setPrompt(&prompt);
    platform::setProcessStarter([](const QString&, const QStringList&) { return false; });

    // A quotation of one sheet with a breakdown row and a few items, enough to reach every column.
    const QStringList lines = {
        QStringLiteral("<TITLE>"), QStringLiteral("[ItemMax]=1"), QStringLiteral("[ATESAKI1]=A"),
        QStringLiteral("[ALLGTOTAL]=1000"), QStringLiteral("[TAXGTOTAL]=100"), QStringLiteral("</TITLE>"),
        QStringLiteral("<ITEM>"), QStringLiteral("10;B1;100;90;0;0;0;0;0;0;0;;0;0;"), QStringLiteral("</ITEM>"),
        QStringLiteral("<DATA>"), QStringLiteral("1;r1;s;0;1;m;10;1;1;100;100;0;0;0;100;100;0;0;0;;;;"),
        QStringLiteral("1;r2;s;0;1.5;m;20;1;1;100;100;0;0;0;100;100;0;0;0;;;;"),
        QStringLiteral("1;note;;0;0;;96;0;0;0;0;0;0;0;0;0;0;0;0;;;;"), QStringLiteral("</DATA>"),
        QStringLiteral("<PICKUP>"), QStringLiteral("</PICKUP>"), QStringLiteral("</EOF>")};
    g_data = new viewer::PrintDataDocument();
    g_data->loadBytes(crlf(lines), QStringLiteral("R"), QStringLiteral(" "));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    viewer::PrintStyle style;
    if (size % 8 == 0) {
        // Now and then from a file, the way the viewer and the editor open one.
        const QString path = g_dir->filePath(QStringLiteral("fuzz.sle"));
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const bool ok = style.loadFile(path);
        FUZZ_CHECK(ok == style.errorString().isEmpty());
    } else {
        const bool ok = style.loadBytes(bytes);
        FUZZ_CHECK(ok == style.errorString().isEmpty());
    }
    FUZZ_CHECK(style.dataColumns.size() >= viewer::PrintStyle::kColumnLineCount);
    FUZZ_CHECK(style.snapshot.isEmpty());

    // The layout of both parts over the small quotation.
    {
        viewer::RenderSettings settings;
        viewer::PageRenderer renderer(style, *g_data, settings);
        for (int pass = 1; pass <= 2; ++pass) {
            viewer::RecordingCanvas canvas;
            renderer.resetToFirstPage();
            renderer.drawPage(canvas, pass, 254, 254);
        }
    }

    // Into the editor and out again; a second open and save gives the same file.
    style.loadIntoEditor();
    FUZZ_CHECK(style.coverFields.size() == viewer::PrintStyle::kCoverFieldCount);
    FUZZ_CHECK(style.companyFields.size() == viewer::PrintStyle::kCompanyFieldCount);
    style.compose();
    style.takeSnapshot();
    FUZZ_CHECK(!style.hasUnsavedEdits());
    QString lost;
    const QByteArray once = style.fileBytes(&lost);
    if (!lost.isEmpty()) return 0;  // the file would lose characters: the editor warns before saving

    viewer::PrintStyle again;
    FUZZ_CHECK(again.loadBytes(once));
    again.loadIntoEditor();
    again.compose();
    FUZZ_CHECK(again.fileBytes() == once);
    return 0;
}
