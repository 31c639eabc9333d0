#pragma once
// What the style editor's tabs need from the viewer window, and the conversions between the number boxes and
// the millimetres of the style.

#include "common/Money.h"
#include "controls/TNumberEdit.h"

#include <QGuiApplication>
#include <QStringList>

#include <functional>

struct StyleEditHost {
    std::function<bool()> styleIsSet;         // a current style path is set
    std::function<void()> editCycle;          // rebuild the style text, redraw the current page
    std::function<void()> clearElementBoxes;  // empty the boxes of the field, line and text editors
    std::function<QStringList()> styleFolders;  // where a picture missing at its stored path is looked for
    std::function<void(const QStringList&)> linesSelected;  // the line grid's selected element lines changed
    std::function<void()> coverStoreEnabled;  // a field was selected: the status bar shows the cover store on
};

// Millimetres as a number box holds them; never through the box's binary value, so 0.3 stays 0.3.
inline Money moneyOf(const TNumberEdit* box) {
    QString t = box->text();
    t.remove(QLatin1Char(','));
    return Money::parse(t).value_or(Money());
}

inline void setMoney(TNumberEdit* box, Money value) {
    box->setValue(static_cast<long double>(value.raw()) / 10000.0L);
}

// The arrow buttons' step: 0.1 mm with Shift, else 10 mm with Ctrl, else 1 mm.
inline Money arrowStep() {
    const Qt::KeyboardModifiers m = QGuiApplication::keyboardModifiers();
    if (m & Qt::ShiftModifier) return Money::fromParts(0, 1000);
    if (m & Qt::ControlModifier) return Money::fromInt(10);
    return Money::fromInt(1);
}

#include "platform/Prompt.h"
#include "viewer/StyleEditor.h"
#include "viewer/StyleLookups.h"

// The font dialog preset with a box's font name, size and colour. A size that is not a whole number is
// reported in the default error box and no dialog is shown (`error` true). nullopt: cancelled or refused.
inline std::optional<viewer::FontPick> askFont(const QString& fontName, const QString& size, const QString& style,
                                               quint32 colour, bool* error = nullptr) {
    QString message;
    const auto points = viewer::StyleEditor::fontSizeOf(size, &message);
    if (error) *error = !points;
    if (!points) {
        platform::prompt().errorBox(message);
        return std::nullopt;
    }
    const viewer::FontStyle fs = viewer::FontStyleByName(style);
    const auto chosen = platform::prompt().chooseFont(
        platform::FontChoice{viewer::PrintFontFamily(fontName), *points, fs.bold, fs.italic, colour});
    if (!chosen) return std::nullopt;
    return viewer::FontPick{viewer::StyleFontName(chosen->family), chosen->pointSize, chosen->bold, chosen->italic,
                            chosen->colorRef};
}

// A colour box (gc, cc, lc): the colour as its own background and its number as text.
inline void showColourBox(QWidget* box, const QString& text) {
    if (text.isEmpty()) {
        box->setStyleSheet(QString());
        return;
    }
    const QColor c = viewer::ColorByName(text);
    box->setStyleSheet(QStringLiteral("background: %1; color: %2;")
                           .arg(c.name(), c.lightness() < 128 ? QStringLiteral("white") : QStringLiteral("black")));
}
