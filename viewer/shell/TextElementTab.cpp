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
    const auto button = [&](const char* name, const char* caption, int r, int c) {
        auto* b = new QPushButton(u(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        if (QString::fromUtf8(caption).size() == 1) b->setFixedWidth(30);
        buttons->addWidget(b, r, c);
        return b;
    };
    connect(button("Button7", "追　加", 0, 0), &QPushButton::clicked, this, &TextElementTab::addRow);
    connect(button("Button8", "挿　入", 1, 0), &QPushButton::clicked, this, &TextElementTab::insertRows);
    connect(button("Button9", "削　除", 2, 0), &QPushButton::clicked, this, &TextElementTab::deleteRows);
    connect(button("Button16", "↑", 0, 2), &QPushButton::clicked, this, [this] { moveRows(0, -1); });
    connect(button("Button14", "←", 1, 1), &QPushButton::clicked, this, [this] { moveRows(-1, 0); });
    connect(button("Button15", "→", 1, 3), &QPushButton::clicked, this, [this] { moveRows(1, 0); });
    connect(button("Button17", "↓", 2, 2), &QPushButton::clicked, this, [this] { moveRows(0, 1); });
    buttons->setColumnStretch(4, 1);
    root->addLayout(buttons);

    for (TNumberEdit* box : {m_cx, m_cy, m_cm}) StepOnEnter(box, [this] { storeText(); });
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

void TextElementTab::nudge(int dx, int dy) {
    const Money step = arrowStep();
    if (dx != 0) setMoney(m_cx, viewer::StyleEditor::nudged(moneyOf(m_cx), dx > 0 ? step : -step));
    if (dy != 0) setMoney(m_cy, viewer::StyleEditor::nudged(moneyOf(m_cy), dy > 0 ? step : -step));
    storeText();
}

void TextElementTab::chooseFont() {
    bool refused = false;
    const auto pick = askFont(m_cf->text(), m_cs->text(), m_cb->text(), m_colour, &refused);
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
    if (m_cc->text().isEmpty()) m_cc->setText(QStringLiteral("clBlack"));
    showColourBox(m_cc, m_cc->text());
    storeText();
}
