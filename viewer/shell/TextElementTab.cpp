/*
 * Builds the editor tab for the fixed texts of a style and moves values between its boxes and the
 * style editor. loadSelectedRow reads the element at topIndex() into the boxes; Enter in a number
 * box, typing in the text line, the arrows, the check box and the font button lead to storeText,
 * which hands the whole set of boxes back for that row. m_loading is raised while setBoxes fills
 * the controls, so the text line's signal does not store a mixture of old and new values. Font
 * name, size and style are kept as label texts, the colour in m_colour.
 */
#include "viewer/shell/TextElementTab.h"

#include "controls/TNumberEdit.h"
#include "controls/TStrColGrid.h"
#include "viewer/shell/StyleTabParts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

TextElementTab::TextElementTab(viewer::StyleEditor& editor, StyleEditHost host, QWidget* parent)
    : ElementTab(editor, std::move(host), viewer::ElementGrid::Texts, parent) {
    setObjectName(QStringLiteral("TabSheet6"));
    auto* root = new QVBoxLayout(this);
    root->addWidget(grid(), 1);

    root->addWidget(new QLabel(u("文字列編集"), this));
    m_chrdata = new QLineEdit(this);
    m_chrdata->setObjectName(QStringLiteral("chrdata"));
    root->addWidget(m_chrdata);

    auto* group = new QGroupBox(u("位置・フォント設定"), this);
    // From here on this local hides grid() of the base class, which is why the element grid is
    // added above.
    auto* grid = new QGridLayout(group);
    m_cx = StyleNumberBox(group, QStringLiteral("cx"));
    m_cy = StyleNumberBox(group, QStringLiteral("cy"));
    m_cm = StyleNumberBox(group, QStringLiteral("cm"));
    m_cs = StyleStaticText(group, QStringLiteral("cs"));
    m_cf = StyleStaticText(group, QStringLiteral("cf"));
    m_cb = StyleStaticText(group, QStringLiteral("cb"));
    m_cc = StyleStaticText(group, QStringLiteral("cc"));
    m_notPrinted = new QCheckBox(u("印刷しない"), group);
    m_notPrinted->setObjectName(QStringLiteral("CheckBox1"));
    auto* fontButton = new QPushButton(u("設定"), group);
    fontButton->setObjectName(QStringLiteral("Button18"));
    grid->addWidget(new QLabel(u("位置(X)"), group), 0, 0);
    grid->addWidget(m_cx, 0, 1);
    grid->addWidget(new QLabel(u("位置(Y)"), group), 1, 0);
    grid->addWidget(m_cy, 1, 1);
    grid->addWidget(new QLabel(u("サイズ"), group), 2, 0);
    grid->addWidget(m_cs, 2, 1);
    grid->addWidget(new QLabel(u("文字間"), group), 3, 0);
    grid->addWidget(m_cm, 3, 1);
    grid->addWidget(new QLabel(u("フォント名"), group), 4, 0);
    grid->addWidget(m_cf, 4, 1);
    grid->addWidget(new QLabel(u("修飾"), group), 5, 0);
    grid->addWidget(m_cb, 5, 1);
    grid->addWidget(new QLabel(u("フォント色"), group), 6, 0);
    grid->addWidget(m_cc, 6, 1);
    grid->addWidget(m_notPrinted, 7, 0);
    grid->addWidget(fontButton, 7, 1);
    QGridLayout* arrows = ArrowCross(group, {"PictButton12", "PictButton9", "PictButton11", "PictButton10"},
                                     [this](int dx, int dy) { nudge(dx, dy); });
    grid->addLayout(arrows, 0, 2, 4, 1);
    root->addWidget(group);

    auto* buttons = new QGridLayout;
    addRowCommandButtons(buttons, 0, {"Button7", "Button8", "Button9", "Button16", "Button14", "Button15", "Button17"});
    buttons->setColumnStretch(4, 1);
    root->addLayout(buttons);

    for (TNumberEdit* box : {m_cx, m_cy, m_cm}) StepOnEnter(box, [this] { storeText(); });
    // textChanged fires for setText() as well as for typing, so the guard is needed; typing stores
    // the element with each keystroke.
    connect(m_chrdata, &QLineEdit::textChanged, this, [this] {
        if (!m_loading) storeText();
    });
    // The check is part of the element: ticking it shows at once what the print will leave out.
    connect(m_notPrinted, &QCheckBox::clicked, this, [this] { storeText(); });
    connect(fontButton, &QPushButton::clicked, this, &TextElementTab::chooseFont);
    clearBoxes();
}

viewer::TextBoxes TextElementTab::boxes() const {
    viewer::TextBoxes b;
    b.x = moneyOf(m_cx);
    b.y = moneyOf(m_cy);
    b.spacing = moneyOf(m_cm);
    b.fontName = m_cf->text();
    b.size = m_cs->text();
    b.style = m_cb->text();
    // The colour comes from m_colour, not from m_cc, whose text may be empty or a colour name.
    b.colour = m_colour;
    b.text = m_chrdata->text();
    b.notPrinted = m_notPrinted->isChecked();
    return b;
}

void TextElementTab::setBoxes(const viewer::TextBoxes& b) {
    const bool was = m_loading;
    m_loading = true;
    setMoney(m_cx, b.x);
    setMoney(m_cy, b.y);
    setMoney(m_cm, b.spacing);
    m_cf->setText(b.fontName);
    m_cs->setText(b.size);
    m_cb->setText(b.style);
    m_colour = b.colour;
    m_cc->setText(QString::number(b.colour));
    showColourBox(m_cc, m_cc->text());
    m_chrdata->setText(b.text);
    m_notPrinted->setChecked(b.notPrinted);
    m_loading = was;
}

// setBoxes() has just written the default colour's number into m_cc; emptying it and passing an
// empty text leaves the box without a colour. m_colour keeps the default.
void TextElementTab::clearBoxes() {
    setBoxes(viewer::TextBoxes{});
    m_cc->clear();
    showColourBox(m_cc, QString());
}

void TextElementTab::loadSelectedRow() {
    if (!m_host.styleIsSet()) return;
    viewer::TextBoxes b = boxes();
    const viewer::EditResult r = m_editor.loadTextRow(topIndex(), b);
    if (r.loaded) setBoxes(b);
    if (r.cycle) refreshGrid();
    finish(r);
}

void TextElementTab::storeText() {
    if (m_loading || !m_host.styleIsSet()) return;
    const viewer::EditResult r = m_editor.storeText(topIndex(), boxes());
    if (r.cycle) refreshGrid();
    finish(r);
}

// Moves the position and leaves the spacing alone. No guard is needed, as the two boxes store on
// Enter and not on a change: the single storeText() at the end takes both.
void TextElementTab::nudge(int dx, int dy) {
    const Money step = arrowStep();
    if (dx != 0) setMoney(m_cx, viewer::StyleEditor::nudged(moneyOf(m_cx), dx > 0 ? step : -step));
    if (dy != 0) setMoney(m_cy, viewer::StyleEditor::nudged(moneyOf(m_cy), dy > 0 ? step : -step));
    storeText();
}

void TextElementTab::chooseFont() {
    bool refused = false;
    const auto pick = askFont(m_cf->text(), m_cs->text(), m_cb->text(), m_colour, &refused);
    // A refused size ends here with nothing stored, while a cancelled dialog also gives no pick
    // but goes on: the boxes are stored as they stand.
    if (refused) return;
    if (pick) {
        QString name, size, style;
        viewer::StyleEditor::applyFontPick(*pick, name, size, style);
        m_cf->setText(name);
        m_cs->setText(size);
        m_cb->setText(style);
        m_colour = pick->colour;
        m_cc->setText(QString::number(pick->colour));
    }
    // An empty colour box gets a colour name instead of a number, and showColourBox() looks up
    // either by its text.
    if (m_cc->text().isEmpty()) m_cc->setText(QStringLiteral("clBlack"));
    showColourBox(m_cc, m_cc->text());
    storeText();
}
