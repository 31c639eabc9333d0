#pragma once
// Small lookups shared by the style reader, the renderer and the data pass: field access on ";"-ended lines,
// colours, pen and brush styles, font names and styles, paper codes and the amount texts of a quotation.

#include "common/Money.h"

#include <QColor>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <optional>

namespace viewer {

// The n-th ";"-ended field (from 1); empty when the text has fewer fields or n < 1.
QString fieldOf(const QString& text, int n);
// The text before the first ";" (the whole text when it holds none): the kind of a style line.
QString kindOf(const QString& line);
// The image slot (0..3) a style line kind names: "image" and "image1" the first, "image2".."image4" the others;
// -1 for any other kind.
int imageSlotOf(const QString& kind);
// The n-th ";"-ended field; a text with fewer fields yields its last field. Used by the column-part upgrade of
// older style files, whose lines may lack their final ";".
QString PickField(const QString& text, int n);

// A decimal number gives that Windows colour value (0x00BBGGRR); the Japanese and Delphi colour names give
// theirs; anything else is black.
QColor ColorByName(const QString& text);
// The Windows colour value a name or number stands for (0 for anything unknown).
quint32 ColorValueByName(const QString& text);

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool operator==(const FontStyle&) const = default;
};
// "太字" bold, "斜体" italic, "太字斜体" both, anything else regular.
FontStyle FontStyleByName(const QString& text);

// "実線", "破線", "点線", "一点鎖線", "二点鎖線"; anything else solid.
Qt::PenStyle PenStyleByName(const QString& text);
// "SolidBrush" … "DiagCrossBrush"; anything else (the editor's own Japanese choices included) solid.
Qt::BrushStyle BrushStyleByName(const QString& text);

// Styles name Windows fonts; we draw with the IPA fonts that stand in for them.
QString PrintFontFamily(const QString& windowsFontName);
// The other way, for a font chosen in the font dialog: the Windows name a stand-in font is stored under, so the
// style prints the same on Windows; any other family is stored as it is named.
QString StyleFontName(const QString& family);

// The page size for a Windows paper-size code (9 = A4); A4 for codes we do not know.
QPageSize PaperSizeFromCode(int code);
// The Windows paper-size code of a page size; 9 (A4) when it has none.
int PaperCodeFromSize(const QPageSize& size);

// The amount as a quotation shows it: with `plain` the plain decimal text, otherwise whole yen with ","
// thousands separators and no currency sign ("-1,234" for a negative amount).
QString AmountText(Money value, bool plain);
// The cover's money text: plain decimal with `plain`, otherwise "¥1,234-" right-aligned in 12 characters.
QString CoverMoneyText(Money value, bool plain);
// Right-aligns `text` in `width` characters ("%12s"); longer texts stay whole.
QString padLeft(const QString& text, int width);
// Windows MulDiv: a × b / c rounded half away from zero; -1 when c is 0.
int mulDiv(int a, int b, int c);

// Strict parsing, as the files' numeric fields are read: nullopt when the text is not a number.
std::optional<Money> parseNumber(const QString& text);
std::optional<qint64> parseWhole(const QString& text);

// Text typed into a style element is stored inside a ";"-separated line, and the reader turns every "," into
// ";": both would cut the text and shift the fields after it. They are stored as their full-width forms, and
// line ends are dropped.
QString StyleTextValue(const QString& typed);

}  // namespace viewer
