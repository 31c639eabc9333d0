#pragma once
// The pictures of a style's image elements: which file a stored path stands for, and reading it. The renderer
// and the image editor's picture boxes read pictures by the same rule.

#include <QImage>
#include <QString>
#include <QStringList>

namespace viewer {

// Pictures larger than this are not read (a style may name any file of a shared folder).
constexpr qint64 kMaxStyleImageBytes = 20 * 1024 * 1024;

// The file a stored picture path stands for: the path itself when it names a picture file here, else a file of
// the same name in one of `styleFolders` (the style was made on another machine). Only regular .bmp, .png,
// .jpg and .jpeg files up to kMaxStyleImageBytes count; empty when none does.
QString styleImagePath(const QString& storedPath, const QStringList& styleFolders);

// Reads the picture `styleImagePath` found; a null image when there is none or it is larger than 10000 pixels
// on a side.
QImage readStyleImage(const QString& storedPath, const QStringList& styleFolders);

}  // namespace viewer
