#pragma once
// An icon made when it is first drawn or measured rather than when it is asked for. A style's standard icons
// are read from image files; the first image a program reads looks through every image format plugin, a cost
// worth leaving out of the start when the icon is seldom shown (the menu bar's overflow button).

#include <QIcon>

#include <functional>

namespace platform {

// An icon that calls `make` once, the first time it is drawn, measured or asked for its pixmaps or sizes, and
// from then on behaves as the icon `make` returned. Asking whether it is null does not make it: such an icon
// is taken never to be null (make it from an icon that is not).
QIcon IconOnFirstUse(std::function<QIcon()> make);

}  // namespace platform
