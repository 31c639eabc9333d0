/*
 * Converts a print style between its file bytes, its style text with data columns, and the values
 * the editor works on. loadBytes() fills text and columns, loadIntoEditor() spreads the text over
 * the editor values, compose() builds the text anew from them, and fileBytes() encodes it. After
 * loadBytes() the text lacks the columns; compose() adds them, so it has to run before fileBytes()
 * for a complete file. "[sub]" parts the first page from the following pages in both directions,
 * and an empty line ends the text for the methods that interpret it.
 */
#include "viewer/PrintStyle.h"

#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "viewer/StyleLookups.h"

#include <QFileInfo>

namespace viewer {

namespace {

const QString kHeader = QStringLiteral("header");
const QString kSubKind = QStringLiteral("[sub]");
const QString kDataLine = QStringLiteral("[data]");

// The editor reads leniently: a field that is not a number counts as 0, where a drawing pass would
// stop.
Money numberOr0(const QString& s) { return parseNumber(s).value_or(Money()); }
int wholeOr0(const QString& s) { return int(parseWhole(s).value_or(0)); }

// Index of a "data1"/"data2" line, -1 when it is not a whole number inside the list.
int fieldIndex(const QString& line, int count) {
    const auto n = parseWhole(fieldOf(line, 2));
    return (n && *n >= 0 && *n < count) ? int(*n) : -1;
}

// The text after the first `fields` ";"-ended fields.
QString afterFields(const QString& line, int fields) {
    // Starting at -1 lets the first search begin at 0. "title;3;10;20" with 2 fields leaves
    // "10;20"; a line with fewer separators leaves nothing.
    qsizetype p = -1;
    for (int i = 0; i < fields; ++i) {
        p = line.indexOf(QLatin1Char(';'), p + 1);
        if (p < 0) return {};
    }
    return line.mid(p + 1);
}

QString plain(Money m) { return m.toPlainString(); }

}  // namespace

void PrintStyle::clearModel() {
    styleText.clear();
    dataColumns.clear();
    snapshot.clear();
    m_error.clear();
}

bool PrintStyle::loadFile(const QString& path) {
    // A path that is no file is an empty style and a success, with no column lines at all. An
    // existing file without columns goes through loadBytes(), which pads them and reports an
    // error.
    if (!QFileInfo(path).isFile()) {
        clearModel();
        return true;
    }
    return loadBytes(platform::readAllBytes(path));
}

bool PrintStyle::loadBytes(const QByteArray& bytes) {
    clearModel();
    const QStringList lines = platform::splitLines(platform::decodeCp932(bytes));
    bool inColumns = false;
    for (QString line : lines) {
        // Older files were written with "," between the fields; both separators read the same.
        line.replace(QLatin1Char(','), QLatin1Char(';'));
        // Only the first such line parts the file; a second one would be stored as a column line.
        if (!inColumns && line == kDataLine) {
            inColumns = true;
            continue;
        }
        (inColumns ? dataColumns : styleText).append(line);
    }
    // Older column parts held one position set of 17, later 20 columns; ours hold three sets.
    if (dataColumns.size() == 17) {
        // Brings 17 to 20 so that the next step applies to these files too; the two steps cannot
        // change places.
        for (int i = 0; i < 3; ++i) dataColumns.append(QString());
    }
    if (dataColumns.size() == 20) {
        for (const char* set : {"(2);", "(3);"}) {
            for (int i = 0; i < 20; ++i) {
                // This refers into the list being extended. It is used only to build the new line,
                // which is finished before append() can move the storage.
                const QString& l = dataColumns.at(i);
                // The added sets keep fields 1 and 5 to 8 and zero the three between:
                // "A;10;20;30;p;q;r;s" gives "A(2);0;0;0;p;q;r;s". 20 lines become 60.
                dataColumns.append(PickField(l, 1) + QLatin1String(set) + QStringLiteral("0;0;0;") +
                                   PickField(l, 5) + QLatin1Char(';') + PickField(l, 6) + QLatin1Char(';') +
                                   PickField(l, 7) + QLatin1Char(';') + PickField(l, 8));
            }
        }
    }
    // Short lists are padded to full length in any case, so columns can be reached by index; only
    // fewer than 20 lines count as an error. The message is built before the padding and so names
    // the count found.
    if (dataColumns.size() < kColumnLineCount) {
        if (dataColumns.size() < 20) {
            m_error = QString::fromUtf8("スタイルの印刷位置データが不足しています（%1行）。").arg(dataColumns.size());
        }
        while (dataColumns.size() < kColumnLineCount) dataColumns.append(QString());
    }
    return m_error.isEmpty();
}

void PrintStyle::clearEditor() {
    op.fill(Money());
    ofx = ofy = ofx2 = ofy2 = Money();
    h1 = h2 = h3 = false;
    figureRows.clear();
    textRows.clear();
    // Both lists get their full size here because loadIntoEditor() assigns to them by index.
    coverFields = QStringList(kCoverFieldCount, QString());
    companyFields = QStringList(kCompanyFieldCount, QString());
    images.fill(StyleImageSlot{});
    hdata16.clear();
}

// Before "[sub]" only the first header counts and gives the page settings and flags. After it each
// header sets op[3] to op[5] again, so the last one stays.
void PrintStyle::loadHeaders() {
    h1 = h2 = false;
    bool afterSub = false;
    bool firstSeen = false;
    for (const QString& line : styleText) {
        if (line.isEmpty()) break;
        const QString kind = kindOf(line);
        if (kind == kSubKind) {
            afterSub = true;
            continue;
        }
        if (kind != kHeader) continue;
        if (!afterSub && !firstSeen) {
            firstSeen = true;
            op[0] = numberOr0(fieldOf(line, 2));
            op[1] = numberOr0(fieldOf(line, 3));
            op[2] = numberOr0(fieldOf(line, 4));
            ofx = numberOr0(fieldOf(line, 5));
            ofy = numberOr0(fieldOf(line, 6));
            panel3 = fieldOf(line, 7);
            panel4 = fieldOf(line, 8);
            paperSize = wholeOr0(fieldOf(line, 9));
            landscape = wholeOr0(fieldOf(line, 10));
            noSeparators = wholeOr0(fieldOf(line, 11));
            // Only the value 1 switches a flag on; compose() writes any other value back as 0.
            h3 = noSeparators == 1;
            h1 = panel3 == QLatin1String("1");
            h2 = panel4 == QLatin1String("1");
        } else if (afterSub) {
            op[3] = numberOr0(fieldOf(line, 2));
            op[4] = numberOr0(fieldOf(line, 3));
            op[5] = numberOr0(fieldOf(line, 4));
        }
    }
}

void PrintStyle::loadImageLine(int slot, const QString& line) {
    StyleImageSlot& s = images[size_t(slot)];
    // The hint is the line's text after its kind, taken unparsed, so it also shows fields that
    // read as 0 below.
    s.hint = afterFields(line, 1);
    s.x = numberOr0(fieldOf(line, 2));
    s.y = numberOr0(fieldOf(line, 3));
    s.fileName = fieldOf(line, 4);
    s.previewOnly = fieldOf(line, 5) == QLatin1String("1");
    s.width = numberOr0(fieldOf(line, 6));
    s.height = numberOr0(fieldOf(line, 7));
}

// Sorts the style lines into the editor's grids, value lists and image slots. clearEditor() must
// come before loadHeaders(), since it zeroes what that method fills. A line whose kind matches no
// branch is not taken over, and compose() will therefore not write it.
void PrintStyle::loadIntoEditor() {
    clearEditor();
    loadHeaders();
    bool afterSub = false;
    for (const QString& line : styleText) {
        if (line.isEmpty()) break;
        const QString kind = kindOf(line);
        if (kind == kSubKind) {
            afterSub = true;
            // Both grids get the separator row, because compose() splits each of them on its own.
            figureRows.append(subRow());
            textRows.append(subRow());
        } else if (kind == QLatin1String("line") || kind == QLatin1String("rect") ||
                   kind == QLatin1String("fillrect")) {
            figureRows.append(line);
        } else if (kind == QLatin1String("char")) {
            textRows.append(line);
        } else if (kind == QLatin1String("title")) {
            // Older free texts carry an index before the fields of a "char" line; 17 was never printed.
            if (fieldOf(line, 2) != QLatin1String("17")) textRows.append(QStringLiteral("char;") + afterFields(line, 2));
        } else if (const int slot = imageSlotOf(kind); slot >= 0) {
            loadImageLine(slot, line);
        } else if (kind == QLatin1String("data1")) {
            const int i = fieldIndex(line, kCoverFieldCount);
            // An index outside the list is ignored, and a repeated index keeps the last line. The
            // line is stored whole, so compose() can write it back unchanged.
            if (i >= 0) coverFields[i] = line;
            if (i == 16) hdata16 = fieldOf(line, 11);
        } else if (kind == QLatin1String("data2")) {
            const int i = fieldIndex(line, kCompanyFieldCount);
            if (i >= 0) companyFields[i] = line;
        } else if (kind == kHeader && afterSub) {
            // Op4..Op6 came from loadHeaders() above; the following pages' offsets are the editor's only.
            ofx2 = numberOr0(fieldOf(line, 5));
            ofy2 = numberOr0(fieldOf(line, 6));
        }
    }
}

// Counterpart of loadImageLine(): the field order must stay the same in both. Slots count from 0
// but kinds from 1, so slot 0 is written as "image1".
QString PrintStyle::imageLine(int slot) const {
    const StyleImageSlot& s = images[size_t(slot)];
    return QStringLiteral("image%1;").arg(slot + 1) + plain(s.x) + QLatin1Char(';') + plain(s.y) + QLatin1Char(';') +
           s.fileName + QLatin1Char(';') + (s.previewOnly ? QStringLiteral("1") : QStringLiteral("0")) +
           QLatin1Char(';') + plain(s.width) + QLatin1Char(';') + plain(s.height) + QLatin1Char(';');
}

// Rebuilds the style text from the editor values and the data columns. Nothing is read from the
// old text, so the editor must have been loaded first, and a second call gives the same result.
// The flags are turned into their field texts first because both headers print them.
void PrintStyle::compose() {
    panel3 = h1 ? QStringLiteral("1") : QStringLiteral("0");
    panel4 = h2 ? QStringLiteral("1") : QStringLiteral("0");
    noSeparators = h3 ? 1 : 0;
    // Shorter lists are filled with empty entries, as the loops below index up to the full count.
    if (coverFields.size() < kCoverFieldCount) coverFields.resize(kCoverFieldCount);
    if (companyFields.size() < kCompanyFieldCount) companyFields.resize(kCompanyFieldCount);

    QStringList out;
    QString header = kHeader + QLatin1Char(';');
    for (const QString& v : {plain(op[0]), plain(op[1]), plain(op[2]), plain(ofx), plain(ofy), panel3, panel4,
                             QString::number(paperSize), QString::number(landscape), QString::number(noSeparators)}) {
        header += v + QLatin1Char(';');
    }
    out.append(header);
    // A slot without a file name writes no line, so its position and size are not kept either. The
    // first image goes before the figures, the other three after the texts and values.
    if (!images[0].fileName.isEmpty()) out.append(imageLine(0));

    auto rowsBeforeSub = [&](const QStringList& rows) {
        for (const QString& r : rows) {
            if (r == subRow()) break;
            if (!r.isEmpty()) out.append(r);
        }
    };
    auto rowsAfterSub = [&](const QStringList& rows) {
        const qsizetype sub = rows.indexOf(subRow());
        // A grid without a separator row puts its rows on the following pages as well. A style with more than
        // one "[sub]" line gives the grid more than one separator row: everything after the first belongs to
        // the following pages, and the separator rows themselves are never style lines.
        for (qsizetype i = sub < 0 ? 0 : sub + 1; i < rows.size(); ++i) {
            if (!rows.at(i).isEmpty() && rows.at(i) != subRow()) out.append(rows.at(i));
        }
    };
    // The same four places in each block of 20: 13 to 16, then 20 and 40 higher. These values go
    // after "[sub]", the rest before it.
    auto isFollowingCompany = [](int i) { return (i >= 13 && i <= 16) || (i >= 33 && i <= 36) || (i >= 53 && i <= 56); };

    rowsBeforeSub(figureRows);
    rowsBeforeSub(textRows);
    for (int i = 1; i < kCoverFieldCount; ++i) {
        if (!coverFields.at(i).isEmpty()) out.append(coverFields.at(i));
    }
    for (int i = 1; i < kCompanyFieldCount; ++i) {
        if (!isFollowingCompany(i) && !companyFields.at(i).isEmpty()) out.append(companyFields.at(i));
    }
    for (int slot = 1; slot < 4; ++slot) {
        if (!images[size_t(slot)].fileName.isEmpty()) out.append(imageLine(slot));
    }
    out.append(QStringLiteral("[sub];0;0"));
    // This header stops at the flags: paper size, orientation and separators are read from the
    // first header alone.
    out.append(QStringList{kHeader, plain(op[3]), plain(op[4]), plain(op[5]), plain(ofx2), plain(ofy2), panel3, panel4}
                   .join(QLatin1Char(';')));
    rowsAfterSub(figureRows);
    rowsAfterSub(textRows);
    for (int i = 1; i < kCompanyFieldCount; ++i) {
        if (isFollowingCompany(i) && !companyFields.at(i).isEmpty()) out.append(companyFields.at(i));
    }
    out.append(kDataLine);
    out.append(dataColumns);
    styleText = out;
}

// Encodes each line as CP932 with CR LF. The bytes are returned even when characters were lost, so
// the caller has to look at `unrepresentable` before writing them.
QByteArray PrintStyle::fileBytes(QString* unrepresentable) const {
    QByteArray bytes;
    QString lost;
    for (const QString& line : styleText) {
        bool ok = true;
        bytes += platform::encodeCp932(line, &ok);
        bytes += "\r\n";
        // Only a line that failed to encode is searched character by character.
        if (ok) continue;
        for (qsizetype i = 0; i < line.size(); ++i) {
            // A character outside the basic plane is one surrogate pair: test and name the whole pair.
            const qsizetype len = (line.at(i).isHighSurrogate() && i + 1 < line.size()) ? 2 : 1;
            const QString ch = line.mid(i, len);
            // Together with the loop's own step this passes over both halves of a pair.
            i += len - 1;
            if (!platform::isCp932Representable(ch) && !lost.contains(ch)) lost += ch;
        }
    }
    if (unrepresentable) *unrepresentable = lost;
    return bytes;
}

// Returns the line unparsed, or an empty string when no header comes before "[sub]" or the first
// empty line.
QString PrintStyle::firstHeaderLine() const {
    for (const QString& line : styleText) {
        if (line.isEmpty()) break;
        const QString kind = kindOf(line);
        if (kind == kSubKind) break;
        if (kind == kHeader) return line;
    }
    return {};
}

// Headers before "[sub]" are passed over. With several after it the first is returned, whereas
// loadHeaders() keeps the values of the last.
QString PrintStyle::followingHeaderLine() const {
    bool afterSub = false;
    for (const QString& line : styleText) {
        if (line.isEmpty()) break;
        const QString kind = kindOf(line);
        if (kind == kSubKind) afterSub = true;
        else if (afterSub && kind == kHeader) return line;
    }
    return {};
}

QString thumbnailPath(const QString& stylePath, bool landscape) {
    const QFileInfo info(stylePath);
    const QString dir = info.path();
    QString base = info.fileName();
    const qsizetype dot = base.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.b.txt" in portrait becomes "a.b.jpg1". A name whose only
    // dot is its first character stays whole, so the base is never empty because of it.
    if (dot > 0) base.truncate(dot);
    return dir + QLatin1Char('/') + base + (landscape ? QStringLiteral(".jpg2") : QStringLiteral(".jpg1"));
}

}  // namespace viewer
