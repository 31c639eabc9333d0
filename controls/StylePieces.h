#pragma once
// Parts of the style's drawing put together from smaller ones, with the same pixels. Qt's raster engine hands a
// blend of about a hundred rows, or a line of about a hundred pixels, to its thread pool and waits for it; at a
// window's first paint those hand-offs cost more than the blends. And a shape the style traces along its whole
// length is traced once, small, and stretched where it does not change.

#include <QStyle>

class QPainter;
class QStyleOption;
class QStyleOptionComplex;
class QWidget;

namespace controls {

// Draws `base`'s CE_HeaderSection of a horizontal header from the same section drawn narrow: its first column
// repeated up to the last two, which are the narrow one's (Fusion's section is a vertical gradient with lines
// along its top and bottom and a divider at its right end). Returns false, drawing nothing, for a narrow section,
// a vertical header or a painter that scales, rotates, fades or composes otherwise.
bool drawHeaderSectionFromNarrow(const QStyle* base, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget);

// Draws `base`'s vertical scroll bar `widget`, whose rectangle is the option's, in bands of a few dozen rows, each
// through a painter on those rows of one picture, then shows the picture: the bar's rows are the same, only fewer
// at a time (a band cannot hold what the bar's own painter would clip away at its edges either). Returns false,
// drawing nothing, for a short, horizontal or fading bar, another widget's, a picture the style leaves partly
// see-through, or a painter that scales, rotates, fades or composes otherwise.
bool drawScrollBarInBands(const QStyle* base, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget);

// Draws `base`'s PE_PanelButtonCommand from the same panel drawn 17 pixels wide: its ends as they are and its
// middle column repeated between them (Fusion's panel is a rounded rectangle filled with a gradient from top to
// bottom; it draws each size of it once, a rounded outline traced and blended along its whole length). Returns
// false, drawing nothing, for a narrow or very tall panel, a flat button or a painter that scales, rotates, fades
// or composes otherwise.
bool drawButtonPanelFromNarrow(const QStyle* base, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget);

// Draws `base`'s PE_FrameTabWidget for option->rect from the same frame drawn at a small size: its corners as
// they are, its edge rows and columns repeated along the sides and its centre colour over the inside. The result
// is the style's own frame for a style whose frame is made of straight edges around a plain inside (Fusion's is);
// the style then draws a few hundred pixels instead of blending its semi-transparent outlines along the whole
// frame. Returns false, drawing nothing, where that cannot be done the same way (a small frame, an inside that is
// not opaque, a painter that scales, rotates, fades or composes otherwise).
bool drawTabFrameFromCorners(const QStyle* base, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget);

}  // namespace controls
