#pragma once
// Small types shared by the components: text alignment, colours given as the numbers the forms and files use
// ($00BBGGRR, negative for a system colour), and the font names kept in files.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QPainter;

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };

namespace controls {

// A colour number as the forms and style files write it: $00BBGGRR, or a system colour (high bit set).
QColor fromTColor(qint64 tcolor);
// The colour number of a plain colour ($00BBGGRR).
qint64 toTColor(const QColor& c);

// System colours by their numbers (clBtnFace and friends), for the defaults of the components.
inline constexpr qint64 clBtnFace = 0x8000000F;
inline constexpr qint64 clBtnShadow = 0x80000010;
inline constexpr qint64 clBtnHighlight = 0x80000014;
inline constexpr qint64 clWindow = 0x80000005;
inline constexpr qint64 clWindowText = 0x80000008;
inline constexpr qint64 clHighlight = 0x8000000D;
inline constexpr qint64 clHighlightText = 0x8000000E;

// A bevel of `width` one-pixel rings from `r` inward: top and left edges in `topLeft`, bottom and right edges in
// `bottomRight` (the light colour first for a raised look, the dark one first for a sunken look).
void drawBevel(QPainter& p, QRect r, int width, const QColor& topLeft, const QColor& bottomRight);

// The Japanese Windows font names kept in style and settings files, mapped to the fonts installed here.
QString mapWindowsFontName(const QString& name);
// A font by its Windows name and point size, mapped as above.
QFont windowsFont(const QString& name, int pointSize);

}  // namespace controls
