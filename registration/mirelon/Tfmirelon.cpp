/*
 * Shows the tree of categories and price groups, edits one group's prices in a grid and writes
 * them back to the database. Clicking a group node settles the edits of the group on show, then
 * reads the new one into the controls, the grid and m_undo; m_shown names that group and is empty
 * while there is none. Saving compares the window with m_undo, and recalculation works on a
 * PriceGrid copy taken from the grid and written back. Creating, deleting, moving and restoring
 * rebuild the tree, which destroys its items, so the numbers are read from the items beforehand.
 */
#include "registration/mirelon/Tfmirelon.h"

#include "registration/mirelon/DactBackup.h"
#include "registration/mirelon/TfstatusPanel.h"
#include "registration/mirelon/master_excel.h"

#include "common/DuctDatabase.h"
#include "common/GridColWidths.h"
#include "common/Udactcalc.h"
#include "common/Umodule_system.h"
#include "common/master_conf.h"
#include "common/module_file.h"
#include "common/ui/WindowFit.h"
#include "controls/TStrColGrid.h"
#include "estimate/dialogs/ProductVersion.h"
#include "estimate/dialogs/TFversionInfo.h"
#include "platform/Beep.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

using namespace mirelon;

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The two numbers that identify a tree node, stored as item data. A category node carries group 0,
// and since a missing value also reads as 0 through toInt, testing the group for 0 tells
// categories from groups.
constexpr int kCategoryRole = Qt::UserRole + 1;
constexpr int kGroupRole = Qt::UserRole + 2;

// The tree of categories and groups. A drop moves nothing by itself: the form renumbers the groups in the
// database and rebuilds the tree. Only a group dropped on a group is accepted.
class GroupTree : public QTreeWidget {
public:
    // Called with the dragged and the target item, in that order. The handler may rebuild the
    // tree, so neither pointer can be used once it returns.
    std::function<void(QTreeWidgetItem*, QTreeWidgetItem*)> onDrop;
    explicit GroupTree(QWidget* parent) : QTreeWidget(parent) {}

protected:
    // Accepts null, because itemAt gives null over empty space and currentItem gives null when
    // nothing is selected.
    bool isGroupItem(QTreeWidgetItem* item) const { return item && item->data(0, kGroupRole).toInt() != 0; }
    // Sets the cursor feedback while dragging. A target in another category is accepted here too;
    // the form turns it down after the drop, where it can tell the user why.
    void dragMoveEvent(QDragMoveEvent* e) override {
        QTreeWidgetItem* target = itemAt(e->position().toPoint());
        if (e->source() == this && isGroupItem(currentItem()) && isGroupItem(target)) e->acceptProposedAction();
        else e->ignore();
    }
    // The base class handler is deliberately not called: it would move the item in the widget,
    // while the real order lives in the group numbers of the database.
    void dropEvent(QDropEvent* e) override {
        QTreeWidgetItem* target = itemAt(e->position().toPoint());
        QTreeWidgetItem* dragged = currentItem();
        // With InternalMove the view removes the dragged rows itself when the drag ends as a move.
        // Reporting IgnoreAction prevents that, so the node stays until the form rebuilds the
        // tree.
        e->setDropAction(Qt::IgnoreAction);
        e->accept();
        if (onDrop && isGroupItem(dragged) && isGroupItem(target)) onDrop(dragged, target);
    }
};

// Builds a titled box of radio buttons and hands the button group back through `group`. Button ids
// equal the item indexes, so checkedId() gives the index to store, or -1 while nothing is checked.
QGroupBox* radioGroup(QWidget* parent, const QString& name, const QString& caption, const QStringList& items,
                      int columns, QButtonGroup** group) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 2, 6, 2);
    grid->setVerticalSpacing(0);
    *group = new QButtonGroup(box);
    (*group)->setObjectName(name);
    (*group)->setExclusive(true);
    // Rounds up, so the items fill one column from top to bottom before the next begins. Seven
    // items in two columns give (7 + 1) / 2 = 4 per column; item 5 then lands in row 5 % 4 = 1,
    // column 5 / 4 = 1.
    const int perColumn = (int(items.size()) + columns - 1) / columns;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(name + QString::number(i));
        (*group)->addButton(b, i);
        grid->addWidget(b, i % perColumn, i / perColumn);
    }
    return box;
}

// Checks the button with id `index` and unchecks the others; -1 matches no button and leaves the
// whole group unchecked. The buttons are changed by code, so idClicked is not emitted and no
// recalculation starts from here.
void setChecked(QButtonGroup* group, int index) {
    // Unchecking needs a non-exclusive group for a moment.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(group->id(b) == index);
    group->setExclusive(true);
}

QString desktopFolder() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

}  // namespace

// Builds the whole window but reads no prices: the tree is filled on the first show. An empty
// `databasePath` selects the default database file.
Tfmirelon::Tfmirelon(const QString& argument, const QString& databasePath, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fmirelon"));
    setWindowTitle(S("ダクト工事積算標準資料"));
    m_databasePath = databasePath.isEmpty() ? DuctDatabaseFilePath() : databasePath;
    m_dataFolder = DataFolderPath();
    for (int i = 1; i <= 6; ++i) m_argumentFields << GetDelimitedField(argument, i);
    buildForm();
    // The labels exist only after buildForm. The six argument fields go to panels 0 to 5, and
    // panel 5 is then overwritten with the database path; panels 0 to 2 change again as soon as a
    // group is loaded.
    for (int i = 0; i < 6; ++i) setPanel(i, m_argumentFields.value(i));
    setPanel(5, m_databasePath);
    m_versionInfo = new TFversionInfo(this);
    // Needs the menu actions and the grid, so it comes after buildForm. With no group shown yet it
    // leaves the grid without editing.
    updateCommands();
}

Tfmirelon::~Tfmirelon() = default;

// ---- Building the window -----------------------------------------------------------------------------------

void Tfmirelon::buildForm() {
    buildMenus();
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(4, 4, 4, 4);
    root->addWidget(buildHeader());
    root->addWidget(buildGroupControls());

    auto* split = new QSplitter(Qt::Horizontal, central);
    auto* tree = new GroupTree(split);
    TreeView1 = tree;
    // Editing is off because a node's text is the stored group name, which is changed through the
    // 標準単価名称 field and a save.
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TreeView1->setDragEnabled(true);
    TreeView1->setAcceptDrops(true);
    TreeView1->setDragDropMode(QAbstractItemView::InternalMove);
    TreeView1->setMinimumWidth(260);
    tree->onDrop = [this](QTreeWidgetItem* a, QTreeWidgetItem* b) { MovePriceGroup(a, b); };
    // itemClicked comes from the mouse only. Code that calls setCurrentItem therefore just marks a
    // node and does not load its group, which BuildGroupTree and selectNode rely on.
    connect(TreeView1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) { TreeView1Click(item); });

    auto* right = new QWidget(split);
    auto* rv = new QVBoxLayout(right);
    rv->setContentsMargins(0, 0, 0, 0);
    buildGrid();
    StrColGrid1->setParent(right);
    rv->addWidget(StrColGrid1, 1);
    rv->addWidget(buildRoundingBox());
    split->addWidget(TreeView1);
    split->addWidget(right);
    split->setStretchFactor(1, 1);
    root->addWidget(split, 1);
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    // Panels 0, 1 and 2 show the category number, the group number and the category name of the
    // group on show. Panel 5 holds the database path, hence its greater width and the stretch.
    for (int i = 0; i < 8; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setMinimumWidth(i == 5 ? 240 : 60);
        bar->addWidget(l, i == 5 ? 1 : 0);
        m_panels << l;
    }
    setStatusBar(bar);
    resize(1400, 800);
}

QWidget* Tfmirelon::buildHeader() {
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderBar"));
    // Without this the widget would not paint its own background and the dark palette colour below
    // would not appear behind the white text.
    header->setAutoFillBackground(true);
    QPalette p = header->palette();
    p.setColor(QPalette::Window, QColor(0x2f, 0x3b, 0x52));
    p.setColor(QPalette::WindowText, Qt::white);
    header->setPalette(p);
    auto* h = new QHBoxLayout(header);
    auto* logo = new QLabel(header);
    logo->setObjectName(QStringLiteral("Logo"));
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) logo->setPixmap(icon.pixmap(32, 32));
    h->addWidget(logo);
    auto* title = new QLabel(S("ダクト工事積算標準資料"), header);
    title->setObjectName(QStringLiteral("TitleLabel"));
    QFont f = title->font();
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    title->setFont(f);
    h->addWidget(title);
    auto* release = new QLabel(QStringLiteral("Release Version 5.71"), header);
    release->setObjectName(QStringLiteral("ReleaseLabel"));
    h->addWidget(release);
    h->addStretch(1);
    auto* maker = new QLabel(QStringLiteral("Sorvane"), header);
    maker->setObjectName(QStringLiteral("MakerLabel"));
    h->addWidget(maker);
    auto* exit = new QPushButton(QStringLiteral("EXIT"), header);
    exit->setObjectName(QStringLiteral("ExitButton"));
    connect(exit, &QPushButton::clicked, this, &QWidget::close);
    h->addWidget(exit);
    return header;
}

// Creates the fields that apply to a whole group rather than to one row. The signals are connected
// at the very end, after the combo box has its items, so filling it cannot start a recalculation
// before the grid and the rounding lists exist.
QWidget* Tfmirelon::buildGroupControls() {
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    auto labelled = [w](const QString& caption, QWidget* control) {
        auto* box = new QWidget(w);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(caption, box));
        v->addWidget(control);
        v->addStretch(1);
        return box;
    };
    categoryname = new QLineEdit(w);
    categoryname->setObjectName(QStringLiteral("categoryname"));
    categoryname->setMinimumWidth(220);
    estname = new QLineEdit(w);
    estname->setObjectName(QStringLiteral("estname"));
    estname->setMinimumWidth(160);
    ci = new QComboBox(w);
    ci->setObjectName(QStringLiteral("ci"));
    // Editable, so a unit missing from the list can be typed; the text is what gets stored, not an
    // index.
    ci->setEditable(true);
    ci->addItems(UnitItemsCi());
    h->addWidget(labelled(S("標準単価名称"), categoryname));
    h->addWidget(labelled(S("積算時の名称"), estname));
    h->addWidget(labelled(S("単位"), ci));
    h->addWidget(radioGroup(w, QStringLiteral("subkey"), S("単価種別"), {S("一般"), S("補正")}, 1, &subkey));
    // mid(1) leaves out the first entry of each list, so button id 0 stands for entry 1, id 1 for
    // entry 2 and so on. The ids, not the list positions, go into calcopt1 and calcopt2.
    auto* opt1Box = radioGroup(w, QStringLiteral("opt1"), S("ダクト面積計算式"), DuctAreaFormulas.mid(1), 1, &opt1);
    auto* opt2Box = radioGroup(w, QStringLiteral("opt2"), S("板厚判定"), DuctKinds.mid(1), 2, &opt2);
    h->addWidget(opt1Box);
    h->addWidget(opt2Box, 1);
    // 指定なしにする: no item selected (index -1), stored as "none".
    for (auto [box, group, itemName] : {std::tuple{opt1Box, opt1, "N7"}, std::tuple{opt2Box, opt2, "opt1itemindex11"}}) {
        box->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* clear = new QAction(S("指定なしにする"), box);
        clear->setObjectName(QString::fromLatin1(itemName));
        box->addAction(clear);
        // A structured binding cannot be captured portably by a lambda, so the pointer is copied
        // into a plain variable first.
        QButtonGroup* g = group;
        connect(clear, &QAction::triggered, this, [this, g] {
            setChecked(g, -1);
            RecalcPriceGroup();
        });
    }
    // setGroupFields changes these same controls while a group is being loaded; m_filling keeps
    // that from recalculating a grid that still holds the previous group's rows.
    const auto recalc = [this] {
        if (!m_filling) RecalcPriceGroup();
    };
    connect(categoryname, &QLineEdit::textChanged, this, recalc);
    connect(estname, &QLineEdit::textChanged, this, recalc);
    connect(ci, &QComboBox::editTextChanged, this, recalc);
    for (QButtonGroup* g : {subkey, opt1, opt2}) connect(g, &QButtonGroup::idClicked, this, recalc);
    return w;
}

QWidget* Tfmirelon::buildRoundingBox() {
    auto* box = new QGroupBox(S("単価計算処理"), this);
    box->setObjectName(QStringLiteral("GroupBoxRounding"));
    auto* h = new QHBoxLayout(box);
    // Adds the lists in the order in which they are used in the calculation, which is why
    // ComboBox2 stands before ComboBox1.
    auto combo = [box, h](const char* name, const QStringList& items) {
        auto* c = new QComboBox(box);
        c->setObjectName(QString::fromLatin1(name));
        c->addItems(items);
        c->setCurrentIndex(0);
        h->addWidget(c);
        return c;
    };
    ComboBox2 = combo("ComboBox2", CutItems());
    ComboBox1 = combo("ComboBox1", UnitItems());
    ComboBox3 = combo("ComboBox3", UnitCutItems());
    h->addStretch(1);
    for (QComboBox* c : {ComboBox1, ComboBox2, ComboBox3}) {
        // `activated` is sent for a choice by the user and not for changes made by code. The new
        // rounding is applied to the whole grid at once, not just to rows entered later.
        connect(c, &QComboBox::activated, this, [this] { RecalcPriceGroup(); });
    }
    return box;
}

void Tfmirelon::buildGrid() {
    StrColGrid1 = new TStrColGrid(this);
    StrColGrid1->setObjectName(QStringLiteral("StrColGrid1"));
    StrColGrid1->setToolTip(S("入力はセルをダブルクリックしてください。Shift+Enterで以降の行に同一のデータが入力されます。"));
    StrColGrid1->setColCount(kGridColumns);
    // One row more than the data rows, for the header. Grid row numbers therefore match the row
    // numbers of PriceGrid, both counting data from 1.
    StrColGrid1->setRowCount(kGridRows + 1);
    StrColGrid1->setFixedRows(1);
    StrColGrid1->setFixedCols(0);
    StrColGrid1->setDefaultColWidth(78);
    StrColGrid1->setColWidths(colId, 40);
    StrColGrid1->setFixedAlignment(TAlignment::taCenter);
    StrColGrid1->setAlignment(TAlignment::taRightJustify);
    // goEditing is left out at first; updateCommands adds it while a group is shown and takes it
    // away again.
    StrColGrid1->setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
    // The id column and the two read-only totals take no input; the totals are drawn white on the dark
    // header colour.
    const QColor dark(0x2f, 0x3b, 0x52);
    // Each range covers one column from row 1 down to kGridRows, so the header row keeps the
    // general look.
    for (int c : {colId, colTtotal, colGtotal, colNtotal}) {
        TSCGCellParam* p = StrColGrid1->cellParams().add();
        p->setName(QStringLiteral("Column%1").arg(c));
        p->setColMax(c);
        p->setRowMax(kGridRows);
        p->setCol(c);
        p->setRow(1);
        p->setRangeEnabled(true);
        p->setAlignment(c == colId ? TAlignment::taLeftJustify : TAlignment::taRightJustify);
        // These options lack goEditing, so the three columns stay closed to input even when
        // updateCommands turns editing on for the grid. The net total gets the colours but no
        // options of its own.
        if (c != colNtotal) {
            p->setOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goColSizing);
            p->setOptionsEnabled(true);
        }
        if (c != colId) {
            p->setCellColor(dark);
            p->setCellColorEnabled(true);
            p->setFontColor(Qt::white);
            p->setFontColorEnabled(true);
        }
    }
    StrColGrid1->setLeftCol(0);
    // Two filters with different jobs: the one on the grid sees keys pressed while no cell editor
    // has the focus, the one on the viewport notices when the editor is created so that its keys
    // can be watched as well.
    StrColGrid1->installEventFilter(this);
    StrColGrid1->viewport()->installEventFilter(this);
}

void Tfmirelon::buildMenus() {
    // Adds an entry with a fixed object name and connects it. The returned pointer is kept for
    // those entries that updateCommands or other code needs later.
    auto action = [this](QMenu* menu, const char* name, const QString& caption, auto slot) {
        auto* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QMenu* file = menuBar()->addMenu(S("ファイル(&F)"));
    action(file, "Actionaboutme", S("このソフトについて"), [this] { m_versionInfo->exec(); });
    actionDataSave = action(file, "ActionDataSave", S("データを保存"), [this] { ActionDataSave(); });
    actionDataSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    actionDataSave->setShortcutContext(Qt::WindowShortcut);
    // Also added to the window itself, so Ctrl+S is bound to the form and not just to the menu.
    addAction(actionDataSave);
    action(file, "FileExit1", S("終了(&X)"), [this] { close(); });

    QMenu* edit = menuBar()->addMenu(S("編  集(&E)"));
    actionCalc1AllClear = action(edit, "actionCalc1AllClear", S("このグループのダクト面積計算式を一括で指定なしにする"),
                                 [this] { ClearCalcOption(1); });
    actionCalc2AllClear = action(edit, "actionCalc2AllClear", S("このグループの板厚判定を一括で指定なしにする"),
                                 [this] { ClearCalcOption(2); });
    N11 = action(edit, "N11", S("このグループに部材を新規追加"), [this] { NewPriceGroup(); });
    N12 = action(edit, "N12", S("選択中の部材を削除"), [this] { DeletePriceGroup(); });
    N13 = action(edit, "N13", S("サイズをコピー"), [this] { CopySizes(); });
    N14 = action(edit, "N14", S("サイズを貼付け"), [this] { PasteSizes(); });

    QMenu* io = menuBar()->addMenu(S("外部入出力(&O)"));
    action(io, "ActionExcelOut", S("エクセル出力"), [this] { ActionExcelOut(); });
    action(io, "ActionSqloutAll", S("全単価バックアップ用ファイル出力"), [this] { ActionSqloutAll(); });
    action(io, "ActionSqlgetAll", S("全単価ファイル取り込み"), [this] { ActionSqlgetAll(); });
    actionSqloutParts = action(io, "ActionSqloutParts", S("選択中グループのバックアップ用データを出力"),
                               [this] { ActionSqloutParts(); });
    action(io, "ActionSqlGetParts", S("グループ単価ファイル取り込み"), [this] { ActionSqlGetParts(); });

    QMenu* help = menuBar()->addMenu(S("ヘルプ(&H)"));
    // Returns a handler that owns a copy of the address, as the menu entry outlives this function.
    // An address that IsOpenableMakerAddress rejects is silently not opened.
    auto open = [](const QString& url) {
        return [url] {
            if (const QUrl u(url); IsOpenableMakerAddress(u)) platform::shellOpen(u);
        };
    };
    const QString site = QString::fromUtf8(ESTIMATE_MAKER_SITE_URL);
    action(help, "url", S("ホームページへアクセスする"), open(site));
    action(help, "N87", S("ヘルプ(オンライン・ダクト工事編)"), open(site + QStringLiteral("/help/estimate_kq")));
    action(help, "mail", S("問い合わせメールを送る"), open(QStringLiteral("mailto:") + QString::fromUtf8(ESTIMATE_SUPPORT_MAIL)));
}

// ---- Panels, controls and grid -------------------------------------------------------------------------------

QString Tfmirelon::panelText(int i) const { return m_panels.value(i) ? m_panels[i]->text() : QString(); }

// An index outside the panel list gives a null label from value() and the call does nothing.
void Tfmirelon::setPanel(int i, const QString& text) {
    if (QLabel* l = m_panels.value(i)) l->setText(text);
}

// Finds the node by its stored numbers; grp 0 asks for the category node itself. The result is
// null when there is no such node, which also happens for a stored group with an empty name, so
// callers must test it. The pointer is valid until the next BuildGroupTree.
QTreeWidgetItem* Tfmirelon::nodeOf(int category, int grp) const {
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = TreeView1->topLevelItem(i);
        if (top->data(0, kCategoryRole).toInt() != category) continue;
        if (grp == 0) return top;
        for (int k = 0; k < top->childCount(); ++k) {
            if (top->child(k)->data(0, kGroupRole).toInt() == grp) return top->child(k);
        }
    }
    return nullptr;
}

// Copies the data rows out of the widget, without the header. The mirelon functions work on this
// copy, and nothing changes on screen until setGridContents writes it back.
PriceGrid Tfmirelon::gridContents() const {
    PriceGrid g;
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c) g.setCell(r, c, StrColGrid1->cells(c, r));
    return g;
}

// Writes just the cells whose text differs, so a recalculation that changes a few totals does not
// touch the other cells of the 30 rows.
void Tfmirelon::setGridContents(const PriceGrid& grid) {
    for (int r = 1; r <= kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            if (StrColGrid1->cells(c, r) != grid.cell(r, c)) StrColGrid1->setCells(c, r, grid.cell(r, c));
}

// Reads the controls in the form in which they are compared and stored. A missing choice becomes 0
// for subkey but stays -1 for the two options, where -1 is the stored value for "none".
GroupFields Tfmirelon::groupFields() const {
    GroupFields g;
    g.namae = categoryname->text();
    g.estname = estname->text();
    g.ci = ci->currentText();
    g.subkey = std::max(0, subkey->checkedId());
    g.calcopt1 = opt1->checkedId();
    g.calcopt2 = opt2->checkedId();
    return g;
}

// Fills the controls without triggering recalculation. That matters for the change check: a group
// just read must look the same as its snapshot, and recalculating on load could alter prices the
// user never touched.
void Tfmirelon::setGroupFields(const GroupFields& g) {
    m_filling = true;
    categoryname->setText(g.namae);
    estname->setText(g.estname);
    ci->setEditText(g.ci);
    setChecked(subkey, g.subkey);
    setChecked(opt1, g.calcopt1);
    setChecked(opt2, g.calcopt2);
    m_filling = false;
}

// The order follows the members of Rounding (cut, unit, unitCut), not the numbers of the lists.
// Choosing the third entry of ComboBox2 and the second of ComboBox1 gives cut 2 and unit 1.
Rounding Tfmirelon::rounding() const {
    return Rounding{ComboBox2->currentIndex(), ComboBox1->currentIndex(), ComboBox3->currentIndex()};
}

void Tfmirelon::updateCommands() {
    // The group commands act on the shown group: before one is shown there is none to act on.
    const bool shown = m_shown.has_value();
    // Adding, deleting and copying sizes are absent here on purpose of their inputs: the first two
    // act on the current tree node and the last just reads the grid.
    for (QAction* a : {actionDataSave, actionCalc1AllClear, actionCalc2AllClear, N14, actionSqloutParts}) {
        if (a) a->setEnabled(shown);
    }
    TGridOptions o = StrColGrid1->options();
    StrColGrid1->setOptions(shown ? (o | goEditing) : (o & ~TGridOptions(goEditing)));
}

// Used when the rows on screen no longer correspond to stored ones. m_shown is emptied first,
// which makes SavePriceGroup return at once, so the blank grid can never be taken for an edited
// group and written back.
void Tfmirelon::clearShownGroup() {
    m_shown.reset();
    m_undo.clear();
    setGridContents(PriceGrid());
    setGroupFields(GroupFields{});
    for (int i = 0; i < 3; ++i) setPanel(i, QString());
    updateCommands();
}

// Returns true for Yes alone. `cancelled`, when given, is set for every answer other than Yes and
// No, so a box closed without a choice counts as a cancel even if no Cancel button was offered.
bool Tfmirelon::confirm(const QString& text, bool withCancel, bool* cancelled) {
    const int buttons = platform::TaskButton::Yes | platform::TaskButton::No |
                        (withCancel ? platform::TaskButton::Cancel : 0);
    const int r = ShowTaskMessage(this, platform::applicationTitle(), S("確認"), text, buttons, TD_QUESTION_ICON);
    if (cancelled) *cancelled = r != platform::TaskResult::Yes && r != platform::TaskResult::No;
    return r == platform::TaskResult::Yes;
}

void Tfmirelon::report(const QString& text) {
    platform::prompt().message(platform::applicationTitle(), text, platform::PromptIcon::None,
                               platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
}

// ---- Start and close -----------------------------------------------------------------------------------------

void Tfmirelon::showEvent(QShowEvent* e) {
    // The rest runs on the first show only; a window that is hidden and shown again keeps its
    // place, its tree and its group.
    QMainWindow::showEvent(e);
    if (m_shownOnce) return;
    m_shownOnce = true;
    const FormPosition pos = LoadFormPosition(m_dataFolder, QStringLiteral("fmirelon"));
    // A height of 0 means there is no usable saved position, and the size set in buildForm stays.
    if (pos.Height > 0) setGeometry(pos.Left, pos.Top, pos.Width, pos.Height);
    // The first start's 1400 x 800 as much as a saved place: a laptop's screen is smaller.
    FitWindowIntoScreen(*this);
    for (int c = 0; c < kGridColumns; ++c) StrColGrid1->setCells(c, 0, GridHeaders().value(c));
    if (!QFileInfo(m_databasePath).isFile()) {
        // One clear message instead of one failed query per category.
        platform::prompt().errorBox(S("ダクト工事積算標準資料のデータベースが見つかりません。\r\n") + m_databasePath);
    } else {
        BuildGroupTree();
    }
    // The list goes in holding the current widths, and the columns are changed only when loading
    // succeeds, so a first start keeps the defaults set in buildGrid.
    QList<int> widths;
    for (int c = 0; c < kGridColumns; ++c) widths << StrColGrid1->colWidths(c);
    if (LoadGridColWidthFile(m_dataFolder, QStringLiteral("StrColGrid1"), widths)) {
        for (int c = 0; c < kGridColumns; ++c) StrColGrid1->setColWidths(c, widths.value(c));
    }
}

// Settles the edits before anything else. Cancelling the question or a failed save keeps the
// window open with the edits still in it; answering No closes without them.
void Tfmirelon::closeEvent(QCloseEvent* e) {
    const SaveOutcome outcome = SavePriceGroup(true);
    if (outcome == SaveOutcome::Cancelled || outcome == SaveOutcome::Failed) {
        e->ignore();
        return;
    }
    QList<int> widths;
    for (int c = 0; c < kGridColumns; ++c) widths << StrColGrid1->colWidths(c);
    SaveGridColWidthFile(m_dataFolder, QStringLiteral("StrColGrid1"), widths);
    const QRect g = geometry();
    // The position is passed top first, then left. geometry() leaves out the window frame, which
    // matches the setGeometry call that restores it in showEvent.
    SaveFormPosition(m_dataFolder, QStringLiteral("fmirelon"), g.top(), g.left(), g.width(), g.height());
    e->accept();
}

// ---- Tree and groups -----------------------------------------------------------------------------------------

void Tfmirelon::BuildGroupTree() {
    // Destroys all items, so any item pointer held by a caller is dead from here on.
    TreeView1->clear();
    m_nodes = ReadGroupTree(m_databasePath);
    // The outline file is what earlier releases loaded the tree from; it is kept for whoever reads it.
    if (QDir(m_dataFolder + QStringLiteral("/conf")).exists()) {
        platform::writeLines(m_dataFolder + QStringLiteral("/conf/temp.txt"), TreeOutline(m_nodes));
    }
    // Relies on the order of m_nodes: a category comes before its groups, so the last category
    // created is the parent of the groups that follow.
    QTreeWidgetItem* category = nullptr;
    for (const TreeNode& n : m_nodes) {
        auto* item = n.isGroup() ? new QTreeWidgetItem(category) : new QTreeWidgetItem(TreeView1);
        item->setText(0, n.text);
        item->setData(0, kCategoryRole, n.category);
        item->setData(0, kGroupRole, n.grp);
        if (!n.isGroup()) {
            category = item;
            // Category nodes keep their fixed places and cannot be dragged.
            item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
        }
    }
    // clear() lost the selection. This marks the shown group again without loading it; a caller
    // that wants another node selected calls selectNode afterwards.
    if (m_shown) {
        if (QTreeWidgetItem* shown = nodeOf(m_shown->first, m_shown->second)) TreeView1->setCurrentItem(shown);
    }
}

// Opens the branch and marks the node, without loading its group. When the node does not exist,
// just the focus moves to the tree.
void Tfmirelon::selectNode(int category, int grp) {
    TreeView1->setFocus();
    if (QTreeWidgetItem* item = nodeOf(category, grp)) {
        if (item->parent()) item->parent()->setExpanded(true);
        item->setExpanded(true);
        TreeView1->setCurrentItem(item);
    }
}

void Tfmirelon::TreeView1Click(QTreeWidgetItem* item) {
    // A click on a category leaves the shown group and its edits as they are.
    if (!item || item->data(0, kGroupRole).toInt() == 0) return;
    LoadPriceGroup(item->data(0, kCategoryRole).toInt(), item->data(0, kGroupRole).toInt());
}

// Switches the window to another group. It returns false when the old group's edits could not be
// settled or the query failed; in both cases m_shown, the controls and the grid still belong to
// the old group. Loading the group already on show reads it again, which drops edits the user
// chose not to save.
bool Tfmirelon::LoadPriceGroup(int category, int grp) {
    const SaveOutcome outcome = SavePriceGroup(true);
    if (outcome == SaveOutcome::Cancelled || outcome == SaveOutcome::Failed) {
        // The edits stay; so does the node of the group they belong to.
        if (m_shown) selectNode(m_shown->first, m_shown->second);
        return false;
    }
    // The namespace must be written out: inside the class the plain name finds this method first.
    const auto group = mirelon::LoadPriceGroup(m_databasePath, category, grp);
    if (!group) return false;
    m_shown = QPair<int, int>(category, grp);
    setPanel(0, QString::number(category));
    setPanel(1, QString::number(grp));
    setPanel(2, DuctWorkCategoryName(category));
    // The snapshot and the displayed contents come from the same read, so an untouched group
    // compares as unchanged.
    m_undo = group->snapshot;
    setGroupFields(group->fields);
    setGridContents(group->grid);
    updateCommands();
    if (QTreeWidgetItem* item = nodeOf(category, grp)) TreeView1->setCurrentItem(item);
    return true;
}

// Full round trip over all rows: the grid is copied, calculated with the current rounding and
// written back where it differs. It does not save anything; the new prices count as edits.
void Tfmirelon::RecalcPriceGroup() {
    PriceGrid g = gridContents();
    mirelon::RecalcPriceGroup(g, rounding());
    setGridContents(g);
}

// With `ask` set, saves only if something changed and the user agrees; without it, saves straight
// away with no change check. Discarded means that the edits are still in the window and m_undo is
// unchanged, so the caller has to replace or drop them.
Tfmirelon::SaveOutcome Tfmirelon::SavePriceGroup(bool ask) {
    if (!m_shown) return SaveOutcome::Unchanged;
    // A value still in the cell editor has to reach the grid before gridContents reads it, or it
    // would be missed by both the change check and the save.
    StrColGrid1->hideEditor(true);
    const PriceGrid grid = gridContents();
    const GroupFields fields = groupFields();
    // The snapshot covers rows that carry an id, so a newly typed row would go unnoticed there;
    // HasNewRows catches it.
    const bool changed = SnapshotGrid(grid, fields) != m_undo || HasNewRows(grid);
    if (ask) {
        if (!changed) return SaveOutcome::Unchanged;
        bool cancelled = false;
        if (!confirm(S("編集中のデータを保存しますか？"), true, &cancelled)) {
            return cancelled ? SaveOutcome::Cancelled : SaveOutcome::Discarded;
        }
    }
    const auto [category, grp] = *m_shown;
    QString error;
    // On failure the grid and m_undo stay as they were, so the edits still count as changes and
    // can be saved again.
    if (!DuctExecList(m_databasePath, SaveStatements(grid, fields, category, grp), &error)) {
        report(QStringLiteral("FALSE"));
        return SaveOutcome::Failed;
    }
    // However it was saved (on leaving the group or with Ctrl+S), the tree names the group as it is now stored.
    if (QTreeWidgetItem* item = nodeOf(category, grp)) item->setText(0, fields.namae);
    // The new rows got their ids and deleted rows are gone: show the group as stored, so a second save
    // neither inserts the new rows again nor counts them as changes.
    if (const auto group = mirelon::LoadPriceGroup(m_databasePath, category, grp)) {
        m_undo = group->snapshot;
        setGroupFields(group->fields);
        setGridContents(group->grid);
    }
    return SaveOutcome::Saved;
}

void Tfmirelon::ActionDataSave() { SavePriceGroup(false); }

// Works from the current node, which may be a category or one of its groups; the new group goes
// into that category. The group on show is not touched, and the new node is marked but not loaded,
// so a click is needed to edit it.
void Tfmirelon::NewPriceGroup() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item) return;
    const int category = item->data(0, kCategoryRole).toInt();
    const auto grp = AddPriceGroup(m_databasePath, category);
    if (!grp) return;
    BuildGroupTree();
    selectNode(category, *grp);
}

// Deletes the group of the current node, which need not be the one on show; it is therefore loaded
// first.
void Tfmirelon::DeletePriceGroup() {
    QTreeWidgetItem* item = TreeView1->currentItem();
    if (!item || item->data(0, kGroupRole).toInt() == 0) return;
    const int category = item->data(0, kCategoryRole).toInt();
    const int grp = item->data(0, kGroupRole).toInt();
    QTreeWidgetItem* parent = item->parent();
    // Remembered because the item and its parent are destroyed when the tree is rebuilt; the
    // position decides which node is marked afterwards.
    const int index = parent ? parent->indexOfChild(item) : 0;
    // Settles the edits of the group shown so far and brings the group to be deleted on screen, so
    // the question below can name it and the user sees what will go.
    if (!LoadPriceGroup(category, grp)) return;
    if (!confirm(S("選択中の部材[") + categoryname->text() + S("]を削除しますか？\n"), false)) return;
    QString error;
    if (!mirelon::DeletePriceGroup(m_databasePath, category, grp, &error)) {
        report(QStringLiteral("ERROR"));
        return;
    }
    // The shown rows were the deleted group's; the number now belongs to the next group.
    clearShownGroup();
    BuildGroupTree();
    if (QTreeWidgetItem* top = nodeOf(category, 0)) {
        // Picks the node that moved into the gap. Deleting index 2 of 5 leaves 4 nodes, and min(2,
        // 3) = 2 is the following group; deleting index 4 gives min(4, 3) = 3, the one before.
        // With no group left the index is -1, child() returns null and the category is marked.
        QTreeWidgetItem* next = top->child(std::min(index, top->childCount() - 1));
        selectNode(category, next ? next->data(0, kGroupRole).toInt() : 0);
    }
}

// Acts on the whole category of the shown group, not on that group alone, as the question says.
// Any answer but Yes ends it.
void Tfmirelon::ClearCalcOption(int option) {
    if (!m_shown) return;
    const QString question = option == 1 ? S("このカテゴリーのダクト面積計算式を一括で指定なしにしますか？")
                                         : S("このカテゴリーの板厚判定を一括で指定なしにしますか？");
    if (!confirm(question, true)) return;
    // The shown group is settled first, so its edits are neither lost unasked nor written back over the
    // cleared option afterwards.
    const SaveOutcome outcome = SavePriceGroup(true);
    if (outcome == SaveOutcome::Cancelled || outcome == SaveOutcome::Failed) return;
    // Copies the two numbers, as m_shown is emptied before they are used for the reload.
    const auto [category, grp] = *m_shown;
    mirelon::ClearCalcOption(m_databasePath, category, option);
    m_undo.clear();
    // With no group shown, the SavePriceGroup call inside LoadPriceGroup returns at once.
    // Otherwise edits just discarded would be offered for saving again, with the old option
    // values.
    m_shown.reset();
    LoadPriceGroup(category, grp);
}

// Called from the tree's drop handler. All four numbers are taken from the items here, since
// BuildGroupTree destroys both items further down.
void Tfmirelon::MovePriceGroup(QTreeWidgetItem* dragged, QTreeWidgetItem* target) {
    if (!dragged || !target) return;
    const int a = dragged->data(0, kCategoryRole).toInt(), s = dragged->data(0, kGroupRole).toInt();
    const int b = target->data(0, kCategoryRole).toInt(), t = target->data(0, kGroupRole).toInt();
    if (s == 0 || t == 0) return;  // category nodes do not take part in moves
    if (a != b) {
        report(S("移動はカテゴリー内のみです。"));
        return;
    }
    if (s == t) return;
    QString error;
    if (!mirelon::MovePriceGroup(m_databasePath, a, s, t, &error)) {
        report(QStringLiteral("ERROR"));
        return;
    }
    if (m_shown && m_shown->first == a) {
        // The shown group may have been renumbered although its contents did not change. After
        // moving 2 to 5, a shown group 2 becomes 5, 4 becomes 3 and 6 stays 6. Without this, edits
        // still in the grid would be saved to a different group.
        m_shown->second = GroupAfterMove(m_shown->second, s, t);
        setPanel(1, QString::number(m_shown->second));
    }
    BuildGroupTree();
    // The moved group now has the target's number. This replaces the selection that BuildGroupTree
    // gave to the shown group.
    selectNode(a, t);
}

// Takes the sizes of all 30 rows, empty ones included, so that positions are kept. They are held
// in the form and not on the system clipboard, and survive switching to another group.
void Tfmirelon::CopySizes() {
    m_sizeClipboard.clear();
    for (int r = 1; r <= kGridRows; ++r) m_sizeClipboard << StrColGrid1->cells(colSize, r);
}

// Pastes row by row, so a copied empty size also replaces an existing one. That has consequences
// on saving: a row with an id and no size is deleted, except for row 1, and a size in a row
// without an id makes a new row.
void Tfmirelon::PasteSizes() {
    if (!m_shown) return;
    for (int i = 0; i < m_sizeClipboard.size() && i < kGridRows; ++i) {
        StrColGrid1->setCells(colSize, i + 1, m_sizeClipboard[i]);
    }
}

// ---- Keys of the grid ----------------------------------------------------------------------------------------

bool Tfmirelon::eventFilter(QObject* watched, QEvent* e) {
    if (watched == StrColGrid1->viewport() && e->type() == QEvent::ChildAdded) {
        // The grid makes its cell editor on first use; its keys follow the same rules.
        if (QObject* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType()) child->installEventFilter(this);
    }
    if (e->type() == QEvent::KeyPress) {
        // inplaceEditor() is null until a cell is edited for the first time; then only keys sent
        // to the grid itself can arrive here.
        const bool inEditor = watched == StrColGrid1->inplaceEditor() && watched != nullptr;
        if (watched == StrColGrid1 || inEditor) return handleGridKey(static_cast<QKeyEvent*>(e), inEditor);
    }
    return QMainWindow::eventFilter(watched, e);
}

// Decides what a key may do in the grid. Returning true swallows the key; returning false lets the
// grid or the cell editor handle it as usual. The checks run from the keys that always pass to
// those that are refused, so their order matters.
bool Tfmirelon::handleGridKey(QKeyEvent* e, bool inEditor) {
    if (!m_shown) return false;
    const int key = e->key();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const int column = StrColGrid1->col();
    // Modifier keys alone and Ctrl combinations pass untouched; otherwise pressing Shift for
    // Shift+Enter, or Ctrl for Ctrl+S, would fall through to the refusal below and beep.
    if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
        (e->modifiers() & Qt::ControlModifier)) {
        return false;
    }
    if (!inEditor && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down ||
                      key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End)) {
        return false;  // plain navigation
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Up || key == Qt::Key_Down) {
        StrColGrid1->hideEditor(true);
        // Up and Down get this far only from inside the cell editor. The move comes before
        // afterKey, which reads the current cell, so the zero filling applies to the cell moved
        // to. The column is kept.
        if (key == Qt::Key_Up) StrColGrid1->moveCurrent(column, StrColGrid1->row() - 1, false);
        if (key == Qt::Key_Down) StrColGrid1->moveCurrent(column, StrColGrid1->row() + 1, false);
        StrColGrid1->viewport()->update();
        afterKey(shift && (key == Qt::Key_Return || key == Qt::Key_Enter));
        return true;  // Enter never opens the editor: cells are edited by double click
    }
    const QString text = e->text();
    // The period is let through in price columns too, although a price must be whole, because the
    // rates are decimal.
    const bool editKey = key == Qt::Key_Backspace || key == Qt::Key_Period ||
                         (text.size() == 1 && text.front() >= u'0' && text.front() <= u'9');
    if (editKey) {
        if (column != colSize) return false;  // the key edits the cell
        // A size key edits the cell first; the totals follow once it is in.
        QMetaObject::invokeMethod(this, [this] { afterKey(false); }, Qt::QueuedConnection);
        return false;
    }
    // Any other key: prices take digits only.
    if (column != colSize) {
        // Closes the editor and consumes the key, so a letter typed in a price column never
        // reaches the cell.
        StrColGrid1->hideEditor(true);
        platform::beep();
        afterKey(false);
        return true;
    }
    // In the size column the key still goes through after the beep, as a size may contain more
    // than digits.
    platform::beep();
    return false;
}

// Brings the rows up to date after a key. The order counts: copying down comes first so that
// copied rates enter the calculation, and the zero is filled in last so that it shows even if the
// cell was empty until then. With "80" in a rate cell of row 3, Shift+Enter puts 80 into rows 3 to
// 30 that have a size and recalculates them together. The widget is written once, at the end.
void Tfmirelon::afterKey(bool shift) {
    const int column = StrColGrid1->col(), row = StrColGrid1->row();
    PriceGrid g = gridContents();
    if (shift) CopyDownColumn(g, column, row);
    mirelon::RecalcPriceGroup(g, rounding());
    if (FillsEmptyWithZero(column) && g.cell(row, column).isEmpty()) g.setCell(row, column, QStringLiteral("0"));
    setGridContents(g);
}

// ---- Backups -------------------------------------------------------------------------------------------------

void Tfmirelon::ActionSqloutAll() {
    const auto name = platform::prompt().saveFile(S("全単価バックアップ用ファイル出力"), desktopFolder(),
                                                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + S("全データ"),
                                                  S("ダクト工事積算標準SQL全データ (*.asql)"));
    if (!name) return;
    QString error;
    const auto lines = BuildBackupLines(m_databasePath, BackupKind::WholeTable, 0, &error);
    if (!lines || !WriteBackupFile(WithBackupExtension(*name, BackupKind::WholeTable), *lines, &error)) {
        platform::prompt().errorBox(error);
    }
}

void Tfmirelon::ActionSqloutParts() {
    if (!m_shown) return;
    const auto name = platform::prompt().saveFile(S("選択中グループのバックアップ用データを出力"), desktopFolder(),
                                                  QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + panelText(2),
                                                  S("ダクト工事積算標準グループSQLデータ (*.psql)"));
    if (!name) return;
    QString error;
    // Only the category number is passed: the file holds all groups of the shown group's category,
    // not just the group on show. The suggested file name carries the category name from panel 2
    // for the same reason.
    const auto lines = BuildBackupLines(m_databasePath, BackupKind::Category, m_shown->first, &error);
    if (!lines || !WriteBackupFile(WithBackupExtension(*name, BackupKind::Category), *lines, &error)) {
        platform::prompt().errorBox(error);
    }
}

void Tfmirelon::ActionSqlgetAll() {
    const auto name = platform::prompt().openFile(S("全単価ファイル取り込み"), desktopFolder(),
                                                  S("ダクト工事積算標準SQL全データ (*.asql)"));
    if (!name) return;
    if (!confirm(S("全データを置き換えます。実行してよろしいですか？"), false)) return;
    QString error;
    // The file is read and checked completely before the edits are settled or the database is
    // touched, so an unusable file costs the user nothing.
    const auto backup = ReadBackupFile(WithBackupExtension(*name, BackupKind::WholeTable), BackupKind::WholeTable, &error);
    if (!backup) {
        platform::prompt().errorBox(S("取り込めません。データは変更されていません。\r\n") + error);
        return;
    }
    const SaveOutcome outcome = SavePriceGroup(true);
    if (outcome == SaveOutcome::Cancelled || outcome == SaveOutcome::Failed) return;
    if (!RestoreBackup(m_databasePath, *backup, &error)) {
        platform::prompt().errorBox(S("取り込めません。データは変更されていません。\r\n") + error);
        return;
    }
    // Every id has changed: the shown rows would now name other rows.
    clearShownGroup();
    BuildGroupTree();
    ShowTaskMessage(this, platform::applicationTitle(), S("ダクト工事積算標準SQL全データ"),
                    S("%1件取り込みました。").arg(backup->rows.size()), platform::TaskButton::Ok, TD_INFORMATION_ICON);
}

void Tfmirelon::ActionSqlGetParts() {
    const auto name = platform::prompt().openFile(S("グループ単価ファイル取り込み"), desktopFolder(),
                                                  S("ダクト工事積算標準SQLグループデータ (*.psql)"));
    if (!name) return;
    QString error;
    // Read before the question is asked, because the category to be replaced is known only from
    // the file and the question names it.
    const auto backup = ReadBackupFile(WithBackupExtension(*name, BackupKind::Category), BackupKind::Category, &error);
    if (!backup) {
        platform::prompt().errorBox(S("取り込めません。データは変更されていません。\r\n") + error);
        return;
    }
    if (!confirm(DuctWorkCategoryName(backup->category) + QLatin1Char('\n') + S("実行してよろしいですか？"), false)) return;
    const SaveOutcome outcome = SavePriceGroup(true);
    if (outcome == SaveOutcome::Cancelled || outcome == SaveOutcome::Failed) return;
    if (!RestoreBackup(m_databasePath, *backup, &error)) {
        platform::prompt().errorBox(S("取り込めません。データは変更されていません。\r\n") + error);
        return;
    }
    // A group of another category is unaffected by the restore and stays on show, along with
    // m_undo. One of the replaced category is cleared, since its row ids may no longer name the
    // same rows.
    if (m_shown && m_shown->first == backup->category) clearShownGroup();
    BuildGroupTree();
    ShowTaskMessage(this, platform::applicationTitle(), S("ダクト工事積算標準SQLグループデータ"),
                    S("%1件取り込みました。").arg(backup->rows.size()), platform::TaskButton::Ok, TD_INFORMATION_ICON);
}

// ---- Excel ---------------------------------------------------------------------------------------------------

void Tfmirelon::ActionExcelOut() {
    const QString caption = windowTitle();
    setWindowTitle(S("エクセルファイル出力中・・・しばらくお待ちください"));
    const QString tempFolder = m_dataFolder + QStringLiteral("/temp");
    const QString commandFile = tempFolder + QStringLiteral("/excelout.txt");
    // The time down to the second goes into the name, so later exports do not overwrite earlier
    // ones. It is written without colons, which Windows does not allow in file names.
    const QString workbook =
        m_dataFolder + QLatin1Char('/') + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd HHmmss")) +
        QStringLiteral(".xlsx");
    QString error;
    // Stays false when there are no commands or the command file cannot be written, so the method
    // ends below without trying to open a workbook.
    bool ok = false;
    const QStringList commands = BuildExcelCommands(m_databasePath);
    if (!commands.isEmpty()) {
        QDir().mkpath(tempFolder);
        if (!platform::writeLines(commandFile, commands, &error)) {
            platform::prompt().errorBox(error);
        } else {
            // Lives on the stack for the whole export, as the callback refers to it by reference.
            TfstatusPanel progress(this);
            progress.show();
            ok = ExcelOutFromCommandFile(commandFile, workbook, &error,
                                         [&progress](int line, int lines, const QString& text) {
                                             progress.setProgress(line, lines, text);
                                         });
            progress.close();
            if (!ok) platform::prompt().errorBox(error);
        }
    }
    // Reached on success and failure alike, so the waiting text does not remain in the title bar.
    setWindowTitle(caption);
    if (!ok) return;
    // Recorded once the workbook is written, whether or not it can then be opened.
    m_lastWorkbook = workbook;
    if (!platform::shellOpenPath(workbook)) {
        // The workbook is written all the same; the user can still open it by hand from where it is.
        platform::prompt().message(S("エラー"), S("起動に失敗しました\r\n") + platform::writtenFileLocationText(workbook),
                                   platform::PromptIcon::Error, platform::PromptButtons::Ok, platform::PromptAnswer::Ok);
    }
}
