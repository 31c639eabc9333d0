/*
 * Builds the editor tab for the drawn shapes of a style and moves values between its boxes and the
 * style editor. loadSelectedRow asks the editor for the element at topIndex() and fills the boxes
 * through setBoxes; changes made with the boxes, arrows or colour button end in storeLine, which
 * hands the whole set of boxes back for that same row. m_loading is raised while code fills the
 * boxes, so their change signals do not store half-filled values. After an edit that asks for a
 * cycle, the grid is refreshed and the selected lines are reported again before finish() gets the
 * result.
 */
#include "viewer/shell/LineElementTab.h"

#include "controls/TNumberEdit.h"
#include "controls/TStrColGrid.h"
#include "platform/Prompt.h"
#include "viewer/shell/StyleTabParts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

LineElementTab::LineElementTab(viewer::StyleEditor& editor, StyleEditHost host, QWidget* parent)
    : ElementTab(editor, std::move(host), viewer::ElementGrid::Figures, parent) {
    setObjectName(QStringLiteral("TabSheet3"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid(), 1);

    auto* xline = new QGroupBox(u("図形選択"), this);
    xline->setObjectName(QStringLiteral("xline"));
    auto* xl = new QHBoxLayout(xline);
    m_shape = new QButtonGroup(xline);
    auto* straight = new QRadioButton(u("直線"), xline);
    straight->setObjectName(QStringLiteral("xline0"));
    auto* square = new QRadioButton(u("四角形"), xline);
    square->setObjectName(QStringLiteral("xline1"));
    // The button ids are the shape values themselves: boxes() reads checkedId() and setBoxes()
    // looks the button up by the same 0 or 1.
    m_shape->addButton(straight, 0);
    m_shape->addButton(square, 1);
    straight->setChecked(true);
    xl->addWidget(straight);
    xl->addWidget(square);
    xl->addStretch(1);
    root->addWidget(xline);

    auto* points = new QGridLayout;
    m_sx = StyleNumberBox(this, QStringLiteral("sx"));
    m_sy = StyleNumberBox(this, QStringLiteral("sy"));
    m_ex = StyleNumberBox(this, QStringLiteral("ex"));
    m_ey = StyleNumberBox(this, QStringLiteral("ey"));
    points->addWidget(new QLabel(u("始  点"), this), 0, 0);
    points->addWidget(m_sx, 0, 1);
    points->addWidget(m_sy, 0, 2);
    points->addWidget(new QLabel(u("終  点"), this), 1, 0);
    points->addWidget(m_ex, 1, 1);
    points->addWidget(m_ey, 1, 2);
    m_lineType = new QComboBox(this);
    m_lineType->setObjectName(QStringLiteral("ComboBox5"));
    m_lineType->setEditable(true);
    m_lineType->addItems({u("実線"), u("破線"), u("点線"), u("一点鎖線"), u("二点鎖線")});
    m_fill = new QComboBox(this);
    m_fill->setObjectName(QStringLiteral("ComboBox6"));
    m_fill->setEditable(true);
    m_fill->addItems({u("枠"), u("塗り潰し"), u("水平"), u("垂直"), u("クロス"), u("ハッチ")});
    m_bd = StyleNumberBox(this, QStringLiteral("bd"), 80, 0);
    m_lc = new QLabel(this);
    m_lc->setObjectName(QStringLiteral("lc"));
    m_lc->setMinimumWidth(70);
    auto* colourButton = new QPushButton(u("設定"), this);
    colourButton->setObjectName(QStringLiteral("Button32"));
    m_previewOnly = new QCheckBox(u("プレビューのみ(印刷しない)"), this);
    m_previewOnly->setObjectName(QStringLiteral("CheckBox2"));
    points->addWidget(new QLabel(u("線種指定"), this), 2, 0);
    points->addWidget(m_lineType, 2, 1, 1, 2);
    points->addWidget(new QLabel(u("塗リ潰し指定"), this), 3, 0);
    points->addWidget(m_fill, 3, 1, 1, 2);
    points->addWidget(new QLabel(u("太さ"), this), 4, 0);
    points->addWidget(m_bd, 4, 1);
    points->addWidget(new QLabel(u("色"), this), 5, 0);
    points->addWidget(m_lc, 5, 1);
    points->addWidget(colourButton, 5, 2);
    points->addWidget(m_previewOnly, 6, 0, 1, 3);
    points->setColumnStretch(3, 1);
    root->addLayout(points);

    auto* buttons = new QGridLayout;
    const auto button = [&](const char* name, const char* caption, int r, int c) {
        return addGridButton(buttons, name, caption, r, c);
    };
    connect(button("PictButton5", "↑", 0, 1), &QPushButton::clicked, this, [this] { nudge(0, -1); });
    connect(button("PictButton6", "←", 1, 0), &QPushButton::clicked, this, [this] { nudge(-1, 0); });
    connect(button("PictButton7", "→", 1, 2), &QPushButton::clicked, this, [this] { nudge(1, 0); });
    connect(button("PictButton8", "↓", 2, 1), &QPushButton::clicked, this, [this] { nudge(0, 1); });
    addRowCommandButtons(buttons, 3, {"Button2", "Button4", "Button5", "Button12", "Button10", "Button11", "Button13"});
    buttons->setColumnStretch(7, 1);
    root->addLayout(buttons);

    for (TNumberEdit* box : {m_sx, m_sy, m_ex, m_ey}) StepOnEnter(box, [this] { storeLine(); });
    // The width is stored on each change, while the coordinates wait for Enter, so a half-typed
    // position is not stored.
    connect(m_bd, &TNumberEdit::changed, this, [this] {
        if (!m_loading) storeLine();
    });
    // Both combos are editable, so currentTextChanged fires for typed text and for
    // setCurrentText() alike; the m_loading test keeps the second kind from storing.
    for (QComboBox* combo : {m_lineType, m_fill}) {
        connect(combo, &QComboBox::currentTextChanged, this, [this] {
            if (!m_loading) storeLine();
        });
    }
    connect(m_shape, &QButtonGroup::idClicked, this, [this] { storeLine(); });
    // The check is part of the element: ticking it shows at once what the print will leave out.
    connect(m_previewOnly, &QCheckBox::clicked, this, [this] { storeLine(); });
    connect(colourButton, &QPushButton::clicked, this, &LineElementTab::chooseColour);
    clearBoxes();
}

viewer::LineBoxes LineElementTab::boxes() const {
    viewer::LineBoxes b;
    // Any id but 1 counts as the straight line, including the -1 of a group with nothing checked.
    b.shape = m_shape->checkedId() == 1 ? 1 : 0;
    b.x1 = moneyOf(m_sx);
    b.y1 = moneyOf(m_sy);
    b.x2 = moneyOf(m_ex);
    b.y2 = moneyOf(m_ey);
    b.width = moneyOf(m_bd);
    b.lineType = m_lineType->currentText();
    b.fill = m_fill->currentText();
    b.colour = m_colour;
    b.previewOnly = m_previewOnly->isChecked();
    return b;
}

void LineElementTab::setBoxes(const viewer::LineBoxes& b) {
    // The former value is put back at the end instead of false, so a call made during a load
    // leaves the guard up.
    const bool was = m_loading;
    m_loading = true;
    m_shape->button(b.shape == 1 ? 1 : 0)->setChecked(true);
    setMoney(m_sx, b.x1);
    setMoney(m_sy, b.y1);
    setMoney(m_ex, b.x2);
    setMoney(m_ey, b.y2);
    setMoney(m_bd, b.width);
    m_lineType->setCurrentText(b.lineType);
    m_fill->setCurrentText(b.fill);
    m_colour = b.colour;
    m_lc->setText(QString::number(b.colour));
    showColourBox(m_lc, m_lc->text());
    m_previewOnly->setChecked(b.previewOnly);
    m_loading = was;
}

// Fills in a default LineBoxes and then empties both combos, whatever texts the default holds. The
// guard is raised a second time because setBoxes() has already put it back.
void LineElementTab::clearBoxes() {
    setBoxes(viewer::LineBoxes{});
    const bool was = m_loading;
    m_loading = true;
    m_lineType->setCurrentText(QString());
    m_fill->setCurrentText(QString());
    m_loading = was;
}

void LineElementTab::selectionChanged() {
    if (!m_host.linesSelected) return;
    QStringList lines;
    const QStringList& rows = m_editor.rows(viewer::ElementGrid::Figures);
    // The range is cut to the rows that exist: a top index of -1 starts at 0, and with a bottom
    // index of -1 the list stays empty, which clears the host's selection.
    for (int i = std::max(0, topIndex()); i <= bottomIndex() && i < rows.size(); ++i) lines << rows.at(i);
    m_host.linesSelected(lines);
}

void LineElementTab::loadSelectedRow() {
    // Loading ends with the edit step, which stores the element again: it needs a style.
    if (!m_host.styleIsSet()) return;
    // The editor gets the present box values to start from; they go back into the boxes only when
    // it reports a loaded row.
    viewer::LineBoxes b = boxes();
    const viewer::EditResult r = m_editor.loadLineRow(topIndex(), b);
    if (r.loaded) setBoxes(b);
    if (r.cycle) {
        refreshGrid();
        selectionChanged();
    }
    finish(r);
}

void LineElementTab::storeLine() {
    if (m_loading || !isVisible() || !m_host.styleIsSet()) return;
    const viewer::EditResult r = m_editor.storeLine(topIndex(), boxes());
    // The host knows the selected lines by their text, so a rewritten row has to be reported again
    // or the old text would stay selected.
    if (r.cycle) {
        refreshGrid();
        selectionChanged();
    }
    finish(r);
}

void LineElementTab::nudge(int dx, int dy) {
    const Money step = arrowStep();
    // Only the sign of d counts, so nudge(0, -1) with Shift held passes -0.1 mm for m_sy and m_ey
    // and leaves both x boxes alone. storeLine() returns at once under m_loading, hence the flag
    // is dropped before it is called.
    const auto move = [&](TNumberEdit* box, int d) {
        if (d != 0) setMoney(box, viewer::StyleEditor::nudged(moneyOf(box), d > 0 ? step : -step));
    };
    m_loading = true;
    move(m_sx, dx);
    move(m_ex, dx);
    move(m_sy, dy);
    move(m_ey, dy);
    m_loading = false;
    storeLine();
}

void LineElementTab::chooseColour() {
    const auto chosen = platform::prompt().chooseColor(m_lastChosen);
    if (!chosen) return;
    m_lastChosen = *chosen;
    // m_colour is what boxes() stores; the label just shows its decimal number on a background of
    // that colour.
    m_colour = *chosen;
    m_lc->setText(QString::number(*chosen));
    showColourBox(m_lc, m_lc->text());
    storeLine();
}
