/*
 * Builds a workbook in memory and writes it as an Excel file through libxlsxwriter. Setters check
 * the position, then change cells, merges and column widths of a sheet; sheets count from 0, rows
 * and columns from 1. A refused call stores its message through fail() and returns false, or -1
 * from addSheet. save() replays each sheet into the library in the order widths, merges, cells,
 * using a temporary file that is renamed over the target at the end. Built without the library,
 * the model still works but save() fails.
 */
#include "common/XlsxWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#ifdef ESTIMATE_HAVE_XLSXWRITER
#include "platform/LineFile.h"
#include "platform/SharedLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <xlsxwriter.h>
#endif

namespace {

// Turns "$B$12" into row 12, column 2; the dollar signs are accepted and dropped. At most three
// letters and seven digits pass the pattern, so neither number can overflow before the limits of
// the sheet are tested.
std::optional<QPair<int, int>> parseCellName(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    int column = 0;
    for (const QChar c : m.captured(1).toUpper()) {
        // Letters count in base 26 with digits 1 to 26 and no zero: "AB" is 1 * 26 + 2 = 28.
        column = column * 26 + (c.unicode() - 'A' + 1);
    }
    const int row = m.captured(2).toInt();
    if (row < 1 || row > XlsxWorkbook::kMaxRows || column > XlsxWorkbook::kMaxColumns) {
        return std::nullopt;
    }
    return QPair<int, int>(row, column);
}

bool isWide(char32_t c) {
    if (c < 0x1100) {
        return false;
    }
    if (c >= 0xFF61 && c <= 0xFFDC) {  // half-width katakana and hangul
        return false;
    }
    if (c >= 0xFFE8 && c <= 0xFFEE) {
        return false;
    }
    return true;
}

// A plain decimal number as a user types it into a cell.
std::optional<double> typedNumber(const QString& text) {
    // Exponents and digit grouping do not match, so "1e5" and "1,000" stay text, while "-.5" and
    // "+12" are numbers.
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A very long row of digits can match the pattern and still exceed the range of a double;
    // setValue then keeps it as text.
    if (!ok || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

// Eleven significant digits hide binary rounding, so 0.1 + 0.2 shows as 0.3; a whole number such
// as 123456789012 already turns to exponent form.
QString shownNumber(double v) { return QString::number(v, 'g', 11); }

// The bounds are inclusive, so one shared cell is enough: A1:B2 and B2:C3 overlap, A1:B2 and C1:D2
// do not.
bool overlaps(const XlsxRange& a, const XlsxRange& b) {
    return a.firstRow <= b.lastRow && b.firstRow <= a.lastRow && a.firstColumn <= b.lastColumn &&
           b.firstColumn <= a.lastColumn;
}

}  // namespace

// Accepts one cell or two opposite corners in either order: "C5:A2" becomes rows 2 to 5, columns 1
// to 3, and "B3" a range of one cell.
std::optional<XlsxRange> XlsxRange::parse(const QString& a1) {
    const QStringList parts = a1.split(QLatin1Char(':'));
    if (parts.size() < 1 || parts.size() > 2) {
        return std::nullopt;
    }
    const auto first = parseCellName(parts[0]);
    const auto last = parseCellName(parts.size() == 2 ? parts[1] : parts[0]);
    if (!first || !last) {
        return std::nullopt;
    }
    XlsxRange r;
    r.firstRow = std::min(first->first, last->first);
    r.lastRow = std::max(first->first, last->first);
    r.firstColumn = std::min(first->second, last->second);
    r.lastColumn = std::max(first->second, last->second);
    return r;
}

// The reverse of the letter count in parseCellName. The subtraction of 1 is needed because there
// is no zero letter: 28 gives remainder 1, B, then 27 / 26 = 1 gives A, so "AB". Zero or less
// gives an empty name.
QString XlsxColumnName(int column) {
    QString name;
    while (column > 0) {
        const int d = (column - 1) % 26;
        name.prepend(QChar(u'A' + d));
        column = (column - 1) / 26;
    }
    return name;
}

// Returns the reason a name is refused, or the empty text when it can be used. exceptSheet leaves
// one sheet out of the duplicate test, so renameSheet can change just the case of a sheet's own
// name.
QString XlsxWorkbook::sheetNameProblem(const QString& name, int exceptSheet) const {
    if (name.isEmpty()) {
        return QStringLiteral("シート名が空です。");
    }
    if (name.size() > 31) {
        return QStringLiteral("シート名は31文字以内です: %1").arg(name);
    }
    static const QString forbidden = QStringLiteral("[]:*?/\\");
    for (const QChar c : name) {
        if (forbidden.contains(c)) {
            return QStringLiteral("シート名に使えない文字 %1 があります: %2").arg(c).arg(name);
        }
    }
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\''))) {
        return QStringLiteral("シート名の先頭と末尾にアポストロフィは使えません: %1").arg(name);
    }
    for (int i = 0; i < m_sheets.size(); ++i) {
        if (i != exceptSheet && m_sheets[i].name.compare(name, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("同じ名前のシートがあります: %1").arg(name);
        }
    }
    return QString();
}

int XlsxWorkbook::addSheet(const QString& name) {
    QString n = name;
    if (n.isEmpty()) {
        // Starts after the present number of sheets and goes on past names in use: with a single
        // sheet called "Sheet2" the new one becomes "Sheet3".
        for (int k = m_sheets.size() + 1;; ++k) {
            n = QStringLiteral("Sheet%1").arg(k);
            if (sheetNameProblem(n).isEmpty()) {
                break;
            }
        }
    }
    const QString problem = sheetNameProblem(n);
    if (!problem.isEmpty()) {
        fail(problem);
        return -1;
    }
    Sheet s;
    s.name = n;
    m_sheets.append(s);
    return static_cast<int>(m_sheets.size()) - 1;
}

bool XlsxWorkbook::renameSheet(int sheet, const QString& name) {
    if (sheet < 0 || sheet >= m_sheets.size()) {
        return fail(QStringLiteral("シートがありません: %1").arg(sheet));
    }
    const QString problem = sheetNameProblem(name, sheet);
    if (!problem.isEmpty()) {
        return fail(problem);
    }
    m_sheets[sheet].name = name;
    return true;
}

QString XlsxWorkbook::sheetName(int sheet) const {
    return sheet >= 0 && sheet < m_sheets.size() ? m_sheets[sheet].name : QString();
}

// Gives false so that callers can store the message and leave in one statement. A setter that
// succeeds does not clear an older message; a successful save() does.
bool XlsxWorkbook::fail(const QString& message) {
    m_error = message;
    return false;
}

bool XlsxWorkbook::check(int sheet, int row, int column) {
    if (sheet < 0 || sheet >= m_sheets.size()) {
        return fail(QStringLiteral("シートがありません: %1").arg(sheet));
    }
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns) {
        return fail(QStringLiteral("セルの位置がシートの外です: 行 %1, 列 %2").arg(row).arg(column));
    }
    return true;
}

bool XlsxWorkbook::checkRange(int sheet, const XlsxRange& range) {
    return check(sheet, range.firstRow, range.firstColumn) && check(sheet, range.lastRow, range.lastColumn) &&
           (range.firstRow <= range.lastRow && range.firstColumn <= range.lastColumn
                ? true
                : fail(QStringLiteral("範囲の向きが逆です。")));
}

// Indexes the sheet without a test of its own, so check() or checkRange() must pass first. An
// absent cell is created.
XlsxWorkbook::Cell& XlsxWorkbook::cellRef(int sheet, int row, int column) {
    return m_sheets[sheet].cells[CellKey(row, column)];
}

bool XlsxWorkbook::setText(int sheet, int row, int column, const QString& text) {
    if (!check(sheet, row, column)) {
        return false;
    }
    if (text.size() > kMaxTextLength) {
        return fail(QStringLiteral("セルの文字数が多すぎます: 行 %1, 列 %2").arg(row).arg(column));
    }
    Cell& c = cellRef(sheet, row, column);
    // An empty text empties the value only; wrapping and edges of the cell stay.
    c.kind = text.isEmpty() ? Kind::Empty : Kind::Text;
    c.text = text;
    c.number = 0;
    return true;
}

bool XlsxWorkbook::setNumber(int sheet, int row, int column, double value) {
    if (!check(sheet, row, column)) {
        return false;
    }
    if (!std::isfinite(value)) {
        return fail(QStringLiteral("数値ではありません: 行 %1, 列 %2").arg(row).arg(column));
    }
    Cell& c = cellRef(sheet, row, column);
    c.kind = Kind::Number;
    c.number = value;
    c.text = shownNumber(value);
    return true;
}

bool XlsxWorkbook::setValue(int sheet, int row, int column, const QString& text) {
    const auto number = typedNumber(text);
    if (!number) {
        return setText(sheet, row, column, text);
    }
    if (!setNumber(sheet, row, column, *number)) {
        return false;
    }
    // Keeps the typed form in place of the one setNumber made: "1.50" stays "1.50" for
    // autoFitColumn to measure, while save() writes the number 1.5.
    cellRef(sheet, row, column).text = text.trimmed();
    return true;
}

bool XlsxWorkbook::clearValue(int sheet, int row, int column) {
    if (!check(sheet, row, column)) {
        return false;
    }
    auto& cells = m_sheets[sheet].cells;
    // find() instead of cellRef, so clearing an absent cell does not create one.
    const auto it = cells.find(CellKey(row, column));
    if (it != cells.end()) {
        it->kind = Kind::Empty;
        it->text.clear();
        it->number = 0;
    }
    return true;
}

bool XlsxWorkbook::merge(int sheet, const XlsxRange& range) {
    if (!checkRange(sheet, range)) {
        return false;
    }
    // Tested before the first cell changes, so a refused merge leaves the sheet as it was.
    for (const XlsxRange& m : m_sheets[sheet].merges) {
        if (overlaps(m, range)) {
            return fail(QStringLiteral("結合済みのセルと重なっています: %1%2:%3%4")
                            .arg(XlsxColumnName(range.firstColumn))
                            .arg(range.firstRow)
                            .arg(XlsxColumnName(range.lastColumn))
                            .arg(range.lastRow));
        }
    }
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            Cell& cell = cellRef(sheet, r, c);
            // Each cell of the merge gets wrapping, and those other than the top left lose their
            // value. Their edges stay, since save() writes them with their own borders.
            cell.wrap = true;
            if (r != range.firstRow || c != range.firstColumn) {
                cell.kind = Kind::Empty;
                cell.text.clear();
                cell.number = 0;
            }
        }
    }
    m_sheets[sheet].merges.append(range);
    return true;
}

bool XlsxWorkbook::setWrap(int sheet, const XlsxRange& range, bool wrap) {
    if (!checkRange(sheet, range)) {
        return false;
    }
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            cellRef(sheet, r, c).wrap = wrap;
        }
    }
    return true;
}

// Only cells along the named side change: Top on B2:D4 sets the upper edge of B2, C2 and D2. Edges
// between cells inside the range and those of neighbours outside it are left alone.
bool XlsxWorkbook::setEdge(int sheet, const XlsxRange& range, XlsxEdge edge, XlsxBorder weight) {
    if (!checkRange(sheet, range)) {
        return false;
    }
    switch (edge) {
        case XlsxEdge::Top:
            for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                cellRef(sheet, range.firstRow, c).top = weight;
            }
            break;
        case XlsxEdge::Bottom:
            for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                cellRef(sheet, range.lastRow, c).bottom = weight;
            }
            break;
        case XlsxEdge::Left:
            for (int r = range.firstRow; r <= range.lastRow; ++r) {
                cellRef(sheet, r, range.firstColumn).left = weight;
            }
            break;
        case XlsxEdge::Right:
            for (int r = range.firstRow; r <= range.lastRow; ++r) {
                cellRef(sheet, r, range.lastColumn).right = weight;
            }
            break;
    }
    return true;
}

bool XlsxWorkbook::setColumnWidth(int sheet, int column, double width) {
    // Row 1 is passed only to have the sheet and column tested.
    if (!check(sheet, 1, column)) {
        return false;
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(width >= 0 && width <= 255)) {
        return fail(QStringLiteral("列の幅は0から255です: %1").arg(width));
    }
    m_sheets[sheet].widths[column] = width;
    return true;
}

// The width of the longest line, with wide characters as 2 and the rest as 1, plus 1 for margin
// and at most 255. "ダクトA" gives 3 * 2 + 1 + 1 = 8. Going through UCS-4 counts a surrogate pair as
// one character.
double XlsxWorkbook::fittedWidth(const QString& text) {
    double units = 0;
    double widest = 0;
    for (const char32_t c : text.toUcs4()) {
        if (c == U'\n') {
            widest = std::max(widest, units);
            units = 0;
            continue;
        }
        units += isWide(c) ? 2 : 1;
    }
    widest = std::max(widest, units);
    return std::min(255.0, widest + 1.0);
}

bool XlsxWorkbook::autoFitColumn(int sheet, int column) {
    if (!check(sheet, 1, column)) {
        return false;
    }
    Sheet& s = m_sheets[sheet];
    double width = 0;
    bool any = false;
    for (auto it = s.cells.cbegin(); it != s.cells.cend(); ++it) {
        if (it.key().second != column || it->kind == Kind::Empty) {
            continue;
        }
        bool spans = false;
        for (const XlsxRange& m : s.merges) {
            // Text merged across columns has more room than this column, so it must not widen it;
            // a merge down the rows of one column still counts.
            if (m.contains(it.key().first, column) && m.firstColumn != m.lastColumn) {
                spans = true;
                break;
            }
        }
        if (spans) {
            continue;
        }
        any = true;
        width = std::max(width, fittedWidth(it->text));
    }
    if (any) {
        s.widths[column] = width;
    } else {
        // Without a text to measure, an earlier width is dropped and the column falls back to the
        // default.
        s.widths.remove(column);
    }
    return true;
}

XlsxWorkbook::Cell XlsxWorkbook::cell(int sheet, int row, int column) const {
    if (sheet < 0 || sheet >= m_sheets.size()) {
        return Cell();
    }
    return m_sheets[sheet].cells.value(CellKey(row, column));
}

QList<XlsxRange> XlsxWorkbook::merges(int sheet) const {
    return sheet >= 0 && sheet < m_sheets.size() ? m_sheets[sheet].merges : QList<XlsxRange>();
}

std::optional<double> XlsxWorkbook::columnWidth(int sheet, int column) const {
    if (sheet < 0 || sheet >= m_sheets.size() || !m_sheets[sheet].widths.contains(column)) {
        return std::nullopt;
    }
    return m_sheets[sheet].widths.value(column);
}

#ifdef ESTIMATE_HAVE_XLSXWRITER

namespace {

// The functions of libxlsxwriter the writer calls, taken from the library when the first workbook is written.
#define ESTIMATE_LXW_FUNCTIONS(F)                                                                                 \
    F(workbook_new_opt) F(workbook_add_worksheet) F(workbook_add_format) F(workbook_close)                       \
    F(worksheet_set_column) F(worksheet_merge_range) F(worksheet_write_string) F(worksheet_write_number)         \
    F(worksheet_write_blank) F(format_set_text_wrap) F(format_set_top) F(format_set_top_color)                   \
    F(format_set_bottom) F(format_set_bottom_color) F(format_set_left) F(format_set_left_color)                  \
    F(format_set_right) F(format_set_right_color) F(lxw_strerror)

struct XlsxWriterFunctions {
#define ESTIMATE_LXW_MEMBER(name) decltype(&::name) name = nullptr;
    ESTIMATE_LXW_FUNCTIONS(ESTIMATE_LXW_MEMBER)
#undef ESTIMATE_LXW_MEMBER
    QString error;   // why the library cannot be used; empty when every function was found
};

const XlsxWriterFunctions& lxw() {
    // Loaded on the first call and kept for the rest of the run, since the pointers are valid only
    // while the library stays loaded. A failed load is kept too and not tried again.
    static const XlsxWriterFunctions functions = [] {
        XlsxWriterFunctions f;
        static platform::SharedLibrary library(ESTIMATE_XLSXWRITER_LIBRARY);
        bool all = library.isLoaded();
// After the first name that is not found, && skips the remaining look-ups, so the pointers may be
// used only while error is empty.
#define ESTIMATE_LXW_RESOLVE(name) all = all && library.resolve(f.name, #name);
        ESTIMATE_LXW_FUNCTIONS(ESTIMATE_LXW_RESOLVE)
#undef ESTIMATE_LXW_RESOLVE
        if (!all) f.error = library.errorString();
        return f;
    }();
    return functions;
}

uint8_t borderStyle(XlsxBorder b) {
    switch (b) {
        case XlsxBorder::None: return LXW_BORDER_NONE;
        case XlsxBorder::Thin: return LXW_BORDER_THIN;
        case XlsxBorder::Medium: return LXW_BORDER_MEDIUM;
        case XlsxBorder::Thick: return LXW_BORDER_THICK;
    }
    return LXW_BORDER_NONE;
}

// One format per combination of wrapping and edges; cells without either use the default format.
class FormatCache {
public:
    explicit FormatCache(lxw_workbook* book) : m_book(book) {}
    // Gives the format for a cell's wrapping and edges, creating it on first use. Null stands for
    // the default format, and save() also reads it as a sign that an empty cell needs no writing.
    lxw_format* get(const XlsxWorkbook::Cell& c) {
        const auto key = std::make_tuple(c.wrap, c.top, c.bottom, c.left, c.right);
        if (!c.wrap && c.top == XlsxBorder::None && c.bottom == XlsxBorder::None && c.left == XlsxBorder::None &&
            c.right == XlsxBorder::None) {
            return nullptr;
        }
        const auto it = m_formats.find(key);
        if (it != m_formats.end()) {
            return it->second;
        }
        lxw_format* f = lxw().workbook_add_format(m_book);
        if (c.wrap) {
            lxw().format_set_text_wrap(f);
        }
        if (c.top != XlsxBorder::None) {
            lxw().format_set_top(f, borderStyle(c.top));
            lxw().format_set_top_color(f, LXW_COLOR_BLACK);
        }
        if (c.bottom != XlsxBorder::None) {
            lxw().format_set_bottom(f, borderStyle(c.bottom));
            lxw().format_set_bottom_color(f, LXW_COLOR_BLACK);
        }
        if (c.left != XlsxBorder::None) {
            lxw().format_set_left(f, borderStyle(c.left));
            lxw().format_set_left_color(f, LXW_COLOR_BLACK);
        }
        if (c.right != XlsxBorder::None) {
            lxw().format_set_right(f, borderStyle(c.right));
            lxw().format_set_right_color(f, LXW_COLOR_BLACK);
        }
        m_formats.emplace(key, f);
        return f;
    }

private:
    // Not owned. The formats belong to the workbook too, and workbook_close frees them, so the
    // cache must not be used after that call.
    lxw_workbook* m_book;
    std::map<std::tuple<bool, XlsxBorder, XlsxBorder, XlsxBorder, XlsxBorder>, lxw_format*> m_formats;
};

QString lxwError(lxw_error e) { return QString::fromUtf8(lxw().lxw_strerror(e)); }

}  // namespace

bool XlsxWorkbook::save(const QString& path) {
    if (m_sheets.isEmpty()) {
        // An Excel file needs at least one sheet; the one added here stays in the workbook
        // afterwards.
        addSheet();
    }
    const QFileInfo target(path);
    if (!target.absoluteDir().exists()) {
        return fail(QStringLiteral("フォルダがありません: %1").arg(QDir::toNativeSeparators(target.absolutePath())));
    }
    if (!lxw().error.isEmpty()) {
        return fail(QStringLiteral("エクセルファイルを書き込めません: %1 (%2)").arg(QDir::toNativeSeparators(path), lxw().error));
    }
    // Written beside the target under a passing name of the suite's own (which a killed run's next start removes)
    // and renamed over it at the end, so an old workbook is never half replaced.
    const QByteArray tempName = platform::temporaryNameFor(QFile::encodeName(target.absoluteFilePath()));
    const QString temporary = QFile::decodeName(tempName);
    {
        // O_EXCL makes the creation fail if the name is already taken, so no other file is
        // overwritten; the library then opens the empty file by its name.
        const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return fail(QStringLiteral("ファイルを作成できません: %1").arg(QDir::toNativeSeparators(path)));
        }
        ::close(fd);
    }
    lxw_workbook_options options{};
    // A named array, since options keeps only a pointer into it. The library's working files thus
    // go to the target's folder too.
    const QByteArray tmpdir = QFile::encodeName(target.absolutePath());
    options.tmpdir = const_cast<char*>(tmpdir.constData());
    lxw_workbook* book = lxw().workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        QFile::remove(temporary);
        return fail(QStringLiteral("ファイルを作成できません: %1").arg(QDir::toNativeSeparators(path)));
    }
    FormatCache formats(book);
    QString problem;
    for (const Sheet& s : m_sheets) {
        const QByteArray name = s.name.toUtf8();
        lxw_worksheet* ws = lxw().workbook_add_worksheet(book, name.constData());
        if (!ws) {
            problem = QStringLiteral("シートを追加できません: %1").arg(s.name);
            break;
        }
        for (auto it = s.widths.cbegin(); it != s.widths.cend(); ++it) {
            // The library counts rows and columns from 0, the model from 1.
            lxw().worksheet_set_column(ws, static_cast<lxw_col_t>(it.key() - 1), static_cast<lxw_col_t>(it.key() - 1),
                                 it.value(), nullptr);
        }
        for (const XlsxRange& m : s.merges) {
            const Cell first = s.cells.value(CellKey(m.firstRow, m.firstColumn));
            // The merge is written with an empty text and the top left cell's format; its value
            // follows in the cell loop, which is why that loop must come second.
            const lxw_error e = lxw().worksheet_merge_range(
                ws, static_cast<lxw_row_t>(m.firstRow - 1), static_cast<lxw_col_t>(m.firstColumn - 1),
                static_cast<lxw_row_t>(m.lastRow - 1), static_cast<lxw_col_t>(m.lastColumn - 1), "",
                formats.get(first));
            if (e != LXW_NO_ERROR) {
                // The break leaves just this loop; the non-empty problem then keeps the cell loop
                // from running and ends the sheet loop.
                problem = lxwError(e);
                break;
            }
        }
        // Every cell, merged ones included, is written with its own value and edges after the merges.
        for (auto it = s.cells.cbegin(); it != s.cells.cend() && problem.isEmpty(); ++it) {
            const auto row = static_cast<lxw_row_t>(it.key().first - 1);
            const auto col = static_cast<lxw_col_t>(it.key().second - 1);
            lxw_format* f = formats.get(*it);
            lxw_error e = LXW_NO_ERROR;
            switch (it->kind) {
                case Kind::Text: {
                    const QByteArray text = it->text.toUtf8();
                    e = lxw().worksheet_write_string(ws, row, col, text.constData(), f);
                    break;
                }
                case Kind::Number: e = lxw().worksheet_write_number(ws, row, col, it->number, f); break;
                case Kind::Empty:
                    // A blank without a format would have no effect in the file, so it is skipped.
                    if (f) {
                        e = lxw().worksheet_write_blank(ws, row, col, f);
                    }
                    break;
            }
            if (e != LXW_NO_ERROR) {
                problem = QStringLiteral("%1%2: %3").arg(XlsxColumnName(it.key().second)).arg(it.key().first).arg(lxwError(e));
            }
        }
        if (!problem.isEmpty()) {
            break;
        }
    }
    // Called after a failure as well, because it frees the workbook. It is also the step that
    // writes the file, so its result counts, though an earlier problem is reported in preference.
    const lxw_error closed = lxw().workbook_close(book);
    if (problem.isEmpty() && closed != LXW_NO_ERROR) {
        problem = lxwError(closed);
    }
    if (!problem.isEmpty()) {
        QFile::remove(temporary);
        return fail(QStringLiteral("エクセルファイルを書き込めません: %1 (%2)").arg(QDir::toNativeSeparators(path), problem));
    }
    // The file was created for the owner only; the others get read access before it appears under
    // its final name.
    QFile::setPermissions(temporary, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                         QFileDevice::ReadOther);
    // Source and target share a folder, so the rename replaces an old workbook in one step; if it
    // fails, the old one is still there.
    if (std::rename(tempName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        QFile::remove(temporary);
        return fail(QStringLiteral("エクセルファイルを書き込めません: %1").arg(QDir::toNativeSeparators(path)));
    }
    m_error.clear();
    return true;
}

#else

bool XlsxWorkbook::save(const QString& path) {
    return fail(QStringLiteral("このビルドはエクセルファイルを出力できません: %1").arg(QDir::toNativeSeparators(path)));
}

#endif
