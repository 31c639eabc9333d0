/*
 * Turns the body of the print data into rows, one page for each call of run(). The walk resumes at
 * the line cursor kept in the renderer's position, hands breakdown rows and item rows to their own
 * drawing methods, and ends in breakPage() or finishDocument(), which leave the position ready for
 * the next page or a fresh start. Rows reach the canvas through the renderer's column methods,
 * which take their height from setRowPosition(), so that has to be set before a row draws
 * anything. A required number that cannot be read is thrown out of run() in mid-page.
 */
#include "viewer/PageDataPass.h"

#include "viewer/PageRenderer.h"
#include "viewer/StyleLookups.h"

#include <algorithm>

namespace viewer {

namespace {

const QString kTaxName = QString::fromUtf8("  [消  費  税] ");
const QString kTotalName = QString::fromUtf8("  【合　    計】");
// Serves both as the unit drawn on lump rows and as the value an item's unit is compared with; an
// exact match makes several item types print a quantity of 1.
const QString kShiki = QString::fromUtf8("式");
const QString kPercent = QString::fromUtf8("％");

bool inRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Decimal quantities print with as many decimals as the file wrote (1 to 3); the count is taken from the
// text after the first ".", or the whole text when it has none.
int decimalsOf(const QString& text) {
    // For "12.50" the dot is at index 2 of 5 characters, which gives 5 - 2 - 1 = 2 decimals.
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    return int(dot < 0 ? text.size() : text.size() - dot - 1);
}

}  // namespace

// Page number 1 doubles as the end signal: printPage() reports that no page follows when it finds
// it after the data pass.
void PageDataPass::finishDocument() {
    PagePosition& p = m_r.position;
    p.pageNumber = 1;
    p.passState = 1;
    p.lineCursor = 1;
}

// State 2 makes the next page start with the following-page part of the style. The line cursor is
// not touched here, so the caller must already have it on the first line the next page is to read.
void PageDataPass::breakPage() {
    m_r.position.pageNumber += 1;
    m_r.position.passState = 2;
}

// Field 4 of the header line gives the capacity. A fraction is cut off, so 12.9 means 12 rows, and
// an unreadable value counts as 0 and is then raised to 1.
int PageDataPass::rowsPerPage() const {
    const QString header = m_r.position.pageNumber == 1 ? m_r.style().firstHeaderLine() : m_r.style().followingHeaderLine();
    // A page always takes at least one row, so every page moves the document on and it ends.
    return int(std::max<qint64>(1, parseNumber(fieldOf(header, 4)).value_or(Money()).truncToInt()));
}

// The cursor moves on by one for each body line consumed, while a line that was only looked at is
// not counted or is given back. Keep both in step when adding a read: a missed count repeats a row
// on the next page, and one too many loses a row.
void PageDataPass::run() {
    PagePosition& pos = m_r.position;
    const QStringList& lines = m_r.data().lines();
    m_rowPos = m_r.firstPrintPosition();
    int rowCounter = 1;
    int pageSheet = 0;

    qsizetype i = 0;
    bool oneSheet = false;
    bool titleEnded = false;
    for (; i < lines.size(); ++i) {
        // Has an effect only when it stands before "</TITLE>", where this loop stops looking.
        if (lines.at(i) == QLatin1String("[ItemMax]=1")) oneSheet = true;
        if (lines.at(i) == QLatin1String("</TITLE>")) {
            ++i;
            titleEnded = true;
            break;
        }
    }
    if (!titleEnded) return finishDocument();  // nothing to print: an empty, missing or cut file
    pos.inBreakdown = false;
    // The cursor counts body lines from 1, so a cursor of 4 skips three lines. Whether the page
    // starts inside the breakdown is worked out again from the tags passed on the way.
    for (int skip = 1; skip < pos.lineCursor; ++skip, ++i) {
        if (i >= lines.size()) return finishDocument();
        if (lines.at(i) == QLatin1String("<ITEM>")) pos.inBreakdown = true;
        else if (lines.at(i) == QLatin1String("</ITEM>")) pos.inBreakdown = false;
    }
    const auto next = [&](QString& out) {
        if (i >= lines.size()) return false;
        out = lines.at(i++);
        return true;
    };

    QString line;
    const int rowsThisPage = rowsPerPage();
    while (next(line)) {
        // Tested before the page-full check, so a document whose last row exactly fills a page
        // does not get an empty page after it.
        if (line == QLatin1String("</DATA>")) return finishDocument();
        // Breakdown rows that exactly fill the page: the closing "</ITEM>" ends this page itself instead of
        // leaving the next page empty.
        if (rowCounter > rowsThisPage && !(line == QLatin1String("</ITEM>") && !oneSheet)) return breakPage();
        // Counted only once the page is known to have room; the line that found it full stays
        // uncounted and opens the next page.
        pos.lineCursor += 1;
        // These tag checks follow one another instead of excluding each other. Each replaces
        // `line` with the one after the tag, so "<SEIKYU>", "<ITEM>" and the first row can all be
        // used up in a single turn of the loop.
        if (line == QLatin1String("<SEIKYU>")) {
            if (!next(line)) return finishDocument();
            pos.lineCursor += 1;
            pos.inBreakdown = false;
        }
        if (line == QLatin1String("</SEIKYU>")) {
            QString after;
            // The line after the tag is read but not counted, so if a page follows, it starts with
            // that line.
            if (!next(after) || after == QLatin1String("</EOF>")) return finishDocument();
            return breakPage();
        }
        if (line == QLatin1String("<ITEM>")) {
            if (oneSheet) {
                // A one-sheet print shows no breakdown rows.
                while (next(line)) {
                    pos.lineCursor += 1;
                    if (line == QLatin1String("</ITEM>")) break;
                }
                if (!next(line)) return finishDocument();
            } else {
                if (!next(line)) return finishDocument();
                pos.inBreakdown = true;
            }
            // Counts the line that now stands in `line`: the first breakdown row, or on a
            // one-sheet print the line after the skipped block.
            pos.lineCursor += 1;
        }
        if (line == QLatin1String("</ITEM>") && !oneSheet) {
            pos.inBreakdown = false;
            return breakPage();  // the detail sheets start on a page of their own
        }
        if (line == QLatin1String("<DATA>")) {
            if (!next(line) || line == QLatin1String("</DATA>")) return finishDocument();
            pos.lineCursor += 1;
        }
        if (pos.inBreakdown && !oneSheet) {
            if (drawBreakdownRow(line)) m_rowPos += m_r.rowInterval();
            rowCounter += 1;
            continue;
        }
        const int sheet = int(strictWhole(fieldOf(line, 1)));
        // Until a row has taken a place on the page, the sheet number is taken from the row at
        // hand. After that, a row with another number ends the page.
        if (rowCounter == 1) pageSheet = sheet;
        if (sheet != pageSheet) {
            pos.lineCursor -= 1;  // every detail sheet starts on a new page; the row is read again there
            return breakPage();
        }
        if (pos.pageNumber > 1 && rowCounter == 1) drawBreakdownName(sheet, oneSheet);
        m_r.setRowPosition(m_rowPos);
        // An item row that takes no place leaves height and count as they were, so the next row is
        // drawn at the same position.
        if (drawItemRow(line)) {
            m_rowPos += m_r.rowInterval();
            rowCounter += 1;
        }
    }
    // The file ended before "</DATA>" (cut short or rewritten meanwhile): the document ends here.
    finishDocument();
}

// Style numbers 16, 36 and 56 are one value at up to three positions, 20 apart; the first one
// found supplies the place and font. Sheet 2 takes the second name. A sheet number outside the
// list gives an empty text, which drawTextItem() does not draw.
void PageDataPass::drawBreakdownName(int sheet, bool oneSheet) {
    const QStringList& names = m_r.data().breakdownNames();
    // A one-sheet file carries the one breakdown row of its sheet, whatever that sheet's number.
    const int index = oneSheet ? 0 : sheet - 1;
    const QString name = (index >= 0 && index < names.size()) ? names.at(index) : QString();
    for (const QString& l : m_r.style().styleText) {
        // An empty line ends the element list, as it does in drawStyleElements().
        if (l.isEmpty()) break;
        if (kindOf(l) != QLatin1String("data2")) continue;
        const QString idx = fieldOf(l, 2);
        if (idx != QLatin1String("16") && idx != QLatin1String("36") && idx != QLatin1String("56")) continue;
        m_r.drawTextItem(name, strictNumber(fieldOf(l, 3)), strictNumber(fieldOf(l, 4)), fieldOf(l, 5),
                         strictNumber(fieldOf(l, 6)), fieldOf(l, 7), fieldOf(l, 10), strictNumber(fieldOf(l, 9)),
                         parseWhole(fieldOf(l, 12)).value_or(0) == 1);
        return;
    }
}

void PageDataPass::lump() {
    m_r.drawTextColumn(2, kShiki);
    m_r.drawAmountColumn(3, Money::fromInt(1));
}

// Field 1 picks the layout, and fields 3 and 4 are the submitted and net amounts. The column pair
// passed to `amounts` decides how they look: 6 and 14 are the amount columns, 5 and 12 the
// unit-price columns, 8 and 16 add the reduction mark, 25 and 26 use square brackets, 27 and 28
// round ones.
bool PageDataPass::drawBreakdownRow(const QString& line) {
    m_r.setRowPosition(m_rowPos);
    const auto fld = [&](int n) { return fieldOf(line, n); };
    const int kind = int(strictWhole(fld(1)));
    const bool h2 = m_r.style().h2;
    const QString name = fld(2);
    const auto remark = [&] { m_r.drawTextColumn(9, fld(12)); };
    const auto amounts = [&](int submittedColumn, int netColumn) {
        m_r.drawAmountColumn(submittedColumn, strictNumber(fld(3)));
        m_r.drawAmountColumn(netColumn, strictNumber(fld(4)));
    };
    // The consumption-tax row: its rate and amounts, unless the tax stays off the rows (then it takes no line).
    const auto taxRow = [&] {
        if (h2) return false;
        m_r.drawTextColumn(0, kTaxName);
        m_r.drawAmountColumn(3, strictNumber(fld(7)));
        m_r.drawTextColumn(2, kPercent);
        amounts(6, 14);
        return true;
    };

    if (kind == 20) {
        m_r.drawTextColumn(0, name); remark(); lump(); amounts(6, 14);
    } else if (kind == 21) {
        m_r.drawTextColumn(0, QString(QChar(0x3000)) + name); remark(); lump(); amounts(25, 26);
    } else if (inRange(kind, 22, 29)) {
        // The indent grows with the kind: 22 gets two full-width blanks, 29 gets nine.
        m_r.drawTextColumn(0, QString(kind - 20, QChar(0x3000)) + name); remark(); lump(); amounts(27, 28);
    } else if (inRange(kind, 30, 39)) {
        // Here the indent starts again at one blank for kind 30 and reaches ten for 39.
        m_r.drawTextColumn(0, QString(1 + kind - 30, QChar(0x3000)) + name); remark(); lump(); amounts(5, 12);
    } else if (inRange(kind, 81, 84)) {
        m_r.drawTextColumn(0, name); remark();
        // "1" in field 8 means the row is a percentage, so field 6 is printed as the rate instead
        // of a quantity of 1.
        if (fld(8) == QLatin1String("1")) {
            m_r.drawAmountColumn(3, strictNumber(fld(6)));
            m_r.drawTextColumn(2, kPercent);
        } else {
            lump();
        }
        amounts(6, 14);
    } else if (kind == 91) {
        m_r.drawTextColumn(0, name); remark(); lump(); amounts(8, 16);
    } else if (kind == 93) {
        remark();
        return taxRow();
    } else if (kind == 95 || kind == 98) {
        m_r.drawTextColumn(0, name); remark(); amounts(6, 14);
    } else if (kind == 96) {
        m_r.drawTextColumn(0, name);
        // Field 10 says where the text of field 12 goes. 15 puts it in the amount places of a lump
        // row, 30 does the same without unit and quantity, and anything else, including an
        // unreadable value, makes it a remark.
        const int where = int(parseWhole(fld(10)).value_or(0));
        if (where == 15) {
            lump();
            m_r.drawTextColumn(7, fld(12));
            m_r.drawTextColumn(15, fld(12));
        } else if (where == 30) {
            m_r.drawTextColumn(7, fld(12));
            m_r.drawTextColumn(15, fld(12));
        } else {
            m_r.drawTextColumn(9, fld(12));
        }
    } else if (kind == 97) {
        m_r.drawTextColumn(0, name); remark();
        return taxRow();
    } else if (kind == 99) {
        const PrintHeader& h = m_r.data().header();
        m_r.drawTextColumn(0, name); remark();
        // The sum comes from the header totals, not from the row's own fields. With a total of
        // 1100, a separate part of 100 and a tax of 100, it prints 1000, or 900 when h2 is set.
        Money g = h.allGTotal - h.gHoteiTotal, n = h.allNTotal - h.nHoteiTotal;
        if (h2) {
            g -= h.taxGTotal;
            n -= h.taxNTotal;
        }
        m_r.drawAmountColumn(6, g);
        m_r.drawAmountColumn(14, n);
    } else if (kind == 101 || kind == 102) {
        if (fld(10) == QLatin1String("1")) m_r.drawTextColumn(0, name + QLatin1Char(' ') + fld(12));
        else remark();
        lump(); amounts(6, 14);
    } else {
        // An unknown kind is laid out like kind 20, but without its remark.
        m_r.drawTextColumn(0, name); lump(); amounts(6, 14);
    }
    return true;
}

// Field 7 picks the layout, and an unreadable type is treated as 10. Numbers are converted only
// when the chosen layout needs them, so bad text in a field this type does not use does not stop
// the page. A type without a branch prints field 21 alone and still takes a line.
bool PageDataPass::drawItemRow(const QString& line) {
    const auto fld = [&](int n) { return fieldOf(line, n); };
    const auto num = [&](int n) { return strictNumber(fld(n)); };
    const int type = int(parseWhole(fld(7)).value_or(10));
    const bool h2 = m_r.style().h2;
    const QString name = fld(2), spec = fld(3), unit = fld(6);
    const bool apart = m_r.panel3() != QLatin1String("0");
    const bool shiki = unit == kShiki;

    const auto col = [&](int c, const QString& t) { m_r.drawTextColumn(c, t); };
    const auto amt = [&](int c, Money v) { m_r.drawAmountColumn(c, v); };
    const auto asFlag = [&] {
        if (!apart) col(0, name + spec);
        else { col(0, name); col(1, spec); }
    };
    // Unlike asFlag, this fills column 1 whatever the flag says; flag "0" additionally joins the
    // specification to the name.
    const auto specAlways = [&] { col(0, apart ? name : name + spec); col(1, spec); };
    const auto unitCols = [&] { col(2, unit); col(13, unit); };
    const auto qtyWhole = [&] { amt(3, num(9)); amt(10, num(8)); };
    const auto qtyDecimal = [&](int submittedField, int netField) {
        // The submitted text sets the decimals for both quantities, so the two columns line up.
        // "12.50" gives 2 decimals and a width of 6, drawn as " 12.50".
        const int d = decimalsOf(fld(submittedField));
        if (d < 1 || d > 3) return;
        // "%7.1F", "%6.2F", "%5.3F": drawn as text, leading blanks and all.
        const int width = 8 - d;
        m_r.drawTextColumn(4, padLeft(num(submittedField).toFixed(d), width));
        m_r.drawTextColumn(11, padLeft(num(netField).toFixed(d), width));
    };
    const auto qtyOne = [&] { amt(3, Money::fromInt(1)); amt(10, Money::fromInt(1)); };
    const auto qty110 = [&] {
        if (fld(9).contains(QLatin1Char('.'))) qtyDecimal(9, 8);
        else qtyWhole();
    };
    const auto prices = [&] {
        // At a quantity of exactly 1 the unit price would only repeat the amount, so it is left
        // out unless the amount is 0. Each side is decided by its own quantity and amount.
        if (!(num(9) == Money::fromInt(1) && !num(16).isZero())) amt(5, num(11));
        if (!(num(8) == Money::fromInt(1) && !num(15).isZero())) amt(12, num(10));
    };
    const auto amounts = [&] { amt(6, num(16)); amt(14, num(15)); };
    // Ordinary rows print their amounts only when both the unit price and the amount are above 0.
    const auto positiveAmounts = [&](bool reduction) {
        // The submitted price and amount decide for both sides; the net values are not tested.
        if (num(11) > Money() && num(16) > Money()) {
            amt(reduction ? 8 : 6, num(16));
            amt(reduction ? 16 : 14, num(15));
        }
    };
    const auto amountText = [&] { col(7, fld(20)); col(15, fld(20)); };

    col(9, fld(21));
    if (inRange(type, 10, 12)) {
        asFlag(); unitCols(); qtyWhole(); prices(); positiveAmounts(type == 11);
    } else if (inRange(type, 20, 22)) {
        asFlag(); unitCols(); qtyDecimal(9, 8); prices(); positiveAmounts(type == 21);
    } else if (inRange(type, 15, 18) || inRange(type, 115, 118)) {
        specAlways(); unitCols(); qtyWhole(); amountText();
    } else if (inRange(type, 25, 28) || inRange(type, 125, 128)) {
        specAlways(); unitCols(); qtyDecimal(9, 8); amountText();
    } else if (type == 30 || type == 130) {
        specAlways(); unitCols(); amountText();
    } else if (inRange(type, 50, 59) || inRange(type, 70, 79)) {
        asFlag(); unitCols();
        if (shiki) qtyOne();
        else { amt(3, num(11)); amt(10, num(10)); }
        amounts();
    } else if (inRange(type, 60, 69)) {
        asFlag(); unitCols();
        if (shiki) qtyOne();
        else {
            // This group takes its quantities from fields 14 and 13, and prints its unit prices
            // even when the quantity is 1.
            qtyDecimal(14, 13);
            amt(5, num(11));
            amt(12, num(10));
        }
        amounts();
    } else if (inRange(type, 81, 84)) {
        col(0, name); unitCols();
        if (shiki) qtyOne();
        else { amt(3, num(8)); amt(10, num(9)); }
        amounts();
    } else if (type == 90) {
        if (h2) return false;  // the tax stays off the detail rows and takes no line
        col(0, kTaxName); unitCols(); amt(3, num(9)); amt(10, num(8)); amounts();
    } else if (type == 93 || type == 94 || type == 193 || type == 194) {
        asFlag(); amounts();
    } else if (type == 95 || type == 96) {
        col(0, QStringLiteral("  ") + name); amounts();
    } else if (type == 97 || type == 98) {
        specAlways(); unitCols(); qtyOne(); amounts();
    } else if (type == 99) {
        col(0, kTotalName);
        Money g = num(16), n = num(15);
        if (h2) {
            g -= m_r.data().header().taxGTotal;
            n -= m_r.data().header().taxNTotal;
        }
        amt(6, g);
        amt(14, n);
    } else if (type == 100) {
        col(0, name);
    } else if (type == 110 || type == 120) {
        asFlag(); unitCols(); qty110(); prices(); positiveAmounts(false);
    } else if (type == 140) {
        asFlag(); unitCols();
        if (shiki) qtyOne();
        else qtyWhole();
        amounts();
    } else if (type == 145 || type == 150 || type == 160) {
        specAlways(); unitCols();
        if (shiki) qtyOne();
        else qty110();
        amounts();
    } else if (type == 170 || type == 180) {
        specAlways(); unitCols();
        if (shiki) qtyOne();
        else {
            qty110();
            // Stricter than `prices`: a quantity of 1 hides the unit price even when the amount is
            // 0.
            if (num(9) != Money::fromInt(1)) amt(5, num(11));
            if (num(8) != Money::fromInt(1)) amt(12, num(10));
        }
        amounts();
    }
    return true;
}

}  // namespace viewer
