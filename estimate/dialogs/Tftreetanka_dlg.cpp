/*
 * Lets the user narrow a unit-price library by category, item name and two search texts, and shows
 * the matching entries in the grid of the base dialog. The constructor builds the search strip and
 * the two browse lists and hands them to buildForm(). Enter in a search box, the search button and
 * a click in either list all lead to refresh(), which rebuilds the lists and the grid from the
 * current texts and selections. search() is the entry point that fills the boxes and runs the
 * dialog modally.
 */
#include "estimate/dialogs/Tftreetanka_dlg.h"

#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QLabel* whiteLabel(const char* text, QWidget* parent) {
    auto* l = new QLabel(S(text), parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    return l;
}
}  // namespace

Tftreetanka_dlg::Tftreetanka_dlg(UnitPriceTarget target, QWidget* parent)
    : TankaLibraryDialog(TankaGroup::Specification, std::move(target), QStringLiteral("T_"),
                         QStringLiteral("treetanka_dlg"), parent) {
    setObjectName(QStringLiteral("ftreetanka_dlg"));
    auto* strip = new TGradPan(this);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(32);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 2, 8, 2);
    row->addWidget(whiteLabel("仕様単価", strip));
    row->addSpacing(20);
    row->addWidget(whiteLabel("名称", strip));
    SearchItem = new QLineEdit(strip);
    SearchItem->setObjectName(QStringLiteral("SearchItem"));
    row->addWidget(SearchItem);
    row->addWidget(whiteLabel("仕様", strip));
    SearchSize = new QLineEdit(strip);
    SearchSize->setObjectName(QStringLiteral("SearchSize"));
    row->addWidget(SearchSize);
    for (QLineEdit* e : {SearchItem, SearchSize}) {
        e->setMinimumWidth(180);
        // Enter runs the same refresh() as the search button. setText() does not emit
        // returnPressed, so filling the boxes from search() starts no query by itself.
        connect(e, &QLineEdit::returnPressed, this, &Tftreetanka_dlg::refresh);
    }
    auto* find = new TGradBtn(strip);
    find->setObjectName(QStringLiteral("Button3"));
    find->setText(S("検索"));
    find->setMinimumSize(70, 26);
    connect(find, &TGradBtn::clicked, this, &Tftreetanka_dlg::refresh);
    row->addWidget(find);
    row->addStretch(1);

    auto* browse = new QWidget(this);
    auto* lists = new QVBoxLayout(browse);
    lists->setContentsMargins(0, 0, 0, 0);
    ListBox1 = new QListWidget(browse);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox2 = new QListWidget(browse);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    for (QListWidget* l : {ListBox1, ListBox2}) {
        // itemClicked comes from the user's mouse only. refresh() refills these same lists, and a
        // signal that also reacts to changes made by the program could call it again from within
        // itself.
        connect(l, &QListWidget::itemClicked, this, &Tftreetanka_dlg::refresh);
        lists->addWidget(l);
    }
    browse->setFixedWidth(190);

    // The headings and the widths are matched by position, so a new column needs an entry in both
    // lists.
    buildForm(strip, browse,
              {QStringLiteral("No"), S("名　称"), S("仕　様"), S("単位"), S("提出単価"), S("仕切単価")},
              {30, 171, 125, 78, 81, 50}, QStringLiteral("ci"), QStringLiteral("flag"));
    // The bar is only hidden, not removed; search() still writes its values through
    // setStatusPanelText().
    if (auto* status = findChild<QStatusBar*>(QStringLiteral("StatusBar1"))) status->hide();

    // The editor combos' menu lists the keys of the entry fields; its items do nothing.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    const std::pair<const char*, const char*> items[] = {{"登　録", "F5"},      {"終　了", "End"},
                                                         {"名　称", "Ctrl+Q"}, {"型　番", "Ctrl+W"},
                                                         {"単　位", "Ctrl+E"}, {"備　考", "Ctrl+R"}};
    for (const auto& [caption, key] : items) {
        QAction* a = menu->addAction(S(caption));
        a->setShortcut(QKeySequence(QLatin1String(key)));
        // The actions are added to the menu alone, so with this context the keys are shown beside
        // the captions without being claimed for the whole dialog.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    for (QComboBox* box : {CI, CATEGORY, ITEMNAME, ITEMSIZE}) {
        box->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the combo's own coordinates and popup() expects screen
        // coordinates, hence the mapping. One menu serves the four combos.
        connect(box, &QWidget::customContextMenuRequested, this,
                [menu, box](const QPoint& at) { menu->popup(box->mapToGlobal(at)); });
    }
}

Tftreetanka_dlg::~Tftreetanka_dlg() = default;

// The sheet and row travel as text in the status panels, so they must be written before exec()
// starts. A result other than Accepted returns false.
bool Tftreetanka_dlg::search(const QString& item, const QString& size, const QString& dataLevel, int sheet,
                             int row) {
    SearchItem->setText(item);
    SearchSize->setText(size);
    setStatusPanelText(2, dataLevel);
    setStatusPanelText(4, QString::number(sheet));
    setStatusPanelText(5, QString::number(row));
    return exec() == QDialog::Accepted;
}

QString Tftreetanka_dlg::selectedCategory() const { return SelectedListText(ListBox1); }

// Works from the widest choice to the narrowest. The categories are filtered by the search texts
// alone, because f.category is still empty then; the item names are filtered by texts and
// category, and the rows by all of them. Each selection is read after its list has been refilled,
// so what counts is what is still selected in the new list. With empty boxes and a category
// clicked, the grid shows that category until an item name narrows it.
void Tftreetanka_dlg::refresh() {
    TankaFilter f;
    f.item = SearchItem->text();
    f.size = SearchSize->text();
    ReplaceListItems(ListBox1, m_library.categories(f));
    f.category = selectedCategory();
    // Nothing chosen and nothing searched: the grid stays empty and the item names stay as they were.
    if (f.category.isEmpty() && !f.hasSearch()) {
        fillGrid({}, true);
        return;
    }
    ReplaceListItems(ListBox2, m_library.itemNames(f));
    f.itemName = SelectedListText(ListBox2);
    fillGrid(m_library.rows(f), true);
}

// The categories stay listed without a selection, while the item names are removed because they
// belonged to the category that was chosen.
void Tftreetanka_dlg::clearBrowseSelection() {
    ClearListSelection(ListBox1);
    ClearListSelection(ListBox2);
    ListBox2->clear();
}

// Confirming and rejecting both pass through done(), so the histories are saved either way, before
// the base class closes the dialog.
void Tftreetanka_dlg::done(int r) {
    saveHistories();
    TankaLibraryDialog::done(r);
}
