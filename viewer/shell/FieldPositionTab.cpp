/*
 * Lists the printable values by category and edits the position, letter spacing, font and colour
 * of the selected one. Choosing an item asks the editor for its values and puts them in the boxes;
 * Enter in a number box, an arrow or the font dialog sends the boxes back through storeField,
 * which runs the host's edit cycle when the editor asks for it. The editor holds which field is
 * selected, so storing takes no field argument. The list items carry indexes into m_categories,
 * and both are rebuilt together in setTitles.
 */
#include "viewer/shell/FieldPositionTab.h"

#include "common/Umodule_system.h"
#include "controls/TNumberEdit.h"
#include "platform/Prompt.h"
#include "viewer/shell/StyleTabParts.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Each child item stores its category index and its position in that category under these roles,
// so a click needs no search by caption.
constexpr int kCategoryRole = Qt::UserRole + 1;
constexpr int kPositionRole = Qt::UserRole + 2;

}  // namespace

FieldPositionTab::FieldPositionTab(viewer::StyleEditor& editor, StyleEditHost host, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_host(std::move(host)) {
    setObjectName(QStringLiteral("TabSheet2"));
    auto* root = new QVBoxLayout(this);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("CategoryButtons7"));
    m_list->setHeaderHidden(true);
    m_list->setRootIsDecorated(true);
    root->addWidget(m_list, 1);

    auto* statusRow = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        m_status[i] = new QLabel(this);
        m_status[i]->setObjectName(QStringLiteral("StatusBar3Panel%1").arg(i));
        m_status[i]->setFrameShape(QFrame::StyledPanel);
        m_status[i]->setMinimumWidth(50);
        statusRow->addWidget(m_status[i]);
    }
    statusRow->addStretch(1);
    root->addLayout(statusRow);

    m_group7 = new QGroupBox(this);
    m_group7->setObjectName(QStringLiteral("GroupBox7"));
    auto* g7 = new QVBoxLayout(m_group7);
    m_group10 = new QGroupBox(u("位置・フォント設定"), m_group7);
    m_group10->setObjectName(QStringLiteral("GroupBox10"));
    auto* grid = new QGridLayout(m_group10);
    m_gx = StyleNumberBox(m_group10, QStringLiteral("gx"));
    m_gy = StyleNumberBox(m_group10, QStringLiteral("gy"));
    m_gm = StyleNumberBox(m_group10, QStringLiteral("gm"));
    m_gs = StyleStaticText(m_group10, QStringLiteral("gs"));
    m_gf = StyleStaticText(m_group10, QStringLiteral("gf"));
    m_gb = StyleStaticText(m_group10, QStringLiteral("gb"));
    m_gc = StyleStaticText(m_group10, QStringLiteral("gc"));
    auto* fontButton = new QPushButton(u("設定"), m_group10);
    fontButton->setObjectName(QStringLiteral("Button38"));
    grid->addWidget(new QLabel(u("位置(X)"), m_group10), 0, 0);
    grid->addWidget(m_gx, 0, 1);
    grid->addWidget(new QLabel(u("位置(Y)"), m_group10), 1, 0);
    grid->addWidget(m_gy, 1, 1);
    grid->addWidget(new QLabel(u("サイズ"), m_group10), 2, 0);
    grid->addWidget(m_gs, 2, 1);
    grid->addWidget(new QLabel(u("フォント名"), m_group10), 3, 0);
    grid->addWidget(m_gf, 3, 1);
    grid->addWidget(new QLabel(u("修飾"), m_group10), 4, 0);
    grid->addWidget(m_gb, 4, 1);
    grid->addWidget(new QLabel(u("フォント色"), m_group10), 5, 0);
    grid->addWidget(m_gc, 5, 1);
    grid->addWidget(new QLabel(u("文字間"), m_group10), 6, 0);
    grid->addWidget(m_gm, 6, 1);
    grid->addWidget(fontButton, 7, 1);
    QGridLayout* arrows = ArrowCross(m_group10, {"PictButton3", "PictButton2", "PictButton1", "PictButton4"},
                                     [this](int dx, int dy) { nudge(dx, dy); });
    grid->addLayout(arrows, 0, 2, 3, 1);
    auto* keys = new QLabel(u("+SHift=0.1mm +Ctrl=10mm移動"), m_group10);
    keys->setWordWrap(true);
    keys->setMaximumWidth(110);
    grid->addWidget(keys, 3, 2, 3, 1);
    g7->addWidget(m_group10);
    root->addWidget(m_group7);

    for (TNumberEdit* box : {m_gx, m_gy, m_gm}) StepOnEnter(box, [this] { storeField(); });
    connect(fontButton, &QPushButton::clicked, this, &FieldPositionTab::chooseFont);
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // A top-level item is a category heading without stored indexes; toInt would give 0 for
        // both and select the first field.
        if (!item->parent()) return;
        selectField(item->data(0, kCategoryRole).toInt(), item->data(0, kPositionRole).toInt());
    });
    // Fills the list with the captions used when no titles are given, so it is usable before
    // setTitles is called with the user's own.
    setTitles(std::nullopt);
    clearBoxes();
}

// Replaces the categories and the items that index them in one go; changing one without the other
// would make a click select a different field. The tree starts collapsed.
void FieldPositionTab::setTitles(const std::optional<viewer::FieldTitles>& titles) {
    m_categories = viewer::fieldCategories(titles);
    m_list->clear();
    for (size_t c = 0; c < m_categories.size(); ++c) {
        auto* top = new QTreeWidgetItem(m_list, QStringList{m_categories[c].caption});
        for (int p = 0; p < m_categories[c].items.size(); ++p) {
            auto* item = new QTreeWidgetItem(top, QStringList{m_categories[c].items.at(p)});
            item->setData(0, kCategoryRole, int(c));
            item->setData(0, kPositionRole, p);
        }
        top->setExpanded(false);
    }
}

viewer::FieldBoxes FieldPositionTab::boxes() const {
    viewer::FieldBoxes b;
    b.x = moneyOf(m_gx);
    b.y = moneyOf(m_gy);
    b.spacing = moneyOf(m_gm);
    b.fontName = m_gf->text();
    b.size = m_gs->text();
    b.style = m_gb->text();
    b.colour = m_gc->text();
    return b;
}

// The inverse of boxes(). The colour text is set and then passed to showColourBox as well, so the
// label's text and its display come from the same value. Setting the boxes stores nothing by
// itself.
void FieldPositionTab::setBoxes(const viewer::FieldBoxes& b) {
    setMoney(m_gx, b.x);
    setMoney(m_gy, b.y);
    setMoney(m_gm, b.spacing);
    m_gf->setText(b.fontName);
    m_gs->setText(b.size);
    m_gb->setText(b.style);
    m_gc->setText(b.colour);
    showColourBox(m_gc, b.colour);
}

void FieldPositionTab::clearBoxes() { setBoxes(viewer::FieldBoxes{}); }

void FieldPositionTab::showSelection() {
    const viewer::FieldSelection& s = m_editor.selection();
    m_group7->setToolTip(s.caption);
    // The kind is shown as its enum number, and as an empty text when no field is selected.
    m_status[0]->setText(s.kind == viewer::FieldKind::None ? QString() : QString::number(int(s.kind)));
    m_status[1]->setText(QString::number(s.index));
    m_status[2]->setText(s.columnName);
}

// The host must have a style set, and both indexes are checked before use, so a call with a stale
// or negative index does nothing. The element boxes are cleared before the editor selects the
// field.
void FieldPositionTab::selectField(int category, int position) {
    if (!m_host.styleIsSet()) return;
    if (category < 0 || category >= int(m_categories.size())) return;
    const viewer::FieldCategory& cat = m_categories[size_t(category)];
    if (position < 0 || position >= cat.items.size()) return;
    m_host.clearElementBoxes();
    viewer::FieldBoxes b;
    const viewer::EditResult r = m_editor.selectField(cat, position, b);
    // An information result ends the selection here, before the title and status change. An error
    // is reported further down, after both already name the chosen field, and the boxes are then
    // not filled.
    if (!r.info.isEmpty()) {
        ShowTaskMessage(this, platform::applicationTitle(), u("確認"), r.info, 1, TD_INFORMATION_ICON);
        return;
    }
    m_group10->setTitle(u("[") + cat.items.at(position) + u("]の位置・フォント設定"));
    showSelection();
    // This callback is optional in the host, so it is tested first.
    if (m_host.coverStoreEnabled) m_host.coverStoreEnabled();
    if (!r.error.isEmpty()) {
        platform::prompt().errorBox(r.error);
        return;
    }
    setBoxes(b);
}

// Does nothing without a selected field. Other fields need a style to be set, but those of the
// Company kind are passed on without one.
void FieldPositionTab::storeField() {
    if (m_editor.selection().kind == viewer::FieldKind::None) return;
    if (m_editor.selection().kind != viewer::FieldKind::Company && !m_host.styleIsSet()) return;
    if (m_editor.storeField(boxes()).cycle) m_host.editCycle();
}

// Works from the number in the box, so a typed value not yet entered is moved and stored too. For
// example nudge(-1, 0) lowers X by one step, leaves Y alone and stores the boxes once.
void FieldPositionTab::nudge(int dx, int dy) {
    const Money step = arrowStep();
    if (dx != 0) setMoney(m_gx, viewer::StyleEditor::nudged(moneyOf(m_gx), dx > 0 ? step : -step));
    if (dy != 0) setMoney(m_gy, viewer::StyleEditor::nudged(moneyOf(m_gy), dy > 0 ? step : -step));
    storeField();
}

// A refused dialog changes nothing. One closed without a pick is different: the steps after the
// pick still run, so an empty colour becomes clBlack and the boxes are stored.
void FieldPositionTab::chooseFont() {
    if (!m_host.styleIsSet()) return;
    bool refused = false;
    const auto pick = askFont(m_gf->text(), m_gs->text(), m_gb->text(), viewer::ColorValueByName(m_gc->text()), &refused);
    if (refused) return;
    if (pick) {
        QString name, size, style;
        viewer::StyleEditor::applyFontPick(*pick, name, size, style);
        m_gf->setText(name);
        m_gs->setText(size);
        m_gb->setText(style);
        // The picked colour is written as a decimal number, while the default below is a name.
        // ColorValueByName is given this text when the dialog is next opened, so both forms occur
        // in the box.
        m_gc->setText(QString::number(pick->colour));
    }
    if (m_gc->text().isEmpty()) m_gc->setText(QStringLiteral("clBlack"));
    showColourBox(m_gc, m_gc->text());
    storeField();
}

void FieldPositionTab::askTaxComment(const QString& current, const std::function<void(const QString&)>& setCaption) {
    if (!m_host.styleIsSet()) return;
    clearBoxes();
    const auto typed = platform::prompt().input(platform::applicationTitle(), u("消費税のコメント設定"), current, false);
    // An empty optional means the input was cancelled. An empty text that was entered is a value
    // and goes on to the editor.
    if (!typed) return;
    viewer::FieldBoxes b;
    const viewer::EditResult r = m_editor.setTaxComment(*typed, b);
    if (!r.error.isEmpty()) {
        platform::prompt().errorBox(r.error);
        return;
    }
    // The caption is taken from the style after the edit, not from the typed text, so it shows
    // what the editor stored.
    setCaption(m_editor.style().hdata16);
    setBoxes(b);
    m_group10->setTitle(u("[消費税コメント]の位置・フォント設定"));
    showSelection();
    if (m_host.coverStoreEnabled) m_host.coverStoreEnabled();
    if (r.cycle) m_host.editCycle();
}
