#include "estimate/window/TFESTIMATE.h"

#include "estimate/window/BreakdownRowWiring.h"
#include "estimate/window/EstimateListWiring.h"
#include "estimate/window/UnitPricePane.h"
#include "estimate/window/UnitPriceWiring.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/CoverSheet.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/ProgramLinkButtons.h"
#include "platform/CommandTransport.h"

#include "common/ConfFile.h"
#include "common/Umodule_system.h"
#include "common/ui/TitleBar.h"
#include "common/ui/WindowFit.h"
#include "common/master_conf.h"
#include "common/master_estimate.h"
#include "common/module_file.h"
#include "common/module_string.h"
#include "controls/TGradBtn.h"
#include "estimate/data/Est2Reader.h"
#include "estimate/data/EstimateFileCheck.h"
#include "estimate/data/RecalcBreakdown.h"
#include "estimate/data/RecalcSheet.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/ProductVersion.h"
#include "estimate/window/ComputedRowWiring.h"
#include "estimate/window/LabelHolder.h"
#include "estimate/window/SheetColWidths.h"
#include "estimate/window/SheetRowWiring.h"
#include "estimate/window/SheetTotals.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/DeferredStartup.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/RibbonRowLayout.h"
#include "estimate/window/StartupPassword.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Process.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAction>
#include <QStandardPaths>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <utility>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

TFESTIMATE* FESTIMATE = nullptr;

EstimateWindowHooks& windowHooks() {
    static EstimateWindowHooks hooks;
    return hooks;
}

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The maker's web site and support address are installation settings (CMake ESTIMATE_MAKER_SITE_URL and
// ESTIMATE_SUPPORT_MAIL); left empty, their commands open nothing. Only https addresses are opened.
const char* const kMakerSite = ESTIMATE_MAKER_SITE_URL;
const char* const kSupportMail = ESTIMATE_SUPPORT_MAIL;

// A box whose text changes while lines are received, made in its holder (held() gives the holder): a new text lays
// out the window only when it needs another size.
QLabel* totalBox(QWidget* parent, const char* name) {
    auto* holder = new LabelHolder(parent);
    QLabel* l = holder->label();
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(130);
    l->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 1px 4px; }"));
    holder->wearLabelSizes();
    return l;
}

// The holder of a label: its own for a total box, else a new one (see LabelHolder).
QWidget* held(QLabel* label) {
    if (auto* holder = dynamic_cast<LabelHolder*>(label->parentWidget())) return holder;
    return new LabelHolder(label, label->parentWidget());
}

// The left pane's standard width; it grows to its tab captions (FitUnitPricePane).
constexpr int kUnitPricePaneWidth = 260;

QWidget* namedPage(const char* name) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

}  // namespace

TFESTIMATE::TFESTIMATE(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FESTIMATE"));
    FESTIMATE = this;
    if (!arguments.isEmpty()) m_commandLineArgument = arguments.first();
    m_gridState.alternateRows = [this] { return configValues().EDIT_OPT10 == 1; };
    InstallWorkStateHooks();
    InstallBreakdownRowHooks();
    InstallEstimateListHooks();
    InstallUnitPriceHooks();
    InstallTakeoffHooks();
    InstallUnitPricePaneHooks();
    buildWidgets();
    buildMenus();
    PlaceTakeoffPages(*this);
    // The estimate list's menu title and ribbon button are on the first screen: made before it is shown, the
    // menu bar and the ribbon measure them in their first layout instead of again while the window shows.
    if (windowHooks().SetupEstimateList) windowHooks().SetupEstimateList(*this);
    FormCreate();
}

TFESTIMATE::~TFESTIMATE() {
    if (FESTIMATE == this) FESTIMATE = nullptr;
    // A window going away finishes no start-up: the close its destruction sends would build pages of a window
    // half taken down.
    delete m_deferredStartup;
    m_deferredStartup = nullptr;
    // The work state writes its pending backup from the data set, which ends with this window's members: it goes
    // first, while they are whole.
    delete findChild<QObject*>(QStringLiteral("WorkStateHolder"), Qt::FindDirectChildrenOnly);
}

CoverSheetHost TFESTIMATE::coverHost() {
    CoverSheetHost h;
    h.HeadWrite = [this] { WorkStateOf(*this).HeadWrite(); };
    h.statusPanelText = [this](int panel) { return statusPanelText(panel); };
    h.setStatusPanelText = [this](int panel, const QString& text) { setStatusPanelText(panel, text); };
    h.commandLineArgument = [this] { return m_commandLineArgument; };
    h.configValues = [this] { return configValues(); };
    h.settings = [this] { return m_settings; };
    h.databases = [this] { return m_dbPaths; };
    return h;
}

ConfigDialogValues TFESTIMATE::configValues() const {
    if (windowHooks().ConfigValues) return windowHooks().ConfigValues();
    ConfigDialogValues v = m_localConfig;
    v.GROUP_NAME = m_settings.groupNames;
    return v;
}

// ---- widgets ------------------------------------------------------------------------------------------------

void TFESTIMATE::buildWidgets() {
    resize(1592, 938);
    move(10, 10);
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainPanel"));
    setCentralWidget(central);
    auto* outer = new QHBoxLayout(central);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(2);

    // Left pane: unit prices, the edition pages and the parts tree.
    m_splitView = new QWidget(central);
    m_splitView->setObjectName(QStringLiteral("SplitView1"));
    auto* splitLayout = new QVBoxLayout(m_splitView);
    splitLayout->setContentsMargins(0, 0, 0, 0);
    m_pageControl2 = new QTabWidget(m_splitView);
    m_pageControl2->setObjectName(QStringLiteral("PageControl2"));
    // The captions the unit-price pane shows: named here, the tab bar measures them once, before it is shown.
    m_pageControl2->addTab(namedPage("TabSheetCode"), S("登録単価"));
    m_pageControl2->addTab(namedPage("TabSheetTree"), S("仕様単価"));
    m_pageControl2->addTab(namedPage("TabSheetparts"), S("パーツファイル"));
    m_pageControl2->addTab(namedPage("TabSheetHaikan"), S("配管工事編"));
    m_pageControl2->addTab(namedPage("TabSheetDact"), S("ダクト工事編"));
    m_pageControl2->setMinimumWidth(0);
    m_splitView->setFixedWidth(kUnitPricePaneWidth);   // until the first showing measures its captions
    splitLayout->addWidget(m_pageControl2);
    outer->addWidget(m_splitView);

    // The work area: the estimate page (積算) and the pages of the other parts.
    m_pageControl1 = new QTabWidget(central);
    m_pageControl1->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl1->tabBar()->hide();
    outer->addWidget(m_pageControl1, 1);

    auto* estimatePage = namedPage("Tabestimate");
    m_pageControl1->addTab(estimatePage, S("積算"));
    m_pageControl1->addTab(namedPage("Tabpickup"), S("拾出"));
    auto* page = new QVBoxLayout(estimatePage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(2);

    // Cover panel: the cover sheet.
    m_gradPan4 = new QWidget(estimatePage);
    m_gradPan4->setObjectName(QStringLiteral("GradPan4"));
    auto* coverLayout = new QVBoxLayout(m_gradPan4);
    coverLayout->setContentsMargins(0, 0, 0, 0);
    m_cover = new CoverSheet(m_ds, coverHost(), m_gradPan4);
    coverLayout->addWidget(m_cover);
    page->addWidget(m_gradPan4);

    // Toolbar pages.
    m_pageControl7 = new QTabWidget(estimatePage);
    m_pageControl7->setObjectName(QStringLiteral("PageControl7"));
    auto* breakdownRibbon = namedPage("TabSheet31");
    m_pageControl7->addTab(breakdownRibbon, S("内訳一覧表"));
    auto* sheetRibbon = namedPage("TabSheetEstimate");
    m_pageControl7->addTab(sheetRibbon, S("見積書作成"));
    // Their buttons keep their captions whole, in two rows where one does not fit.
    new RibbonRowLayout(breakdownRibbon);
    new RibbonRowLayout(sheetRibbon);
    // The first screen shows the sheet's ribbon: the breakdown list's buttons are made when its page is first
    // shown, or when the start-up finishes.
    WaitForControls(breakdownRibbon);
    m_pageControl7->setFixedHeight(96);
    // The ribbon holds more buttons than a narrow screen shows in one row: its pages wrap them into a second row
    // rather than making the window wider than the screen.
    m_pageControl7->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(m_pageControl7, &QTabWidget::currentChanged, this, [this] { PageControl7Change(); });
    page->addWidget(m_pageControl7);

    // Heading bar: sheet name, the side buttons and the two running totals.
    m_gradPan2 = new QWidget(estimatePage);
    m_gradPan2->setObjectName(QStringLiteral("GradPan2"));
    auto* bar = SetUpTitleBar(*m_gradPan2);
    m_sheetName = new QLabel(m_gradPan2);
    m_sheetName->setObjectName(QStringLiteral("Uchiwake_name"));
    m_sheetName->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    bar->addWidget(m_sheetName, 1);
    m_panel12 = new QWidget(m_gradPan2);
    m_panel12->setObjectName(QStringLiteral("Panel12"));
    auto* p12 = new QHBoxLayout(m_panel12);
    p12->setContentsMargins(0, 0, 0, 0);
    auto* sumLabel = new QLabel(S("合 計"), m_panel12);
    sumLabel->setStyleSheet(QStringLiteral("QLabel { color: white; }"));
    p12->addWidget(sumLabel);
    auto makeBtn = [this](const char* name, const QString& caption, QWidget* parentWidget) {
        auto* b = new TGradBtn(parentWidget);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setFixedSize(96, 24);
        b->setFontColor(Qt::white);
        return b;
    };
    m_netbt = makeBtn("netbt", S("仕切"), m_panel12);
    m_netbt->setProperty("Tag", 0);
    p12->addWidget(m_netbt);
    m_allitemtotal = totalBox(m_panel12, "allitemtotal");
    p12->addWidget(held(m_allitemtotal));
    m_gradBtn23 = makeBtn("GradBtn23", S("提出"), m_panel12);
    p12->addWidget(m_gradBtn23);
    m_allesttotal = totalBox(m_panel12, "allesttotal");
    p12->addWidget(held(m_allesttotal));
    auto* btn3 = makeBtn("GradBtn3", S("付帯単価仕切"), m_panel12);
    auto* btn4 = makeBtn("GradBtn4", S("付帯単価提出"), m_panel12);
    p12->addWidget(btn3);
    p12->addWidget(btn4);
    bar->addWidget(m_panel12);
    connect(m_netbt, &QAbstractButton::clicked, this, &TFESTIMATE::NetbtClick);
    connect(m_gradBtn23, &QAbstractButton::clicked, this, &TFESTIMATE::GradBtn23Click);
    connect(btn3, &QAbstractButton::clicked, this, &TFESTIMATE::GradBtn3Click);
    connect(btn4, &QAbstractButton::clicked, this, &TFESTIMATE::GradBtn4Click);
    page->addWidget(m_gradPan2);

    // Sheet tabs and the grid.
    m_tabs = new QTabBar(estimatePage);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    page->addWidget(m_tabs);
    m_tabMap = new QListWidget(estimatePage);
    m_tabMap->setObjectName(QStringLiteral("ListBox1"));
    m_tabMap->hide();
    m_strtx = new QLabel(estimatePage);
    m_strtx->setObjectName(QStringLiteral("Strtx"));
    m_strtx->hide();

    m_grid = new SheetGridView(estimatePage);
    m_model = new SheetGridModel(m_ds, m_gridState, m_grid);
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new SheetGridDelegate(m_gridState, m_grid));
    page->addWidget(m_grid, 1);

    // Totals boxes under the grid.
    auto* panel2 = new QWidget(estimatePage);
    panel2->setObjectName(QStringLiteral("Panel2"));
    auto* totals = new QGridLayout(panel2);
    totals->setContentsMargins(4, 2, 4, 2);
    totals->setHorizontalSpacing(6);
    totals->setVerticalSpacing(2);
    m_SUBNBOX = totalBox(panel2, "SUBNBOX");
    m_SUBGBOX = totalBox(panel2, "SUBGBOX");
    m_AV1PL = totalBox(panel2, "AV1PL");
    m_NTOTALBOX = totalBox(panel2, "NTOTALBOX");
    m_GTOTALBOX = totalBox(panel2, "GTOTALBOX");
    m_AV2PL = totalBox(panel2, "AV2PL");
    m_Nsagaku = totalBox(panel2, "Nsagaku");
    m_Gsagaku = totalBox(panel2, "Gsagaku");
    m_GworktotalBOX = totalBox(panel2, "GworktotalBOX");
    m_Nsagaku->setToolTip(S("総合計差異"));
    m_Gsagaku->setToolTip(S("内訳計差異"));
    m_GworktotalBOX->setToolTip(S("労務費計"));
    totals->addWidget(new QLabel(S("仕　切"), panel2), 0, 1, Qt::AlignHCenter);
    totals->addWidget(new QLabel(S("提　出"), panel2), 0, 2, Qt::AlignHCenter);
    totals->addWidget(new QLabel(S("内　訳   計"), panel2), 1, 0);
    totals->addWidget(held(m_SUBNBOX), 1, 1);
    totals->addWidget(held(m_SUBGBOX), 1, 2);
    totals->addWidget(held(m_AV1PL), 1, 3);
    totals->addWidget(new QLabel(S("総　合　計"), panel2), 2, 0);
    totals->addWidget(held(m_NTOTALBOX), 2, 1);
    totals->addWidget(held(m_GTOTALBOX), 2, 2);
    totals->addWidget(held(m_AV2PL), 2, 3);
    totals->addWidget(new QLabel(S("差　異　計"), panel2), 3, 0);
    totals->addWidget(held(m_Nsagaku), 3, 1);
    totals->addWidget(held(m_Gsagaku), 3, 2);
    totals->addWidget(held(m_GworktotalBOX), 3, 3);
    totals->setColumnStretch(4, 1);
    for (const char* name : {"Ver2", "Ver3", "Ver9", "VerWZ"}) {
        auto* v = new QLabel(panel2);
        v->setObjectName(QString::fromLatin1(name));
        m_versionLabels << v;
    }
    totals->addWidget(m_versionLabels[0], 3, 5, Qt::AlignRight);
    for (int i = 1; i < m_versionLabels.size(); ++i) m_versionLabels[i]->hide();
    page->addWidget(panel2);

    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        if (!m_tabs->signalsBlocked()) SelectSheetTab();
    });

    auto* sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(sb);
    // Six panels: 4 shows the undo level and count of the last snapshot, 5 the take-off level an undo or redo
    // brought back.
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(sb);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setMinimumWidth(i >= 4 ? 60 : 120);
        // The undo level changes with every recorded step.
        sb->addWidget(i == 4 ? held(l) : l, i == 3 ? 1 : 0);
        m_statusPanels << l;
    }
}

QAction* TFESTIMATE::addAction(QMenu* menu, const char* objectName, const QString& caption,
                               void (TFESTIMATE::*slot)(), const QKeySequence& key) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(objectName));
    if (!key.isEmpty()) a->setShortcut(key);
    if (slot) connect(a, &QAction::triggered, this, slot);
    if (menu) menu->addAction(a);
    QMainWindow::addAction(a);   // shortcuts work in either view
    return a;
}

void TFESTIMATE::buildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    bar->setProperty("Tag", 0);

    // The first screen shows the menu bar's titles; the menus' items come with MakeMenuItems.
    m_File1 = bar->addMenu(S("ファイル(&F)"));
    m_File1->setObjectName(QStringLiteral("File1"));
    m_Meisai = bar->addMenu(S("編  集(&E)"));
    m_Meisai->setObjectName(QStringLiteral("Meisai_menu"));
    m_Item = bar->addMenu(S("内訳一覧表(&I)"));
    m_Item->setObjectName(QStringLiteral("Item_menu"));
    m_Code = bar->addMenu(S("単価関係(&C)"));
    m_Code->setObjectName(QStringLiteral("Codemenu"));
    m_Conv = bar->addMenu(S("各種変換＆計算(&V)"));
    m_Conv->setObjectName(QStringLiteral("ConvMenu"));
    bar->addMenu(S("ユーティリティ(&U)"))->setObjectName(QStringLiteral("UtilityMenu"));
    bar->addMenu(S("ヘルプ(&H)"))->setObjectName(QStringLiteral("HelpMenu"));
    for (const char* name : {"PopupMenu1", "Popup_item_Menu"}) {
        auto* popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(name));
    }
    // The ribbons' buttons are on it, with the commands they run: the print buttons first, the computed rows'
    // before the last of them.
    AddWorkStateCommands(*this);
    AddComputedRowCommands(*this);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        auto* popup = findChild<QMenu*>(m_grid->property("PopupMenu").toString());
        if (popup && !popup->isEmpty()) popup->popup(m_grid->viewport()->mapToGlobal(at));
    });
}

void TFESTIMATE::MakeMenuItems() {
    if (m_menuItemsMade) return;
    m_menuItemsMade = true;
    // What was put in the file menu before its own items (the estimate list's command) stays at its front.
    const QList<QAction*> placedFirst = m_File1->actions();
    for (QAction* a : placedFirst) m_File1->removeAction(a);

    addAction(m_File1, "actionclose", S("終  了"), nullptr, QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(findChild<QAction*>(QStringLiteral("actionclose")), &QAction::triggered, this, &QWidget::close);
    QAction* fileExit = addAction(nullptr, "FileExit", S("終  了"), nullptr);
    connect(fileExit, &QAction::triggered, this, &QWidget::close);

    QMenu* show = m_Meisai->addMenu(S("表示(&P)"));
    show->setObjectName(QStringLiteral("N54"));
    addAction(show, "N55", S("原価を表示"), &TFESTIMATE::N55Click, QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    addAction(show, "N56", S("提出金額を表示"), &TFESTIMATE::N56Click, QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    m_N41 = addAction(show, "N41", S("付帯単価を表示"), &TFESTIMATE::N41Click, QKeySequence(Qt::Key_Home));
    m_N41->setProperty("Tag", 0);
    addAction(show, "N1", S("名称と仕様を分離する"), &TFESTIMATE::N1Click);
    addAction(show, "N5", S("名称と仕様を分離しない"), &TFESTIMATE::N5Click);
    addAction(show, "N164", S("グリッドの幅を保存"), &TFESTIMATE::N164Click);
    addAction(show, "TopPage1", QStringLiteral("Top Line"), &TFESTIMATE::ActionTopLineExecute);
    addAction(show, "PAGE12", QStringLiteral("Last Line"), &TFESTIMATE::ActionLastLineExecute);
    addAction(m_Meisai, "N159", S("グリッドの幅を保存"), &TFESTIMATE::N159Click);
    addAction(m_Meisai, "N140", S("グリッドの幅をリセット"), &TFESTIMATE::N140Click);
    addAction(m_Meisai, "N6", S("グリッド行を1行追加"), &TFESTIMATE::N6Click);
    addAction(m_Meisai, "N1010", S("グリッド行を10行追加"), &TFESTIMATE::N1010Click);
    m_Meisai->addSeparator();
    addAction(m_Meisai, "ActionTopLine", S("先頭行へ移動"), &TFESTIMATE::ActionTopLineExecute,
              QKeySequence(Qt::Key_PageUp));
    addAction(m_Meisai, "ActionLastLine", S("最終行へ移動"), &TFESTIMATE::ActionLastLineExecute,
              QKeySequence(Qt::Key_PageDown));
    addAction(m_Meisai, "ActionallSelect", S("全選択"), &TFESTIMATE::ActionallSelectExecute,
              QKeySequence(Qt::CTRL | Qt::Key_A));
    addAction(m_Meisai, "ActionAllCancel", S("全解除"), &TFESTIMATE::ActionAllCancelExecute);

    // Work state: new, open, save, backup, print and CSV in the file menu; undo and redo in the edit menu.
    AddWorkStateActions(*this, m_File1, m_Meisai);
    m_cover->addTemplateActions(m_Meisai);

    addAction(m_Item, "N162", S("グリッドの幅を保存"), &TFESTIMATE::N162Click);
    addAction(m_Item, "N146", S("グリッドの幅をリセット"), &TFESTIMATE::N146Click);

    // The row actions, new data and the double click (in the edit menu and the sheet's popup menu).
    AddSheetRowActions(*this, m_Meisai);
    // The breakdown list's entries of 内訳一覧表(&I) and Popup_item_Menu, bound to those actions.
    AddBreakdownRowActions(*this, m_Item);

    // The registration commands belong to the unit-price pane; their captions follow the settings here.
    for (const char* name : {"CODE8", "CODE7", "CODE2", "Code9"}) {
        QAction* a = addAction(m_Code, name, QString(), nullptr);
        a->setEnabled(false);
        m_codeActions << a;
    }
    // The computed rows and the calculated lines (edit, breakdown and unit-price menus, popups, ribbons).
    AddComputedRowActions(*this, m_Meisai, m_Item, m_Code);
    AddBulkConversionActions(*this, m_Conv);

    auto* tools = menuBar()->findChild<QMenu*>(QStringLiteral("UtilityMenu"), Qt::FindDirectChildrenOnly);
    addAction(tools, "ActionConfig", S("環境設定"), nullptr);
    connect(findChild<QAction*>(QStringLiteral("ActionConfig")), &QAction::triggered, this, [this] {
        if (windowHooks().ShowConfigDialog) windowHooks().ShowConfigDialog(*this);
    });
    addAction(tools, "ActionSplitVIew", S("左ペイン開閉"), &TFESTIMATE::ActionSplitVIewExecute,
              QKeySequence(Qt::CTRL | Qt::Key_P))->setProperty("menuItem", QStringLiteral("N28"));
    tools->addSeparator();
    addAction(tools, "is1", S("インストールフォルダー確認"), &TFESTIMATE::Is1Click);
    addAction(tools, "N193", S("エクスプローラーを開く(作業フォルダー)"), &TFESTIMATE::N193Click);
    addAction(tools, "N195", S("エクスプローラーを開く(ネットワークフォルダー)"), &TFESTIMATE::N195Click);
    addAction(tools, "N103", S("画面の解像度確認"), &TFESTIMATE::N103Click);
    addAction(tools, "N102", S("メモリー確認"), &TFESTIMATE::N102Click);
    addAction(tools, "ActionCalcExec", S("電 卓"), &TFESTIMATE::ActionCalcExecExecute)
        ->setProperty("menuItem", QStringLiteral("N107"));
    addAction(tools, "N1920x10801", S("画面を1920x1080にする"), &TFESTIMATE::N1920x10801Click);

    auto* help = menuBar()->findChild<QMenu*>(QStringLiteral("HelpMenu"), Qt::FindDirectChildrenOnly);
    auto open = [](const QString& url) {
        return [url] {
            if (const QUrl u(url); IsOpenableMakerAddress(u)) platform::shellOpen(u);
        };
    };
    const QString site = QString::fromUtf8(kMakerSite);
    m_N83 = addAction(help, "N83", S("ヘルプ(オンライン・配管工事編)"), nullptr);
    connect(m_N83, &QAction::triggered, this, open(site + QStringLiteral("/help/estimate_wz")));
    m_N85 = addAction(help, "N85", S("ヘルプ(オフライン・配管工事編)"), nullptr);
    connect(m_N85, &QAction::triggered, this,
            [] { platform::shellOpenPath(platform::joinPath(ProgramFolderPath(), QStringLiteral("help/index.html"))); });
    m_N87 = addAction(help, "N87", S("ヘルプ(オンライン・ダクト工事編)"), nullptr);
    connect(m_N87, &QAction::triggered, this, open(site + QStringLiteral("/help/estimate_kq")));
    m_N91 = addAction(help, "N91", S("ヘルプ(オフライン・ダクト工事編)"), nullptr);
    connect(m_N91, &QAction::triggered, this,
            [] { platform::shellOpenPath(platform::joinPath(ProgramFolderPath(), QStringLiteral("help/index.html"))); });
    help->addSeparator();
    QAction* mail = addAction(help, "mail", S("問い合わせメールを送る"), nullptr);
    connect(mail, &QAction::triggered, this, open(QStringLiteral("mailto:") + QString::fromUtf8(kSupportMail)));
    QAction* url = addAction(help, "url", S("ホームページへアクセスする"), nullptr);
    connect(url, &QAction::triggered, this, open(site));
    QAction* release = addAction(help, "ActionRelease", S("このトヴァネルについて"), nullptr);
    connect(release, &QAction::triggered, this, [this] {
        if (windowHooks().ShowVersionInfo) windowHooks().ShowVersionInfo(*this);
    });

    if (!placedFirst.isEmpty()) m_File1->insertActions(m_File1->actions().value(0), placedFirst);
    // What the window set on its items before they were made: the editions' help and the captions the settings
    // give; and the unit-price pane's registration items, placed once both are there.
    showEditionHelp();
    applyCommandCaptions(configValues());
    if (UnitPricePane* pane = UnitPricePaneOf(*this)) pane->placeMenuItems();
}

QString TFESTIMATE::statusPanelText(int panel) const {
    return panel >= 0 && panel < m_statusPanels.size() ? m_statusPanels[panel]->text() : QString();
}

void TFESTIMATE::setStatusPanelText(int panel, const QString& text) {
    if (panel >= 0 && panel < m_statusPanels.size()) m_statusPanels[panel]->setText(text);
}

// ---- lifecycle ----------------------------------------------------------------------------------------------

void TFESTIMATE::FormCreate() {
    // (The status filter of the estimate list is filled by the estimate list page when it is built.)
    m_sqlResult.clear();
    m_plainList.clear();
    m_ds.CostTable.clear();

    // The editions decide which folders are seeded, so they are looked up first; looking changes nothing.
    m_editions = DetectEditions(ProgramFolderPath());

    m_dataFolder = platform::dataFolder();
    SetDataFolderPath(m_dataFolder);
    setStatusPanelText(1, m_dataFolder);
    QStringList notCreated = SettleDataFolders(m_dataFolder, Editions{});

    m_commandLineFile = m_commandLineArgument;

    const FormPosition pos = LoadFormPosition(m_dataFolder, QStringLiteral("FEstimate"));
    if (pos.Height > 0) {
        move(pos.Left, pos.Top);
        resize(pos.Width, pos.Height);
    }
    FitIntoScreen();

    m_databaseFolder = ResolveDatabaseFolder(m_dataFolder);
    SetDatabaseFolderPath(m_databaseFolder);
    setStatusPanelText(2, m_databaseFolder);
    if (!ForceFolder(m_databaseFolder)) notCreated.append(m_databaseFolder);
    // Told once, before anything is written there: every work file, setting and save would fail after it.
    if (!notCreated.isEmpty()) platform::prompt().errorBox(FoldersNotCreatedText(notCreated));

    const int haikan = m_pageControl2->indexOf(m_pageControl2->findChild<QWidget*>(QStringLiteral("TabSheetHaikan")));
    const int dact = m_pageControl2->indexOf(m_pageControl2->findChild<QWidget*>(QStringLiteral("TabSheetDact")));
    m_pageControl2->setTabVisible(haikan, false);
    m_pageControl2->setTabVisible(dact, false);

    if (m_editions.piping) {
        platform::setApplicationTitle(EditionTitle(Editions{true, false}));
        SettleDataFolders(m_dataFolder, Editions{true, false});   // its folders were reported above
        if (windowHooks().ReadKeitoNames) windowHooks().ReadKeitoNames(*this);
    }
    if (m_editions.duct) {
        platform::setApplicationTitle(EditionTitle(Editions{false, true}));
        SettleDataFolders(m_dataFolder, Editions{false, true});
    }

    m_pageControl2->setTabVisible(haikan, m_editions.piping);
    m_pageControl2->setTabVisible(dact, m_editions.duct);
    showEditionHelp();
}

void TFESTIMATE::showEditionHelp() {
    if (!m_menuItemsMade) return;
    m_N83->setVisible(m_editions.piping);
    m_N85->setVisible(m_editions.piping);
    m_N87->setVisible(m_editions.duct);
    m_N91->setVisible(m_editions.duct);
}

void TFESTIMATE::setVisible(bool visible) {
    // The first showing changes texts, pages, row counts and settings all over the window: run before the
    // window is first polished and laid out, the layout is worked out once, for the screen as it is shown,
    // rather than once for the bare window and again after the first showing. Its prompts still come before
    // the window appears, and a refused start never shows it.
    if (visible && m_firstShown == 0 && !m_refused && isHidden()) {
        // Created and polished first, as showing does before it lays the window out: the first showing's
        // prompts stand over it as before, and what it measures is measured once, in the window's style.
        create();
        ensurePolished();
        FormShow();
        if (m_refused) return;
        FitUnitPricePane();
        FitIntoScreen();
    }
    QMainWindow::setVisible(visible);
}

void TFESTIMATE::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (std::exchange(m_firstLayoutPending, false)) afterFirstLayout();
}

void TFESTIMATE::afterFirstLayout() {
    // What the first showing took from the window's geometry before there was any, taken again now that it is
    // laid out: the default column widths are shares of the grid's width.
    if (m_defaultWidths != DefaultWidths::None) {
        const QList<int> widths = m_defaultWidths == DefaultWidths::Breakdown
                                      ? DefaultBreakdownWidths(gridWidth())
                                      : DefaultSheetWidths(gridWidth(), m_defaultWidths == DefaultWidths::TenColumns);
        if (m_defaultWidths != DefaultWidths::Breakdown)
            m_grid->setProperty("SheetWidths", QVariant::fromValue(widths));
        for (int i = 0; i < widths.size(); ++i) m_grid->setColumnWidth(i, widths[i]);
    }
    m_pageControl2->setProperty("Tag", m_splitView->width());
}

void TFESTIMATE::FormShow() {
    auto& hooks = windowHooks();
    // (The status combo of the estimate page and the prefecture list of the cover address are filled by the
    // estimate list and the cover sheet.)
    m_dbPaths = BuildDatabasePaths(m_databaseFolder);
    SettleMainDatabases(m_dbPaths, ProgramFolderPath());
    if (hooks.LoadSettingsDialog) hooks.LoadSettingsDialog(*this);
    setWindowTitle(platform::applicationTitle());
    SettleEditionDatabases(m_dbPaths, ProgramFolderPath(), m_editions);
    // The aggregation forms are hidden until a hand-off: FinishStartup creates them after the first paint (the
    // hand-off creates its form itself should it come first).
    if (hooks.ClearBreakdownCopy) hooks.ClearBreakdownCopy(*this);

    // Everything from here changes the estimate being edited, so it runs at the first showing only: a window
    // restored from the task bar is shown again and must not start a new estimate.
    if (m_firstShown != 0) return;

    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0, 255, 0));
    QToolTip::setPalette(tips);
    m_ds.CurrentSheet = 1;

    // The password is asked before anything in temp/ is moved: a wrong one leaves the previous run's work
    // files exactly as they were.
    if (!CheckStartupPassword(platform::prompt())) {
        m_refused = true;
        hide();
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return;
    }
    // The previous estimate's work files are set aside by NewEstimate when the start is empty: set aside here
    // too, they would be deleted by it, and the new estimate's first files set aside in their place.
    const bool startsEmpty = m_commandLineFile.isEmpty() && hooks.NewEstimate;
    // Before the previous run's work files go aside: the backup takes what it had not yet when that run ended.
    SettlePreviousRun(m_dataFolder);
    ResetWorkArea(m_ds, startsEmpty ? 0 : 1);
    ReadEstimateConf();

    m_model->setGridRowCount(100);   // 101 grid rows with the heading row
    m_firstShown = 1;
    menuBar()->setProperty("Tag", 0);

    const QDate today = QDate::currentDate();
    m_ds.Head.KEYCODE = 1;
    m_ds.Head.DY = today.year() - 1988;
    m_ds.Head.DM = today.month();
    m_ds.Head.DD = today.day();
    m_ds.Head.KETA = m_settings.calc.KETA;
    m_ds.Head.CUTLEVEL = m_settings.calc.CUTLEVEL;
    m_ds.Head.Opt1Int = m_ds.NameColumnSwitch ? 1 : 0;

    // An empty start is reset and recorded by NewEstimate below: resetting and recording it here as well would
    // only write work files and a backup that NewEstimate at once sets aside again.
    if (hooks.ResetEditState && !startsEmpty) hooks.ResetEditState(*this);

    // A command-line file that is no estimate was refused with a message: the program starts empty.
    const bool opened = !m_commandLineFile.isEmpty() && (hooks.Direct_read ? hooks.Direct_read(*this, m_commandLineFile)
                                                                           : defaultDirectRead(m_commandLineFile));
    if (!opened) m_commandLineFile.clear();
    if (opened) {
        if (!hooks.Direct_read) {
            SAVERECORD(QStringLiteral("UND"));
            SAVERECORD(QStringLiteral("WRK"));
        }
    } else if (hooks.NewEstimate) {
        hooks.NewEstimate(*this);
    } else {
        // An empty estimate from the reset work area, with the settings just read.
        m_ds.Breakdown[1] = NewSheetBreakdownRecord(m_ds.CalcSettings);
        LoadSheetColWidths();
        ShowTotals(0);
        DATADISP();
    }

    Saveitem(QStringLiteral("UND"));
    Saveitem(QStringLiteral("WRK"));
    // An empty start's first work files, held since NewEstimate, are written by FinishStartup or by whatever
    // touches the work files first.
    HoldWorkFileWrites(false);
    Tabdisp();
    setTabIndex(1);
    // Opening a file of several sheets leaves the breakdown list shown; the start-up ends on sheet tab 1 with
    // the sheet's menus, so the grid shows that sheet too rather than the list under a sheet's tab.
    if (m_gridState.breakdownView && m_tabs->currentIndex() == 1) SelectSheetTab();
    m_Meisai->setEnabled(true);
    m_Code->setEnabled(true);
    m_Conv->setEnabled(true);
    m_Item->setEnabled(false);
    DisplayStyleSet();

    // The registered unit prices are the pane's page shown first; its other pages are filled by FinishStartup.
    if (hooks.LoadUnitPricePanes) hooks.LoadUnitPricePanes(*this);
    // The width of the left pane is taken once the window is laid out (afterFirstLayout).

    const QString version = hooks.VersionText ? hooks.VersionText()
                                              : QStringLiteral("Release Version ") + QCoreApplication::applicationVersion();
    for (QLabel* l : m_versionLabels) l->setText(version);

    if (height() < 800) statusBar()->hide();
    m_pageControl7->tabBar()->hide();
    m_pageControl7->setFixedHeight(96);
    m_pageControl1->setCurrentIndex(0);
    {
        const QSignalBlocker block(m_pageControl7);
        m_pageControl7->setCurrentIndex(1);
    }

    QString dataDir, titleBar, statusBarOpt;
    GetEstimateConfValue(QStringLiteral("[Data_Dir]"), dataDir);
    GetEstimateConfValue(QStringLiteral("[Title_bar]"), titleBar);
    GetEstimateConfValue(QStringLiteral("[status_bar]"), statusBarOpt);
    if (titleBar == QLatin1String("TRUE")) m_gradPan4->show();
    else if (titleBar == QLatin1String("FALSE")) m_gradPan4->hide();
    if (statusBarOpt == QLatin1String("TRUE")) statusBar()->show();
    else if (statusBarOpt == QLatin1String("FALSE")) statusBar()->hide();

    m_estimateFileFolder = dataDir.isEmpty() ? platform::joinPath(m_dataFolder, QStringLiteral("estimate_data"))
                                             : platform::normalizeSeparators(dataDir);
    ForceFolder(m_estimateFileFolder);

    setStatusPanelText(1, GetDelimitedField(m_commandLineArgument, 3));
    setStatusPanelText(2, m_estimateFileFolder);
    setStatusPanelText(3, m_dbPaths.estimate);

    // Only now is there an estimate for the other programs' lines to land in. Their buttons are on pages not
    // shown first, and come with FinishStartup, as the estimate list's first page does.
    m_commandReceiver = new CommandReceiver(*this, [this] { return &WorkStateOf(*this); });
    if (hooks.PickupDataWrite)
        m_commandReceiver->PickupDataWrite = [this](const QString& line) {
            return windowHooks().PickupDataWrite(*this, line);
        };
    if (!m_commandReceiver->listen())
        statusBar()->showMessage(m_commandReceiver->server().errorString(), 10000);

    m_deferredStartup = new DeferredStartup(*this, [this] { FinishStartup(); });
    m_firstLayoutPending = true;
}

void TFESTIMATE::FinishStartup() {
    if (m_deferredStartup == nullptr || m_refused) return;
    // Taken first, so a command of the forms created below cannot run this again.
    DeferredStartup* deferred = m_deferredStartup;
    m_deferredStartup = nullptr;
    deferred->deleteLater();
    MakeMenuItems();
    auto& hooks = windowHooks();
    // What the first showing left for after its paint: the pages of the first screen not shown (the take-off
    // pages first, as the pages filled below add to them), and the empty estimate's saved copy.
    BuildTakeoffPages(*this);
    MakeWaitingControls(findChild<QWidget*>(QStringLiteral("TabSheet31")));
    WorkStateOf(*this).WriteStartSnapshot();
    if (hooks.LoadSpecificationUnitPrices) hooks.LoadSpecificationUnitPrices(*this);
    if (hooks.LoadPartsPane) hooks.LoadPartsPane(*this, platform::joinPath(m_dataFolder, QStringLiteral("part")));
    if (hooks.LoadTakeoffGridWidths) hooks.LoadTakeoffGridWidths(*this);
    if (hooks.ShowFirstEstimateListPage) hooks.ShowFirstEstimateListPage(*this);
    BuildProgramLinkButtons(*this, findChild<QWidget*>(QStringLiteral("TabSheetDact")),
                            findChild<QWidget*>(QStringLiteral("TabSheetHaikan")));
    if (m_editions.piping && hooks.CreatePipingAggregation) hooks.CreatePipingAggregation(*this);
    if (m_editions.duct && hooks.CreateDuctAggregation) hooks.CreateDuctAggregation(*this);
    emit finishingStartup();
}

void TFESTIMATE::ReadEstimateConf() {
    ReadEstimateConfFiles(m_settings, EstimateConfPath(), m_dbPaths.estimate);
    ApplyEstimateWindowSettings(m_ds, m_settings);
    m_gridState.view.tenColumns = m_settings.nameColumnSwitch;
    m_gridState.reductionMark = m_settings.reductionMark;
    if (!m_gridState.breakdownView) m_model->setGridColumnCount(m_settings.columnCount);
    if (m_settings.statusBar) statusBar()->setVisible(*m_settings.statusBar);

    const QString style = platform::joinPath(m_dataFolder, QString::fromUtf8("style/A4縦STYLE01blue.sle"));
    if (configValues().Print_dir.isEmpty() && QFileInfo::exists(style)) {
        if (windowHooks().SetPrintDir) windowHooks().SetPrintDir(style);
        m_localConfig.Print_dir = style;
    }
    m_cover->applySettings();
    // The piping accessory captions are applied by their pane from settings().
}

void TFESTIMATE::ApplyRegisteredSettings(Money taxCut, bool autoNumbering, bool numberPerCustomer,
                                         bool numberOpt5) {
    m_ds.TaxOpt = taxCut;
    m_settings.calc.TaxOpt = taxCut;
    m_settings.autoNumbering = autoNumbering;
    m_settings.numberPerCustomer = numberPerCustomer;
    m_settings.numberOpt5 = numberOpt5;
    DisplayStyleSet();
}

bool TFESTIMATE::FormCloseQuery() {
    auto& hooks = windowHooks();
    bool canClose = true;
    const bool modified = hooks.IsEstimateModified ? hooks.IsEstimateModified(*this) : true;
    if (modified) {
        const int answer = ShowTaskMessage(this, platform::applicationTitle(), S("確認"),
                                           S("編集中のデータを保存しますか？"),
                                           platform::TaskButton::Yes | platform::TaskButton::No |
                                               platform::TaskButton::Cancel,
                                           TD_QUESTION_ICON);
        if (answer == platform::TaskResult::Yes) {
            // Without the save dialog nothing can be saved: the window stays open rather than lose the work.
            canClose = hooks.SaveEstimateDialog ? hooks.SaveEstimateDialog(*this) : false;
        } else if (answer != platform::TaskResult::No) {
            canClose = false;
        }
    }
    saveClosingSettings();
    return canClose;
}

void TFESTIMATE::saveClosingSettings() {
    auto& hooks = windowHooks();
    if (hooks.SaveTakeoffGridWidths) hooks.SaveTakeoffGridWidths(*this);
    SaveFormPosition(m_dataFolder, QStringLiteral("FEstimate"), y(), x(), width(), height());
    if (hooks.SaveEstimateList) hooks.SaveEstimateList(*this);
}

void TFESTIMATE::EndSession() {
    if (m_closing) return;
    // Nobody is there to answer the closing question: the work state keeps the estimate as it stands (the next
    // start's バックアップファイルを読み込む brings it back), then everything a close saves is saved.
    if (!m_refused) {
        // What is saved below includes what the start-up reads after its first paint (the take-off widths).
        FinishStartup();
        WorkStateOf(*this).WriteWorkFiles();
        saveClosingSettings();
    }
    m_closing = true;
    FormClose();
}

void TFESTIMATE::FormClose() {
    auto& hooks = windowHooks();
    // A backup still pending is written from the estimate as it stands, before the close takes the cost table
    // out of memory: written later, with the window, it would be the estimate without its cost table.
    if (findChild<QObject*>(QStringLiteral("WorkStateHolder"), Qt::FindDirectChildrenOnly))
        WorkStateOf(*this).flushBackup();
    if (m_editions.piping && hooks.ReleasePipingAggregation) hooks.ReleasePipingAggregation(*this);
    m_ds.CostTable.clear();
    m_sqlResult.clear();
    if (hooks.ClearEstimateList) hooks.ClearEstimateList(*this);
    m_plainList.clear();
}

void TFESTIMATE::closeEvent(QCloseEvent* event) {
    if (m_refused || m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    m_closing = true;
    FormClose();
    event->accept();
}

// ---- work state entry points ---------------------------------------------------------------------------------

bool TFESTIMATE::writeWorkState(bool sheetToo) {
    const bool items = !sheetToo || WriteRecordFile(ItemWorkPath(m_ds.CurrentSheet), m_ds.Items);
    return WriteHeadFile(HeadWorkPath(), m_ds.Head, m_ds.Breakdown) && items;
}

bool TFESTIMATE::SAVERECORD(const QString& kind) {
    if (windowHooks().SAVERECORD) return windowHooks().SAVERECORD(*this, kind);
    return kind != QLatin1String("WRK") || writeWorkState(true);
}

bool TFESTIMATE::Saveitem(const QString& kind) {
    if (windowHooks().Saveitem) return windowHooks().Saveitem(*this, kind);
    return kind != QLatin1String("WRK") || writeWorkState(false);
}

void TFESTIMATE::SelectUchiwake(int sheet) {
    if (windowHooks().SelectUchiwake) return windowHooks().SelectUchiwake(*this, sheet);
    m_ds.CurrentSheet = sheet;
    ClearItemLists(m_ds);
    LoadSheetItems(m_ds, sheet);
    Tabdisp();
    LoadSheetColWidths();
    ShowTotals(0);
    DATADISP();
}

bool TFESTIMATE::defaultDirectRead(const QString& path) {
    const EstimateFileCheck check = CheckEstimateFile(path);
    if (!check.ok()) {
        ShowConfirm(this, S("確認"), check.message);
        return false;
    }
    DeleteWorkFiles(m_ds);
    QString error;
    if (!ImportEst2(m_ds, path, &error)) {
        ShowConfirm(this, S("確認"), error);
        // The work files hold an empty estimate now; show that rather than a half-read one.
        ResetWorkArea(m_ds, 0);
        writeWorkState(true);
    }
    LoadHeadWork(m_ds);
    m_ds.CurrentSheet = 1;
    ClearItemLists(m_ds);
    LoadSheetItems(m_ds, 1);
    m_gridState.view.tenColumns = m_ds.NameColumnSwitch;
    setStatusPanelText(3, path);
    LoadSheetColWidths();
    ShowTotals(0);
    DATADISP();
    return true;
}

// ---- views ----------------------------------------------------------------------------------------------------

namespace {
void setBarPicture(QWidget* bar, const QString& file) {
    const QString path = platform::joinPath(ProgramFolderPath(), QStringLiteral("images/") + file);
    bar->setProperty("picture", file);
    if (!QFileInfo::exists(path)) return;
    bar->setStyleSheet(QStringLiteral("#GradPan2 { border-image: url(%1); }").arg(path));
}
}  // namespace

void TFESTIMATE::setSheetButtonsEnabled(bool on) {
    for (TGradBtn* b : {m_netbt, m_gradBtn23}) {
        b->setFontColor(on ? QColor(Qt::white) : QColor(192, 192, 192));
        b->setEnabled(on);
    }
}

void TFESTIMATE::DATADISP() {
    setBarPicture(m_gradPan2, QStringLiteral("bar5.bmp"));
    m_gridState.breakdownView = false;
    m_grid->setProperty("PopupMenu", QStringLiteral("PopupMenu1"));
    m_Meisai->setEnabled(true);
    m_Item->setEnabled(false);
    m_Code->setEnabled(true);
    m_Conv->setEnabled(true);
    m_panel12->setVisible(true);
    m_strtx->setText(QString::number(m_ds.ItemMax) + QStringLiteral("-") + QString::number(m_ds.CurrentSheet));
    m_model->setGridColumnCount(DetailColumnCount(m_gridState.view));
    m_model->refresh();
    m_grid->viewport()->update();
}

void TFESTIMATE::UCHIWAKE_DATADISP() {
    setSheetButtonsEnabled(false);
    m_panel12->setVisible(false);
    for (QLabel* l : {m_SUBNBOX, m_SUBGBOX, m_Gsagaku, m_AV1PL, m_allesttotal, m_allitemtotal}) l->clear();
    m_grid->setProperty("PopupMenu", QStringLiteral("Popup_item_Menu"));
    m_gridState.breakdownView = true;
    m_model->setGridColumnCount(9);
    m_sheetName->setText(S("内訳一覧表"));
    m_Meisai->setEnabled(false);
    m_Item->setEnabled(true);
    m_Code->setEnabled(false);
    m_Conv->setEnabled(false);
    setBarPicture(m_gradPan2, QStringLiteral("bar3.bmp"));
    m_model->refresh();
    m_grid->viewport()->update();
}

int TFESTIMATE::tabIndex() const { return m_tabs->currentIndex(); }

void TFESTIMATE::setTabIndex(int index) {
    const QSignalBlocker block(m_tabs);
    if (index >= 0 && index < m_tabs->count()) m_tabs->setCurrentIndex(index);
}

void TFESTIMATE::Tabdisp() {
    const TabMap map = BuildTabMap(m_ds);
    const QSignalBlocker block(m_tabs);
    // The tabs there are keep their places and only change captions that differ: every tab added or removed lays
    // out all the tabs of the bar again (a caption changed on a shown bar too), which an estimate of many sheets
    // would pay at each redisplay. A shown bar that changes is hidden meanwhile and laid out once when shown again
    // (nothing is painted in between); one holding the focus stays shown, so the focus stays where it is.
    const int n = int(map.captions.size());
    bool same = m_tabs->count() == n;
    for (int i = 0; same && i < n; ++i) same = m_tabs->tabText(i) == map.captions.at(i);
    const bool relayoutOnce = !same && m_tabs->isVisible() && !m_tabs->hasFocus();
    if (relayoutOnce) m_tabs->setVisible(false);
    while (m_tabs->count() > n) m_tabs->removeTab(m_tabs->count() - 1);
    for (int i = 0; !same && i < m_tabs->count(); ++i)
        if (m_tabs->tabText(i) != map.captions.at(i)) m_tabs->setTabText(i, map.captions.at(i));
    for (int i = m_tabs->count(); i < n; ++i) m_tabs->addTab(map.captions.at(i));
    m_tabMap->clear();
    m_tabMap->addItems(map.rows);
    m_tabs->setCurrentIndex(map.index);
    if (relayoutOnce) m_tabs->setVisible(true);
}

void TFESTIMATE::applyTotals(int a) {
    const TotalsTexts t = TotalsFigures(m_ds, a);
    m_SUBNBOX->setText(t.SUBNBOX);
    m_SUBGBOX->setText(t.SUBGBOX);
    m_Gsagaku->setText(t.Gsagaku);
    m_allesttotal->setText(t.allesttotal);
    m_allitemtotal->setText(t.allitemtotal);
    m_NTOTALBOX->setText(t.NTOTALBOX);
    m_GTOTALBOX->setText(t.GTOTALBOX);
    m_Nsagaku->setText(t.Nsagaku);
    m_GworktotalBOX->setText(t.GworktotalBOX);
    if (t.AV2PL) m_AV2PL->setText(*t.AV2PL);
    if (t.AV1PL) m_AV1PL->setText(*t.AV1PL);
}

void TFESTIMATE::ShowTotals(int a) {
    if (a == 0) RecalcSheet(m_ds);
    RecalcBreakdown(m_ds);
    applyTotals(a);
    const int items = static_cast<int>(m_ds.Items.size());
    if (items > m_model->gridRowCount() + 1) m_model->setGridRowCount(items + 10 - 1);
    m_model->refresh();
}

void TFESTIMATE::CursorDown() {
    // A sheet just shown has no selection yet; its cursor stands on the first row, as line entry takes it.
    const int top = std::max(1, m_grid->topSelectedRow());
    const int next = top + 1;
    if (next > m_model->gridRowCount()) m_model->setGridRowCount(next);   // keep room below the last row
    m_grid->selectGridRows(next, next);
}

void TFESTIMATE::CursorUp() {
    const int top = m_grid->topSelectedRow();
    if (top <= 1) return;
    m_grid->selectGridRows(top - 1, top - 1);
}

void TFESTIMATE::GridSelection(int Rd) { m_grid->selectGridRows(Rd, Rd); }

void TFESTIMATE::DisplayStyleSet() {
    const ConfigDialogValues v = configValues();
    m_gridState.horizontalLines = v.EDIT_OPT10 != 1;
    applyCommandCaptions(v);
    m_cover->applySettings();
    // The unit-price buttons take their captions from configValues() when they are built.
    m_model->refresh();
}

void TFESTIMATE::applyCommandCaptions(const ConfigDialogValues& v) {
    const QString prefix = S("カーソル行のデータを");
    const QString suffix = S("として登録");
    if (m_codeActions.size() == 4) {
        m_codeActions[0]->setText(prefix + v.TankabtnName[0] + suffix);
        m_codeActions[1]->setText(prefix + v.TankabtnName[0] + suffix);
        m_codeActions[2]->setText(prefix + v.TankabtnName[1] + suffix);
        m_codeActions[3]->setText(prefix + v.TankabtnName[1] + suffix);
    }
    // The calculated-line buttons and items: 単価計算, 歩掛計算, 付帯単価, 通常単価 as the settings name them. The
    // buttons are on the sheet's ribbon, the items (once made) in the sheet's popup menu and the unit-price menu:
    // looked for there, a name missing from the whole window would be searched for through all its controls.
    const QList<QObject*> holders = {m_pageControl7->findChild<QWidget*>(QStringLiteral("TabSheetEstimate")),
                                     findChild<QMenu*>(QStringLiteral("PopupMenu1"), Qt::FindDirectChildrenOnly),
                                     m_Code};
    for (size_t i = 0; i < CalcLineControlNames().size(); ++i) {
        for (const QString& name : CalcLineControlNames()[i]) {
            const QString caption = v.TankabtnName[i + 2];
            for (QObject* holder : holders) {
                QObject* control = holder ? holder->findChild<QObject*>(name, Qt::FindDirectChildrenOnly) : nullptr;
                if (auto* a = qobject_cast<QAction*>(control)) a->setText(caption);
                else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(caption);
            }
        }
    }
}

int TFESTIMATE::gridWidth() const {
    // At the first showing the layout has not placed the grid yet; its share of the window stands in.
    const int laidOut = m_grid->viewport()->width();
    const int share = width() - (m_splitView->isVisible() ? m_splitView->width() : 0) - 40;
    return laidOut > 200 ? laidOut : std::max(laidOut, share);
}

int TFESTIMATE::listRowCount() const {
    return m_gridState.breakdownView ? m_ds.ItemMax : static_cast<int>(m_ds.Items.size()) - 1;
}

// ---- column widths ----------------------------------------------------------------------------------------------

void TFESTIMATE::LoadSheetColWidths() {
    m_grid->setUpdatesEnabled(false);
    setSheetButtonsEnabled(true);
    const bool ten = m_gridState.view.tenColumns;
    const int columns = ten ? 10 : 9;
    m_model->setGridColumnCount(columns);
    const QString path = WidthFilePath(m_dataFolder, ten ? WidthFile::TenColumns : WidthFile::NineColumns);
    ColumnWidthValues v;
    if (QFileInfo::exists(path)) {
        for (int i = 0; i < columns; ++i) v.widths << m_grid->columnWidth(i);
        ApplyWidthFileLines(v, platform::readLines(path), columns - 1, true);
        if (v.splitter2) m_splitterPos[0] = *v.splitter2;
        if (v.splitter3) m_splitterPos[1] = *v.splitter3;
        m_defaultWidths = DefaultWidths::None;
    } else {
        v.widths = DefaultSheetWidths(gridWidth(), ten);
        m_defaultWidths = ten ? DefaultWidths::TenColumns : DefaultWidths::NineColumns;
    }
    m_grid->setProperty("SheetWidths", QVariant::fromValue(v.widths));
    for (int i = 0; i < v.widths.size(); ++i) m_grid->setColumnWidth(i, v.widths[i]);
    m_grid->setUpdatesEnabled(true);
    m_grid->viewport()->update();
}

void TFESTIMATE::ShowSheetTitle() {
    const int sheet = m_ds.CurrentSheet;
    if (sheet >= 1 && sheet < static_cast<int>(m_ds.Breakdown.size()))
        m_sheetName->setText(m_ds.Breakdown[static_cast<size_t>(sheet)].Name);
    LoadSheetColWidths();
}

namespace {

// The error names the file: the system's own reason alone does not say which folder to look at.
bool writeWidthFile(const QString& path, const QStringList& lines, QString* error) {
    QString why;
    if (WriteConfFile(path, lines, &why)) return true;
    if (error) *error = path + QStringLiteral("\r\n") + why;
    return false;
}

}  // namespace

bool TFESTIMATE::SaveSheetColWidths(QString* error) {
    const bool ten = m_gridState.view.tenColumns;
    QList<int> widths;
    for (int i = 0; i < (ten ? 10 : 9); ++i) widths << m_grid->columnWidth(i);
    // The file the loader reads, whatever the case of its name on disk, is the one rewritten.
    const QString path = WidthFilePath(m_dataFolder, ten ? WidthFile::TenColumns : WidthFile::NineColumns);
    return writeWidthFile(path, WidthFileLines(widths, m_splitterPos[0], m_splitterPos[1]), error);
}

bool TFESTIMATE::SaveBreakdownColWidths(QString* error) {
    QList<int> widths;
    for (int i = 0; i < 8; ++i) widths << m_grid->columnWidth(i);
    return writeWidthFile(WidthFilePath(m_dataFolder, WidthFile::Breakdown),
                          WidthFileLines(widths, std::nullopt, std::nullopt), error);
}

void TFESTIMATE::LoadBreakdownColWidths() {
    m_grid->setUpdatesEnabled(false);
    const QString path = WidthFilePath(m_dataFolder, WidthFile::Breakdown);
    ColumnWidthValues v;
    if (QFileInfo::exists(path)) {
        for (int i = 0; i < 8; ++i) v.widths << m_grid->columnWidth(i);
        ApplyWidthFileLines(v, platform::readLines(path), 7, false);
        m_defaultWidths = DefaultWidths::None;
    } else {
        v.widths = DefaultBreakdownWidths(gridWidth());
        m_defaultWidths = DefaultWidths::Breakdown;
    }
    for (int i = 0; i < v.widths.size(); ++i) m_grid->setColumnWidth(i, v.widths[i]);
    m_grid->setUpdatesEnabled(true);
    m_grid->viewport()->update();
}

void TFESTIMATE::N162Click() {
    QString error;
    if (SaveBreakdownColWidths(&error))
        ShowConfirm(this, S("確認"), S("セル幅の設定を保存しました。"));
    else
        platform::prompt().errorBox(S("セル幅の設定を保存できませんでした。") + QStringLiteral("\r\n") + error);
}

void TFESTIMATE::N164Click() {
    // The command says nothing when it works; a failure goes to the status line, where the user looks when the
    // widths come back wrong.
    QString error;
    if (!SaveSheetColWidths(&error))
        statusBar()->showMessage(S("グリッドの幅を保存できませんでした。") + QLatin1Char(' ') +
                                     error.replace(QStringLiteral("\r\n"), QStringLiteral(" ")), 10000);
}

void TFESTIMATE::N159Click() { N164Click(); }

void TFESTIMATE::N140Click() {
    QFile::remove(WidthFilePath(m_dataFolder, m_gridState.view.tenColumns ? WidthFile::TenColumns
                                                                            : WidthFile::NineColumns));
    LoadSheetColWidths();
}

void TFESTIMATE::N146Click() {
    QFile::remove(WidthFilePath(m_dataFolder, WidthFile::Breakdown));
    LoadBreakdownColWidths();
}

void TFESTIMATE::N6Click() { m_model->setGridRowCount(m_model->gridRowCount() + 1); }

void TFESTIMATE::N1010Click() {
    // The fixed column numbers every row itself, so only the row count changes.
    m_model->setGridRowCount(m_model->gridRowCount() + 10);
}

// ---- tabs and toolbar pages ---------------------------------------------------------------------------------

namespace {
int pageIndex(QTabWidget* pages, const char* name) {
    return pages->indexOf(pages->findChild<QWidget*>(QString::fromLatin1(name)));
}
}  // namespace

void TFESTIMATE::SelectSheetTab() {
    const int i = m_tabs->currentIndex();
    if (i >= 1) {
        {
            const QSignalBlocker block(m_pageControl7);
            m_pageControl7->setCurrentIndex(1);
        }
        const int sheet = m_tabMap->item(i - 1) ? m_tabMap->item(i - 1)->text().toInt() : 0;
        if (sheet < 1) return;
        m_ds.CurrentSheet = sheet;
        SelectUchiwake(sheet);
        ShowSheetTitle();
        const char* pane = m_editions.piping ? "TabSheetHaikan" : m_editions.duct ? "TabSheetDact" : "TabSheetCode";
        m_pageControl2->setCurrentIndex(pageIndex(m_pageControl2, pane));
    } else {
        {
            const QSignalBlocker block(m_pageControl7);
            m_pageControl7->setCurrentIndex(0);
        }
        SAVERECORD(QStringLiteral("WRK"));
        setTabIndex(0);
        LoadBreakdownColWidths();
        UCHIWAKE_DATADISP();
    }
}

void TFESTIMATE::PageControl7Change() {
    for (QMenu* m : {m_File1, m_Meisai, m_Item, m_Code, m_Conv}) m->setEnabled(true);
    for (const char* name : {"TabSheetTree", "TabSheetCode", "TabSheetparts"})
        m_pageControl2->setTabVisible(pageIndex(m_pageControl2, name), false);
    if (m_splitView->width() > 64) m_pageControl2->setProperty("Tag", m_splitView->width());
    if (m_pageControl1->currentIndex() != 0) m_pageControl1->setCurrentIndex(0);
    const int page = m_pageControl7->currentIndex();
    if (page == 0) {
        setTabIndex(0);
        SAVERECORD(QStringLiteral("WRK"));
        LoadBreakdownColWidths();
        UCHIWAKE_DATADISP();
    } else if (page == 1) {
        if (m_tabs->currentIndex() < 1) setTabIndex(1);
        const int i = m_tabs->currentIndex();
        // A breakdown list without detail sheets has no sheet tab to return to: the list stays shown.
        if (i < 1 || !m_tabMap->item(i - 1)) return;
        m_ds.CurrentSheet = m_tabMap->item(i - 1)->text().toInt();
        SelectUchiwake(m_ds.CurrentSheet);
        ShowSheetTitle();
        for (const char* name : {"TabSheetTree", "TabSheetCode", "TabSheetparts"})
            m_pageControl2->setTabVisible(pageIndex(m_pageControl2, name), true);
        m_pageControl2->setVisible(true);
        const int tag = m_pageControl2->property("Tag").toInt();
        if (m_pageControl2->currentIndex() == 0) m_splitView->setFixedWidth(0);
        else if (m_pageControl2->currentIndex() <= 2 && tag > 0) m_splitView->setFixedWidth(tag);
    }
}

// ---- switches ---------------------------------------------------------------------------------------------------

namespace {
void setTag(QObject* o, int v) { o->setProperty("Tag", v); }
}  // namespace

// The four price buttons each switch the sheet to one price view; on the breakdown list they do nothing.
void TFESTIMATE::showPriceView(bool netSide, bool ancillary) {
    if (m_gridState.breakdownView) return;
    MakeMenuItems();   // the view's menu item says which view is shown
    m_gridState.view.netSide = netSide;
    m_gridState.view.ancillary = ancillary;
    setTag(m_netbt, netSide ? 1 : 0);
    setTag(m_N41, ancillary ? 1 : 0);
    m_N41->setText(ancillary ? S("通常単価を表示") : S("付帯単価を表示"));
    DATADISP();
}

void TFESTIMATE::NetbtClick() { showPriceView(true, false); }
void TFESTIMATE::GradBtn23Click() { showPriceView(false, false); }
void TFESTIMATE::GradBtn3Click() { showPriceView(true, true); }
void TFESTIMATE::GradBtn4Click() { showPriceView(false, true); }

// The menu switches change the side at once; on the breakdown list the change waits for the next sheet.
void TFESTIMATE::N55Click() {
    m_gridState.view.netSide = true;
    setTag(m_netbt, 1);
    if (!m_gridState.breakdownView) DATADISP();
}

void TFESTIMATE::N56Click() {
    m_gridState.view.netSide = false;
    setTag(m_netbt, 0);
    if (!m_gridState.breakdownView) DATADISP();
}

void TFESTIMATE::N41Click() {
    m_gridState.view.ancillary = !m_gridState.view.ancillary;
    setTag(m_N41, m_gridState.view.ancillary ? 1 : 0);
    m_N41->setText(m_gridState.view.ancillary ? S("通常単価を表示") : S("付帯単価を表示"));
    if (!m_gridState.breakdownView) DATADISP();
}

void TFESTIMATE::setTenColumns(bool on) {
    m_gridState.view.tenColumns = on;
    m_ds.NameColumnSwitch = on;
    m_ds.Head.Opt1Int = on ? 1 : 0;
    LoadSheetColWidths();
    m_currentRow = 1;
    ShowTotals(0);
    DATADISP();
}

void TFESTIMATE::N1Click() { setTenColumns(true); }
void TFESTIMATE::N5Click() { setTenColumns(false); }

// ---- cursor commands ------------------------------------------------------------------------------------------

namespace {
bool onTakeoffPage(QTabWidget* pageControl1) { return pageControl1->currentIndex() == 1; }
}  // namespace

void TFESTIMATE::ActionTopLineExecute() {
    if (onTakeoffPage(m_pageControl1)) {
        if (windowHooks().TakeoffGridCommand) windowHooks().TakeoffGridCommand(*this, QStringLiteral("top"));
        return;
    }
    // On the breakdown list the first row is as useful a target as on a sheet.
    m_grid->setTopVisibleRow(1);
    m_grid->selectGridRows(1, 1);
}

void TFESTIMATE::ActionLastLineExecute() {
    if (onTakeoffPage(m_pageControl1)) {
        if (windowHooks().TakeoffGridCommand) windowHooks().TakeoffGridCommand(*this, QStringLiteral("last"));
        return;
    }
    const int last = listRowCount();
    if (last < 1) return;
    if (last > m_model->gridRowCount()) m_model->setGridRowCount(last + 10);
    m_grid->setTopVisibleRow(last);
    m_grid->selectGridRows(last, last);
}

void TFESTIMATE::ActionallSelectExecute() {
    if (onTakeoffPage(m_pageControl1)) {
        if (windowHooks().TakeoffGridCommand) windowHooks().TakeoffGridCommand(*this, QStringLiteral("all"));
        return;
    }
    const int last = listRowCount();
    if (last < 1) return;
    m_grid->selectGridRows(1, last);
}

void TFESTIMATE::ActionAllCancelExecute() {
    if (onTakeoffPage(m_pageControl1)) {
        if (windowHooks().TakeoffGridCommand) windowHooks().TakeoffGridCommand(*this, QStringLiteral("cancel"));
        return;
    }
    if (!m_gridState.breakdownView && listRowCount() < 1) return;
    m_grid->setTopVisibleRow(1);
    m_grid->selectGridRows(1, 1);
}

// ---- utility commands -----------------------------------------------------------------------------------------

void TFESTIMATE::ActionSplitVIewExecute() { m_splitView->setVisible(!m_splitView->isVisible()); }

void TFESTIMATE::Is1Click() {
    const QString text = InstallFolderText(ProgramFolderPath());
    ShowConfirm(this, S("確認"), text);
}

void TFESTIMATE::N193Click() { platform::shellOpenPath(m_dataFolder); }

void TFESTIMATE::N195Click() { platform::shellOpenPath(m_databaseFolder); }

void TFESTIMATE::N103Click() {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    ShowConfirm(this, S("確認"), ScreenResolutionText(size.width(), size.height()));
}

void TFESTIMATE::N102Click() {
    qint64 freeBytes = 0, totalBytes = 0;
    PhysicalMemory(freeBytes, totalBytes);
    ShowConfirm(this, S("確認"), MemoryReportText(freeBytes, totalBytes));
}

void TFESTIMATE::ActionCalcExecExecute() {
    // The desktop's calculator, as the shell finds one; a missing calculator is not reported.
    for (const char* name : {"gnome-calculator", "kcalc", "galculator", "xcalc"}) {
        // A desktop program: found on the PATH, not in the current folder.
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty() && platform::startDetachedPath(path, {})) return;
    }
}

void TFESTIMATE::N1920x10801Click() { resize(1920, 1080); }

// The designed size (and a position saved on a larger monitor) can exceed a laptop's screen.
void TFESTIMATE::FitIntoScreen() { FitWindowIntoScreen(*this); }

void TFESTIMATE::FitUnitPricePane() {
    // Every tab in full (the tab bar, as wide as the pane, counts the tabs shown: the unit-price tabs and the
    // editions'), and what its pages need at the least, such as the parts page's save button.
    int needed = std::max({kUnitPricePaneWidth, m_pageControl2->tabBar()->sizeHint().width(),
                           m_pageControl2->minimumSizeHint().width()});
    // What the rest of the window needs beside the pane; a screen too narrow for both keeps the tab bar's
    // scroll buttons rather than the window running off the screen.
    if (const QScreen* s = screen()) {
        const int rest = minimumSizeHint().width() - m_splitView->minimumWidth();
        needed = std::min(needed, std::max(kUnitPricePaneWidth, s->availableGeometry().width() - rest));
    }
    m_splitView->setFixedWidth(needed);
}
