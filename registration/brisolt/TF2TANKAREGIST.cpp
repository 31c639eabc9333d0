/*
 * Runs the outlet, inlet and damper price window: one item of one category is loaded from the
 * store, edited in memory and written back. m_item is the working copy, m_saved what the database
 * last took and m_undo the state before the last undoable step; the name, unit and rate widgets
 * hold newer text until readFields() moves it into m_item. Item changes follow the order
 * CheckOutletChanges(), store call, ListOutletItems(), selectItem(), LoadOutletItem(), because
 * rebuilding the list clears the selection that the load depends on. Matrix edits change
 * m_item.matrix and redraw the grid with ShowOutletMatrix(), and reach the database files with a
 * save.
 */
#include "registration/brisolt/TF2TANKAREGIST.h"

#include "common/ConfFile.h"
#include "common/XlsxWorkbook.h"
#include "common/ui/WindowFit.h"
#include "common/module_file.h"
#include "controls/TNumberEdit.h"
#include "controls/TStrColGrid.h"
#include "estimate/dialogs/ProductVersion.h"
#include "estimate/dialogs/TFversionInfo.h"
#include "platform/Beep.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Cp932.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAction>
#include <QIcon>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace brisolt;
using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;

namespace {
const QString kCaption = QStringLiteral("確認");
// Tints the cells below the diagonal, which repeat the prices above it.
const QColor kLowerColour(0xE8, 0xE8, 0xFF);  // 16771304 as a Windows colour value (0x00FFE8E8 → BGR)

void info(const QString& text) {
    platform::prompt().message(platform::applicationTitle(), text, PromptIcon::Information, PromptButtons::Ok,
                               PromptAnswer::Ok);
}
// An answer other than Yes comes back as false, so callers treat a No or a dismissed question as a
// refusal.
bool askYes(const QString& text, PromptButtons buttons = PromptButtons::YesNo) {
    return platform::prompt().message(platform::applicationTitle(), text, PromptIcon::Question, buttons,
                                      PromptAnswer::Yes) == PromptAnswer::Yes;
}
void error(const QString& text) {
    platform::prompt().message(platform::applicationTitle(), text, PromptIcon::Error, PromptButtons::Ok,
                               PromptAnswer::Ok);
}
// A zero price is shown as an empty cell. EnterCellText() does the reverse and reads blank text as
// 0, so the two must stay in step.
QString priceText(Money m) { return m == Money() ? QString() : m.toPlainString(); }

// Field 6 of the register argument, when it names a folder, else the common application-data folder.
QString databaseFile(const QString& args, const QString& fileName) {
    // section() counts from 0, so index 5 is the sixth field: "a;b;c;d;e;D:/x" gives the root D:/x
    // and the path D:/x/sorvane/database/ plus the file name. The empty string returned for a
    // missing folder makes OutletStore take its fixed file.
    const QString root = args.section(QLatin1Char(';'), 5, 5).trimmed();
    if (root.isEmpty() || !QFileInfo(root).isDir()) return QString();
    return root + QStringLiteral("/sorvane/database/") + fileName;
}
}  // namespace

// ---- Installation list --------------------------------------------------------------------------------------

Tftoritsuke_Dlg::Tftoritsuke_Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ftoritsuke_Dlg"));
    setWindowTitle(QStringLiteral("取付費リスト"));
    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel(QStringLiteral("取付費選択"), this));
    // Column 0 has no caption and setGroups() puts nothing in it; the data starts at column 1.
    StringGrid1 = new QTableWidget(0, 4, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->verticalHeader()->hide();
    const int widths[] = {64, 64, 64, 521};
    for (int c = 0; c < 4; ++c) StringGrid1->setColumnWidth(c, widths[c]);
    StringGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("区分"), QStringLiteral("グループ"),
                                            QStringLiteral("名称")});
    v->addWidget(StringGrid1);
    auto* h = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("選択実行"), this);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    h->addStretch();
    h->addWidget(ok);
    h->addWidget(cancel);
    v->addLayout(h);
    // The dialog keeps no result of its own. After an accept the caller reads the current row of
    // the grid, and a double click on a row accepts in the same way as the button.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    resize(780, 420);
}

// Row i shows groups[i], and Button20Click() uses the row number as an index into m_groups. The
// grid must therefore stay unsorted and be filled from that same vector. The row count is set
// first because QTableWidget has no place for an item outside its rows.
void Tftoritsuke_Dlg::setGroups(const std::vector<OutletStore::InstallationGroup>& groups) {
    StringGrid1->setRowCount(int(groups.size()));
    for (int i = 0; i < int(groups.size()); ++i) {
        StringGrid1->setItem(i, 1, new QTableWidgetItem(QString::number(groups[std::size_t(i)].category)));
        StringGrid1->setItem(i, 2, new QTableWidgetItem(QString::number(groups[std::size_t(i)].grp)));
        StringGrid1->setItem(i, 3, new QTableWidgetItem(groups[std::size_t(i)].name));
    }
}

// ---- Form ----------------------------------------------------------------------------------------------------

TF2TANKAREGIST::TF2TANKAREGIST(const QString& args, const QString& masterPath, const QString& copyPath,
                               QWidget* parent)
    : QMainWindow(parent),
      m_store(masterPath.isEmpty() ? databaseFile(args, DuctDatabaseFileName()) : masterPath,
              copyPath.isEmpty() ? databaseFile(args, OutletDatabaseFileName()) : copyPath) {
    // m_store is already built here, since buildForm() shows its master path in the status bar.
    // For each of the two files an explicit path wins, then the folder in args, then the fixed
    // file of the store.
    setObjectName(QStringLiteral("F2TANKAREGIST"));
    setWindowTitle(QStringLiteral("吹出口・吸込口・ダンパー単価登録"));
    // ActionExcelOutExecute() writes into temp, while showEvent() and closeEvent() use the
    // settings file in conf, so both folders are made before the window can need them.
    ForceFolder(platform::dataFolder() + QStringLiteral("/temp"));
    ForceFolder(platform::dataFolder() + QStringLiteral("/conf"));
    buildForm();
    m_toritsuke = new Tftoritsuke_Dlg(this);
    m_versionInfo = new TFversionInfo(this);
    m_versionInfo->ReadVersionBlock(BuiltProductVersion());
    m_versionInfo->setProductPage(ProductPageAddress());
    resize(1280, 860);
    const FormPosition pos = LoadFormPosition(platform::dataFolder(), QStringLiteral("FTANKAREGISTVHS"));
    // A height of 0 means there is no usable stored position, and the size set above stays.
    if (pos.Height > 0) setGeometry(pos.Left, pos.Top, pos.Width, pos.Height);
    // 1280 x 860 by design, or as it was left on another monitor: inside this screen.
    FitWindowIntoScreen(*this);
    // The copy follows the master from the start, so a write that lagged last time is made good now.
    QString err;
    m_store.syncCopy(&err);
}

// Makes an action owned by the window and also registers it there. A shortcut such as Ctrl+S then
// keeps working while the side menu with its button is hidden, because Qt ignores shortcuts whose
// widgets are all invisible. The object name is the handle by which the action can be looked up.
QAction* TF2TANKAREGIST::action(const QString& name, const QString& caption, std::function<void()> slot) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [slot] { slot(); });
    addAction(a);
    return a;
}

void TF2TANKAREGIST::buildForm() {
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);

    // Top: title and item fields.
    auto* top = new QHBoxLayout;
    // The logo opens and closes the side menu.
    m_logo = new QLabel(central);
    m_logo->setObjectName(QStringLiteral("Logo"));
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull()) m_logo->setPixmap(icon.pixmap(48, 48));
    else m_logo->setText(QStringLiteral("≡"));
    m_logo->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the mouse release is caught in eventFilter().
    m_logo->installEventFilter(this);
    top->addWidget(m_logo);
    auto* title = new QVBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("吹出口・吸込口・ダンパー"), central));
    title->addWidget(new QLabel(QStringLiteral("Release Version 2.0"), central));
    title->addWidget(new QLabel(QStringLiteral("Sorvane"), central));
    top->addLayout(title);
    auto* fields = new QGridLayout;
    goodsedit = new QLineEdit(central);
    goodsedit->setObjectName(QStringLiteral("goodsedit"));
    notesedit = new QLineEdit(central);
    notesedit->setObjectName(QStringLiteral("notesedit"));
    cibox = new QComboBox(central);
    cibox->setObjectName(QStringLiteral("cibox"));
    // Editable, so a unit stored with an item but absent from these four can still be shown and
    // saved.
    cibox->setEditable(true);
    cibox->addItems({QStringLiteral("個"), QStringLiteral("ケ"), QStringLiteral("本"), QStringLiteral("台")});
    toritsukeCategory = new QLabel(central);
    toritsukeCategory->setObjectName(QStringLiteral("toritsukeCategory"));
    // This hidden label and the group label below are storage, not display: they carry the numbers
    // of the chosen installation group as text until readFields() turns them back into integers.
    toritsukeCategory->hide();
    toritsukeGroup = new QLabel(central);
    toritsukeGroup->setObjectName(QStringLiteral("toritsukeGroup"));
    toritsukeGroup->hide();
    toritsukename = new QLabel(central);
    toritsukename->setObjectName(QStringLiteral("toritsukename"));
    auto* b20 = new QPushButton(QStringLiteral("取付費選択"), central);
    b20->setObjectName(QStringLiteral("Button20"));
    connect(b20, &QPushButton::clicked, this, [this] { Button20Click(); });
    fields->addWidget(new QLabel(QStringLiteral("部材名称"), central), 0, 0);
    fields->addWidget(goodsedit, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("メーカー名"), central), 1, 0);
    fields->addWidget(notesedit, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("単位"), central), 2, 0);
    fields->addWidget(cibox, 2, 1);
    fields->addWidget(b20, 3, 0);
    fields->addWidget(toritsukename, 3, 1);
    top->addLayout(fields, 2);

    auto* rates = new QGroupBox(QStringLiteral("単価計算(%=入力+enter)"), central);
    auto* rl = new QGridLayout(rates);
    GvalEdit = new TNumberEdit(rates);
    GvalEdit->setObjectName(QStringLiteral("GvalEdit"));
    NvalEdit = new TNumberEdit(rates);
    NvalEdit->setObjectName(QStringLiteral("NvalEdit"));
    rl->addWidget(new QLabel(QStringLiteral("提出率"), rates), 0, 0);
    rl->addWidget(GvalEdit, 0, 1);
    rl->addWidget(new QLabel(QStringLiteral("仕切率"), rates), 1, 0);
    rl->addWidget(NvalEdit, 1, 1);
    // Enter in either rate field is caught by eventFilter(), which recomputes the prices; other
    // keys go on to the field.
    GvalEdit->installEventFilter(this);
    NvalEdit->installEventFilter(this);
    // Builds one radio box and hands its button group back through `group`. The button ids are the
    // positions in `items`, and rounding() passes them to DigitsOfChoice() and CutOfChoice(), so
    // the order of the captions must match those two functions.
    const auto radios = [&](const QString& name, const QString& caption, const QStringList& items, int checked,
                            QButtonGroup** group) {
        auto* box = new QGroupBox(caption, rates);
        box->setObjectName(name);
        auto* l = new QHBoxLayout(box);
        *group = new QButtonGroup(box);
        for (int i = 0; i < items.size(); ++i) {
            auto* r = new QRadioButton(items[i], box);
            r->setChecked(i == checked);
            (*group)->addButton(r, i);
            l->addWidget(r);
        }
        // idClicked comes from user clicks and not from setChecked(), so building the form
        // recomputes nothing. By the time the slot runs the group already reports the new button,
        // and rounding() returns the new choice. The undo copy is taken before the matrix is
        // recomputed.
        connect(*group, &QButtonGroup::idClicked, this, [this] {
            takeUndo();
            readFields();
            ApplyOutletRates(m_item.matrix, m_item.NAVR, m_item.GAVR, rounding());
            ShowOutletMatrix();
        });
        return box;
    };
    rl->addWidget(radios(QStringLiteral("BorRadio11"), QStringLiteral("有効桁以下(共通)"),
                         {QStringLiteral("切り上げ"), QStringLiteral("切り捨て"), QStringLiteral("四捨五入")}, 0,
                         &BorRadio11),
                  0, 2);
    // Index 3 here and index 0 in the box above give 1000 digits and a cut of 0.9, the same values
    // a default Rounding has.
    rl->addWidget(radios(QStringLiteral("RadioGroup1"), QStringLiteral("採用有効桁設定(共通)"),
                         {QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("100"), QStringLiteral("1000"),
                          QStringLiteral("有効3桁"), QStringLiteral("有効4桁")},
                         3, &RadioGroup1),
                  1, 2);
    top->addWidget(rates, 3);
    auto* exitButton = new QPushButton(QStringLiteral("終了"), central);
    exitButton->setObjectName(QStringLiteral("FileExit"));
    connect(exitButton, &QPushButton::clicked, this, &QWidget::close);
    top->addWidget(exitButton);
    root->addLayout(top);

    // Middle: side menu and the price grid.
    auto* middle = new QHBoxLayout;
    // The side menu's 21 buttons are taller than a laptop's screen: the menu scrolls rather than making the
    // window taller than the screen.
    auto* sideScroll = new QScrollArea(central);
    sideScroll->setObjectName(QStringLiteral("SplitView1"));
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setFrameShape(QFrame::NoFrame);
    SplitView1 = sideScroll;
    auto* sideMenu = new QWidget(sideScroll);
    sideMenu->setObjectName(QStringLiteral("SideMenu"));
    auto* side = new QVBoxLayout(sideMenu);
    side->setContentsMargins(0, 0, 0, 0);
    // Each button takes its caption and enabled state from its action and triggers it, so the
    // buttons need no slots of their own. The panels stand in the side menu in the order of these
    // calls.
    const auto panel = [&](const QString& caption, const QList<QAction*>& actions) {
        auto* box = new QGroupBox(caption, sideMenu);
        auto* l = new QVBoxLayout(box);
        for (QAction* a : actions) {
            auto* b = new QToolButton(box);
            b->setDefaultAction(a);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            l->addWidget(b);
        }
        side->addWidget(box);
    };
    QAction* save = action(QStringLiteral("ActionSaveData"), QStringLiteral("保  存"), [this] { ActionSaveDataExecute(); });
    save->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    panel(QStringLiteral("データ編集"),
          {action(QStringLiteral("ActionUndo"), QStringLiteral("取り消し"), [this] { ActionUndoExecute(); }),
           action(QStringLiteral("ActionSizeInsert"), QStringLiteral("選択列にサイズを割込"), [this] { InsertSizeExecute(); }),
           action(QStringLiteral("ActionSizeChange"), QStringLiteral("選択列のサイズを変更"), [this] { ChangeSizeExecute(); }),
           action(QStringLiteral("ActionSizeDelete"), QStringLiteral("選択列のサイズを削除"), [this] { DeleteSizeExecute(); }),
           save,
           action(QStringLiteral("ActionCopySize"), QStringLiteral("全単価をコピー"), [this] { CopyAllExecute(); }),
           action(QStringLiteral("ActionTankapaste"), QStringLiteral("全単価をペースト"), [this] { PasteAllExecute(); })});
    // The add, insert, delete and move commands write to the database at once and then reload an
    // item, which also replaces m_undo. That is why undo cannot reach back past them. The two
    // check mark commands change just the list.
    panel(QStringLiteral("部材編集(UNDO対象外)"),
          {action(QStringLiteral("ActionGroupAdd"), QStringLiteral("新規部材"), [this] { ActionGroupAddExecute(); }),
           action(QStringLiteral("ActionGroupInsert"), QStringLiteral("部材割込"), [this] { ActionGroupInsertExecute(); }),
           action(QStringLiteral("ActionGroupDelete"), QStringLiteral("部材削除"), [this] { ActionGroupDeleteExecute(); }),
           action(QStringLiteral("ActionGroupMoveUp"), QStringLiteral("上移動"), [this] { ActionGroupMoveUpExecute(); }),
           action(QStringLiteral("ActionGroupMoveDown"), QStringLiteral("下移動"), [this] { ActionGroupMoveDownExecute(); }),
           action(QStringLiteral("ActionGroupSelAll"), QStringLiteral("全選択"), [this] { SetAllChecks(true); }),
           action(QStringLiteral("ActionGroupCancelAll"), QStringLiteral("全解除"), [this] { SetAllChecks(false); })});
    QAction* about = new QAction(QStringLiteral("このソフトウェアについて"), this);
    about->setObjectName(QStringLiteral("ActionAbout"));
    connect(about, &QAction::triggered, this, [this] { m_versionInfo->exec(); });
    QAction* folder = new QAction(QStringLiteral("インストールフォルダー確認"), this);
    folder->setObjectName(QStringLiteral("ActionInstallFolder"));
    connect(folder, &QAction::triggered, this,
            [] { info(QStringLiteral("現在のインストールフォルダー") + QLatin1Char('\n') + platform::programFolder()); });
    QAction* home = new QAction(QStringLiteral("ホームページへアクセスする"), this);
    home->setObjectName(QStringLiteral("ActionHomePage"));
    connect(home, &QAction::triggered, this, [] {
        const QUrl url(ProductPageAddress());
        if (IsOpenableProductPage(url)) platform::shellOpen(url);
    });
    QAction* help = new QAction(QStringLiteral("ヘルプ(オンライン)"), this);
    help->setObjectName(QStringLiteral("ActionHelp"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // This action is not made by action(), so it has to be added to the window by hand for F1 to
    // work while the side menu is hidden.
    addAction(help);
    connect(help, &QAction::triggered, this, [] {
        const QUrl url(OnlineHelpAddress());
        if (IsOpenableProductPage(url)) platform::shellOpen(url);
    });
    panel(QStringLiteral("システム"),
          {about, folder, home, help,
           action(QStringLiteral("ActionSqlImport"), QStringLiteral("バックアップ用ファイル取込"), [this] { ActionSqlImportExecute(); }),
           action(QStringLiteral("ActionSqlOut"), QStringLiteral("バックアップ用ファイル出力"), [this] { ActionSqlOutExecute(); }),
           action(QStringLiteral("ActionExcelOut"), QStringLiteral("エクセルに出力"), [this] { ActionExcelOutExecute(); })});
    side->addStretch();
    sideScroll->setWidget(sideMenu);
    // As wide as its captions, with room for the scroll bar.
    sideScroll->setMinimumWidth(sideMenu->sizeHint().width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    middle->addWidget(SplitView1);

    auto* gridBox = new QVBoxLayout;
    TabControl1 = new QTabBar(central);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    for (const char* t : {"標準単価", "提出単価", "仕切単価"}) TabControl1->addTab(QString::fromUtf8(t));
    // Connected after the tabs are added: the first addTab() makes that tab current and emits
    // currentChanged, which would call ShowOutletMatrix() before the grid below is created.
    // Switching the tab later only redraws; the three prices of a cell stay together in the
    // matrix.
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { ShowOutletMatrix(); });
    gridBox->addWidget(TabControl1);
    StrColGrid2 = new TStrColGrid(central);
    StrColGrid2->setObjectName(QStringLiteral("StrColGrid2"));
    StrColGrid2->setToolTip(QStringLiteral("印刷の選択は左のグリッドをクリックします"));
    StrColGrid2->setOptions(StrColGrid2->options() | goEditing);
    StrColGrid2->setFixedAlignment(TAlignment::taCenter);
    // The grid itself is watched for key presses, its viewport for the cell editor being added as
    // a child.
    StrColGrid2->installEventFilter(this);
    StrColGrid2->viewport()->installEventFilter(this);
    // With this policy the right-click menu consists of the grid's own actions in the order they
    // are added here.
    StrColGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    StrColGrid2->addAction(action(QStringLiteral("N_RowCopy"), QStringLiteral("行コピー"), [this] { RowCopyExecute(); }));
    StrColGrid2->addAction(action(QStringLiteral("N_RowPaste"), QStringLiteral("行貼付"), [this] { RowPasteExecute(); }));
    StrColGrid2->addAction(action(QStringLiteral("N_ApplyUnit"), QStringLiteral("現在の単位をデータ(カテゴリー内)に適用する"),
                                  [this] { ApplyUnitExecute(); }));
    StrColGrid2->addAction(action(QStringLiteral("N_ApplyMaker"), QStringLiteral("現在のメーカー名をデータ(カテゴリー内)に適用する"),
                                  [this] { ApplyMakerExecute(); }));
    gridBox->addWidget(StrColGrid2, 1);
    middle->addLayout(gridBox, 1);
    root->addLayout(middle, 1);

    TabControl2 = new QTabBar(central);
    TabControl2->setObjectName(QStringLiteral("TabControl2"));
    for (const char* t : {"吹出口", "吸込口", "角ダンパー", "ガラリ"}) TabControl2->addTab(QString::fromUtf8(t));
    // As with the upper tabs, the connection comes after addTab(), since TabControl2Change() needs
    // the item list, which is created just below.
    connect(TabControl2, &QTabBar::currentChanged, this, [this](int tab) { TabControl2Change(tab); });
    root->addWidget(TabControl2);
    CheckListBox1 = new QListWidget(central);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setFlow(QListView::TopToBottom);
    CheckListBox1->setWrapping(true);
    CheckListBox1->setResizeMode(QListView::Adjust);
    CheckListBox1->setMaximumHeight(180);
    // A single click merely moves the selection; loading takes a double click. The selected row
    // can therefore differ from the item shown in the fields and the grid.
    connect(CheckListBox1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* it) { CheckListBox1DblClick(CheckListBox1->row(it)); });
    root->addWidget(CheckListBox1);
    setCentralWidget(central);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar2"));
    // Panels 0 and 1 are more than display: SaveOutletItem() reads the category and the item
    // number back from their text. Their content must stay a plain number. Panel 6 takes the
    // remaining width for the path.
    for (int i = 0; i < 7; ++i) {
        m_panels[std::size_t(i)] = new QLabel(bar);
        m_panels[std::size_t(i)]->setObjectName(QStringLiteral("Panel%1").arg(i));
        bar->addWidget(m_panels[std::size_t(i)], i == 6 ? 1 : 0);
    }
    // The file the tool reads and writes first.
    m_panels[6]->setText(m_store.masterPath());
    setStatusBar(bar);
}

// The category numbers start at 1, so the four tabs stand for 1 to 4; TabControl2Change()
// subtracts 1 to get back to the tab.
int TF2TANKAREGIST::category() const { return TabControl2->currentIndex() + 1; }
// The tab order is the order of PriceKind, so the index converts directly. The lower bound covers
// the index -1 of a tab bar without a current tab.
PriceKind TF2TANKAREGIST::priceKind() const { return PriceKind(std::max(0, TabControl1->currentIndex())); }

// The result depends on both radio groups. With the starting choices, 1000 and 0.9, a value of
// 12100 gives trunc(12.1 + 0.9) × 1000 = 13000, while 12050 gives trunc(12.95) × 1000 = 12000.
Rounding TF2TANKAREGIST::rounding() const {
    return {DigitsOfChoice(RadioGroup1->checkedId()), CutOfChoice(BorRadio11->checkedId())};
}

QString TF2TANKAREGIST::confPath() const { return platform::dataFolder() + QStringLiteral("/conf/vhs_grid.conf"); }

void TF2TANKAREGIST::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Qt sends a show event again when the window is hidden and reshown. Without this guard the
    // first item would be loaded again and unsaved edits would be lost.
    if (m_shown) return;
    m_shown = true;
    if (QFileInfo::exists(confPath())) {
        const auto v = ReadLastConfValue(confPath(), QStringLiteral("[CELLWIDTH]"));
        if (v) {
            bool ok = false;
            const int w = v->trimmed().toInt(&ok);
            // Text that is no number gives 50, and a number outside 1 to 200 gives 65: "abc"
            // becomes 50, "0" and "250" become 65, "120" stays. closeEvent() writes the value
            // back.
            m_cellWidth = ok ? w : 50;
            if (m_cellWidth <= 0 || m_cellWidth > 200) m_cellWidth = 65;
        }
    }
    // Loaded once, on the first show. m_groups and the rows of the dialog come from the same
    // vector, which keeps row numbers valid as indexes.
    m_groups = m_store.installationGroups();
    m_toritsuke->setGroups(m_groups);
    TabControl1->setCurrentIndex(0);
    {
        // Blocked so that a tab change cannot start TabControl2Change() here; the list, select and
        // load calls below do the first load exactly once.
        const QSignalBlocker block(TabControl2);
        TabControl2->setCurrentIndex(0);
    }
    m_panels[0]->setText(QStringLiteral("1"));
    m_panels[1]->setText(QStringLiteral("1"));
    ListOutletItems();
    selectItem(0);
    LoadOutletItem();
}

void TF2TANKAREGIST::closeEvent(QCloseEvent* e) {
    // A save asked for and refused (the database locked by another program) keeps the window and the edits:
    // closing would throw away what the user just chose to keep.
    if (!CheckOutletChanges()) {
        e->ignore();
        return;
    }
    // The settings and the window position are written only when the close really goes ahead.
    WriteConfFile(confPath(), {QStringLiteral("[Version]=2.00"),
                               QStringLiteral("[CELLWIDTH]=") + QString::number(m_cellWidth)});
    const QRect g = geometry();
    // The top comes before the left in this call, unlike in setGeometry().
    SaveFormPosition(platform::dataFolder(), QStringLiteral("FTANKAREGISTVHS"), g.top(), g.left(), g.width(), g.height());
    e->accept();
}

void TF2TANKAREGIST::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // Until the first show no item is loaded; after that the cells are resized with the window.
    if (m_shown) layoutGrid();
}

QString TF2TANKAREGIST::OnlineHelpAddress() {
    const QString site = QString::fromUtf8(ESTIMATE_MAKER_SITE_URL);
    return site.isEmpty() ? QString() : site + QStringLiteral("/help/estimate_kq");
}

void TF2TANKAREGIST::LogoClick() { SplitView1->setVisible(!SplitView1->isVisible()); }

// Handles four sources: a release on the logo, the cell editor appearing in the viewport, Enter in
// the rate fields, and keys in the grid or its editor. Returning true swallows the event and
// returning false lets the widget have it. The logo is watched before the grid is created, hence
// the tests of StrColGrid2.
bool TF2TANKAREGIST::eventFilter(QObject* o, QEvent* e) {
    if (o == m_logo && e->type() == QEvent::MouseButtonRelease) {
        LogoClick();
        return true;
    }
    if (StrColGrid2 && o == StrColGrid2->viewport() && e->type() == QEvent::ChildAdded) {
        // The grid makes its cell editor on first use; its keys follow the same rules.
        if (QObject* child = static_cast<QChildEvent*>(e)->child(); child->isWidgetType()) child->installEventFilter(this);
    }
    if (e->type() != QEvent::KeyPress) return QMainWindow::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (o == NvalEdit || o == GvalEdit) {
        if (!enter) return false;
        ApplyRatesFromEdits();
        return true;
    }
    // inplaceEditor() may be null while no editor has been made, so a null source must not count
    // as the editor.
    const bool inEditor = StrColGrid2 && o == StrColGrid2->inplaceEditor() && o != nullptr;
    if ((StrColGrid2 && o == StrColGrid2) || inEditor) {
        const int key = k->key();
        if (key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
            (k->modifiers() & Qt::ControlModifier))
            return false;  // modifiers alone and shortcuts
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        // In the grid arrows move the selection. Inside the editor they fall through: Up and Down
        // take the text silently, Left and Right take it with a beep.
        if (!inEditor && arrow) return false;  // plain navigation
        const QString text = k->text();
        // Only digits, the period and Backspace reach the cell. A minus sign is not among them, so
        // typing 1, 2 and then minus enters 12 with a beep.
        const bool editKey = key == Qt::Key_Backspace || key == Qt::Key_Period ||
                             (text.size() == 1 && text.front() >= u'0' && text.front() <= u'9');
        if (editKey) return false;  // the key edits the cell
        // Enter, Up and Down take the cell's text; any other key does too, with a beep.
        if (!enter && key != Qt::Key_Up && key != Qt::Key_Down) platform::beep();
        // The editor is closed before the text is read, because the text is taken from the cell
        // and not from the editor. Enter on a cell that was not edited passes its present text, so
        // the price is entered again and the rates are applied to it.
        StrColGrid2->hideEditor(true);
        EnterCellText(StrColGrid2->col(), StrColGrid2->row(), StrColGrid2->cells(StrColGrid2->col(), StrColGrid2->row()));
        return true;
    }
    return false;
}

// ---- Fields ---------------------------------------------------------------------------------------------------

void TF2TANKAREGIST::readFields() {
    // Copies the widgets into m_item and leaves the matrix alone, since the commands change that
    // directly. An installation label without a number gives 0. Call it before m_item is compared,
    // saved or copied, or text typed since the last call is missed.
    m_item.GOODS = goodsedit->text();
    m_item.KIND = notesedit->text();
    m_item.ci = cibox->currentText();
    m_item.NAVR = Money::parseOr0(NvalEdit->text());
    m_item.GAVR = Money::parseOr0(GvalEdit->text());
    m_item.toritsukeCategory = toritsukeCategory->text().toInt();
    m_item.toritsukeGroup = toritsukeGroup->text().toInt();
    m_item.toritsukeName = toritsukename->text();
}

// The counterpart of readFields(). It has to follow a replacement of m_item as a whole; otherwise
// the next readFields() would put the old widget text back over the new item.
void TF2TANKAREGIST::showFields() {
    goodsedit->setText(m_item.GOODS);
    notesedit->setText(m_item.KIND);
    cibox->setCurrentText(m_item.ci);
    NvalEdit->setText(m_item.NAVR.toPlainString());
    GvalEdit->setText(m_item.GAVR.toPlainString());
    toritsukeCategory->setText(QString::number(m_item.toritsukeCategory));
    toritsukeGroup->setText(QString::number(m_item.toritsukeGroup));
    toritsukename->setText(m_item.toritsukeName);
}

// Keeps one step of undo, and must run before m_item is changed. The fields are read first so that
// names and rates typed but not yet taken over are part of the snapshot.
void TF2TANKAREGIST::takeUndo() {
    readFields();
    m_undo = m_item;
}

// ---- Item ---------------------------------------------------------------------------------------------------

void TF2TANKAREGIST::ListOutletItems() {
    m_panels[0]->setText(QString::number(category()));
    m_panels[1]->setText(QString::number(CheckListBox1->currentRow() + 1));
    // Rebuilding the list drops the check marks and the selection. Callers that need a current row
    // afterwards must read it before this call and set it again with selectItem().
    CheckListBox1->clear();
    for (const VhsNameRow& row : m_store.listItems(category())) {
        auto* it = new QListWidgetItem(ItemListText(row), CheckListBox1);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
    }
    CheckListBox1->setCurrentRow(-1);
}

void TF2TANKAREGIST::selectItem(int row) {
    // A row outside the list is ignored, so callers may pass -1 for an empty list.
    if (row >= 0 && row < CheckListBox1->count()) CheckListBox1->setCurrentRow(row);
}

void TF2TANKAREGIST::LoadOutletItem() {
    // List rows count from 0 and item numbers from 1; with nothing selected item 1 is tried.
    m_grp = std::max(0, CheckListBox1->currentRow()) + 1;
    m_panels[0]->setText(QString::number(category()));
    m_panels[1]->setText(QString::number(m_grp));
    // When the category has no such item, an empty one is shown, whose matrix has no sizes and
    // leaves the grid a single blank cell.
    m_item = m_store.loadItem(category(), m_grp).value_or(OutletItem{});
    showFields();
    // Both snapshots start equal to the loaded item, so it counts as unchanged and undo cannot
    // bring back the item shown before.
    m_saved = m_undo = m_item;
    ShowOutletMatrix();
}

bool TF2TANKAREGIST::SaveOutletItem() {
    readFields();
    // The target comes from the status panels and not from the tab and the list, because a
    // category change asks for the save after the tab has already moved to the new category.
    const WriteResult r = m_store.saveItem(m_panels[0]->text().toInt(), m_panels[1]->text().toInt(), m_item);
    // A save the master refused keeps the edits counted as unsaved.
    if (r.ok) m_saved = m_item;
    reportWrite(r);
    // True means that the master took the item. It is also true when only the copy lags behind,
    // which reportWrite() has then told the user.
    return r.ok;
}

// Three outcomes: a refused master shows ERROR with its reason, a lagging copy shows the text
// naming that file, and a full success shows nothing.
void TF2TANKAREGIST::reportWrite(const WriteResult& r) {
    if (!r.ok) error(QStringLiteral("ERROR") + (r.error.isEmpty() ? QString() : QStringLiteral("\n") + r.error));
    else if (!r.laggingFile.isEmpty()) error(WriteFailureText(r));
}

// True means that the caller may go on: nothing changed, the save succeeded, or the user declined
// to save. After a No the edits are still in m_item and vanish with the load that follows. False
// comes only from a failed save, and the caller must then leave the item shown.
bool TF2TANKAREGIST::CheckOutletChanges() {
    readFields();
    const int code = OutletDifferenceCode(m_item, m_saved);
    if (!code) return true;
    if (askYes(m_item.GOODS + QStringLiteral("のデータが変更されています。\n保存しますか?\n(%1)").arg(code)))
        return SaveOutletItem();
    return true;
}

void TF2TANKAREGIST::ApplyRatesFromEdits() {
    readFields();
    // NET and GROSS are derived again from TEIKA over the whole matrix, so prices typed by hand
    // for those two are replaced wherever the matching rate is not 0.
    ApplyOutletRates(m_item.matrix, m_item.NAVR, m_item.GAVR, rounding());
    ShowOutletMatrix();
}

void TF2TANKAREGIST::layoutGrid() {
    const int n = m_item.matrix.count();
    // Without sizes the divisions below would divide by zero.
    if (n == 0) return;
    const int w = (StrColGrid2->width() - 44) / n, h = (StrColGrid2->height() - 44) / n;
    // The space is shared among the sizes down to a minimum of 50 by 22. With 24 sizes a width of
    // 1244 gives 1200 / 24 = 50, and a height of 500 gives 456 / 24 = 19, which is raised to 22.
    const int colW = w <= 50 ? 50 : w, rowH = h <= 22 ? 22 : h;
    for (int i = 0; i <= n; ++i) {
        StrColGrid2->setColWidths(i, colW);
        StrColGrid2->setRowHeights(i, rowH);
    }
}

void TF2TANKAREGIST::ShowOutletMatrix() {
    const OutletMatrix& m = m_item.matrix;
    const int n = m.count();
    // An item without sizes shows one empty cell; the layout would otherwise divide by zero.
    StrColGrid2->setColCount(n + 1);
    StrColGrid2->setRowCount(n + 1);
    StrColGrid2->setFixedCols(n > 0 ? 1 : 0);
    StrColGrid2->setFixedRows(n > 0 ? 1 : 0);
    StrColGrid2->setCells(0, 0, QString());
    const PriceKind kind = priceKind();
    for (int i = 0; i < n; ++i) {
        StrColGrid2->setCells(i + 1, 0, QString::number(m.size(i)));
        StrColGrid2->setCells(0, i + 1, QString::number(m.size(i)));
        for (int j = 0; j < n; ++j) {
            // Grid cell (j + 1, i + 1) shows matrix cell (j, i), since row 0 and column 0 hold the
            // sizes. Only the price kind of the front tab is drawn.
            StrColGrid2->setCells(j + 1, i + 1, priceText(m.at(j, i).get(kind)));
            StrColGrid2->setCellAlignments(j + 1, i + 1, TAlignment::taRightJustify);
            // Row below column means the mirrored half. The side depends on the position alone, so
            // colours set earlier still fit when an item with another number of sizes is shown.
            if (i > j) {
                StrColGrid2->setCellColors(j + 1, i + 1, kLowerColour);
                StrColGrid2->setCellFontColors(j + 1, i + 1, Qt::black);
            }
        }
    }
    layoutGrid();
    StrColGrid2->viewport()->update();
}

void TF2TANKAREGIST::EnterCellText(int col, int row, const QString& rawText) {
    const int n = m_item.matrix.count();
    // The size captions in row 0 and column 0 take no prices, and neither does the lone cell of an
    // item without sizes.
    if (col < 1 || row < 1 || col > n || row > n) return;
    const QString text = rawText.trimmed().isEmpty() ? QStringLiteral("0") : rawText.trimmed();
    const std::optional<Money> value = Money::parse(text);
    if (!value) {
        error(QStringLiteral("'%1' は有効な浮動小数点数ではありません").arg(rawText));
        // Puts the stored price back in place of the rejected text; the matrix is unchanged and no
        // undo step is taken.
        StrColGrid2->setCells(col, row, priceText(m_item.matrix.at(col - 1, row - 1).get(priceKind())));
        return;
    }
    takeUndo();
    SetTypedPrice(m_item.matrix, col - 1, row - 1, priceKind(), *value, m_item.NAVR, m_item.GAVR, rounding());
    ShowOutletMatrix();
    // The cursor walks the upper half only, as set() fills the mirror. With 3 sizes it goes (1,1),
    // (2,1), (3,1), then to the diagonal at (2,2), (3,2), (3,3) and back to (1,1), so six entries
    // fill nine cells.
    if (col < n) StrColGrid2->moveCurrent(col + 1, row, false);
    else if (row < n) {
        StrColGrid2->moveCurrent(row + 1, row + 1, false);
        // Scrolls back to the first price column after the jump from the end of a row.
        StrColGrid2->setLeftCol(1);
    } else StrColGrid2->moveCurrent(1, 1, false);
}

void TF2TANKAREGIST::ActionSaveDataExecute() {
    if (SaveOutletItem()) info(QStringLiteral("保存しました。"));
    // The list text contains the item name, which the save may have changed, so the list is built
    // again and the shown item is selected by its number.
    ListOutletItems();
    selectItem(m_grp - 1);
}

// Restores fields and matrix together. m_undo is left as it is, so a second undo gives the same
// state, and there is no redo.
void TF2TANKAREGIST::ActionUndoExecute() {
    m_item = m_undo;
    showFields();
    ShowOutletMatrix();
}

void TF2TANKAREGIST::InsertSizeExecute() {
    const int c = StrColGrid2->col();
    // The range check compares neighbouring sizes, so at least two are needed, and column 0 holds
    // captions.
    if (m_item.matrix.count() < 2 || c < 1) return;
    const QString title = QStringLiteral("選択列にサイズを割込");
    const auto text = platform::prompt().input(title, InsertSizePrompt(m_item.matrix, c), QString(), false);
    if (!text) return;
    int size = 0;
    switch (CheckInsertedSize(m_item.matrix, c, *text, &size)) {
    case SizeCheck::NotANumber: error(QStringLiteral("数値ではありません")); return;
    case SizeCheck::OutOfRange:
    case SizeCheck::Taken: error(QStringLiteral("値が適切ではありません")); return;
    case SizeCheck::NotPositive: error(NotPositiveSizeText()); return;
    case SizeCheck::Ok: break;
    }
    takeUndo();
    // Grid column c is position c - 1, so position c lies directly after the selected size. With
    // 100, 150, 200 and column 2, a typed 175 gives 100, 150, 175, 200. At column 1 a size of 50
    // is accepted too, and insertSize() then sorts it to the front.
    m_item.matrix.insertSize(c, size);
    ShowOutletMatrix();
}

void TF2TANKAREGIST::ChangeSizeExecute() {
    const int r = StrColGrid2->row();
    // The position is taken from the current row; row r and column r belong to the same size.
    if (r < 1 || r > m_item.matrix.count()) return;
    const QString current = QString::number(m_item.matrix.size(r - 1));
    const auto text = platform::prompt().input(QStringLiteral("選択列のサイズを変更"),
                                               QStringLiteral("サイズを入力してください"), current, false);
    if (!text) return;
    int v = 0;
    switch (CheckChangedSize(m_item.matrix, r - 1, *text, &v)) {
    // Unchanged text falls under NotANumber here, so confirming the prefilled size ends without a
    // message.
    case SizeCheck::NotANumber:
    case SizeCheck::OutOfRange: return;
    case SizeCheck::NotPositive: error(NotPositiveSizeText()); return;
    case SizeCheck::Taken: info(QStringLiteral("同じサイズが存在します")); return;
    case SizeCheck::Ok: break;
    }
    takeUndo();
    // The prices move with their size when the order changes: turning 100 into 180 in 100, 150,
    // 200 gives 150, 180, 200, with the old prices of 100 now in the second place.
    m_item.matrix.setSize(r - 1, v);
    ShowOutletMatrix();
}

void TF2TANKAREGIST::DeleteSizeExecute() {
    const int r = StrColGrid2->row();
    if (r < 1 || r > m_item.matrix.count()) return;
    if (!askYes(QStringLiteral("選択列のサイズ[%1]を削除していいですか").arg(m_item.matrix.size(r - 1)),
                PromptButtons::YesNo))
        return;
    takeUndo();
    // Takes the row and the column of that size out together, which keeps the matrix square.
    m_item.matrix.removeSize(r - 1);
    ShowOutletMatrix();
}

void TF2TANKAREGIST::CopyAllExecute() {
    // Read first so that rates typed without Enter are copied too. This clipboard belongs to the
    // window and outlives a change of item, which is how prices get from one item to another.
    readFields();
    m_priceClipboard = m_item.matrix;
    m_clipNavr = m_item.NAVR;
    m_clipGavr = m_item.GAVR;
    ShowOutletMatrix();
}

void TF2TANKAREGIST::PasteAllExecute() {
    if (!m_priceClipboard) {
        platform::prompt().message(platform::applicationTitle(), QStringLiteral("コピーされたデータがありません。"),
                                   PromptIcon::Warning, PromptButtons::Ok, PromptAnswer::Ok);
        return;
    }
    takeUndo();
    m_item.matrix = PastedMatrix(m_item.matrix, *m_priceClipboard);
    m_item.NAVR = m_clipNavr;
    m_item.GAVR = m_clipGavr;
    // The rate fields must show the pasted rates as well, or the next readFields() would return
    // the old ones to m_item. Name, maker, unit and installation are not pasted.
    NvalEdit->setText(m_clipNavr.toPlainString());
    GvalEdit->setText(m_clipGavr.toPlainString());
    ShowOutletMatrix();
}

void TF2TANKAREGIST::RowCopyExecute() {
    const int r = StrColGrid2->row();
    if (r < 1 || r > m_item.matrix.count()) return;
    std::vector<PriceTriple> row;
    // Whole triples are copied, so a row paste carries all three price kinds and not just the tab
    // in front.
    for (int c = 0; c < m_item.matrix.count(); ++c) row.push_back(m_item.matrix.at(c, r - 1));
    m_rowClipboard = row;
    info(QStringLiteral("コピーしました。"));
}

void TF2TANKAREGIST::RowPasteExecute() {
    const int r = StrColGrid2->row(), c0 = StrColGrid2->col();
    if (!m_rowClipboard || r < 1 || r > m_item.matrix.count() || c0 < 1) return;
    takeUndo();
    // Pasting starts at the selected column and stops at the edge. With 5 sizes and column 3
    // selected, the first three copied triples go to columns 3, 4 and 5 and the other two are
    // dropped. set() writes the mirror cells as well; the rates are not applied.
    for (int c = c0, k = 0; c <= m_item.matrix.count() && k < int(m_rowClipboard->size()); ++c, ++k)
        m_item.matrix.set(c - 1, r - 1, (*m_rowClipboard)[std::size_t(k)]);
    ShowOutletMatrix();
}

namespace {
// The question of the two apply commands: Yes and Cancel, only Yes goes on.
bool askYesCancel(const QString& text) {
    return platform::prompt().taskMessage(nullptr, platform::applicationTitle(), kCaption, text,
                                          platform::TaskButton::Yes | platform::TaskButton::Cancel,
                                          PromptIcon::Question) == platform::TaskResult::Yes;
}
}  // namespace

// The shown unit (maker) is written into every item of the category at once; the shown item's stored value is
// then the shown one, so its snapshot follows and only its other edits still count as unsaved.
void TF2TANKAREGIST::ApplyUnitExecute() {
    if (!askYesCancel(QStringLiteral("現在の単位をデータ(カテゴリー内)に適用していいですか"))) return;
    // Besides the undo copy this brings the text of the unit box into m_item.ci, which is the
    // value written next. ApplyMakerExecute() relies on it in the same way for KIND.
    takeUndo();
    const WriteResult r = m_store.applyUnitToCategory(category(), m_item.ci);
    reportWrite(r);
    if (r.ok) m_saved.ci = m_item.ci;
}

void TF2TANKAREGIST::ApplyMakerExecute() {
    if (!askYesCancel(QStringLiteral("現在のメーカー名をデータ(カテゴリー内)に適用していいですか"))) return;
    takeUndo();
    const WriteResult r = m_store.applyMakerToCategory(category(), m_item.KIND);
    reportWrite(r);
    if (r.ok) m_saved.KIND = m_item.KIND;
}

void TF2TANKAREGIST::Button20Click() {
    std::optional<int> row;
    // When installationChooser is set it supplies the row in place of the modal dialog. No value
    // means cancelled.
    if (installationChooser) row = installationChooser(*m_toritsuke);
    else if (m_toritsuke->exec() == QDialog::Accepted && m_toritsuke->grid()->currentRow() >= 0)
        row = m_toritsuke->grid()->currentRow();
    if (!row || *row < 0 || *row >= int(m_groups.size())) return;
    const auto& g = m_groups[std::size_t(*row)];
    // Only the labels change here. The next readFields() carries them into m_item, where the
    // difference check finds them as unsaved edits.
    toritsukename->setText(g.name);
    toritsukeCategory->setText(QString::number(g.category));
    toritsukeGroup->setText(QString::number(g.grp));
}

void TF2TANKAREGIST::TabControl2Change(int) {
    // The tab bar has already moved when this runs, so category() gives the new category, while
    // panel 0 still names the one the edits belong to.
    if (!CheckOutletChanges()) {
        // The edits could not be saved: the shown item's category stays in front with them.
        const QSignalBlocker block(TabControl2);
        // Signals are blocked because setting the tab back would otherwise start this handler
        // again.
        TabControl2->setCurrentIndex(m_panels[0]->text().toInt() - 1);
        return;
    }
    ListOutletItems();
    selectItem(0);
    LoadOutletItem();
}

void TF2TANKAREGIST::CheckListBox1DblClick(int row) {
    if (!CheckOutletChanges()) return;
    selectItem(row);
    LoadOutletItem();
}

// ---- Item commands ------------------------------------------------------------------------------------------

void TF2TANKAREGIST::ActionGroupAddExecute() {
    if (!CheckOutletChanges()) return;
    const WriteResult r = m_store.addItem(category());
    reportWrite(r);
    ListOutletItems();
    // A new item goes to the end, so the last row is selected, also when the write failed and that
    // row is an older item.
    selectItem(CheckListBox1->count() - 1);
    LoadOutletItem();
}

void TF2TANKAREGIST::ActionGroupInsertExecute() {
    const int k = CheckListBox1->currentRow();
    if (k < 0) return;
    if (!CheckOutletChanges()) return;
    // Row k holds item number k + 1. The new item takes that number and the rest move down, so row
    // k shows it afterwards: with the third row selected (k = 2) the new item becomes number 3.
    reportWrite(m_store.insertItem(category(), k + 1));
    ListOutletItems();
    selectItem(k);
    LoadOutletItem();
}

void TF2TANKAREGIST::ActionGroupDeleteExecute() {
    const int k = CheckListBox1->currentRow();
    if (k < 0) return;
    if (!CheckOutletChanges()) return;
    const QString text = CheckListBox1->item(k)->text();
    const int answer = platform::prompt().taskMessage(this, platform::applicationTitle(), kCaption,
                                                      QStringLiteral("「%1」を削除しますか？").arg(text),
                                                      platform::TaskButton::Yes | platform::TaskButton::Cancel,
                                                      PromptIcon::Question);
    // Only an explicit Yes deletes: a closed or unshown dialog leaves the item alone.
    if (answer != platform::TaskResult::Yes) return;
    reportWrite(m_store.deleteItem(category(), k + 1));
    ListOutletItems();
    // After the last row is deleted the row before it is selected. In an emptied list this yields
    // -1, which selectItem() ignores, and LoadOutletItem() then shows an empty item.
    selectItem(std::min(k, CheckListBox1->count() - 1));
    LoadOutletItem();
}

void TF2TANKAREGIST::ActionGroupMoveUpExecute() {
    const int k = CheckListBox1->currentRow();
    if (k < 1) return;
    if (!CheckOutletChanges()) return;
    // swapItems() exchanges the given number with the next one. Row 2 holds number 3, so passing 2
    // swaps numbers 2 and 3, and the item ends in row 1.
    reportWrite(m_store.swapItems(category(), k));
    ListOutletItems();
    selectItem(k - 1);
    LoadOutletItem();
}

void TF2TANKAREGIST::ActionGroupMoveDownExecute() {
    const int k = CheckListBox1->currentRow();
    if (k < 0 || k >= CheckListBox1->count() - 1) return;
    if (!CheckOutletChanges()) return;
    // Here the item's own number is passed: row 2 swaps numbers 3 and 4. The last row was turned
    // away above, as it has no successor.
    reportWrite(m_store.swapItems(category(), k + 1));
    ListOutletItems();
    selectItem(k + 1);
    LoadOutletItem();
}

// The marks choose the items for ActionExcelOutExecute(); they are not stored and disappear when
// the list is rebuilt.
void TF2TANKAREGIST::SetAllChecks(bool on) {
    for (int i = 0; i < CheckListBox1->count(); ++i)
        CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// ---- Backups and Excel --------------------------------------------------------------------------------------

void TF2TANKAREGIST::ActionSqlOutExecute() {
    const auto chosen = platform::prompt().saveFile(
        QStringLiteral("バックアップ用ファイル出力"), platform::desktopFolder(),
        QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("全データVHS"),
        QStringLiteral("ダクト工事VHS積算SQL全データ (*.Vsql *.vsql)"));
    if (!chosen) return;
    QString err;
    const std::optional<QStringList> lines = m_store.backupLines(&err);
    // The lines are collected completely before the file is written, so a failed read leaves no
    // partial backup. Both steps report through the same err, and the second runs only if the
    // first succeeded. The content is what the master holds, without unsaved edits.
    if (!lines || !platform::writeLines(VsqlFileName(*chosen), *lines, &err)) {
        platform::prompt().errorBox(err);
        return;
    }
    info(QStringLiteral("出力しました。"));
}

void TF2TANKAREGIST::ActionSqlImportExecute() {
    const auto chosen = platform::prompt().openFile(QStringLiteral("バックアップ用ファイル取込"), platform::desktopFolder(),
                                                    QStringLiteral("ダクト工事VHS標準SQL全データ (*.vsql)"));
    if (!chosen) return;
    // No is passed as the default answer here, unlike in askYes(), because the restore replaces
    // the data of all categories.
    if (platform::prompt().message(platform::applicationTitle(),
                                   QStringLiteral("全データを置き換えます。実行してよろしいですか？"),
                                   PromptIcon::Question, PromptButtons::YesNo, PromptAnswer::No) != PromptAnswer::Yes)
        return;
    // The shown item is settled before its rows are replaced, and shown again from the restored data.
    if (!CheckOutletChanges()) return;
    const QString path = VsqlFileName(*chosen);
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    if (!exists) {
        platform::prompt().errorBox(QStringLiteral("ファイル %1 が見つかりません。").arg(path));
        return;
    }
    QString why;
    // The whole file is parsed before anything runs, so one unacceptable line leaves the database
    // as it was.
    const auto statements = ParseVsql(lines, &why);
    if (!statements) {
        error(QStringLiteral("バックアップ用ファイルではありません。何も変更していません。\n") + why);
        return;
    }
    const WriteResult r = m_store.restore(*statements);
    reportWrite(r);
    // The number shown counts statements, so the delete lines are included along with the inserted
    // rows.
    if (r.ok)
        platform::prompt().taskMessage(this, platform::applicationTitle(), QStringLiteral("ダクト工事VHS標準SQL全データ"),
                                       QStringLiteral("%1件取り込みました。").arg(RestoredCount(*statements)),
                                       platform::TaskButton::Ok, PromptIcon::Information);
    // Keeps the user near the same place: the old row, or the last one if the restored category is
    // shorter.
    const int k = std::max(0, CheckListBox1->currentRow());
    ListOutletItems();
    selectItem(std::min(k, CheckListBox1->count() - 1));
    LoadOutletItem();
}

void TF2TANKAREGIST::ActionExcelOutExecute() {
    // Each exported item is loaded into m_item below, which would discard open edits, so they are
    // settled first.
    if (!CheckOutletChanges()) return;
    QList<int> checked;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (CheckListBox1->item(i)->checkState() == Qt::Checked) checked.append(i);
    if (checked.isEmpty()) {
        info(QStringLiteral("出力するデータにチェックを入れてください"));
        return;
    }
    XlsxWorkbook book;
    for (int row : checked) {
        selectItem(row);
        LoadOutletItem();
        // Every sheet gets the price kind of the front tab. A failure ends the export before the
        // workbook is saved, so no file with only some of the sheets is written. The item loaded
        // last stays on screen.
        if (WriteOutletSheet(book, m_item, priceKind()) < 0) {
            platform::prompt().errorBox(book.errorString());
            return;
        }
    }
    // The name holds only the date, so exports of the same day share one file name.
    const QString path = platform::dataFolder() + QStringLiteral("/temp/") +
                         QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("VHS単価.xlsx");
    if (!book.save(path)) {
        platform::prompt().errorBox(book.errorString());
        return;
    }
    platform::shellOpenWrittenFile(path);
}
