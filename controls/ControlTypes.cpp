/*
 * Converts colour numbers and font names into Qt's types and draws bevel edges. A colour number is
 * either plain, with its three channels unpacked from the low bytes, or a system colour looked up
 * in the application's palette at the time of the call.
 */
#include "controls/ControlTypes.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>

namespace controls {

// Bottom and right are filled after top and left, so the top-right and bottom-left corner pixels
// take the bottomRight colour.
void drawBevel(QPainter& p, QRect r, int width, const QColor& topLeft, const QColor& bottomRight) {
    for (int i = 0; i < width; ++i) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
        p.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
        p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
        p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
        r.adjust(1, 1, -1, -1);
    }
}

QColor fromTColor(qint64 tcolor) {
    // A system colour can arrive sign-extended from 32 bits or as a positive number: -2147483633
    // and 0x8000000F both end in 0x0F and give the Button colour.
    if (tcolor < 0 || (tcolor & 0xFF000000) == 0x80000000) {
        const QPalette pal = QApplication::palette();
        switch (static_cast<int>(tcolor & 0xFF)) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x10: return pal.color(QPalette::Dark);
        case 0x14: return pal.color(QPalette::Light);
        default: return pal.color(QPalette::Window);
        }
    }
    // Red sits in the lowest byte, the reverse of the usual RGB order: 0x0000FF is red.
    return QColor(static_cast<int>(tcolor & 0xFF), static_cast<int>((tcolor >> 8) & 0xFF),
                  static_cast<int>((tcolor >> 16) & 0xFF));
}

qint64 toTColor(const QColor& c) {
    return (qint64(c.blue()) << 16) | (qint64(c.green()) << 8) | qint64(c.red());
}

QString mapWindowsFontName(const QString& name) {
    const QString n = name.trimmed();
    if (n == QString::fromUtf8("ＭＳ 明朝") || n.compare(QStringLiteral("MS Mincho"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IPAMincho");
    if (n == QString::fromUtf8("ＭＳ Ｐ明朝") || n.compare(QStringLiteral("MS PMincho"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IPAPMincho");
    if (n == QString::fromUtf8("ＭＳ Ｐゴシック") || n.compare(QStringLiteral("MS PGothic"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("IPAPGothic");
    // Unknown and empty names end here too, so the result is a usable family name.
    return QStringLiteral("IPAGothic");
}

QFont windowsFont(const QString& name, int pointSize) {
    QFont f(mapWindowsFontName(name));
    // A size of zero or less keeps the font's default size, as Qt rejects such point sizes.
    if (pointSize > 0) f.setPointSize(pointSize);
    return f;
}

}  // namespace controls
