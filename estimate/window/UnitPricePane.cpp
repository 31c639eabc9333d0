/*
 * Runs three tabs of the window's left pane: registered prices, specification prices and parts
 * files. The price tabs show categories or names with a grid of entries, and a double click, a
 * units button or a search with one hit goes through enterEntry into the window's command
 * receiver. The registered tab is built with the pane; the other two are made when first needed,
 * and until then m_treeData and m_partFolders hold what will fill them, so methods test the widget
 * pointers or make the tab first. Parts files are listed per folder, and their extension follows
 * the page shown. The hooks at the end create the pane on first use and load its lists.
 */
#include "estimate/window/UnitPricePane.h"

#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "estimate/dialogs/UnitPriceLibrary.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/DataIn.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/SheetGrid.h"
#include "estimate/window/SheetRowCommands.h"
#include "estimate/window/SheetRowWiring.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/WindowHooks.h"
#include "platform/Folders.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Title of the two input prompts, new folder and part name. It is kept as UTF-8 bytes, so it goes
// through S() at each use.
const char* const kInputTitle = "見積・見積ソフト「トヴァネル」";

// Gives back the pressed button as a number. Callers go on only when it equals
// platform::TaskResult::Yes, so No and Cancel both leave the files alone.
int askYesNoCancel(const QString& text) {
    return ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), text,
                           platform::TaskButton::Yes | platform::TaskButton::No | platform::TaskButton::Cancel,
                           TD_QUESTION_ICON);
}

// Builds the two-column grid both price tabs use. Column 0 is hidden and holds the entry's id,
// which currentId reads back; column 1 holds the text the user sees. Hiding the column keeps its
// items, so the id stays readable.
QTableWidget* itemGrid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(0, 2, parent);
    g->setObjectName(QLatin1String(name));
    g->setHorizontalHeaderLabels({QString(), S("名　称 ＆ 仕  様")});
    g->setColumnHidden(0, true);
    g->horizontalHeader()->setStretchLastSection(true);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setAlternatingRowColors(true);
    QPalette p = g->palette();
    p.setColor(QPalette::AlternateBase, QColor(240, 241, 244));
    p.setColor(QPalette::Highlight, QColor(83, 85, 108));
    p.setColor(QPalette::HighlightedText, Qt::white);
    g->setPalette(p);
    return g;
}

// The quantity buttons: the tens row ("10" to "90") and the units row ("1" to "9", "0"), named as the form
// names them.
void quantityButtons(QWidget* parent, QGridLayout* grid, const QStringList& tensNames, const QStringList& unitsNames,
                     const std::function<void(int, bool)>& press) {
    // tensNames must hold nine names and unitsNames ten, as both are indexed by the button's
    // position. Here i = 0 gives "10" and i = 8 gives "90", side by side in grid row 0.
    for (int i = 0; i < 9; ++i) {
        auto* b = new QPushButton(QString::number((i + 1) * 10), parent);
        b->setObjectName(tensNames[i]);
        b->setMinimumWidth(28);
        // press is captured by value: the parameter is a reference, and the buttons outlive this
        // call.
        QObject::connect(b, &QPushButton::clicked, parent, [press, i] { press((i + 1) * 10, false); });
        grid->addWidget(b, 0, i);
    }
    for (int i = 0; i < 10; ++i) {
        // The zero comes last: i = 0 to 8 give 1 to 9, and i = 9 gives 0.
        const int value = i < 9 ? i + 1 : 0;
        auto* b = new QPushButton(QString::number(value), parent);
        b->setObjectName(unitsNames[i]);
        b->setMinimumWidth(28);
        QObject::connect(b, &QPushButton::clicked, parent, [press, value] { press(value, true); });
        // Nine buttons to a row, under the tens: i = 8 goes to row 1, column 8, and i = 9, the
        // zero, wraps to row 2, column 0.
        grid->addWidget(b, 1 + i / 9, i % 9);
    }
}

// Joins prefix and number in the order given, so names("GradBtn", {18, 19}) yields "GradBtn18" and
// "GradBtn19". The order matters, since the position decides which button gets the name.
QStringList names(const char* prefix, std::initializer_list<int> numbers) {
    QStringList out;
    for (int n : numbers) out << QLatin1String(prefix) + QString::number(n);
    return out;
}

// Null when the window has no widget of that name, so the pane can exist on a window that lacks
// some of its tabs.
QWidget* page(TFESTIMATE& w, const char* name) { return w.findChild<QWidget*>(QLatin1String(name)); }

// The order a list with sorting on keeps its names in.
QStringList sortedAsListed(QStringList names) {
    // Case-sensitive, so "B" comes before "a". TreeDataRead takes the first name of this result
    // while the list widget does not exist, and it has to be the name the sorting ListBoxTreeGr
    // would show at the top.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    return names;
}

}  // namespace

// The window is the QObject parent and so deletes the pane. The object name set below is what
// UnitPricePaneOf searches for; without it every load hook would make another pane.
UnitPricePane::UnitPricePane(TFESTIMATE& window) : QObject(&window), m_w(window) {
    setObjectName(QStringLiteral("UnitPricePane"));
    if (QWidget* p = page(m_w, "TabSheetCode")) buildCodeTab(p);
    // The other two tabs are hidden behind it: their controls are made when they are first shown.
    m_treePage = page(m_w, "TabSheetTree");
    // Its button is named as the settings name it now, like the registered tab's: a name registered later shows
    // on neither before the next start.
    const auto& hooks = windowHooks();
    // Entry 1 of TankabtnName is the specification tab's caption, entry 0 the registered tab's. It
    // is stored for buildTreeTab, which may run much later. Without a ConfigValues hook a
    // default-constructed settings object supplies it.
    m_treeData.button = (hooks.ConfigValues ? hooks.ConfigValues() : ConfigDialogValues()).TankabtnName[1];
    m_partsPage = page(m_w, "TabSheetparts");
    if (m_partsPage) {
        // The actions are made now although their page is not: the probe below takes its caption
        // from m_partSave, and placeMenuItems looks the load and save actions up by name.
        makePartsActions();
        // The page is made when first shown; the pane takes its width before that, from what the page will need:
        // its widest control, the save button on a row of its own.
        QPushButton probe(m_partSave->text());
        // The probe has no parent, so it would measure in the application's font; it needs the
        // page's font to be as wide as the real button will be.
        probe.setFont(m_partsPage->font());
        const QStyle* style = m_partsPage->style();
        m_partsPage->setMinimumWidth(probe.sizeHint().width() + style->pixelMetric(QStyle::PM_LayoutLeftMargin) +
                                     style->pixelMetric(QStyle::PM_LayoutRightMargin));
    }
    if (auto* pages = m_w.findChild<QTabWidget*>(QStringLiteral("PageControl2"))) {
        connect(pages, &QTabWidget::currentChanged, this, [this, pages](int index) {
            // currentChanged reports -1 when no tab is left; widget() then returns null and the
            // handler stops.
            QWidget* shown = pages->widget(index);
            if (!shown) return;
            if (shown->objectName() == QLatin1String("TabSheetCode")) {
                // With a row selected only the item grid is read again. With none, currentRow() is
                // -1, which CodeDataRead takes as the order to read the categories too.
                CodeDataRead(ListBoxCodeGr->currentRow());
            } else if (shown->objectName() == QLatin1String("TabSheetTree")) {
                // Has to come before the read, because ListBoxTreeGr exists only once the tab is
                // made.
                makeTreeTab();
                TreeDataRead(ListBoxTreeGr->currentRow());
            } else if (shown == m_partsPage) {
                makePartsTab();
            }
        });
    }
    // The piping tab's two buttons open the same dialogs as the pane's. The page is a grid of buttons: these two
    // go below the take-off buttons (made later, they wait for them) and above the program links.
    AddPageControls(page(m_w, "TabSheetHaikan"), [this](QWidget& haikan) {
        // A page without a layout gets a new grid. If it has a layout of another kind, the cast
        // gives null, that layout is kept and the buttons are not added to it.
        auto* layout = qobject_cast<QGridLayout*>(haikan.layout());
        if (!layout && !haikan.layout()) {
            layout = new QGridLayout(&haikan);
            layout->setAlignment(Qt::AlignTop);
        }
        const struct {
            const char* name;
            const char* caption;
            void (UnitPricePane::*slot)();
        } buttons[] = {{"SpeedButton18", "登録単価", &UnitPricePane::Code1Click},
                       {"SpeedButton19", "仕様単価", &UnitPricePane::Code4Click}};
        for (const auto& b : buttons) {
            auto* button = new QPushButton(S(b.caption), &haikan);
            button->setObjectName(QLatin1String(b.name));
            // The member pointer is copied into the lambda, since the buttons table is gone by the
            // time of a click.
            connect(button, &QPushButton::clicked, this, [this, slot = b.slot] { (this->*slot)(); });
            // rowCount() is asked again for each button, so each takes a fresh row across the full
            // width. On a grid of 6 rows and 3 columns the first goes to row 6 and the second to
            // row 7, both spanning 3 columns.
            if (layout) layout->addWidget(button, layout->rowCount(), 0, 1, std::max(1, layout->columnCount()));
        }
    });

    // The window's menus get their items after the first paint; the pane's go in with them.
    if (m_w.menuItemsMade()) placeMenuItems();
}

void UnitPricePane::placeMenuItems() {
    // std::exchange sets the flag and returns its old value, so a second call leaves here.
    // Otherwise the actions would be connected twice and one click would register the rows twice.
    if (std::exchange(m_menuItemsPlaced, true)) return;
    // Registration of sheet rows: CODE8 and CODE2 in 単価関係, CODE7 and Code9 in the sheet's context menu.
    auto* popup = m_w.findChild<QMenu*>(QStringLiteral("PopupMenu1"));
    auto* codeMenu = m_w.findChild<QMenu*>(QStringLiteral("Codemenu"));
    // The group numbers are those enterEntry is called with: 1 for the registered tab, 10 for the
    // specification tab.
    const struct {
        const char* name;
        int group;
        bool inPopup;
    } registrations[] = {{"CODE8", 1, false}, {"CODE2", 10, false}, {"CODE7", 1, true}, {"Code9", 10, true}};
    for (const auto& r : registrations) {
        auto* a = m_w.findChild<QAction*>(QLatin1String(r.name));
        if (!a) continue;
        a->setEnabled(true);
        connect(a, &QAction::triggered, this, [this, group = r.group] { RegisterRowsAsUnitPrice(group); });
        if (r.inPopup && popup) {
            // A QAction can sit in several menus at once. Without the removal, one that is already
            // in Codemenu would show there as well as in the context menu.
            if (codeMenu) codeMenu->removeAction(a);
            popup->addAction(a);
        }
    }
    if (codeMenu) {
        codeMenu->addSeparator();
        // On a window with a parts page both actions exist by now, since the constructor makes
        // them before this method can run.
        for (const char* name : {"ActionpartLoad", "ActionPartSave"})
            if (auto* a = m_w.findChild<QAction*>(QLatin1String(name))) codeMenu->addAction(a);
    }
}

// Asked of the window at every read instead of being kept, so a changed path takes effect with the
// next read.
QString UnitPricePane::database() const { return m_w.databasePaths().estimate; }

// Page index 1 of PageControl1 counts as the take-off page. The answer decides whether the parts
// commands work on take-off rows in epp files or on sheet rows in prt files; without the tab
// control it is false.
bool UnitPricePane::takeoffPage() const {
    auto* pages = m_w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    return pages && pages->currentIndex() == 1;
}

// ---- 登録単価 ----------------------------------------------------------------------------------------------------

void UnitPricePane::buildCodeTab(QWidget* p) {
    // A layout already on the page has to be a QVBoxLayout, because the cast is not checked at run
    // time. The other two tabs rely on the same.
    auto* v = p->layout() ? static_cast<QVBoxLayout*>(p->layout()) : new QVBoxLayout(p);
    auto* code1 = new QPushButton(p);
    code1->setObjectName(QStringLiteral("Code1"));
    const auto& hooks = windowHooks();
    const ConfigDialogValues values = hooks.ConfigValues ? hooks.ConfigValues() : ConfigDialogValues();
    code1->setText(values.TankabtnName[0]);
    connect(code1, &QPushButton::clicked, this, &UnitPricePane::Code1Click);
    v->addWidget(code1);
    auto* search = new QHBoxLayout;
    SearchText = new QLineEdit(p);
    SearchText->setObjectName(QStringLiteral("SearchText"));
    // Lets eventFilter turn Return and Enter in this field into a search.
    SearchText->installEventFilter(this);
    auto* button3 = new QPushButton(S("検索"), p);
    button3->setObjectName(QStringLiteral("Button3"));
    connect(button3, &QPushButton::clicked, this, &UnitPricePane::Code_search);
    search->addWidget(SearchText, 1);
    search->addWidget(button3);
    v->addLayout(search);
    ListBoxCodeGr = new QListWidget(p);
    ListBoxCodeGr->setObjectName(QStringLiteral("ListBoxCodeGr"));
    // The list orders itself, so a row number says nothing about the order in the database.
    // CodeDataRead therefore passes on the category's text, not its row.
    ListBoxCodeGr->setSortingEnabled(true);
    ListBoxCodeGr->setMaximumHeight(140);
    // itemClicked comes from a click on an item, not from setCurrentRow or setCurrentItem, so the
    // selecting done inside CodeDataRead does not call it again.
    connect(ListBoxCodeGr, &QListWidget::itemClicked, this, [this] { CodeDataRead(ListBoxCodeGr->currentRow()); });
    v->addWidget(ListBoxCodeGr);
    Codeitem = itemGrid(p, "Codeitem");
    connect(Codeitem, &QTableWidget::cellDoubleClicked, this, &UnitPricePane::CodeitemDblClick);
    v->addWidget(Codeitem, 1);
    auto* keys = new QGridLayout;
    quantityButtons(p, keys, names("GradBtn", {18, 19, 20, 21, 22, 23, 24, 25, 26}),
                    names("GradBtn", {29, 30, 31, 32, 33, 34, 35, 36, 37, 38}),
                    [this](int value, bool units) { CodeQuantityButton(value, units); });
    v->addLayout(keys);
}

void UnitPricePane::fillGrid(QTableWidget* grid, const std::vector<PaneItemRow>& rows) {
    // The grid only grows: a smaller list leaves the rows below it empty.
    if (grid->rowCount() < int(rows.size())) grid->setRowCount(int(rows.size()));
    // Deletes the items but keeps the row count. After a list of 40 and then one of 12, rows 12 to
    // 39 have no items; currentId returns an empty id for them and enterEntry ignores it.
    grid->clearContents();
    for (int r = 0; r < int(rows.size()); ++r) {
        // A blank entry gets no items but still takes up its row, so grid row r always matches
        // rows[r].
        if (rows[size_t(r)].id.isEmpty() && rows[size_t(r)].text.isEmpty()) continue;
        grid->setItem(r, 0, new QTableWidgetItem(rows[size_t(r)].id));
        grid->setItem(r, 1, new QTableWidgetItem(rows[size_t(r)].text));
    }
}

// Rd -1 reads the categories again and then the entries of the current one; another value refills
// the entry grid only. The number is not used as a row: the list's own current row decides.
void UnitPricePane::CodeDataRead(int Rd) {
    if (!ListBoxCodeGr) return;
    if (Rd == -1) {
        // The selected category is remembered as text, because clear() deletes the items and the
        // new list may have it in another row. If it is gone, the first row is taken further down.
        const QString selected = ListBoxCodeGr->currentItem() ? ListBoxCodeGr->currentItem()->text() : QString();
        ListBoxCodeGr->clear();
        ListBoxCodeGr->addItems(UnitPriceLibrary(TankaGroup::Registered, database()).categories());
        if (const auto found = ListBoxCodeGr->findItems(selected, Qt::MatchExactly); !selected.isEmpty() && !found.isEmpty())
            ListBoxCodeGr->setCurrentItem(found.first());
    }
    // Without a category there would be no current item for the calls below to read.
    if (ListBoxCodeGr->count() == 0) return;
    Codeitem->clearContents();
    // After a reload or before a first click no row is current; choosing row 0 guarantees that
    // currentItem() is not null in the next step.
    if (ListBoxCodeGr->currentRow() < 0) ListBoxCodeGr->setCurrentRow(0);
    fillGrid(Codeitem, CodeItemRows(database(), ListBoxCodeGr->currentItem()->text()));
}

// Returns an empty id both when no row is current (-1) and when the row has no item, so callers
// can hand the result to enterEntry unchecked.
QString UnitPricePane::currentId(QTableWidget* grid) const {
    const int row = grid->currentRow();
    const QTableWidgetItem* item = row >= 0 ? grid->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

// Double clicks, units buttons and single-hit searches of both price tabs end here. The hook turns
// group, id and quantity into the text of a line, and Data_in gives it to the receiver. A missing
// hook, an empty line or no receiver leaves the sheet as it was.
void UnitPricePane::enterEntry(int group, const QString& id, int quantity) {
    if (id.isEmpty()) return;   // an empty row enters nothing
    const auto& hooks = windowHooks();
    if (!hooks.UnitPriceLine) return;
    const QString line = hooks.UnitPriceLine(m_w, group, id, Money::fromInt(quantity));
    // Asked for at each entry and not stored, so the line goes to the receiver the window names at
    // that moment.
    LineEntryTarget* target = m_w.commandReceiver();
    if (line.isEmpty() || !target) return;
    Data_in(*target, line, 1, 1);
    m_w.DATADISP();
}

// A tens button only passes its value to m_codeQuantity and enters nothing. The units button, "0"
// included, makes the entry with the quantity that units() returns.
void UnitPricePane::CodeQuantityButton(int value, bool units) {
    if (!units) return m_codeQuantity.tens(value);
    const int quantity = m_codeQuantity.units(value);
    enterEntry(1, currentId(Codeitem), quantity);
}

// Enters one piece of the entry. The pending quantity is cleared first, so that a tens button
// pressed earlier does not count towards a later units button.
void UnitPricePane::CodeitemDblClick() {
    m_codeQuantity.clear();
    enterEntry(1, currentId(Codeitem), 1);
}

// No hit gives a message, a single hit is entered at once with quantity 1, and several hits open
// the search dialog with the typed text so the user can choose. An empty field does nothing.
void UnitPricePane::Code_search() {
    const QString text = SearchText->text();
    if (text.isEmpty()) return;
    const QStringList found = SearchCodeIds(database(), text);
    if (found.isEmpty()) return ShowConfirm(nullptr, S("確認"), S("見つかりませんでした"));
    if (found.size() > 1) {
        if (windowHooks().ShowCodeTankaSearch) windowHooks().ShowCodeTankaSearch(m_w, text);
        return;
    }
    enterEntry(1, found.first(), 1);
}

// Opens the dialog with no search text. The -1 afterwards reads the categories from the database
// again and keeps the selected one if it is still there.
void UnitPricePane::Code1Click() {
    if (windowHooks().ShowCodeTankaSearch) windowHooks().ShowCodeTankaSearch(m_w, QString());
    CodeDataRead(-1);
}

// ---- 仕様単価 ----------------------------------------------------------------------------------------------------

void UnitPricePane::buildTreeTab(QWidget* p) {
    auto* v = p->layout() ? static_cast<QVBoxLayout*>(p->layout()) : new QVBoxLayout(p);
    auto* code4 = new QPushButton(p);
    code4->setObjectName(QStringLiteral("Code4"));
    // The caption was read when the pane was made, not now, so it matches the registered tab's
    // button even if the settings have changed since.
    code4->setText(m_treeData.button);
    connect(code4, &QPushButton::clicked, this, &UnitPricePane::Code4Click);
    v->addWidget(code4);
    auto* search = new QGridLayout;
    TreeSearchItem = new QLineEdit(p);
    TreeSearchItem->setObjectName(QStringLiteral("TreeSearchItem"));
    TreeSearchSize = new QLineEdit(p);
    TreeSearchSize->setObjectName(QStringLiteral("TreeSearchSize"));
    auto* button4 = new QPushButton(S("検索"), p);
    button4->setObjectName(QStringLiteral("Button4"));
    connect(button4, &QPushButton::clicked, this, &UnitPricePane::Treesearch);
    search->addWidget(new QLabel(S("名称"), p), 0, 0);
    search->addWidget(TreeSearchItem, 0, 1);
    search->addWidget(new QLabel(S("サイズ"), p), 1, 0);
    search->addWidget(TreeSearchSize, 1, 1);
    search->addWidget(button4, 0, 2, 2, 1);
    v->addLayout(search);
    ComboBoxTree = new QComboBox(p);
    ComboBoxTree->setObjectName(QStringLiteral("ComboBoxTree"));
    // activated is sent for a choice made by the user, not for setCurrentIndex, so refilling the
    // box in code does not start a read. The -1 loads the names of the new category.
    connect(ComboBoxTree, &QComboBox::activated, this, [this] { TreeDataRead(-1); });
    v->addWidget(ComboBoxTree);
    ListBoxTreeGr = new QListWidget(p);
    ListBoxTreeGr->setObjectName(QStringLiteral("ListBoxTreeGr"));
    ListBoxTreeGr->setSortingEnabled(true);
    ListBoxTreeGr->setMaximumHeight(140);
    connect(ListBoxTreeGr, &QListWidget::itemClicked, this, [this] { TreeDataRead(ListBoxTreeGr->currentRow()); });
    v->addWidget(ListBoxTreeGr);
    Treeitem = itemGrid(p, "Treeitem");
    connect(Treeitem, &QTableWidget::cellDoubleClicked, this, &UnitPricePane::TreeitemDblClick);
    v->addWidget(Treeitem, 1);
    auto* keys = new QGridLayout;
    quantityButtons(p, keys, names("GradBtn", {28, 39, 40, 41, 42, 43, 44, 45, 46}),
                    names("GradBtn", {47, 48, 49, 50, 51, 52, 53, 54, 55, 56}),
                    [this](int value, bool units) { TreeQuantityButton(value, units); });
    v->addLayout(keys);
}

// Reads the category list again and keeps the chosen category by its text. It does not touch the
// item names: callers follow it with TreeDataRead(-1). Before the tab is made, the same work is
// done on m_treeData; values of Rd other than -1 do nothing.
void UnitPricePane::TreeDataGrRead(int Rd) {
    if (Rd != -1) return;
    if (!ComboBoxTree) {
        if (!m_treePage) return;
        TreeTabData& d = m_treeData;
        // value() returns an empty string for index -1, so nothing chosen yet needs no test of its
        // own.
        const QString selected = d.categories.value(d.category);
        d.categories = UnitPriceLibrary(TankaGroup::Specification, database()).categories();
        const int again = d.categories.indexOf(selected);
        // A category that moved from index 2 to 4 stays chosen as 4; one that is gone gives way to
        // index 0, and an empty list gives -1.
        d.category = again >= 0 ? again : (d.categories.isEmpty() ? -1 : 0);
        return;
    }
    // Clearing and filling change the current index several times; the blocker keeps those steps
    // from being signalled as changes.
    const QSignalBlocker block(ComboBoxTree);
    const QString selected = ComboBoxTree->currentText();
    ComboBoxTree->clear();
    ComboBoxTree->addItems(UnitPriceLibrary(TankaGroup::Specification, database()).categories());
    const int again = ComboBoxTree->findText(selected);
    ComboBoxTree->setCurrentIndex(again >= 0 ? again : (ComboBoxTree->count() > 0 ? 0 : -1));
}

// Rd -1 reads the item names of the chosen category and then the sizes of the first one; another
// value reads only the sizes of the current item. While the tab is not made, the results go into
// m_treeData, so that makeTreeTab can show the same state later.
void UnitPricePane::TreeDataRead(int Rd) {
    if (!ListBoxTreeGr) {
        if (!m_treePage) return;
        TreeTabData& d = m_treeData;
        if (Rd == -1 && !d.categories.isEmpty()) {
            TankaFilter filter;
            filter.category = d.categories.value(d.category);
            d.items = sortedAsListed(UnitPriceLibrary(TankaGroup::Specification, database()).itemNames(filter));
            // The old choice belongs to the previous list of names; -1 makes the step below take
            // item 0, as the list widget would take row 0.
            d.item = -1;
        }
        if (d.items.isEmpty()) return;
        if (d.item < 0) d.item = 0;
        d.rows = TreeSizeRows(database(), d.categories.value(d.category), d.items.at(d.item));
        // Keeps the largest count so far, because the real grid only grows: after 30 sizes and
        // then 8 it stays at 30.
        d.gridRows = std::max(d.gridRows, int(d.rows.size()));
        return;
    }
    if (Rd == -1 && ComboBoxTree->count() > 0) {
        // The item selected before is not looked up again, unlike the registered categories.
        // Clearing leaves no current row, so the first name is chosen below.
        ListBoxTreeGr->clear();
        TankaFilter filter;
        filter.category = ComboBoxTree->currentText();
        ListBoxTreeGr->addItems(UnitPriceLibrary(TankaGroup::Specification, database()).itemNames(filter));
    }
    if (ListBoxTreeGr->count() == 0) return;
    Treeitem->clearContents();
    if (ListBoxTreeGr->currentRow() < 0) ListBoxTreeGr->setCurrentRow(0);
    fillGrid(Treeitem, TreeSizeRows(database(), ComboBoxTree->currentText(), ListBoxTreeGr->currentItem()->text()));
}

void UnitPricePane::TreeQuantityButton(int value, bool units) {
    // Treeitem exists only once the tab is made, so it is made first; on a finished tab this
    // returns at once. The double click and the search begin the same way.
    makeTreeTab();
    if (!units) return m_treeQuantity.tens(value);
    const int quantity = m_treeQuantity.units(value);
    enterEntry(10, currentId(Treeitem), quantity);
}

void UnitPricePane::TreeitemDblClick() {
    makeTreeTab();
    m_treeQuantity.clear();
    enterEntry(10, currentId(Treeitem), 1);
}

void UnitPricePane::Treesearch() {
    makeTreeTab();
    const QString item = TreeSearchItem->text();
    const QString size = TreeSearchSize->text();
    // Either field is enough for a search; with both empty nothing happens.
    if (item.isEmpty() && size.isEmpty()) return;
    const QStringList found = SearchTreeIds(database(), item, size);
    if (found.isEmpty()) return ShowConfirm(nullptr, S("確認"), S("見つかりませんでした"));
    if (found.size() > 1) {
        if (windowHooks().ShowTreeTankaSearch) windowHooks().ShowTreeTankaSearch(m_w, item, size);
        return;
    }
    enterEntry(10, found.first(), 1);
}

void UnitPricePane::Code4Click() {
    if (windowHooks().ShowTreeTankaSearch) windowHooks().ShowTreeTankaSearch(m_w, QString(), QString());
    // The categories come first, because TreeDataRead takes its names from the category chosen
    // here.
    TreeDataGrRead(-1);
    TreeDataRead(-1);
}

// Builds the tab once and moves the state collected in m_treeData into its widgets without reading
// the database. ComboBoxTree serves as the mark that the tab exists, for this method and for the
// two read methods.
void UnitPricePane::makeTreeTab() {
    if (ComboBoxTree || !m_treePage) return;
    buildTreeTab(m_treePage);
    const TreeTabData d = m_treeData;
    {
        const QSignalBlocker block(ComboBoxTree);
        ComboBoxTree->addItems(d.categories);
        ComboBoxTree->setCurrentIndex(d.category);
    }
    ListBoxTreeGr->addItems(d.items);
    // The item is found by its text, since the list sorts itself. setCurrentItem does not send
    // itemClicked, so no read is started here.
    if (d.item >= 0)
        if (const auto found = ListBoxTreeGr->findItems(d.items.at(d.item), Qt::MatchExactly); !found.isEmpty())
            ListBoxTreeGr->setCurrentItem(found.first());
    if (d.gridRows > 0) {
        // Set before fillGrid, which raises the count only as far as its rows need. With gridRows
        // 30 and 8 rows, the grid ends with 30 rows, 22 of them empty.
        Treeitem->setRowCount(d.gridRows);
        fillGrid(Treeitem, d.rows);
    }
    // In the tab order after the registered tab's controls, as they were made after them.
    if (QWidget* code = page(m_w, "TabSheetCode")) PlaceInTabOrder(LastFocusableIn(code), m_treePage);
    // Qt keeps child widgets hidden when they are added to a parent that is already visible, so
    // this follows once all controls are made.
    ShowMadeControls(m_treePage);
}

// ---- registration ---------------------------------------------------------------------------------------------

void UnitPricePane::RegisterRowsAsUnitPrice(int group) {
    SheetGridView* grid = m_w.grid();
    if (!grid || m_w.isBreakdownView()) return;
    // The leading :: is needed: the member of the same name hides the free function that does the
    // registering. It gets the first and last selected row of the sheet.
    const RegistrationResult r =
        ::RegisterRowsAsUnitPrice(database(), m_w.dataSet(), grid->topSelectedRow(), grid->bottomSelectedRow(), group);
    // A selection past the last row stops there without a word, unless some rows could not go in.
    if (!r.reachedEnd || r.failed > 0) ShowConfirm(nullptr, S("確認"), RegistrationMessage(r));
}

// ---- パーツファイル --------------------------------------------------------------------------------------------

void UnitPricePane::makePartsActions() {
    // Uses the window's action of that name if there is one, with the caption it has; the caption
    // given here counts only for a new one. A new action becomes the window's child, so a later
    // findChild on the window finds it.
    auto action = [&](const char* name, const char* caption, void (UnitPricePane::*slot)()) {
        QAction* a = m_w.findChild<QAction*>(QLatin1String(name));
        if (!a) {
            a = new QAction(S(caption), &m_w);
            a->setObjectName(QLatin1String(name));
        }
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
        return a;
    };
    m_partLoad = action("ActionpartLoad", "選択行にパーツファイルを読み込む", &UnitPricePane::ActionpartLoadExecute);
    m_partSave = action("ActionPartSave", "選択中のデータをパーツファイルとして登録", &UnitPricePane::ActionPartSaveExecute);
    m_partDelete = action("ActionPartDelete", "パーツファイルを削除", &UnitPricePane::ActionPartDeleteExecute);
    m_partFolderDelete =
        action("ActionPartsFOlderDelete", "パーツフォルダー削除", &UnitPricePane::ActionPartsFOlderDeleteExecute);
}

void UnitPricePane::buildPartsTab(QWidget* p) {
    QAction *load = m_partLoad, *save = m_partSave, *remove = m_partDelete, *removeFolder = m_partFolderDelete;
    auto* v = p->layout() ? static_cast<QVBoxLayout*>(p->layout()) : new QVBoxLayout(p);
    // One button to a row: side by side the save button's long caption was cut ("データをパーツファイルと").
    auto* button8 = new QPushButton(S("新規フォルダー"), p);
    button8->setObjectName(QStringLiteral("Button8"));
    connect(button8, &QPushButton::clicked, this, &UnitPricePane::Button8Click);
    v->addWidget(button8);

    auto* button6 = new QPushButton(save->text(), p);
    button6->setObjectName(QStringLiteral("Button6"));
    // The button triggers the action instead of calling the method, so button, context menu and
    // Codemenu share one handler.
    connect(button6, &QPushButton::clicked, save, &QAction::trigger);
    v->addWidget(button6);

    TreeView1 = new QTreeWidget(p);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setAcceptDrops(true);
    TreeView1->viewport()->setAcceptDrops(true);
    // Drag and drop events of an item view arrive at its viewport, so the filter has to sit there;
    // one on TreeView1 itself would not see them.
    TreeView1->viewport()->installEventFilter(this);
    TreeView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    TreeView1->addAction(removeFolder);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &UnitPricePane::TreeView1Click);
    v->addWidget(TreeView1, 1);

    ListView1 = new QTreeWidget(p);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(2);
    ListView1->setHeaderLabels({S("パーツファイル"), S("フォルダー")});
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setDragEnabled(true);
    // The list gives files away but takes none. The drag only names what is moved; dropOnFolder
    // moves the files.
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    ListView1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ListView1->addActions({load, save, remove});
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, &UnitPricePane::ActionpartLoadExecute);
    v->addWidget(ListView1, 2);
}

QString UnitPricePane::partRoot() const { return QDir(DataFolderPath()).filePath(QStringLiteral("part")); }

// An item can be current without being selected, so both are tested. Empty means that no folder is
// chosen or the tab is not made yet; callers then stop or, when loading take-off rows, fall back
// to the part root.
QString UnitPricePane::selectedFolder() const {
    const QTreeWidgetItem* item = TreeView1 ? TreeView1->currentItem() : nullptr;
    return item && item->isSelected() ? item->text(0) : QString();
}

// Worked out at each call: epp while the take-off page is shown, prt otherwise.
QString UnitPricePane::listExtension() const { return takeoffPage() ? QStringLiteral("epp") : QStringLiteral("prt"); }

// Builds the page once and fills the folder tree from m_partFolders, the names ReadPartFolders
// collected before the tree existed.
void UnitPricePane::makePartsTab() {
    if (TreeView1 || !m_partsPage) return;
    buildPartsTab(m_partsPage);
    for (const QString& name : m_partFolders) new QTreeWidgetItem(TreeView1, {name});
    // In the tab order after the specification tab's controls (the registered tab's while those are not made).
    QWidget* before = ComboBoxTree ? m_treePage : page(m_w, "TabSheetCode");
    if (before) PlaceInTabOrder(LastFocusableIn(before), m_partsPage);
    ShowMadeControls(m_partsPage);
}

// Creates the given folder if it is missing, but lists the folders under partRoot(), not the
// contents of the argument. Creating comes first, so a new folder is already in the list. Before
// the tab is made, the names are kept in m_partFolders.
void UnitPricePane::ReadPartFolders(const QString& folder) {
    if (!TreeView1) {
        if (!m_partsPage) return;
        QDir().mkpath(folder);
        m_partFolders = PartFolders(partRoot());
        return;
    }
    TreeView1->clear();
    QDir().mkpath(folder);
    for (const QString& name : PartFolders(partRoot())) new QTreeWidgetItem(TreeView1, {name});
}

// The files come from the argument, while the second column shows the name of the folder selected
// in the tree. With no folder selected the list stays as it is.
void UnitPricePane::ListPartFiles(const QString& folder) {
    const QString node = selectedFolder();
    if (!ListView1 || node.isEmpty() || folder.isEmpty()) return;
    ListView1->clear();
    for (const QString& file : PartFiles(folder, listExtension())) new QTreeWidgetItem(ListView1, {file, node});
}

void UnitPricePane::TreeView1Click() {
    if (selectedFolder().isEmpty()) return;
    ListView1->clear();
    ListPartFiles(QDir(partRoot()).filePath(selectedFolder()));
}

void UnitPricePane::Button8Click() {
    const std::optional<QString> name =
        platform::prompt().input(S(kInputTitle), S("フォルダー名を入力してください。"), QString(), false);
    if (!name) return;
    // The name becomes part of a path under the part root, so one that fails the test is refused
    // before anything is created.
    if (!IsPlainPartName(*name)) {
        platform::prompt().errorBox(S("フォルダー名に使えない文字が含まれています。") + QLatin1Char('\n') + *name);
        return;
    }
    const QString path = QDir(partRoot()).filePath(*name);
    // Passing the new path both creates the folder and rebuilds the tree with it.
    ReadPartFolders(path);
    ListPartFiles(path);
}

void UnitPricePane::ActionPartSaveExecute() {
    const QString folder = selectedFolder();
    if (folder.isEmpty()) return ShowConfirm(nullptr, S("確認"), S("保存するフォルダーを選択してください"));
    const std::optional<QString> name = platform::prompt().input(
        S(kInputTitle), S("場所:") + folder + S("\r\nパ－ツファイル名を入力してください。"), QString(), false);
    if (!name) return;
    const QString folderPath = QDir(partRoot()).filePath(folder);
    if (takeoffPage()) {
        // The take-off rows go to a file of the user's choice; the name typed above is not used.
        const std::optional<QString> path = platform::prompt().saveFile(
            QString(), folderPath, QString(), S("トヴァネルパ－ツファイル拾出 (*.epp)"));
        if (!path) return;
        // The extension is added only when it is not there in either case: "a" becomes "a.epp",
        // while "a.EPP" stays.
        const QString file = path->endsWith(QStringLiteral(".epp"), Qt::CaseInsensitive) ? *path : *path + QStringLiteral(".epp");
        WritePickupRowsToFile(m_w, file);
        return;
    }
    // The typed name is tested only on this path, where it becomes the file name. Both tests come
    // before the write, so a refused name leaves no file behind.
    if (!IsPlainPartName(*name)) {
        platform::prompt().errorBox(S("ファイル名に使えない文字が含まれています。") + QLatin1Char('\n') + *name);
        return;
    }
    if (!FitsPartFileName(*name, QStringLiteral("prt"))) {
        platform::prompt().errorBox(PartFileNameTooLongText() + QLatin1Char('\n') + *name);
        return;
    }
    QString error;
    if (!SheetRowCommandsOf(m_w).SaveRowsFile(QDir(folderPath).filePath(*name + QStringLiteral(".prt")), &error)) {
        platform::prompt().errorBox(error);
        return;
    }
    ShowConfirm(nullptr, S("確認"), S("パーツファイルを保存しました。"));
    // Reads the folder again so that the new file appears in the list.
    ListPartFiles(folderPath);
}

void UnitPricePane::ActionpartLoadExecute() {
    if (takeoffPage()) {
        // With a folder selected the dialog opens there, otherwise at the part root; on this page
        // the user can load without choosing a folder first.
        const QString start = selectedFolder().isEmpty() ? partRoot() : QDir(partRoot()).filePath(selectedFolder());
        const std::optional<QString> path =
            platform::prompt().openFile(QString(), start, S("トヴァネルパ－ツファイル拾出 (*.epp)"));
        // The take-off keeps its own undo; the sheet's work file is not touched from this page.
        if (path) ReadPickupRowsFromFile(m_w, *path, 0);
        return;
    }
    const QString folder = selectedFolder();
    const QTreeWidgetItem* entry = ListView1 ? ListView1->currentItem() : nullptr;
    // The sheet needs a selected folder and a current file; in the breakdown view nothing is
    // loaded.
    if (folder.isEmpty() || !entry || m_w.isBreakdownView()) return;
    const QString path = QDir(QDir(partRoot()).filePath(folder)).filePath(entry->text(0) + QStringLiteral(".prt"));
    SheetRowCommandsOf(m_w).LoadRowsFile(path);
}

// Deletes the current entry only, even when several are selected. The list is read again whether
// or not the removal worked, so it shows what is really in the folder.
void UnitPricePane::ActionPartDeleteExecute() {
    const QString folder = selectedFolder();
    const QTreeWidgetItem* entry = ListView1 ? ListView1->currentItem() : nullptr;
    if (folder.isEmpty() || !entry) return;
    if (askYesNoCancel(S("パーツファイルを削除しますか？\r\n") + entry->text(0)) != platform::TaskResult::Yes) return;
    const QString folderPath = QDir(partRoot()).filePath(folder);
    const QString path = QDir(folderPath).filePath(entry->text(0) + QLatin1Char('.') + listExtension());
    if (!QFile::remove(path)) platform::prompt().errorBox(S("ファイルを削除できません。") + QLatin1Char('\n') + path);
    ListPartFiles(folderPath);
}

void UnitPricePane::ActionPartsFOlderDeleteExecute() {
    const QString folder = selectedFolder();
    if (folder.isEmpty()) return;
    if (askYesNoCancel(S("パーツファイルフォルダーを削除しますか？\r\n") + folder) != platform::TaskResult::Yes) return;
    DeleteFolder(QDir(partRoot()).filePath(folder));
    // Must get the part root and not the deleted folder: ReadPartFolders creates the folder it is
    // given and would bring it back.
    ReadPartFolders(partRoot());
    // The listed files belonged to the deleted folder. ListPartFiles could not clear them, as it
    // does nothing while no folder is selected.
    ListView1->clear();
}

void UnitPricePane::dropOnFolder(const QString& folder) {
    const QString from = selectedFolder();
    // Dropping on the folder the files are already in moves nothing.
    if (from.isEmpty() || folder.isEmpty() || folder == from) return;
    QStringList entries;
    for (const QTreeWidgetItem* item : ListView1->selectedItems()) entries << item->text(0);
    // In list order, not in the order the entries were clicked.
    std::sort(entries.begin(), entries.end(), [this](const QString& a, const QString& b) {
        // Compares rows, not names: if the third file was clicked before the first, the first
        // still goes first. Looking up by name is enough because the list shows the files of one
        // folder, where names do not repeat.
        return ListView1->indexOfTopLevelItem(ListView1->findItems(a, Qt::MatchExactly).value(0)) <
               ListView1->indexOfTopLevelItem(ListView1->findItems(b, Qt::MatchExactly).value(0));
    });
    QString error;
    const QStringList moved = MovePartFiles(QDir(partRoot()).filePath(from), QDir(partRoot()).filePath(folder),
                                            entries, listExtension(), &error);
    // MovePartFiles returns the names it moved, so a shorter list means something stayed behind: 3
    // asked and 2 returned shows the error.
    if (moved.size() < entries.size())
        platform::prompt().errorBox(S("ファイルを移動できません。") + QLatin1Char('\n') + error);
    // The source folder is still the selected one, so the list now shows what is left in it.
    ListPartFiles(QDir(partRoot()).filePath(from));
}

bool UnitPricePane::eventFilter(QObject* watched, QEvent* event) {
    if (SearchText && watched == SearchText && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad. Returning true ends
        // the event here, so the field does not handle it as well.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Code_search();
            return true;
        }
    }
    if (TreeView1 && watched == TreeView1->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            // Drag enter and drag move events derive from QDropEvent, so the cast holds for both.
            // Any drag is accepted at this stage; where it came from is tested at the drop.
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            return true;
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            // The event was sent to the viewport, so its position is already in the coordinates
            // itemAt expects.
            QTreeWidgetItem* target = TreeView1->itemAt(drop->position().toPoint());
            // Files move only when the drag began in ListView1 and ended on a folder; a drop on
            // empty space changes nothing.
            if (drop->source() == ListView1 && target) dropOnFolder(target->text(0));
            drop->acceptProposedAction();
            // Keeps the drop from the tree's own handling, so the tree's items stay as they are.
            return true;
        }
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Null until the first load hook has made the pane.
UnitPricePane* UnitPricePaneOf(TFESTIMATE& window) {
    return window.findChild<UnitPricePane*>(QStringLiteral("UnitPricePane"));
}

void InstallUnitPricePaneHooks() {
    EstimateWindowHooks& h = windowHooks();
    // Whichever of the three hooks runs first makes the pane, and the others find it, so they can
    // be called in any order and more than once.
    h.LoadUnitPricePanes = [](TFESTIMATE& w) {
        UnitPricePane* pane = UnitPricePaneOf(w);
        if (!pane) pane = new UnitPricePane(w);
        pane->CodeDataRead(-1);
    };
    h.LoadSpecificationUnitPrices = [](TFESTIMATE& w) {
        UnitPricePane* pane = UnitPricePaneOf(w);
        if (!pane) pane = new UnitPricePane(w);
        // Categories before items, as in Code4Click. While the tab has not been shown, both calls
        // only fill m_treeData.
        pane->TreeDataGrRead(-1);
        pane->TreeDataRead(-1);
    };
    h.LoadPartsPane = [](TFESTIMATE& w, const QString& folder) {
        UnitPricePane* pane = UnitPricePaneOf(w);
        if (!pane) pane = new UnitPricePane(w);
        pane->ReadPartFolders(folder);
        pane->ListPartFiles(folder);
    };
}
