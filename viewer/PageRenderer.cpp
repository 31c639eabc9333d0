/*
 * Draws one page at a time onto a PageCanvas, from a style, the print data header and the
 * settings. A page takes two passes through drawPage(): first the style elements of the first or
 * following page, then the data rows, with position.passState telling which is due. The style's
 * header line leaves offsets and row spacing behind for the data pass, so the order matters.
 * PageDataPass calls back into the column methods, which end in drawTextItem(). An unreadable
 * required number is thrown as ConversionFailure, which drawPage() turns into an error text and a
 * false result.
 */
#include "viewer/PageRenderer.h"

#include "common/EraDate.h"

#include "platform/Folders.h"
#include "viewer/PageDataPass.h"
#include "viewer/StyleImage.h"
#include "viewer/StyleLookups.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace viewer {

// For fields a page cannot do without: the exception ends the current pass. Optional fields go
// through parseNumber() with a default instead.
Money strictNumber(const QString& text) {
    const auto v = parseNumber(text);
    if (!v) throw ConversionFailure{text};
    return *v;
}

qint64 strictWhole(const QString& text) {
    const auto v = parseWhole(text);
    if (!v) throw ConversionFailure{text};
    return *v;
}

namespace {

// The second part counts ten-thousandths, so this is 25.4.
const Money kMmPerInch = Money::fromParts(25, 4000);
// Device coordinates are kept well inside the painter's range; a style with absurd positions draws at the
// edge instead of overflowing.
constexpr qint64 kMaxDevice = 1 << 28;

int clampDevice(qint64 v) { return int(std::clamp<qint64>(v, -kMaxDevice, kMaxDevice)); }

Money wholeMm(Money m) { return m.truncated(); }

QString f(const QString& line, int n) { return fieldOf(line, n); }

}  // namespace

// True means the element is left out. A flagged element is dropped on the printer and in preview
// mode 1, and drawn in the other preview modes.
bool PageRenderer::filtered(bool printFlag) const {
    return printFlag && (m_canvas->isPrinter() || m_settings.previewMode == 1);
}

// The offset is added in millimetres before scaling, so rounding happens once. At 254 dots per
// inch there are 10 pixels to a millimetre: offset 3 and x 12.35 give 153.5, cut to 153.
int PageRenderer::deviceX(Money x) const { return clampDevice(((m_offsetX + x) * m_ppmX).truncToInt()); }
int PageRenderer::deviceY(Money y) const { return clampDevice(((m_offsetY + y) * m_ppmY).truncToInt()); }
QPoint PageRenderer::devicePoint(Money x, Money y) const { return QPoint(deviceX(x), deviceY(y)); }

// Passes 1 and 2 draw the two style parts and pass 3 the data rows. Note that resY comes before
// resX here, the reverse of drawPreviewPage() and printPage(). The canvas is borrowed for this
// call only, and what was drawn before a failure stays on it.
bool PageRenderer::drawPage(PageCanvas& canvas, int pass, int resY, int resX) {
    m_canvas = &canvas;
    m_resX = resX;
    m_resY = resY;
    m_ppmX = Money::fromInt(resX).dividedBy(kMmPerInch);
    m_ppmY = Money::fromInt(resY).dividedBy(kMmPerInch);
    m_error.clear();
    try {
        if (pass == 1) drawStyleElements(0);
        else if (pass == 2) drawStyleElements(1);
        else if (pass == 3) PageDataPass(*this).run();
    } catch (const ConversionFailure& e) {
        m_error = conversionErrorText(e.value);
    }
    m_canvas = nullptr;
    return m_error.isEmpty();
}

// Mode 0 remembers where the page starts before drawing it. Any other mode goes back to that place
// first, so the same page can be drawn again, for instance at another resolution, without moving
// on through the data.
bool PageRenderer::drawPreviewPage(PageCanvas& canvas, int mode, int resX, int resY) {
    if (mode == 0) savedPosition = position;
    else position = savedPosition;
    if (position.passState == 1) position.lineCursor = 1;
    if (position.passState == 3) return true;  // no page is pending
    if (!drawPage(canvas, position.passState, resY, resX)) return false;
    // Set before the data pass, because that pass overwrites it with 1 at the end of the document
    // or 2 at a page break. If the pass fails, the state stays 3 and no page is pending.
    position.passState = 3;
    return drawPage(canvas, 3, resY, resX);
}

// Returns true while another page is to follow, so the caller can loop on it. False means either
// the end or a failure, and only `ok` tells the two apart; it may be null.
bool PageRenderer::printPage(PageCanvas& canvas, int resX, int resY, bool* ok) {
    if (position.passState == 1) position.lineCursor = 1;
    // In state 3 the style pass is skipped, and only the data rows are drawn.
    bool good = position.passState == 3 || drawPage(canvas, position.passState, resY, resX);
    if (good) {
        position.passState = 3;
        good = drawPage(canvas, 3, resY, resX);
    }
    if (ok) *ok = good;
    if (!good) {
        // A page that cannot be drawn ends the document rather than printing it again and again.
        resetToFirstPage();
        return false;
    }
    // The data pass has already moved the position: finishing sets the page number back to 1,
    // while a page break makes it at least 2.
    return position.pageNumber != 1;
}

// Part 0 runs from the top to "[sub]", part 1 from the line after it, and an empty line ends
// either. Elements are drawn in list order, so later ones cover earlier ones, and a header affects
// only what comes after it.
void PageRenderer::drawStyleElements(int part) {
    const QStringList& lines = m_style->styleText;
    qsizetype i = 0;
    if (part == 1) {
        while (i < lines.size() && kindOf(lines.at(i)) != QLatin1String("[sub]")) ++i;
        if (i >= lines.size()) return;  // no following-page part: nothing to draw
        ++i;
    }
    // A filled rectangle uses the pen of the element before it, so each pass starts from a plain
    // black one and does not inherit from the pass before.
    m_pen = CanvasPen{};
    for (; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        if (line.isEmpty()) break;
        const QString kind = kindOf(line);
        if (part == 0 && kind == QLatin1String("[sub]")) break;
        if (kind == QLatin1String("header")) {
            drawHeader(line);
        } else if (kind == QLatin1String("line") || kind == QLatin1String("rect") || kind == QLatin1String("fillrect")) {
            drawFigure(kind, line);
        } else if (kind == QLatin1String("char")) {
            // A "char" line has its fields one place earlier than "title": x is field 2 here and
            // field 3 there.
            drawTextItem(f(line, 10), strictNumber(f(line, 2)), strictNumber(f(line, 3)), f(line, 4),
                         strictNumber(f(line, 5)), f(line, 6), f(line, 9), Money::fromInt(strictWhole(f(line, 8))),
                         strictWhole(f(line, 11)) == 1);
        } else if (kind == QLatin1String("title")) {
            drawTextItem(f(line, 11), strictNumber(f(line, 3)), strictNumber(f(line, 4)), f(line, 5),
                         strictNumber(f(line, 6)), f(line, 7), f(line, 10), Money::fromInt(strictWhole(f(line, 9))),
                         strictWhole(f(line, 12)) == 1);
        } else if (kind == QLatin1String("data1")) {
            const int index = int(strictWhole(f(line, 2)));
            // For data values the pitch may have decimals, whereas fixed texts accept only a whole
            // number.
            drawTextItem(coverValue(index, line), strictNumber(f(line, 3)), strictNumber(f(line, 4)), f(line, 5),
                         strictNumber(f(line, 6)), f(line, 7), f(line, 10), strictNumber(f(line, 9)), false);
        } else if (kind == QLatin1String("data2")) {
            const int index = int(strictWhole(f(line, 2)));
            drawTextItem(companyValue(index), strictNumber(f(line, 3)), strictNumber(f(line, 4)), f(line, 5),
                         strictNumber(f(line, 6)), f(line, 7), f(line, 10), strictNumber(f(line, 9)),
                         parseWhole(f(line, 12)).value_or(0) == 1);
        } else if (imageSlotOf(kind) >= 0) {
            drawImageElement(line);
        }
    }
}

// These values outlast the style pass: the offsets also shift the data rows, and panel3 decides in
// the data pass whether name and specification are joined. Both offsets lose their fraction, so
// 3.7 mm becomes 3.
void PageRenderer::drawHeader(const QString& line) {
    m_firstPos = strictNumber(f(line, 2));
    m_interval = strictNumber(f(line, 3));
    m_offsetX = wholeMm(strictNumber(f(line, 5)));
    m_offsetY = wholeMm(strictNumber(f(line, 6)));
    m_panel3 = f(line, 7);
    m_panel4 = f(line, 8);
}

void PageRenderer::drawFigure(const QString& kind, const QString& line) {
    const Money x1 = strictNumber(f(line, 2)), y1 = strictNumber(f(line, 3));
    const Money x2 = strictNumber(f(line, 4)), y2 = strictNumber(f(line, 5));
    // Selection goes by the full text of the style line, so two identical lines are highlighted
    // together.
    const bool selected = m_settings.highlightSelected && m_settings.selectedLines.contains(line);
    const QPoint a = devicePoint(x1, y1), b = devicePoint(x2, y2);
    if (kind == QLatin1String("fillrect")) {
        if (filtered(strictWhole(f(line, 9)) == 1)) return;
        // The outline keeps the pen the element before left; only the brush is this element's.
        m_canvas->fillRect(QRect(a, b), ColorByName(f(line, 7)), BrushStyleByName(f(line, 6)), m_pen);
        if (selected) {
            // Works on a copy, so the red does not carry over to the elements that follow.
            CanvasPen red = m_pen;
            red.colour = Qt::red;
            drawOutline(a, b, red);
        }
        return;
    }
    const qint64 width = strictWhole(f(line, 6));
    // A line without a readable print flag counts as preview-only.
    const bool printFlag = kind == QLatin1String("line") ? parseWhole(f(line, 9)).value_or(1) == 1
                                                         : strictWhole(f(line, 9)) == 1;
    // Leaving before the pen is set means a skipped line does not change the outline of a filled
    // rectangle after it.
    if (filtered(printFlag)) return;
    // On paper the pen follows the screen's own resolution, never the preview's zoom, so a printed line has
    // the same weight whatever zoom the preview was left at.
    const int res = m_canvas->isPrinter() ? m_settings.screenResX : m_resX;
    // One width unit is 1/144 inch. At 96 dots per inch, width 3 gives 96 * 3 / 144 = 2 pixels; on
    // paper 4 units are added, so width 2 gives 96 * 6 / 144 = 4. The clamp bounds the factor
    // handed to mulDiv(), and the result is never allowed below 1.
    const int w = mulDiv(res, int(std::clamp<qint64>(width + (m_canvas->isPrinter() ? 4 : 0), -10000, 10000)), 144);
    m_pen = CanvasPen{selected ? QColor(Qt::red) : ColorByName(f(line, 8)), w <= 0 ? 1 : w, PenStyleByName(f(line, 7))};
    if (kind == QLatin1String("line")) {
        m_canvas->drawLine(a, b, m_pen);
    } else {
        drawOutline(a, b, m_pen);
    }
}

// A rectangle is drawn as its four sides (top, bottom, left, right), never as one shape.
void PageRenderer::drawOutline(QPoint a, QPoint b, const CanvasPen& pen) {
    m_canvas->drawLine(a, QPoint(b.x(), a.y()), pen);
    m_canvas->drawLine(QPoint(a.x(), b.y()), b, pen);
    m_canvas->drawLine(a, QPoint(a.x(), b.y()), pen);
    m_canvas->drawLine(QPoint(b.x(), a.y()), b, pen);
}

void PageRenderer::drawTextItem(const QString& text, Money x, Money y, const QString& fontName, Money size,
                                const QString& fontStyle, const QString& colour, Money pitch, bool printFlag) {
    if (filtered(printFlag)) return;
    // An x of 0 marks a text the style has not placed. It is tested before the offset is added, so
    // a left margin cannot bring such a text onto the page.
    if (x.isZero() || text.isEmpty()) return;
    const FontStyle style = FontStyleByName(fontStyle);
    // Points become pixels at 72 to the inch: 10.5 points at 96 dots per inch are 10.5 * 96 / 72 =
    // 14. The lower limit keeps tiny or negative sizes at 1 pixel.
    CanvasFont font{PrintFontFamily(fontName),
                    int(std::clamp<qint64>((size * qint64(m_resX)).dividedBy(72).roundToIntHalfAway(), 1, 100000)),
                    style.bold, style.italic};
    const QColor c = ColorByName(colour);
    if (pitch.isZero()) {
        m_canvas->drawText(devicePoint(x, y), text, font, c);
        return;
    }
    // Spaced text: one character every `pitch` mm; a negative pitch ends the text at x.
    QStringList chars;
    // A surrogate pair is kept together as one character, otherwise its halves would be drawn
    // apart. Spaced text stops after the first 256 code units.
    for (qsizetype i = 0; i < text.size() && i < 256; ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        chars.append(text.mid(i, len));
        i += len - 1;
    }
    if (pitch.isNegative()) {
        // With x 100, pitch -5 and three characters, the start moves to 100 - 15 = 85 and the
        // characters stand at 85, 90 and 95, so the last cell ends at 100.
        pitch = -pitch;
        x -= pitch * qint64(chars.size());
    }
    for (qsizetype i = 0; i < chars.size(); ++i) {
        m_canvas->drawText(devicePoint(x + pitch * qint64(i), y), chars.at(i), font, c);
    }
}

// Pictures are read leniently: an unreadable position counts as 0 and a size that is not a whole
// number as not given, so a faulty picture line does not fail the page. Unlike text, a picture at
// x 0 is drawn.
void PageRenderer::drawImageElement(const QString& line) {
    const Money x = parseNumber(f(line, 2)).value_or(Money());
    const Money y = parseNumber(f(line, 3)).value_or(Money());
    const auto whole = [](const QString& s) {
        const auto v = parseNumber(s);
        return (v && v->isWhole()) ? *v : Money();
    };
    Money w = whole(f(line, 6)), h = whole(f(line, 7));
    const QImage image = loadImage(f(line, 4));
    if (image.isNull()) return;
    int wpx, hpx;
    if (w.isZero() && h.isZero()) {
        wpx = image.width();
        hpx = image.height();
        // At its own size a picture is as large on paper as on the unzoomed preview: one picture pixel is one
        // screen pixel, whatever the printer's resolution.
        if (m_canvas->isPrinter() && m_settings.screenResX > 0 && m_settings.screenResY > 0) {
            // A picture 100 pixels wide, with a 96 dpi screen and a 600 dpi printer, becomes 100 *
            // 600 / 96 = 625 printer pixels. The product is formed in 64 bits.
            wpx = clampDevice(qint64(wpx) * m_resX / m_settings.screenResX);
            hpx = clampDevice(qint64(hpx) * m_resY / m_settings.screenResY);
        }
    } else {
        // A single given side fixes the other by the picture's proportions: width 40 for a picture
        // of 200 by 100 gives a height of 20.
        if (h.isZero()) h = Money::fromInt((w * qint64(image.height())).dividedBy(image.width()).truncToInt());
        else if (w.isZero()) w = Money::fromInt((h * qint64(image.width())).dividedBy(image.height()).truncToInt());
        wpx = clampDevice((w * m_ppmX).truncToInt());
        hpx = clampDevice((h * m_ppmY).truncToInt());
    }
    m_canvas->drawImage(QRectF(devicePoint(x, y), QSizeF(wpx, hpx)), image);
}

QImage PageRenderer::loadImage(const QString& storedPath) {
    const QString path = styleImagePath(storedPath, m_settings.styleFolders);
    if (path.isEmpty()) return {};
    // The modification time is part of the key, so a picture changed on disk is read again. A
    // failed read is kept as well and not repeated until the file's time changes.
    const QString key = path + QLatin1Char('|') + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch());
    const auto cached = m_images.constFind(key);
    if (cached != m_images.constEnd()) return *cached;
    QImage image = readStyleImage(path, {});
    m_images.insert(key, image);
    return image;
}

// Draws one cell at the current row height plus the column's own shift from field 9. As with other
// texts, an x of 0 means the column is not in use. Size falls back to 11 for amounts and 10 for
// texts.
void PageRenderer::drawColumnLine(const QString& colLine, const QString& text, bool amount) {
    if (colLine.isEmpty()) return;  // a column part that was never written draws nothing
    const Money x = strictNumber(f(colLine, 2));
    if (x.isZero()) return;
    // Called only for its exception: an amount column must have a number in field 7, although the
    // value is not used here.
    if (amount) strictNumber(f(colLine, 7));
    const Money y = m_rowPos + parseNumber(f(colLine, 9)).value_or(Money());
    Money size;
    Money pitch;
    if (amount) {
        size = parseNumber(f(colLine, 4)).value_or(Money::fromInt(11));
        pitch = parseNumber(f(colLine, 6)).value_or(Money());
    } else {
        size = parseNumber(f(colLine, 4)).value_or(Money::fromInt(10));
        const auto p = parseNumber(f(colLine, 6));
        // A text column accepts only a whole pitch; 2.5 becomes 0 and the text is drawn in one
        // piece.
        pitch = (p && p->isWhole()) ? *p : Money();
    }
    drawTextItem(text, x, y, f(colLine, 3), size, f(colLine, 5), f(colLine, 8), pitch, false);
}

// A column can stand in up to three places, 20 numbers apart: column 3 is also looked up as 23 and
// 43. Places the style lacks come back empty and draw nothing.
void PageRenderer::drawColumnSets(int column, const QString& text, bool amount) {
    for (int set = 0; set < 3; ++set) {
        drawColumnLine(m_style->dataColumns.value(column + 20 * set), text, amount);
    }
}

void PageRenderer::drawTextColumn(int column, const QString& text) { drawColumnSets(column, text, false); }

// The column number selects the format as well as the place. The value goes out as finished text,
// so a new amount column needs a case here if the default format does not suit it.
void PageRenderer::drawAmountColumn(int column, Money value) {
    const bool plain = m_style->h3;
    QString text;
    switch (column) {
    case 3: case 10: text = padLeft(AmountText(value, plain), 7).trimmed(); break;
    case 4: case 11: text = value.toPlainString(); break;
    case 5: case 12: text = padLeft(AmountText(value, plain), 11).trimmed(); break;
    case 6: case 14: text = padLeft(AmountText(value, plain), 12).trimmed(); break;
    case 8: case 16:
        text = padLeft(m_settings.reductionMark + QLatin1Char(' ') + AmountText(value, plain), 12).trimmed();
        break;
    case 25: case 26: text = QLatin1Char('[') + padLeft(AmountText(value, plain), 10) + QLatin1Char(']'); break;
    case 27: case 28: text = QLatin1Char('(') + padLeft(AmountText(value, plain), 10) + QLatin1Char(')'); break;
    default: text = AmountText(value, plain).trimmed(); break;
    }
    // The bracketed sums print at the unit-price positions.
    int lineColumn = column;
    // Numbers 25 to 28 exist only as formats. In the style, 25 is already the second place of
    // column 5 (5 + 20), so without this mapping the sums would land in other columns' places.
    if (column == 25 || column == 27) lineColumn = 5;
    if (column == 26 || column == 28) lineColumn = 12;
    drawColumnSets(lineColumn, text, true);
}

// Numbers above 30 and above 60 repeat the same values at a second and third position, so 4, 34
// and 64 all give the era year. An empty result means the element is not drawn.
QString PageRenderer::coverValue(int index, const QString& line) const {
    const PrintHeader& h = m_data->header();
    const bool plain = m_style->h3;
    int k = index;
    if (index > 60) k = index - 60;
    else if (index > 30) k = index - 30;
    if (index > 30 && k > 21) return {};  // the address values have one position set only
    const bool h4 = m_style->h4;
    const QString addressLine = h.area + h.city + h.location;
    switch (k) {
    case 1: return CoverMoneyText(h.allGTotal, plain);
    case 2: return h.taxGTotal.isZero() ? QString() : CoverMoneyText(h.taxGTotal, plain);
    case 3: return CoverMoneyText(h.allGTotal - h.taxGTotal, plain);
    case 4: {
        if (h4) return {};
        // "[DY]" is the Gregorian year minus 1988; the quotation prints the era and the year of that era, both
        // taken from the whole date.
        const qint64 dy = strictWhole(h.dy);
        // Month and day fall back to 1 here, so the era can still be found from the year alone.
        // The range check keeps the casts below within bounds; outside it, the era name stored in
        // the header is printed with the plain number.
        const qint64 dm = parseWhole(h.dm).value_or(1), dd = parseWhole(h.dd).value_or(1);
        const bool inRange = dy > -1000 && dy < 9000 && dm > -100 && dm < 100 && dd > -100 && dd < 100;
        const EraDate era = inRange ? EraDateOfStored(qint32(dy), qint32(dm), qint32(dd)) : EraDate{};
        if (era.era.isEmpty()) return h.eraName + QLatin1Char(' ') + padLeft(QString::number(dy), 2);
        return era.era + QLatin1Char(' ') + padLeft(QString::number(era.year), 2);
    }
    case 5: return h4 ? QString() : padLeft(QString::number(strictWhole(h.dm)), 2);
    case 6: return h4 ? QString() : padLeft(QString::number(strictWhole(h.dd)), 2);
    // One-line and two-line forms have separate places in the style. With atesaki2 empty only 7 is
    // filled, otherwise only 17 and 18. The same holds for 10 against 19 and 20, and for 23
    // against 24 and 25.
    case 7: return h.atesaki2.isEmpty() ? h.atesaki1 : QString();
    case 8: return h.number;
    case 9: return h.where;
    case 10: return h.constract2.isEmpty() ? h.constract1 : QString();
    case 11: return h.trade;
    case 12: return h.ulimit;
    case 13: return h.mlimit;
    case 14: return h.outtanto;
    case 15: return h.intanto;
    // The text comes from the style line itself and appears only when the data carries no tax.
    case 16: return h.taxPresent ? QString() : fieldOf(line, 11);
    case 17: return h.atesaki2.isEmpty() ? QString() : h.atesaki1;
    case 18: return h.atesaki2;
    case 19: return h.constract2.isEmpty() ? QString() : h.constract1;
    case 20: return h.constract2;
    case 21: return CoverMoneyText(h.gHoteiTotal, plain);
    case 22: return QString::fromUtf8("〒") + h.zipcode;
    case 23: return h.building.isEmpty() ? addressLine : QString();
    case 24: return h.building.isEmpty() ? QString() : addressLine;
    case 25: return h.building;
    default: return {};
    }
}

// Three positions again, but 20 apart: 14, 34 and 54 are the same value. First-page and
// following-page values exclude each other, so on page 3 number 12 stays empty and 14 gives "P-3".
QString PageRenderer::companyValue(int index) const {
    const CompanyData& c = m_settings.company;
    // Right only because the style pass runs before the data pass, which moves the page number on.
    const int page = position.pageNumber;
    int k = index;
    if (index > 40) k = index - 40;
    else if (index > 20) k = index - 20;
    switch (k) {
    case 1: return c.zipcode;
    case 2: return c.address1;
    case 3: return c.address2;
    case 4: case 11: return page == 1 ? c.officeName1 : QString();
    case 5: return c.officeName2;
    case 6: return c.service;
    case 7: return c.tel;
    case 8: return c.fax;
    case 9: return c.url;
    case 10: return c.email;
    case 12: return page == 1 ? QStringLiteral("P-1") : QString();
    case 13: return page != 1 ? c.officeName1 : QString();
    case 14: return page != 1 ? QStringLiteral("P-") + QString::number(page) : QString();
    case 15: return page != 1 ? m_data->header().where : QString();
    default: return {};  // 16, the breakdown name, is drawn by the data pass
    }
}

}  // namespace viewer
