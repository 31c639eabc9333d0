#pragma once
// The programs' visual styles: "TabletDark" (quaddle, torvick, gantrel) and "Glow" (halvert, brisolt), each
// Qt's Fusion style with a palette of its own. A style that cannot be had leaves the default look.

#include <QPalette>

class QApplication;

namespace platform {

enum class VisualStyle { TabletDark, Glow };

// The palette of a style, on its own so it can be looked at without changing an application.
QPalette VisualStylePalette(VisualStyle style);
// Sets Fusion and the style's palette on `app`; false (and nothing changed) when Fusion is not available.
bool ApplyVisualStyle(QApplication& app, VisualStyle style);

}  // namespace platform
