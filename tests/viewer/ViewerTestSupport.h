#pragma once
// Small builders shared by the viewer's logic tests: styles and print data written inline, and a walk over
// every page of a document through the recording canvas.

#include "platform/Cp932.h"
#include "viewer/PageRenderer.h"
#include "viewer/PrintData.h"
#include "viewer/PrintStyle.h"
#include "viewer/RecordingCanvas.h"

#include <QStringList>

#include <vector>

namespace viewertest {

// 254 dpi: exactly 10 device pixels per millimetre, so positions read back as whole numbers.
constexpr int kRes = 254;

inline QByteArray crlf(const QStringList& lines) {
    QByteArray out;
    for (const QString& l : lines) out += platform::encodeCp932(l) + "\r\n";
    return out;
}

// A style whose name column sits at x 10 mm, amount column 6 at x 150 mm (right-aligned, pitch -2), remarks
// at x 180 mm; the other columns are hidden.
inline QStringList columnPart() {
    QStringList cols;
    for (int i = 0; i < 60; ++i) {
        if (i == 0) cols << QStringLiteral("名称;10;ＭＳ 明朝;10;;0;0;0;0");
        else if (i == 1) cols << QStringLiteral("仕様;60;ＭＳ 明朝;10;;0;0;0;0");
        else if (i == 3) cols << QStringLiteral("数量実数;100;ＭＳ 明朝;10;;-2;0;0;0");
        else if (i == 4) cols << QStringLiteral("数量小数;100;ＭＳ 明朝;10;;-2;0;0;0");
        else if (i == 5) cols << QStringLiteral("単価;130;ＭＳ 明朝;10;;-2;0;0;0");
        else if (i == 6) cols << QStringLiteral("金額;150;ＭＳ 明朝;10;;-2;0;0;0");
        else if (i == 8) cols << QStringLiteral("金額減額;150;ＭＳ 明朝;10;;-2;0;0;0");
        else if (i == 9) cols << QStringLiteral("備考;180;ＭＳ 明朝;10;;0;0;0;0");
        else if (i == 11) cols << QStringLiteral("数量小数(原);110;ＭＳ 明朝;10;;-2;0;0;0");
        else cols << QStringLiteral("c;0;0;0;;0;0;0;0");
    }
    return cols;
}

inline viewer::PrintStyle makeStyle(int rowsFirst, int rowsFollowing, const QStringList& firstExtra = {},
                                    const QStringList& followingExtra = {}) {
    QStringList lines;
    lines << QStringLiteral("header;50;5;%1;0;0;1;0;9;0;0;").arg(rowsFirst);
    lines << firstExtra;
    lines << QStringLiteral("[sub];0;0") << QStringLiteral("header;20;5;%1;0;0;1;0").arg(rowsFollowing);
    lines << followingExtra;
    lines << QStringLiteral("[data]") << columnPart();
    viewer::PrintStyle style;
    style.loadBytes(crlf(lines));
    style.loadIntoEditor();
    return style;
}

inline viewer::PrintDataDocument makeData(const QStringList& title, const QStringList& items,
                                          const QStringList& rows, bool closeData = true) {
    QStringList lines;
    lines << QStringLiteral("<TITLE>") << title << QStringLiteral("</TITLE>") << QStringLiteral("<ITEM>") << items
          << QStringLiteral("</ITEM>") << QStringLiteral("<DATA>") << rows;
    if (closeData) lines << QStringLiteral("</DATA>") << QStringLiteral("<PICKUP>") << QStringLiteral("</PICKUP>")
                         << QStringLiteral("</EOF>");
    viewer::PrintDataDocument doc;
    doc.loadBytes(crlf(lines), QStringLiteral("令和"), QStringLiteral(" "));
    return doc;
}

// An item row of sheet `sheet`, type 10, named `name`, quantity 1, price and amount 100.
inline QString itemRow(int sheet, const QString& name, int type = 10) {
    return QStringLiteral("%1;%2;;0;1;個;%3;1;1;100;100;0;0;0;100;100;0;0;0;;;;").arg(sheet).arg(name).arg(type);
}

struct Page {
    bool firstLayout = false;
    QStringList names;  // column 0 texts, top to bottom
    viewer::RecordingCanvas canvas;
};

// Draws every page of the document on the preview (mode 0) until it is finished.
inline std::vector<Page> walk(viewer::PageRenderer& r, int limit = 50) {
    std::vector<Page> pages;
    r.resetToFirstPage();
    do {
        Page p;
        p.firstLayout = r.position.passState == 1;
        r.drawPreviewPage(p.canvas, 0, kRes, kRes);
        for (const auto& op : p.canvas.ops()) {
            if (op.kind == viewer::RecordingCanvas::Op::Text && op.a.x() == 100) p.names << op.text;
        }
        pages.push_back(std::move(p));
    } while (r.position.pageNumber != 1 && int(pages.size()) < limit);
    return pages;
}

}  // namespace viewertest
