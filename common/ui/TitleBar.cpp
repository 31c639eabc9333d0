/*
 * Switches on auto-fill, which the palette's Window colour needs to show on a plain widget, and
 * installs the returned row.
 */
#include "common/ui/TitleBar.h"

#include <QColor>
#include <QHBoxLayout>
#include <QPalette>
#include <QWidget>

QHBoxLayout* SetUpTitleBar(QWidget& bar) {
    bar.setAutoFillBackground(true);
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, QColor(58, 64, 92));
    bar.setPalette(palette);
    auto* row = new QHBoxLayout(&bar);
    row->setContentsMargins(6, 3, 6, 3);
    return row;
}
