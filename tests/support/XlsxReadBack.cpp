/*
 * Reads an .xlsx file back into plain sheets, so that a test can compare values, styles, widths
 * and merges with what it expects. The file is first unpacked as a zip archive into a map of part
 * names to bytes. The shared strings, the styles and the workbook's relationships are then loaded,
 * because the cells and sheets refer to them by index or id. Last, each sheet's part is walked
 * once. Failures return nullopt, with a reason when the caller passed somewhere to put it.
 */
#include "support/XlsxReadBack.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zlib.h>

#include <algorithm>

namespace {

// Reads a little-endian number: the bytes 50 4B 05 06 give 0x06054b50. A position outside the data
// gives 0, which matches none of the zip signatures, so a file cut short ends in an error and not
// in a read past the buffer.
quint32 le32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size()) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

quint16 le16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) {
        return 0;
    }
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | (p[1] << 8));
}

// Unpacks one deflated part in a single call, as the input and the room for the output are both in
// memory. The result counts only if the stream ended and produced exactly the size stated in the
// directory.
std::optional<QByteArray> inflateRaw(const QByteArray& data, quint32 expected) {
    QByteArray out(qsizetype(expected), '\0');
    z_stream s{};
    // Negative window bits mean raw deflate data; zip entries carry no zlib header or checksum,
    // and a positive value would make zlib reject them.
    if (inflateInit2(&s, -MAX_WBITS) != Z_OK) {
        return std::nullopt;
    }
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    s.avail_in = uInt(data.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int r = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    if (r != Z_STREAM_END || s.total_out != expected) {
        return std::nullopt;
    }
    return out;
}

// Collects the text of every "t" element up to the named end tag. The reader must stand on the
// matching start element. Text split into formatted runs is joined: runs "ab" and "c" give "abc".
QString xmlText(QXmlStreamReader& x, const QString& endElement) {
    QString text;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"t") {
            text += x.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (x.isEndElement() && x.name() == endElement) {
            break;
        }
    }
    return text;
}

struct Style {
    bool wrap = false;
    QString top, bottom, left, right;
};

// Returns one entry for each xf of cellXfs, in file order, because a cell's style number is an
// index into that list. Borders are resolved on the spot, which relies on the borders element
// coming before cellXfs, as the format orders them.
QList<Style> readStyles(const QByteArray& xml) {
    QList<QMap<QString, QString>> borders;
    QList<Style> xfs;
    QXmlStreamReader x(xml);
    // The flags limit matching to the right section: cellStyleXfs also holds xf elements, and
    // counting those would shift every index.
    bool inBorders = false, inCellXfs = false;
    QMap<QString, QString> border;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            const auto n = x.name();
            if (n == u"borders") {
                inBorders = true;
            } else if (n == u"cellXfs") {
                inCellXfs = true;
            } else if (inBorders && n == u"border") {
                border.clear();
            } else if (inBorders && (n == u"top" || n == u"bottom" || n == u"left" || n == u"right")) {
                border[n.toString()] = x.attributes().value(QLatin1String("style")).toString();
            } else if (inCellXfs && n == u"xf") {
                const int b = x.attributes().value(QLatin1String("borderId")).toInt();
                Style st;
                // An unknown border number leaves the sides empty, but the entry is still appended
                // so that later indices stay right.
                if (b >= 0 && b < borders.size()) {
                    st.top = borders[b].value(QStringLiteral("top"));
                    st.bottom = borders[b].value(QStringLiteral("bottom"));
                    st.left = borders[b].value(QStringLiteral("left"));
                    st.right = borders[b].value(QStringLiteral("right"));
                }
                xfs.append(st);
            } else if (inCellXfs && n == u"alignment" && !xfs.isEmpty()) {
                // The alignment element is a child of its xf, so it belongs to the entry appended
                // last.
                xfs.last().wrap = x.attributes().value(QLatin1String("wrapText")) == u"1";
            }
        } else if (x.isEndElement()) {
            if (x.name() == u"borders") {
                inBorders = false;
            } else if (x.name() == u"cellXfs") {
                inCellXfs = false;
            } else if (inBorders && x.name() == u"border") {
                borders.append(border);
            }
        }
    }
    return xfs;
}

}  // namespace

// Gives a row as one line for comparison, leaving out empty cells: A3 = x, C3 = y and AA3 = z give
// "A=x|C=y|AA=z" for row 3.
QString XlsxReadSheet::rowText(int row) const {
    static const QRegularExpression ref(QStringLiteral("^([A-Z]+)([0-9]+)$"));
    QStringList parts;
    // QMap orders "AA" before "B": sort by the length of the column name first, then the name.
    QList<QPair<QString, QString>> items;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const auto m = ref.match(it.key());
        if (m.hasMatch() && m.captured(2).toInt() == row && !it->value.isEmpty()) {
            items.append({m.captured(1), it->value});
        }
    }
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    for (const auto& i : items) {
        parts << i.first + QLatin1Char('=') + i.second;
    }
    return parts.join(QLatin1Char('|'));
}

std::optional<QMap<QString, QByteArray>> ReadZipParts(const QString& path, QString* error) {
    auto failed = [&](const QString& why) -> std::optional<QMap<QString, QByteArray>> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return failed(QStringLiteral("cannot open ") + path);
    }
    const QByteArray b = f.readAll();
    qsizetype eocd = -1;
    // The end record has 22 fixed bytes and then a comment of at most 65535, so the search runs
    // backwards over that range only. In a 1000-byte archive without a comment it is found at
    // once, at 978.
    for (qsizetype i = b.size() - 22; i >= 0 && i >= b.size() - 22 - 65535; --i) {
        if (le32(b, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0) {
        return failed(QStringLiteral("no zip directory"));
    }
    const int entries = le16(b, eocd + 10);
    qsizetype at = le32(b, eocd + 16);
    QMap<QString, QByteArray> parts;
    for (int e = 0; e < entries; ++e) {
        if (le32(b, at) != 0x02014b50) {
            return failed(QStringLiteral("bad central directory entry"));
        }
        const int method = le16(b, at + 10);
        // Sizes come from the central directory, since a local header may hold zeros when they
        // were written after the data.
        const quint32 compressed = le32(b, at + 20);
        const quint32 size = le32(b, at + 24);
        const int nameLen = le16(b, at + 28), extraLen = le16(b, at + 30), commentLen = le16(b, at + 32);
        const quint32 local = le32(b, at + 42);
        const QString name = QString::fromUtf8(b.mid(at + 46, nameLen));
        // Moves to the next directory entry: the fixed part is 46 bytes, so a 19-character name
        // without extra field or comment advances by 65.
        at += 46 + nameLen + extraLen + commentLen;
        if (le32(b, local) != 0x04034b50) {
            return failed(QStringLiteral("bad local header of ") + name);
        }
        // The local header's own name and extra lengths are used, as its extra field may differ
        // from the directory's. With the header at 0, a 19-character name and no extra field, the
        // data starts at 49.
        const qsizetype dataAt = local + 30 + le16(b, local + 26) + le16(b, local + 28);
        const QByteArray data = b.mid(dataAt, compressed);
        // Method 0 is stored data, taken as it is; 8 is deflate. Anything else fails the whole
        // read.
        if (method == 0) {
            parts.insert(name, data);
        } else if (method == 8) {
            const auto out = inflateRaw(data, size);
            if (!out) {
                return failed(QStringLiteral("cannot inflate ") + name);
            }
            parts.insert(name, *out);
        } else {
            return failed(QStringLiteral("unknown compression of ") + name);
        }
    }
    return parts;
}

std::optional<QList<XlsxReadSheet>> ReadXlsxFile(const QString& path, QString* error) {
    const auto parts = ReadZipParts(path, error);
    if (!parts) {
        return std::nullopt;
    }
    if (!parts->contains(QStringLiteral("xl/workbook.xml"))) {
        if (error) {
            *error = QStringLiteral("no xl/workbook.xml");
        }
        return std::nullopt;
    }
    QStringList shared;
    {
        // A workbook without this part leaves the list empty. Empty strings are added too, as
        // cells refer to them by position.
        QXmlStreamReader x(parts->value(QStringLiteral("xl/sharedStrings.xml")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"si") {
                shared << xmlText(x, QStringLiteral("si"));
            }
        }
    }
    const QList<Style> styles = readStyles(parts->value(QStringLiteral("xl/styles.xml")));
    QMap<QString, QString> targets;  // relationship id → part
    {
        QXmlStreamReader x(parts->value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == u"Relationship") {
                QString t = x.attributes().value(QLatin1String("Target")).toString();
                // Targets may be absolute or relative to the xl folder:
                // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both become
                // "xl/worksheets/sheet1.xml", the form of the part names in the map.
                if (t.startsWith(QLatin1Char('/'))) {
                    t = t.mid(1);
                } else {
                    t = QStringLiteral("xl/") + t;
                }
                targets.insert(x.attributes().value(QLatin1String("Id")).toString(), t);
            }
        }
    }
    QList<XlsxReadSheet> sheets;
    QXmlStreamReader wb(parts->value(QStringLiteral("xl/workbook.xml")));
    while (!wb.atEnd()) {
        wb.readNext();
        if (!wb.isStartElement() || wb.name() != u"sheet") {
            continue;
        }
        XlsxReadSheet sheet;
        sheet.name = wb.attributes().value(QLatin1String("name")).toString();
        QString rid;
        for (const auto& a : wb.attributes()) {
            // Matched by local name, so the namespace prefix does not matter; sheetId is a
            // different name and is passed over.
            if (a.name() == u"id") {
                rid = a.value().toString();
            }
        }
        QXmlStreamReader x(parts->value(targets.value(rid)));
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement()) {
                continue;
            }
            if (x.name() == u"col") {
                const int min = x.attributes().value(QLatin1String("min")).toInt();
                const int max = x.attributes().value(QLatin1String("max")).toInt();
                // One element can cover several columns: min 2 and max 4 set the widths of columns
                // 2, 3 and 4, counted from 1.
                for (int c = min; c <= max; ++c) {
                    sheet.widths[c] = x.attributes().value(QLatin1String("width")).toDouble();
                }
            } else if (x.name() == u"mergeCell") {
                sheet.merges << x.attributes().value(QLatin1String("ref")).toString();
            } else if (x.name() == u"c") {
                const QString ref = x.attributes().value(QLatin1String("r")).toString();
                const QString type = x.attributes().value(QLatin1String("t")).toString();
                // A cell without this attribute gives 0, which is the first style, the format's
                // default.
                const int s = x.attributes().value(QLatin1String("s")).toInt();
                XlsxReadCell cell;
                if (s >= 0 && s < styles.size()) {
                    cell.wrap = styles[s].wrap;
                    cell.top = styles[s].top;
                    cell.bottom = styles[s].bottom;
                    cell.left = styles[s].left;
                    cell.right = styles[s].right;
                }
                // Consumes the cell's children up to its end tag, so the outer loop goes on with
                // the next cell.
                while (!x.atEnd()) {
                    x.readNext();
                    if (x.isStartElement() && x.name() == u"v") {
                        const QString v = x.readElementText();
                        if (type == u"s") {
                            // The value is an index into the shared strings; one outside the list
                            // gives an empty string.
                            cell.value = shared.value(v.toInt());
                        } else if (type == u"str" || type == u"inlineStr") {
                            cell.value = v;
                        } else {
                            // The number stays as the text in the file, so a comparison sees the
                            // digits exactly as written.
                            cell.value = v;
                            cell.isNumber = true;
                        }
                    } else if (x.isStartElement() && x.name() == u"is") {
                        cell.value = xmlText(x, QStringLiteral("is"));
                    } else if (x.isEndElement() && x.name() == u"c") {
                        break;
                    }
                }
                sheet.cells.insert(ref, cell);
            }
        }
        // Broken XML fails the whole read. So does a sheet whose part was not found, since empty
        // data ends too early for the reader.
        if (x.hasError()) {
            if (error) {
                *error = x.errorString();
            }
            return std::nullopt;
        }
        sheets.append(sheet);
    }
    return sheets;
}
