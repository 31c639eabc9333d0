#pragma once
// A start-up measurement seam: when $TOVANEL_REPORT_FIRST_PAINT is set, the first paint of a window writes the
// line "first paint <width>x<height> cpu <milliseconds> ms" (the window's size and the processor time the process
// has used until then) to standard output as soon as that paint has reached the screen, so a benchmark can time a
// program from its start to its first shown window. Without the variable nothing is installed.

class QWidget;

namespace platform {

// Installs the report on `window` when asked (call before the window is shown).
void ReportFirstPaintWhenAsked(QWidget* window);

}  // namespace platform
