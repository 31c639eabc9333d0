#pragma once
// The frame of a tab widget's pages, drawn by the style for a small frame and laid out at the real size.

class QPainter;
class QStyle;
class QStyleOption;
class QWidget;

namespace controls {

// Draws `base`'s PE_FrameTabWidget for option->rect from the same frame drawn at a small size: its corners as
// they are, its edge rows and columns repeated along the sides and its centre colour over the inside. The result
// is the style's own frame for a style whose frame is made of straight edges around a plain inside (Fusion's is);
// the style then draws a few hundred pixels instead of blending its semi-transparent outlines along the whole
// frame. Returns false, drawing nothing, where that cannot be done the same way (a small frame, an inside that is
// not opaque, a painter that scales, rotates, fades or composes otherwise).
bool drawTabFrameFromCorners(const QStyle* base, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget);

}  // namespace controls
