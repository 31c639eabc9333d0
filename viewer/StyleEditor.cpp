/*
 * Translates between the boxes and grid rows of the editor and the ";"-separated lines held in a
 * PrintStyle's working copies. A field edit takes two steps: selectField fills the boxes and
 * remembers the slot in m_selection, and storeField later writes the boxes to whichever slot is
 * remembered. Grid rows are addressed by index instead, and loading a row also writes it back in
 * the current form. The outcome travels in an EditResult as an error or confirm text, a loaded
 * flag and a cycle flag. Rebuilding the style text from the working copies is left to
 * PrintStyle::compose().
 */
#include "viewer/StyleEditor.h"

#include "common/ConfFile.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "viewer/PrintData.h"
#include "viewer/StyleLookups.h"

#include <QFileInfo>

#include <algorithm>

namespace viewer {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }
QString plain(Money m) { return m.toPlainString(); }
QString f(const QString& line, int n) { return fieldOf(line, n); }

// A strict number of a style line; on failure `error` gets the conversion message (the first one wins).
Money number(const QString& text, QString& error) {
    const auto v = parseNumber(text);
    if (!v && error.isEmpty()) error = conversionErrorText(text);
    return v.value_or(Money());
}

// Like number(), a bad field reads as 0 and parsing goes on, so a caller can read a whole line and
// test `error` once at the end, before it commits anything.
qint64 whole(const QString& text, QString& error) {
    const auto v = parseWhole(text);
    if (!v && error.isEmpty()) error = conversionErrorText(text);
    return v.value_or(0);
}

// Older styles and hand-edited files wrote a line type or fill as "1" or "2"; they draw solid.
QString solidWhenCoded(const QString& name, const char* solid) {
    return (name.isEmpty() || name == QLatin1String("1") || name == QLatin1String("2")) ? u(solid) : name;
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The order is part of the file format: place in the list plus the category's offset is the
// "data1" index. 消費税コメント stands at place 15, and with offset 1 that gives 16, the index
// setTaxComment uses. Inserting an item in the middle would shift the later ones onto other slots.
const char* const kCoverItems[] = {"税込合計", "消費税額", "見積金額税抜", "年", "月", "日", "宛先名称",
                                   "見積番号", "物件名称", "受渡場所", "取引条件", "納入期日", "見積有効期限",
                                   "御担当", "担当", "消費税コメント", "宛先1", "宛先2", "受渡場所1",
                                   "受渡場所2", "法定福利費", "郵便番号", "住所", "住所1行目", "住所2行目"};
const char* const kCompanyItems[] = {"郵便番号", "住所1", "住所2", "会社名1", "会社名2", "業務内容", "TEL", "FAX",
                                     "WEB-URL", "電子メール", "ページ会社名1", "ページ番号1", "ページ会社名2",
                                     "ページ番号2", "物件名称", "内訳名称"};
// Place 1 must stay 仕様, because selectField tests that position when name and specification are
// printed together.
const char* const kColumnItems[] = {"名称", "仕様", "単位", "数量実数", "数量小数", "単価", "金額", "金額摘要",
                                    "金額減額", "備考", "数量実数(原)", "数量小数(原)", "単価(原)", "単位(原)",
                                    "金額(原)", "金額摘要(原)", "金額減額(原)"};

template <size_t N>
QStringList listOf(const char* const (&items)[N]) {
    QStringList out;
    for (const char* s : items) out << u(s);
    return out;
}

}  // namespace

// --- field positions -------------------------------------------------------------------------------------------

std::optional<FieldTitles> readFieldTitles(const QString& path) {
    // No file gives nullopt, which makes fieldCategories keep its built-in names. A file without
    // one of the keys still gives a FieldTitles, with an empty string for that title.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    const QStringList lines = platform::readLines(path);
    return FieldTitles{LastConfValue(lines, QStringLiteral("[TITLE1]")).value_or(QString()),
                       LastConfValue(lines, QStringLiteral("[TITLE2]")).value_or(QString())};
}

// Builds the nine categories the user picks from, three position sets for each kind. The third
// value is the offset selectField adds to the item's place: item 6 of the second cover set is 6 +
// 31 = 37. The cover sets must come first, since the title replacement below addresses them as
// out[0] to out[2].
std::vector<FieldCategory> fieldCategories(const std::optional<FieldTitles>& titles) {
    const QStringList cover = listOf(kCoverItems);
    // The second and third cover sets offer only the first 21 items, so the postcode and address
    // items exist in the first set alone. Changing a caption here does not move its index.
    QStringList cover2 = cover.mid(0, 21);
    cover2[1] = u("消費税");
    cover2[10] = u("取引場所");
    const QStringList cover3 = cover.mid(0, 21);
    const QStringList company = listOf(kCompanyItems);
    const QStringList columns = listOf(kColumnItems);
    std::vector<FieldCategory> out = {
        {u("表紙印刷位置"), FieldKind::Cover, 1, cover},
        {u("表紙印刷位置(2)"), FieldKind::Cover, 31, cover2},
        {u("表紙印刷位置(3)"), FieldKind::Cover, 61, cover3},
        {u("自社情報印刷位置"), FieldKind::Company, 1, company},
        {u("自社情報印刷位置(2)"), FieldKind::Company, 21, company},
        {u("自社情報印刷位置(3)"), FieldKind::Company, 41, company},
        {u("積算データ印刷位置"), FieldKind::Column, 0, columns},
        {u("積算データ印刷位置(2)"), FieldKind::Column, 20, columns},
        {u("積算データ印刷位置(3)"), FieldKind::Column, 40, columns},
    };
    if (titles) {
        // The user's own names for the construction name and the delivery place.
        for (int c = 0; c < 3; ++c) {
            QStringList& items = out[size_t(c)].items;
            items[8] = titles->title2;
            items[9] = titles->title1;
            // The two numbered delivery-place items follow the same title: a title1 of "現場" is
            // listed as "現場1" and "現場2".
            items[18] = titles->title1 + QStringLiteral("1");
            items[19] = titles->title1 + QStringLiteral("2");
        }
    }
    return out;
}

// After the style is read, both element lists are padded with empty rows up to kGridRows. A list
// that is already longer keeps its length.
void StyleEditor::loadIntoEditor() {
    m_style.loadIntoEditor();
    for (QStringList* rows : {&m_style.figureRows, &m_style.textRows}) {
        while (rows->size() < kGridRows) rows->append(QString());
    }
}

// Reads a cover or company line, whose fields 3 to 10 are laid out alike. The three numbers are
// parsed before any box is touched, so a line with a bad number leaves the boxes as they were.
// With keepPosition the x and y boxes keep the caller's values.
EditResult StyleEditor::loadEntryBoxes(const QString& entry, FieldBoxes& boxes, bool keepPosition) {
    EditResult r;
    QString error;
    const Money x = number(f(entry, 3), error);
    const Money y = number(f(entry, 4), error);
    const Money spacing = number(f(entry, 9), error);
    if (!error.isEmpty()) {
        r.error = error;
        return r;
    }
    if (!keepPosition) {
        boxes.x = x;
        boxes.y = y;
    }
    boxes.fontName = f(entry, 5);
    boxes.size = f(entry, 6);
    boxes.style = f(entry, 7);
    boxes.spacing = spacing;
    boxes.colour = f(entry, 10);
    r.loaded = true;
    return r;
}

// Makes one field the target of the next storeField and shows its line in the boxes. An empty slot
// is selected too, with `loaded` false and default boxes, so that storing can fill it. The two
// refusals at the top return before the selection or the boxes change.
EditResult StyleEditor::selectField(const FieldCategory& category, int position, FieldBoxes& boxes) {
    EditResult r;
    if (position < 0 || position >= category.items.size()) return r;
    if (category.kind == FieldKind::Column && position == 1 && !m_style.h1) {
        r.info = u("仕様の位置を設定する場合は、全体オプションの設定で名称と仕様を分けるタイプに変更してください。。");
        return r;
    }
    boxes = FieldBoxes{};
    const int index = position + category.offset;
    m_selection = FieldSelection{};
    m_selection.caption = category.items.at(position);
    m_selection.index = index;
    m_selection.coverStoreEnabled = true;

    if (category.kind == FieldKind::Column) {
        m_selection.kind = FieldKind::Column;
        // The highest index a category can produce is 40 + 16 = 56, so growing the list to
        // kColumnLineCount keeps the at() below in range even for a short column part.
        if (m_style.dataColumns.size() < PrintStyle::kColumnLineCount) m_style.dataColumns.resize(PrintStyle::kColumnLineCount);
        const QString& entry = m_style.dataColumns.at(index);
        if (!entry.isEmpty()) {
            // Column lines were written by hand in older styles: what is not a number reads as 0.
            m_selection.columnName = f(entry, 1);
            boxes.x = parseNumber(f(entry, 2)).value_or(Money());
            // In a column line y is field 9, after the colour, and not next to x as in the cover
            // and company lines.
            boxes.y = parseNumber(f(entry, 9)).value_or(Money());
            boxes.fontName = f(entry, 3);
            boxes.size = f(entry, 4);
            boxes.style = f(entry, 5);
            boxes.spacing = parseNumber(f(entry, 6)).value_or(Money());
            boxes.colour = f(entry, 8);
            r.loaded = true;
        }
        return r;
    }

    const bool cover = category.kind == FieldKind::Cover;
    QStringList& list = cover ? m_style.coverFields : m_style.companyFields;
    // The distance between position sets equals the step between the category offsets: 1, 31, 61
    // for the cover and 1, 21, 41 for the company fields.
    const int setSize = cover ? 30 : 20;
    if (list.size() < (cover ? PrintStyle::kCoverFieldCount : PrintStyle::kCompanyFieldCount)) {
        list.resize(cover ? PrintStyle::kCoverFieldCount : PrintStyle::kCompanyFieldCount);
    }
    m_selection.kind = category.kind;
    bool copied = false;
    // Index 37 of the cover, if empty, takes over the line of index 7, and "data1;7;..." becomes
    // "data1;37;...". The third set looks only at the second, never at the first. The test index >
    // setSize keeps the first set out, where the subtraction would leave the list.
    if (index > setSize && list.at(index).isEmpty() && !list.at(index - setSize).isEmpty()) {
        // A field of the second or third position set starts as the same field one set lower; the copy takes
        // its own index so that it stays in its slot when the style is read again.
        QStringList fields = list.at(index - setSize).split(QLatin1Char(';'));
        if (fields.size() > 1) fields[1] = QString::number(index);
        list[index] = fields.join(QLatin1Char(';'));
        copied = true;
    }
    if (!list.at(index).isEmpty()) {
        // For a fresh copy the x and y boxes stay at 0, though the line in the list carries the
        // position of the lower set.
        const EditResult loaded = loadEntryBoxes(list.at(index), boxes, copied);
        if (!loaded.error.isEmpty()) return loaded;
        r.loaded = true;
    }
    return r;
}

// Writes the field order loadEntryBoxes reads, with a fixed "0" as field 8 and the comment as
// field 11. Only the leading literal goes through arg(), so a "%1" inside a font name or comment
// is left alone.
QString StyleEditor::coverEntry(int index, const FieldBoxes& b, const QString& comment) {
    return QStringLiteral("data1;%1;").arg(index) + plain(b.x) + QLatin1Char(';') + plain(b.y) + QLatin1Char(';') +
           b.fontName + QLatin1Char(';') + b.size + QLatin1Char(';') + b.style + QStringLiteral(";0;") +
           plain(b.spacing) + QLatin1Char(';') + b.colour + QLatin1Char(';') + comment + QLatin1Char(';');
}

// The cover layout without the comment field, which is why loadEntryBoxes can read both kinds.
QString StyleEditor::companyEntry(int index, const FieldBoxes& b) {
    return QStringLiteral("data2;%1;").arg(index) + plain(b.x) + QLatin1Char(';') + plain(b.y) + QLatin1Char(';') +
           b.fontName + QLatin1Char(';') + b.size + QLatin1Char(';') + b.style + QStringLiteral(";0;") +
           plain(b.spacing) + QLatin1Char(';') + b.colour + QLatin1Char(';');
}

// The column name has no box and comes from m_selection, so selectField must have run for this
// same index. The old line is read here for its seventh field, before storeField overwrites it.
QString StyleEditor::columnEntry(int index, const FieldBoxes& b) const {
    // Field 7 has no box and is not drawn; whatever the line held there is kept.
    QString seventh = f(m_style.dataColumns.value(index), 7);
    if (seventh.isEmpty()) seventh = QStringLiteral("0");
    return m_selection.columnName + QLatin1Char(';') + plain(b.x) + QLatin1Char(';') + b.fontName + QLatin1Char(';') +
           b.size + QLatin1Char(';') + b.style + QLatin1Char(';') + plain(b.spacing) + QLatin1Char(';') + seventh +
           QLatin1Char(';') + b.colour + QLatin1Char(';') + plain(b.y) + QLatin1Char(';');
}

// Writes the boxes to the slot remembered in m_selection. Without a selection nothing happens and
// `cycle` stays false; an index outside its list is skipped without an error. Cover and company
// slots start at 1, columns at 0.
EditResult StyleEditor::storeField(const FieldBoxes& boxes) {
    EditResult r;
    const int i = m_selection.index;
    switch (m_selection.kind) {
    case FieldKind::None:
        return r;
    case FieldKind::Cover:
        if (m_selection.coverStoreEnabled && i > 0 && i < m_style.coverFields.size()) {
            // Slot 16 gets its comment from hdata16, because the boxes do not carry it. Without
            // this, changing only the font or position would erase the comment.
            m_style.coverFields[i] = coverEntry(i, boxes, i == 16 ? m_style.hdata16 : QString());
        }
        break;
    case FieldKind::Column:
        if (i >= 0 && i < m_style.dataColumns.size()) m_style.dataColumns[i] = columnEntry(i, boxes);
        break;
    case FieldKind::Company:
        if (i > 0 && i < m_style.companyFields.size()) m_style.companyFields[i] = companyEntry(i, boxes);
        break;
    }
    r.cycle = true;
    return r;
}

EditResult StyleEditor::setTaxComment(const QString& comment, FieldBoxes& boxes) {
    constexpr int kTaxComment = 16;
    if (m_style.coverFields.size() < PrintStyle::kCoverFieldCount) m_style.coverFields.resize(PrintStyle::kCoverFieldCount);
    boxes = FieldBoxes{};
    const QString& entry = m_style.coverFields.at(kTaxComment);
    if (!entry.isEmpty()) {
        const EditResult loaded = loadEntryBoxes(entry, boxes, false);
        // A damaged line ends the call here, before the comment and the selection are changed.
        if (!loaded.error.isEmpty()) return loaded;
    } else {
        boxes.x = Money::fromInt(10);
        boxes.y = Money::fromInt(50);
        boxes.fontName = u("ＭＳ 明朝");
        boxes.size = QStringLiteral("12");
    }
    // Must be set before storeField, which takes the comment of slot 16 from hdata16 and not from
    // an argument.
    m_style.hdata16 = StyleTextValue(comment);
    // The comment belongs to cover value 16 (消費税コメント): it is selected and stored there, whichever field
    // was selected before.
    m_selection = FieldSelection{FieldKind::Cover, kTaxComment, QString(), m_style.hdata16, true};
    EditResult r = storeField(boxes);
    r.loaded = true;
    return r;
}

void StyleEditor::applyFontPick(const FontPick& pick, QString& fontName, QString& size, QString& style) {
    fontName = pick.fontName;
    size = QString::number(pick.size);
    // The combined case has to be tested first, or a bold italic pick would end up as plain bold.
    if (pick.bold && pick.italic) style = u("太字斜体");
    else if (pick.bold) style = u("太字");
    else if (pick.italic) style = u("斜体");
    else style.clear();
}

std::optional<int> StyleEditor::fontSizeOf(const QString& size, QString* error) {
    const auto n = parseWhole(size);
    // Sizes from 0 to 10000 inclusive pass. The upper bound also guarantees that the 64-bit number
    // fits the int returned.
    if (!n || *n < 0 || *n > 10000) {
        if (error) *error = conversionErrorText(size);
        return std::nullopt;
    }
    return int(*n);
}

// --- element grids -----------------------------------------------------------------------------------------------

QString StyleEditor::displayKind(ElementGrid g, const QString& row) {
    // The separator is tested before the row's kind because it is no element. An unknown or empty
    // row yields an empty string, and displayCoordinates relies on that to leave its own cell
    // blank.
    if (isSeparator(row)) return g == ElementGrid::Figures ? PrintStyle::subRow() : u("ここから2枚目の設定");
    const QString kind = kindOf(row);
    if (g == ElementGrid::Texts) return kind == QLatin1String("char") ? f(row, 10) : QString();
    if (kind == QLatin1String("line") || kind == QLatin1String("rect") || kind == QLatin1String("fillrect")) return kind;
    return QString();
}

QString StyleEditor::displayCoordinates(ElementGrid g, const QString& row) {
    if (g != ElementGrid::Figures) return QString();
    if (isSeparator(row)) return u("ここから2枚目の設定");
    if (displayKind(g, row).isEmpty()) return QString();
    // This is display only, so a coordinate that is not a number shows as 0 and raises no error.
    const auto n = [&](int i) { return parseNumber(f(row, i)).value_or(Money()).toPlainString(); };
    return QLatin1Char('(') + n(2) + QLatin1Char(';') + n(3) + QStringLiteral(")-(") + n(4) + QLatin1Char(';') + n(5) +
           QLatin1Char(')');
}

// A negative index adds nothing and would then fail in the caller's at(i), so callers must reject
// it beforehand.
void StyleEditor::ensureRow(ElementGrid g, int i) {
    QStringList& list = rows(g);
    while (list.size() <= i) list.append(QString());
}

bool StyleEditor::isEmptyOrSeparator(ElementGrid g, int i) {
    const QString& row = rows(g).at(i);
    return row.isEmpty() || isSeparator(row);
}

// Fills the boxes from a figure row and writes the row straight back. Picking an empty row
// therefore creates a new line element with the defaults below. A separator or a row of unknown
// kind changes neither the boxes nor the row.
EditResult StyleEditor::loadLineRow(int i, LineBoxes& boxes) {
    EditResult r;
    if (i < 0) return r;
    ensureRow(ElementGrid::Figures, i);
    const QString row = m_style.figureRows.at(i);
    if (isSeparator(row)) return r;
    const QString kind = kindOf(row);
    // Work is done on a copy, so an unreadable number halfway through leaves the caller's boxes
    // whole. Starting from the current boxes is what lets a filled rectangle keep the width and
    // line type shown.
    LineBoxes b = boxes;
    QString error;
    if (row.isEmpty()) {
        b = LineBoxes{};
        b.x1 = Money::fromInt(10);
        b.y1 = Money::fromInt(30);
        b.x2 = Money::fromInt(110);
        b.y2 = Money::fromInt(30);
        b.width = Money::fromInt(1);
        b.lineType = u("実線");
        b.colour = 16711680;
    } else if (kind == QLatin1String("line") || kind == QLatin1String("rect") || kind == QLatin1String("fillrect")) {
        b.x1 = number(f(row, 2), error);
        b.y1 = number(f(row, 3), error);
        b.x2 = number(f(row, 4), error);
        b.y2 = number(f(row, 5), error);
        // Both rectangle kinds share shape 1. The fill tells them apart: 枠 stands for an outline,
        // any other value for a filled one, and lineText decides by the same rule.
        b.shape = kind == QLatin1String("line") ? 0 : 1;
        if (kind == QLatin1String("fillrect")) {
            // A filled rectangle has no pen of its own: width and line type stay as the boxes show them.
            b.fill = solidWhenCoded(f(row, 6), "塗り潰し");
            b.colour = ColorValueByName(f(row, 7));
        } else {
            b.width = number(f(row, 6), error);
            b.lineType = solidWhenCoded(f(row, 7), "実線");
            b.fill = kind == QLatin1String("rect") ? u("枠") : QString();
            b.colour = ColorValueByName(f(row, 8));
        }
        // The flag is field 9 in all three kinds, although fields 6 to 8 differ between a filled
        // rectangle and the other two.
        b.previewOnly = whole(f(row, 9), error) == 1;
    } else {
        return r;
    }
    if (!error.isEmpty()) {
        r.error = error;
        return r;
    }
    boxes = b;
    // Writing back brings old rows to the current form: a line type "1" becomes 実線 and a colour is
    // stored as a number. storeLine replaces the whole result, so `loaded` has to be set after it.
    r = storeLine(i, boxes);
    r.loaded = true;
    return r;
}

// Builds the nine fields loadLineRow reads. The outline test must come before the general shape 1
// test, or an outline would be written as a filled rectangle.
QString StyleEditor::lineText(const LineBoxes& b) {
    const QString points = plain(b.x1) + QLatin1Char(';') + plain(b.y1) + QLatin1Char(';') + plain(b.x2) +
                           QLatin1Char(';') + plain(b.y2) + QLatin1Char(';');
    const QString colour = QString::number(b.colour);
    const QString lineType = StyleTextValue(b.lineType);
    if (b.shape == 1 && b.fill == u("枠")) {
        return QStringLiteral("rect;") + points + plain(b.width) + QLatin1Char(';') + lineType + QLatin1Char(';') +
               colour + QLatin1Char(';') + flag(b.previewOnly) + QLatin1Char(';');
    }
    if (b.shape == 1) {
        // A filled rectangle puts fill and colour in fields 6 and 7 and the width in 8, where the
        // other kinds have width, line type and colour.
        return QStringLiteral("fillrect;") + points + StyleTextValue(b.fill) + QLatin1Char(';') + colour +
               QLatin1Char(';') + plain(b.width) + QLatin1Char(';') + flag(b.previewOnly) + QLatin1Char(';');
    }
    return QStringLiteral("line;") + points + plain(b.width) + QLatin1Char(';') + lineType + QLatin1Char(';') + colour +
           QLatin1Char(';') + flag(b.previewOnly) + QLatin1Char(';');
}

EditResult StyleEditor::storeLine(int i, const LineBoxes& boxes) {
    EditResult r;
    if (i < 0) return r;
    // Four zero coordinates count as empty boxes and are not stored. One coordinate other than
    // zero is enough: a line from 0,0 to 5,0 is written.
    if (boxes.x1.isZero() && boxes.y1.isZero() && boxes.x2.isZero() && boxes.y2.isZero()) return r;
    ensureRow(ElementGrid::Figures, i);
    // The separator row is never overwritten, though `cycle` is set in that case too.
    if (!isSeparator(m_style.figureRows.at(i))) m_style.figureRows[i] = lineText(boxes);
    r.cycle = true;
    return r;
}

// The counterpart of loadLineRow for texts: an empty row becomes a new text at 20,20, and a valid
// row is rewritten at once. The boxes start from defaults, not from the previous row, since a text
// line supplies every box itself.
EditResult StyleEditor::loadTextRow(int i, TextBoxes& boxes) {
    EditResult r;
    if (i < 0) return r;
    ensureRow(ElementGrid::Texts, i);
    const QString row = m_style.textRows.at(i);
    if (isSeparator(row)) return r;
    TextBoxes b;
    if (row.isEmpty()) {
        b.x = Money::fromInt(20);
        b.y = Money::fromInt(20);
        b.fontName = u("ＭＳ 明朝");
        b.size = QStringLiteral("12");
        b.colour = 8388608;
        b.text = u("新規文字列");
    } else if (kindOf(row) == QLatin1String("char")) {
        QString error;
        b.x = number(f(row, 2), error);
        b.y = number(f(row, 3), error);
        b.fontName = f(row, 4);
        b.size = f(row, 5);
        b.style = f(row, 6);
        b.spacing = number(f(row, 8), error);
        b.colour = ColorValueByName(f(row, 9));
        b.text = f(row, 10);
        b.notPrinted = whole(f(row, 11), error) == 1;
        if (!error.isEmpty()) {
            r.error = error;
            return r;
        }
    } else {
        return r;
    }
    boxes = b;
    r = storeText(i, boxes);
    r.loaded = true;
    return r;
}

// Field 7 is written as a fixed "0" and is not read by loadTextRow. Spacing, colour, text and flag
// follow as fields 8 to 11.
QString StyleEditor::textLine(const TextBoxes& b) {
    return QStringLiteral("char;") + plain(b.x) + QLatin1Char(';') + plain(b.y) + QLatin1Char(';') + b.fontName +
           QLatin1Char(';') + b.size + QLatin1Char(';') + b.style + QStringLiteral(";0;") + plain(b.spacing) +
           QLatin1Char(';') + QString::number(b.colour) + QLatin1Char(';') + StyleTextValue(b.text) + QLatin1Char(';') +
           flag(b.notPrinted) + QLatin1Char(';');
}

EditResult StyleEditor::storeText(int i, const TextBoxes& boxes) {
    EditResult r;
    // Clearing the text box does not clear the row: the old text stays until deleteRows removes
    // it.
    if (i < 0 || boxes.text.isEmpty()) return r;
    ensureRow(ElementGrid::Texts, i);
    if (!isSeparator(m_style.textRows.at(i))) m_style.textRows[i] = textLine(boxes);
    r.cycle = true;
    return r;
}

// Shifts the rows from top to bottom, both included and cut to the list. Empty rows and the
// separator are passed over.
EditResult StyleEditor::moveRows(ElementGrid g, int top, int bottom, Money dx, Money dy) {
    EditResult r;
    QStringList& list = rows(g);
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, int(list.size()) - 1);
    // A figure has two points in fields 2 to 5 and ends with field 9. A text has one point in
    // fields 2 and 3 and ends with field 11.
    const int points = g == ElementGrid::Figures ? 2 : 1;
    const int lastField = g == ElementGrid::Figures ? 9 : 11;
    // Every position is checked before any row changes, so the grid and the style never disagree.
    QString error;
    for (int i = top; i <= bottom; ++i) {
        if (isEmptyOrSeparator(g, i)) continue;
        for (int p = 0; p < points * 2; ++p) number(f(list.at(i), 2 + p), error);
    }
    if (!error.isEmpty()) {
        r.error = error;
        return r;
    }
    for (int i = top; i <= bottom; ++i) {
        if (isEmptyOrSeparator(g, i)) continue;
        const QString row = list.at(i);
        // The row is put together again field by field, so whatever stands after lastField is
        // dropped.
        QString out = f(row, 1) + QLatin1Char(';');
        for (int p = 0; p < points; ++p) {
            // For the second point p is 1, which addresses fields 4 and 5. The first pass has
            // already parsed these values, so the fallback to 0 does not come into play.
            out += plain(parseNumber(f(row, 2 + 2 * p)).value_or(Money()) + dx) + QLatin1Char(';');
            out += plain(parseNumber(f(row, 3 + 2 * p)).value_or(Money()) + dy) + QLatin1Char(';');
        }
        // Copying resumes after the last coordinate: at field 6 for figures, at field 4 for texts.
        for (int n = 2 + 2 * points; n <= lastField; ++n) out += f(row, n) + QLatin1Char(';');
        list[i] = out;
    }
    r.cycle = true;
    return r;
}

int StyleEditor::addRow(ElementGrid g) {
    rows(g).append(QString());
    return int(rows(g).size()) - 1;
}

// Inserts as many rows as are selected, above the selection. With top 2 and bottom 4, three rows
// are added: row 2 is a copy of the old row 2, rows 3 and 4 are empty, and the old row 2 moves to
// 5.
int StyleEditor::insertRows(ElementGrid g, int top, int bottom) {
    QStringList& list = rows(g);
    top = std::clamp(top, 0, int(list.size()));
    bottom = std::max(bottom, top);
    // The copy is taken before the insertion shifts the rows. A separator is not duplicated, and
    // at the end of the list there is nothing to copy, so the new row is empty in both cases.
    const QString copy = top < list.size() && !isSeparator(list.at(top)) ? list.at(top) : QString();
    for (int n = 0; n < bottom - top + 1; ++n) list.insert(top, QString());
    list[top] = copy;
    return top;
}

EditResult StyleEditor::deleteRows(ElementGrid g, int top, int bottom) {
    EditResult r;
    QStringList& list = rows(g);
    top = std::max(top, 0);
    bottom = std::min<int>(bottom, int(list.size()) - 1);
    if (top > bottom) return r;
    // Figures refuse the whole deletion if the separator lies anywhere in the range. Texts refuse
    // only when it is the top row; further down, the loop below passes over it.
    if (g == ElementGrid::Figures) {
        for (int i = top; i <= bottom; ++i) {
            if (isSeparator(list.at(i))) {
                r.confirm = u("ページをまたいでの複数削除はできません。");
                return r;
            }
        }
    } else if (isSeparator(list.at(top))) {
        return r;
    }
    // The separator stays: without it every element of the first page would print on every page.
    for (int i = bottom; i >= top; --i) {
        if (!isSeparator(list.at(i))) list.removeAt(i);
    }
    // The grid keeps at least one row to edit.
    if (list.isEmpty()) list.append(QString());
    r.cycle = true;
    return r;
}

// Each grid has its own buffer, replaced on every copy. A selection holding only the separator
// leaves it empty, and the next paste then reports that nothing was copied.
void StyleEditor::copyRows(ElementGrid g, int top, int bottom) {
    QStringList& buffer = g == ElementGrid::Figures ? m_figureCopy : m_textCopy;
    const QStringList& list = rows(g);
    buffer.clear();
    // The page separator is never copied: a pasted second one would move elements to the following pages.
    for (int i = std::max(top, 0); i <= bottom && i < list.size(); ++i) {
        if (!isSeparator(list.at(i))) buffer.append(list.at(i));
    }
}

// Returns the index of the first pasted row, or -1 with a message in result.confirm when the
// buffer is empty.
int StyleEditor::pasteRows(ElementGrid g, int top, EditResult& result) {
    const QStringList& buffer = copyBuffer(g);
    if (buffer.isEmpty()) {
        result.confirm = g == ElementGrid::Figures ? u("線データがコピーされていません。") : u("文字データがコピーされていません。");
        return -1;
    }
    QStringList& list = rows(g);
    top = std::clamp(top, 0, int(list.size()));
    // Inserting from the last row to the first at one fixed index keeps the order: for A, B at 3,
    // B goes in first and A then pushes it to 4.
    for (qsizetype n = buffer.size() - 1; n >= 0; --n) list.insert(top, buffer.at(n));
    return top;
}

// --- images ------------------------------------------------------------------------------------------------------

QString StyleEditor::imageHint(int slot) const {
    const StyleImageSlot& s = m_style.images.at(size_t(slot));
    return (QStringLiteral("image;") + plain(s.x) + QLatin1Char(';') + plain(s.y) + QLatin1Char(';') + s.fileName +
            QLatin1Char(';') + flag(s.previewOnly) + QLatin1Char(';') + plain(s.width) + QLatin1Char(';') +
            plain(s.height) + QLatin1Char(';'))
        .trimmed();
}

// The closing step of each image edit. StyleImageSlot compares its hint as well, so a stale hint
// would make two otherwise equal slots differ.
EditResult StyleEditor::imageEditStep() {
    for (int slot = 0; slot < 4; ++slot) m_style.images[size_t(slot)].hint = imageHint(slot);
    EditResult r;
    r.cycle = true;
    return r;
}

EditResult StyleEditor::chooseImage(int slot, const QString& path) {
    if (slot < 0 || slot > 3) return {};
    if (!platform::isCp932Representable(path) || path.contains(QLatin1Char(';')) || path.contains(QLatin1Char(','))) {
        // The style file is CP932 with ";"-separated fields: such a path would come back as another file.
        EditResult r;
        r.confirm = u("スタイルファイルに保存できない文字が含まれています。") + QStringLiteral("\r\n") + path;
        return r;
    }
    StyleImageSlot& s = m_style.images[size_t(slot)];
    s.fileName = path;
    // Only an x of 0 is replaced. A slot that already has a position keeps it when another picture
    // is chosen.
    if (s.x.isZero()) s.x = Money::fromInt(10);
    return imageEditStep();
}

EditResult StyleEditor::clearImage(int slot) {
    if (slot < 0 || slot > 3) return {};
    StyleImageSlot& s = m_style.images[size_t(slot)];
    s = StyleImageSlot{};
    // The hint is rebuilt from the emptied slot, so it ends up as an image line with no file name
    // and not as an empty string.
    return imageEditStep();
}

EditResult StyleEditor::moveImage(int slot, Money dx, Money dy) {
    if (slot < 0 || slot > 3) return {};
    StyleImageSlot& s = m_style.images[size_t(slot)];
    s.x += dx;
    s.y += dy;
    return imageEditStep();
}

// --- sheet options -----------------------------------------------------------------------------------------------

EditResult StyleEditor::nudgeOffset(int page, Money dx, Money dy) {
    // Page 0 means the offsets of the first page; any other value means those of the following
    // pages.
    Money& x = page == 0 ? m_style.ofx : m_style.ofx2;
    Money& y = page == 0 ? m_style.ofy : m_style.ofy2;
    // An axis that is not moved must not pass through nudged(), which cuts to one decimal: with dy
    // 0 an offset of 2.55 would otherwise turn into 2.5.
    if (!dx.isZero()) x = nudged(x, dx);
    if (!dy.isZero()) y = nudged(y, dy);
    EditResult r;
    r.cycle = true;
    return r;
}

Money StyleEditor::clampRowsPerPage(Money value) {
    // The fraction is cut first, then the range applied: 12.7 becomes 12, and 0.9 becomes 0 and is
    // raised to 1, so a page has at least one row.
    return std::clamp(value.truncated(), Money::fromInt(1), Money::fromInt(kMaxRowsPerPage));
}

void StyleEditor::setOption(int index, Money value) {
    if (index < 0 || index >= int(m_style.op.size())) return;
    // Entries 2 and 5 are the rows per page of the two page parts and must be whole and in range.
    // The others are stored as given, and an index outside the array is ignored.
    m_style.op[size_t(index)] = (index == 2 || index == 5) ? clampRowsPerPage(value) : value;
}

Money StyleEditor::nudgeStep(bool shift, bool ctrl) {
    // Shift is tested first, so it wins when both keys are held.
    if (shift) return Money::fromParts(0, 1000);
    if (ctrl) return Money::fromInt(10);
    return Money::fromInt(1);
}

Money StyleEditor::nudged(Money value, Money delta) {
    // Fixed-point on purpose: 0.3 - 0.1 must stay 0.2, which a binary fraction truncated to 0.1 would not.
    const Money v = value + delta;
    // The cut comes after the addition and also drops finer digits the value had before: 1.25
    // moved by 1 gives 2.2.
    return v.isZero() ? v : v.truncatedTo(1);
}

}  // namespace viewer
