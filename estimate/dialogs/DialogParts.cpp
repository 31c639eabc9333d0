/*
 * Builds widgets that the dialogs share and converts between the values of number boxes and Money.
 * Each builder sets object names by which the widgets can be found, and hands ownership to a Qt
 * parent, so callers keep the returned pointers but do not delete them. The status panels also
 * serve as a small text store: the list from AddDialogStatusBar is what StatusPanelText and
 * SetStatusPanelText index.
 */
#include "estimate/dialogs/DialogParts.h"

#include "common/module_string.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

QLabel* AddDialogTitle(QWidget* dialog, QVBoxLayout* outer, const QString& title) {
    auto* strip = new TGradPan(dialog);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(28);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 2, 8, 2);
    auto* label = new QLabel(title, strip);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    stripRow->addWidget(label);
    outer->addWidget(strip);
    return label;
}

QList<QLabel*> AddDialogStatusBar(QWidget* dialog, QVBoxLayout* outer, int count, int stretch) {
    auto* status = new QStatusBar(dialog);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    QList<QLabel*> panels;
    for (int i = 0; i < count; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        status->addWidget(panel, stretch);
        panels << panel;
    }
    outer->addWidget(status);
    return panels;
}

QString StatusPanelText(const QList<QLabel*>& panels, int panel) {
    return panel >= 0 && panel < panels.size() ? panels[panel]->text() : QString();
}

void SetStatusPanelText(const QList<QLabel*>& panels, int panel, const QString& text) {
    if (panel >= 0 && panel < panels.size()) panels[panel]->setText(text);
}

QGroupBox* RadioGroupBox(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                         int columns, QButtonGroup** group) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    *group = new QButtonGroup(box);
    // Rounds up so that the last column may stay short: 10 items in 3 columns give (10 + 2) / 3 =
    // 4 rows. columns must be at least 1. With no items rows is 0, but the loop that divides by it
    // does not run.
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(name + QLatin1Char('_') + QString::number(i));
        (*group)->addButton(b, i);
        // Fills downwards first: with 4 rows, item 5 lands in row 1 of column 1. The button's id
        // is its item index, so the group's checkedId gives the index directly, or -1 while none
        // is checked.
        grid->addWidget(b, i % rows, i / rows);
    }
    return box;
}

TNumberEdit* AmountEdit(QWidget* parent, const QString& name) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(name);
    e->setZeroVisible(false);
    e->setFigure(4);
    e->setComma(true);
    return e;
}

// Money counts in ten-thousandths, so 12.5 becomes 125000. Rounding matters because a binary value
// can lie just below the decimal one: 0.29 held as a double would be cut to 2899 instead of 2900.
Money MoneyOfBoxValue(long double value) { return Money::fromRaw(static_cast<qint64>(std::llround(value * 10000.0L))); }

long double BoxValueOf(Money m) { return static_cast<long double>(m.raw()) / 10000.0L; }

TNumberEdit* RateBox(QWidget* parent, const QString& name) {
    auto* box = new TNumberEdit(parent);
    box->setObjectName(name);
    box->setZeroVisible(false);
    box->setTextAlignment(TAlignment::taRightJustify);
    box->setMinimumWidth(90);
    return box;
}

std::optional<Money> RateBoxValue(const TNumberEdit* box) {
    const QString text = box->text().trimmed();
    // The box shows a zero as empty, so an empty text has to read as 0 and not as an error.
    if (text.isEmpty()) return Money();
    const std::optional<Money> m = Money::parse(text);
    // The message has already been shown when nullopt is returned; the caller only has to stop and
    // must not take it for a rate of 0.
    if (!m) platform::prompt().errorBox(LineConversionErrorText(text, false));
    return m;
}
