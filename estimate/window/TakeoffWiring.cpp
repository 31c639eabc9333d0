#include "estimate/window/TakeoffWiring.h"

#include "common/Umodule_system.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/Tfpickupedit.h"
#include "estimate/takeoff/CostTable.h"
#include "estimate/window/CostTablePage.h"
#include "estimate/window/CommandReceiver.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/ProgramLinkButtons.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/TakeoffPage.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "platform/Beep.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QTabWidget* pagesOf(TFESTIMATE& w, const char* name) { return w.findChild<QTabWidget*>(QLatin1String(name)); }

int pageIndex(QTabWidget* pages, const char* name) {
    if (!pages) return -1;
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == QLatin1String(name)) return i;
    return -1;
}

// The ribbon's page set from code: as in the system, that is no change of the user's, so the window's own
// page handling (which reloads the sheet) does not run.
void setRibbonPage(TFESTIMATE& w, const char* name) {
    QTabWidget* ribbon = pagesOf(w, "PageControl7");
    const int i = pageIndex(ribbon, name);
    if (i < 0) return;
    const QSignalBlocker block(ribbon);
    ribbon->setCurrentIndex(i);
}

void setEnabled(TFESTIMATE& w, std::initializer_list<const char*> names, bool on) {
    for (const char* name : names)
        for (QWidget* widget : w.findChildren<QWidget*>(QLatin1String(name))) widget->setEnabled(on);
}

void setMenusEnabled(TFESTIMATE& w, std::initializer_list<const char*> names, bool on) {
    for (const char* name : names)
        if (auto* m = w.findChild<QMenu*>(QLatin1String(name))) m->setEnabled(on);
}

void setPaneTabsVisible(TFESTIMATE& w, bool on) {
    QTabWidget* pane = pagesOf(w, "PageControl2");
    for (const char* name : {"TabSheetTree", "TabSheetCode", "TabSheetparts"})
        if (const int i = pageIndex(pane, name); i >= 0) pane->setTabVisible(i, on);
}

void openLeftPane(TFESTIMATE& w) {
    QTabWidget* pane = pagesOf(w, "PageControl2");
    if (auto* split = w.findChild<QWidget*>(QStringLiteral("SplitView1"))) {
        split->setVisible(true);
        const int tag = pane ? pane->property("Tag").toInt() : 0;
        if (tag > 0) split->setFixedWidth(tag);
    }
    if (pane) pane->setVisible(true);
}

bool takeoffShown(TFESTIMATE& w) {
    QTabWidget* pages = pagesOf(w, "PageControl1");
    return pages && pages->currentIndex() == 1;
}

// The ribbon lives on the estimate page; the take-off and cost-table pages show it above their own content.
// The estimate list (page 3) has its own toolbar: the ribbon's sheet commands there would edit the sheet hidden
// behind it, which opening an estimate from the list then throws away unasked.
void placeRibbon(TFESTIMATE& w, int page) {
    QTabWidget* pages = pagesOf(w, "PageControl1");
    QTabWidget* ribbon = pagesOf(w, "PageControl7");
    if (!pages || !ribbon || page < 0 || page > 2) return;
    QWidget* host = pages->widget(page);
    auto* layout = host ? qobject_cast<QVBoxLayout*>(host->layout()) : nullptr;
    if (!layout || ribbon->parentWidget() == host) return;
    // On the estimate page it stands under the cover panel.
    layout->insertWidget(page == 0 ? 1 : 0, ribbon);
    ribbon->show();
}

// A toolbar page's row of blocks, ending in a stretch so that the blocks keep to the left.
QHBoxLayout* toolbarRow(QWidget* page) {
    if (auto* row = qobject_cast<QHBoxLayout*>(page->layout())) return row;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(6, 4, 6, 4);
    row->setSpacing(8);
    row->addStretch(1);
    return row;
}

// A button showing its whole caption, added to `box` (before the stretch of a toolbar row).
QPushButton* toolbarButton(QWidget* page, QBoxLayout* box, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, page);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(b->sizeHint().width());
    const bool row = box == page->layout();
    box->insertWidget(row ? box->count() - 1 : box->count(), b);
    return b;
}

// The take-off page's base-cost form (Tfpickupedit), one per window.
void makeBaseCostForm(TFESTIMATE& w) {
    if (!w.findChild<Tfpickupedit*>(QStringLiteral("fpickupedit"), Qt::FindDirectChildrenOnly)) new Tfpickupedit(&w);
}

void addToolbarSeparator(QWidget* page, QHBoxLayout* row) {
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    row->insertWidget(row->count() - 1, line);
}

QPushButton* toolButton(QWidget* page, const char* name, const QString& caption) {
    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    if (!grid) {
        grid = new QGridLayout(page);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    }
    auto* b = new QPushButton(caption, page);
    b->setObjectName(QLatin1String(name));
    int n = 0;
    while (grid->itemAtPosition(n / 2, n % 2)) ++n;   // the first free cell of the two columns
    grid->addWidget(b, n / 2, n % 2);
    return b;
}

QAction* windowAction(TFESTIMATE& w, const char* name, const QString& caption, std::function<void()> run) {
    auto* a = new QAction(caption, &w);
    a->setObjectName(QLatin1String(name));
    QObject::connect(a, &QAction::triggered, &w, std::move(run));
    static_cast<QWidget&>(w).addAction(a);
    return a;
}

void handOff(TFESTIMATE& w, bool piping, int Rd) {
    TakeoffPage* page = TakeoffPageOf(w);
    if (!page) return;
    EstimateDataSet& ds = w.dataSet();
    page->work().ClearPickupLists();
    const auto& hooks = windowHooks();
    const auto& run = piping ? hooks.RunPipingAggregation : hooks.RunDuctAggregation;
    TakeoffHandOff request;
    request.sheet = std::max(1, int(ds.CurrentSheet));
    request.showSettings = Rd == 1;
    request.systemNames = page->systemNames();
    const bool aggregated = run && run(w, request);
    if (aggregated) {
        if (piping) ds.CostTableRefSwitch = hooks.PipingCostTableReference && hooks.PipingCostTableReference(w);
        WorkState& state = WorkStateOf(w);
        state.StartNewSheetHistory();
        state.RestoreRecord(QStringLiteral("WRK"));
        w.ShowTotals(0);
        if (piping && ds.CostTableRefSwitch) SetDaikaNumbers(w);
        w.DATADISP();
        w.SAVERECORD(QStringLiteral("WRK"));
    } else if (!takeoffShown(w) && ds.Items.size() <= 1) {
        // Nothing was aggregated: the sheet's rows come back from their work file, as they were, before
        // anything can write the empty list over them.
        WorkStateOf(w).LoadSheetRows(WorkStateOf(w).loadedSheet());
        w.ShowTotals(0);
        w.DATADISP();
    }
    // A page still shown keeps working on the records it shows: they come back from the work file.
    if (takeoffShown(w)) {
        page->work().RestorePickupRecord(QStringLiteral("PUP"));
        page->ClearPickupGrid();
        page->ShowPickupRows();
        // The sheet's redraw above turns on the sheet's menus; their commands work on the sheet, not on the
        // take-off shown, so they stay off here as on entering the page.
        setMenusEnabled(w, {"File1", "Meisai_menu", "Item_menu", "Codemenu", "ConvMenu"}, false);
    }
}

// What the window settles for its take-off pages where it would make them: their controls' place in the tab
// order. Until the pages are made it also keeps the system names read for them.
class TakeoffPagesPlace : public QObject {
public:
    explicit TakeoffPagesPlace(TFESTIMATE& w) : QObject(&w) { setObjectName(QStringLiteral("TakeoffPagesPlace")); }
    TabOrderPlace tabOrderPlace;
    SystemNameList names;
};

TakeoffPagesPlace* placeOf(TFESTIMATE& w) {
    return w.findChild<TakeoffPagesPlace*>(QStringLiteral("TakeoffPagesPlace"), Qt::FindDirectChildrenOnly);
}

// The pages as made so far: what only changes a made page does nothing to pages not made yet, which start
// as it would leave them.
TakeoffPage* madeTakeoffPage(TFESTIMATE& w) { return w.findChild<TakeoffPage*>(QStringLiteral("TakeoffPage")); }

}  // namespace

TakeoffPage* TakeoffPageOf(TFESTIMATE& w) {
    BuildTakeoffPages(w);
    return madeTakeoffPage(w);
}

CostTablePage* CostTablePageOf(TFESTIMATE& w) {
    BuildTakeoffPages(w);
    return w.findChild<CostTablePage*>(QStringLiteral("TabDaika"));
}

void WritePickupRowsToFile(TFESTIMATE& w, const QString& path) {
    if (!takeoffShown(w)) return;
    if (TakeoffPage* page = TakeoffPageOf(w)) page->savePartsFile(path);
}

bool ReadPickupRowsFromFile(TFESTIMATE& w, const QString& path, int /*mode*/) {
    if (!takeoffShown(w)) return false;
    TakeoffPage* page = TakeoffPageOf(w);
    return page && page->readRowsFromFile(path);
}

void InstallTakeoffHooks() {
    auto& h = windowHooks();
    h.ReadKeitoNames = [](TFESTIMATE& w) {
        if (TakeoffPage* p = madeTakeoffPage(w)) p->ReadKeitoNames();
        else if (TakeoffPagesPlace* place = placeOf(w)) ::ReadKeitoNames(KeitoNamePath(w.editions().piping), place->names);
    };
    h.LoadTakeoffGridWidths = [](TFESTIMATE& w) {
        if (TakeoffPage* p = TakeoffPageOf(w)) p->LoadPickupGridWidths();
        if (CostTablePage* c = CostTablePageOf(w)) c->LoadWidths();
    };
    h.SaveTakeoffGridWidths = [](TFESTIMATE& w) {
        if (TakeoffPage* p = TakeoffPageOf(w)) p->SavePickupGridWidths();
        if (CostTablePage* c = CostTablePageOf(w)) c->SaveWidths();
    };
    h.TakeoffGridCommand = [](TFESTIMATE& w, const QString& command) {
        if (TakeoffPage* p = TakeoffPageOf(w)) p->gridCommand(command);
    };
    h.TakeoffRowAction = [](TFESTIMATE& w, const QString& action) {
        if (TakeoffPage* p = TakeoffPageOf(w)) p->rowAction(action);
    };
    h.PickupDataWrite = [](TFESTIMATE& w, const QString& line) {
        TakeoffPage* p = TakeoffPageOf(w);
        return p ? p->PickupDataWrite(line) : PickupWriteOutcome::Refused;
    };
    h.TakeoffUndo = [](TFESTIMATE& w, const QString& word) {
        if (TakeoffPage* p = TakeoffPageOf(w)) p->takeoffUndo(word);
    };
    h.ResetTakeoffUndo = [](TFESTIMATE& w, bool) {
        if (TakeoffPage* p = madeTakeoffPage(w)) p->resetTakeoffUndo();
    };
}

void PlaceTakeoffPages(TFESTIMATE& w) {
    if (madeTakeoffPage(w) || placeOf(w)) return;
    auto* place = new TakeoffPagesPlace(w);
    place->tabOrderPlace = TabOrderPlaceHere(&w);
    // A page that carries them shown before the start-up finished (the edition pages of the left pane are shown
    // with a sheet) has them made before it is painted.
    TFESTIMATE* win = &w;
    // The piping page's grid holds the take-off buttons first: what others add to it meanwhile (the unit-price
    // pane's two buttons) waits for them. Set before the pages' own wait below, so that at the page's first
    // showing the take-off buttons are made first.
    WaitForControls(w.findChild<QWidget*>(QStringLiteral("TabSheetHaikan")));
    for (const char* name : {"Tabpickup", "TabSheetDact", "TabSheetHaikan"})
        if (auto* page = w.findChild<QWidget*>(QLatin1String(name))) new WhenFirstShown(page, [win] { BuildTakeoffPages(*win); });
}

void BuildTakeoffPages(TFESTIMATE& w) {
    if (madeTakeoffPage(w)) return;
    QTabWidget* pages = pagesOf(w, "PageControl1");
    auto* tabpickup = w.findChild<QWidget*>(QStringLiteral("Tabpickup"));
    if (!pages || !tabpickup) return;
    TakeoffPagesPlace* place = placeOf(w);
    QWidget* tail = static_cast<QWidget&>(w).previousInFocusChain();

    TakeoffPageHost host;
    TFESTIMATE* win = &w;
    host.SAVERECORD = [win](const QString& kind) { return win->SAVERECORD(kind); };
    host.showUndoState = [win](const QString& text) { win->setStatusPanelText(4, text); };
    host.showRestoreState = [win](const QString& text) { win->setStatusPanelText(5, text); };
    host.pipingEdition = [win] { return win->editions().piping; };
    auto* column = new QVBoxLayout(tabpickup);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* page = new TakeoffPage(w.dataSet(), host, tabpickup);
    column->addWidget(page, 1);
    if (place) page->showSystemNames(place->names);

    // The cost table is page 2, in the place held for it.
    for (int i = pages->count() - 1; i >= 2; --i)
        if (pages->widget(i)->objectName().startsWith(QLatin1String("PageControl1Reserved"))) delete pages->widget(i);
    auto* costTable = new CostTablePage(pages);
    pages->insertTab(2, costTable, S("代価表"));
    // The table shares the sheet's popup menu: its commands keep working on the current detail sheet.
    costTable->setGridSetup([win](QTableWidget& grid) {
        QTableWidget* daikagrid = &grid;
        daikagrid->setProperty("PopupMenu", QStringLiteral("PopupMenu1"));
        daikagrid->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(daikagrid, &QWidget::customContextMenuRequested, win, [win, daikagrid](const QPoint& at) {
            auto* popup = win->findChild<QMenu*>(daikagrid->property("PopupMenu").toString());
            if (popup && !popup->isEmpty()) popup->popup(daikagrid->viewport()->mapToGlobal(at));
        });
    });
    // The base-cost form, kept with the window: hidden until the page asks, so it comes after the first paint,
    // or with the page's first showing should that come first.
    QObject::connect(&w, &TFESTIMATE::finishingStartup, &w, [win] { makeBaseCostForm(*win); });

    QObject::connect(pages, &QTabWidget::currentChanged, &w, [win](int page) { placeRibbon(*win, page); });

    // The take-off toolbars of the ribbon.
    if (QTabWidget* ribbon = pagesOf(w, "PageControl7")) {
        auto* duct = new QWidget;
        duct->setObjectName(QStringLiteral("TabSheetPickup"));
        ribbon->addTab(duct, S("数量調書"));
        auto* wz = new QWidget;
        wz->setObjectName(QStringLiteral("TabWZ"));
        ribbon->addTab(wz, S("配管工事"));

        // The duct toolbar: the row commands, then the aggregation and the way back, in one row.
        QHBoxLayout* ductRow = toolbarRow(duct);
        const struct { const char* button; const char* action; } rowButtons[] = {
            {"SpeedButton31", "ActionPickupCopy"}, {"SpeedButton32", "ActionPickupPaste"},
            {"SpeedButton33", "ActionPickupInsert"}, {"SpeedButton34", "ActionPickupDelete"}};
        for (const auto& b : rowButtons) {
            QAction* a = page->findChild<QAction*>(QLatin1String(b.action));
            QObject::connect(toolbarButton(duct, ductRow, b.button, a->text()), &QPushButton::clicked, a,
                             &QAction::trigger);
        }
        addToolbarSeparator(duct, ductRow);
        QAction* anzOpt = windowAction(w, "ActionDactAnzOpt", S("集計ｵﾌﾟｼｮﾝ"), [win] { ActionDactAnzOptExecute(*win); });
        QObject::connect(toolbarButton(duct, ductRow, "SpeedButton35", anzOpt->text()), &QPushButton::clicked, anzOpt,
                         &QAction::trigger);
        QObject::connect(toolbarButton(duct, ductRow, "GradBtn12", S("見積書作成")), &QPushButton::clicked, &w,
                         [win] { GradBtn12Click(*win); });

        // The piping toolbar: the way back and the aggregation stacked at the left, then the program links.
        QHBoxLayout* wzRow = toolbarRow(wz);
        auto* back = new QVBoxLayout;
        back->setSpacing(4);
        wzRow->insertLayout(0, back);
        addToolbarSeparator(wz, wzRow);
        QObject::connect(toolbarButton(wz, back, "GradBtn6", S("見積書作成")), &QPushButton::clicked, &w,
                         [win] { GradBtn6Click(*win); });
        QObject::connect(toolbarButton(wz, back, "SpeedButton74", S("集計ｵﾌﾟｼｮﾝ")), &QPushButton::clicked, &w,
                         [win] { SpeedButton17Click(*win); });
        TakeoffToolbarLinkGrid(wz);   // the program links go after these, whenever they are added
    }

    // The left pane's edition tabs.
    QAction* show = windowAction(w, "ActionPickupShow", S("数量調書"), [win] { ActionPickupShowExecute(*win); });
    QAction* showWz = windowAction(w, "ActionPickupWz", S("数量調書WZ"), [win] { ActionPickupWzExecute(*win); });
    if (auto* dact = w.findChild<QWidget*>(QStringLiteral("TabSheetDact"))) {
        QObject::connect(toolButton(dact, "GradBtn8", S("数量調書作成")), &QPushButton::clicked, show,
                         &QAction::trigger);
        QObject::connect(toolButton(dact, "GradBtn11", S("見積書作成")), &QPushButton::clicked, &w,
                         [win] { GradBtn12Click(*win); });
    }
    QAction* daika = windowAction(w, "ActionDaikaActive", S("代価表"), [win] { ActionDaikaActiveExecute(*win); });
    QAction* daikaPrint =
        windowAction(w, "ActionWzdaikaprint", S("代価表印刷"), [win] { ActionWzdaikaprintExecute(*win); });
    if (auto* haikan = w.findChild<QWidget*>(QStringLiteral("TabSheetHaikan"))) {
        QObject::connect(toolButton(haikan, "GradBtn5", S("数量調書作成")), &QPushButton::clicked, showWz,
                         &QAction::trigger);
        QObject::connect(toolButton(haikan, "GradBtn7", S("集計オプション")), &QPushButton::clicked, &w,
                         [win] { SpeedButton17Click(*win); });
        QObject::connect(toolButton(haikan, "SpeedButton45", daika->text()), &QPushButton::clicked, daika,
                         &QAction::trigger);
        QObject::connect(toolButton(haikan, "SpeedButton46", daikaPrint->text()), &QPushButton::clicked,
                         daikaPrint, &QAction::trigger);
    }

    if (place) {
        PlaceMadeSince(&w, tail, place->tabOrderPlace);
        delete place;
    }
    for (QWidget* filled : {tabpickup, w.findChild<QWidget*>(QStringLiteral("TabSheetDact")),
                            w.findChild<QWidget*>(QStringLiteral("TabSheetHaikan"))})
        if (filled) ShowMadeControls(filled);
    MakeWaitingControls(w.findChild<QWidget*>(QStringLiteral("TabSheetHaikan")));
}

// ---- entering and leaving ------------------------------------------------------------------------------------------

namespace {

// PickupShow's refusal and the menus and buttons of the page; false when the breakdown list is shown.
bool pickupAllowed(TFESTIMATE& w) {
    if (!w.isBreakdownView()) return true;
    ShowConfirm(&w, S("確認"), S("現在は内訳モードです。"));
    return false;
}

void showPage(TFESTIMATE& w) {
    makeBaseCostForm(w);
    setMenusEnabled(w, {"File1", "Meisai_menu", "Item_menu", "Codemenu", "ConvMenu"}, false);
    setEnabled(w, {"SpeedButton18", "SpeedButton19", "SpeedButton68", "SpeedButton67", "SpeedButton66", "SpeedButton65"},
               false);
    setEnabled(w, {"haikan1", "haikan2", "haikan3", "haikan4", "haikan5", "haikan6"}, true);
    TakeoffPage* page = TakeoffPageOf(w);
    page->PickupShow();
    const auto& hooks = windowHooks();
    if (w.editions().duct && hooks.ReadDuctAggregationSettings)
        hooks.ReadDuctAggregationSettings(w, DataSortWorkPath(page->work().sheet()));
}

}  // namespace

void ActionPickupShowExecute(TFESTIMATE& w) {
    if (!TakeoffPageOf(w) || !pickupAllowed(w)) return;
    setPaneTabsVisible(w, false);
    pagesOf(w, "PageControl1")->setCurrentIndex(1);
    setRibbonPage(w, "TabSheetPickup");
    setEnabled(w, {"SpeedButton18", "SpeedButton19", "SpeedButton45", "SpeedButton46", "code11", "code12", "code13",
                   "code14"},
               false);
    TakeoffPageOf(w)->setHeadingLayout(PickupHeading::Duct);
    showPage(w);
    if (QTabWidget* ribbon = pagesOf(w, "PageControl7"))
        if (const int i = pageIndex(ribbon, "TabSheetEstimate"); i >= 0) ribbon->setTabVisible(i, false);
}

void ActionPickupWzExecute(TFESTIMATE& w) {
    if (!TakeoffPageOf(w) || !pickupAllowed(w)) return;
    if (auto* split = w.findChild<QWidget*>(QStringLiteral("SplitView1"))) split->setVisible(false);
    setRibbonPage(w, "TabWZ");
    pagesOf(w, "PageControl1")->setCurrentIndex(1);
    showPage(w);
}

namespace {

void backToEstimatePage(TFESTIMATE& w) {
    setMenusEnabled(w, {"File1", "Meisai_menu", "Codemenu", "ConvMenu"}, true);
    setMenusEnabled(w, {"Item_menu"}, false);
    setPaneTabsVisible(w, true);
    if (QTabWidget* ribbon = pagesOf(w, "PageControl7"))
        if (const int i = pageIndex(ribbon, "TabSheetEstimate"); i >= 0) ribbon->setTabVisible(i, true);
    setRibbonPage(w, "TabSheetEstimate");
    openLeftPane(w);
}

}  // namespace

void GradBtn6Click(TFESTIMATE& w) {
    QTabWidget* pages = pagesOf(w, "PageControl1");
    if (!pages || pages->currentIndex() == 0) return;
    // From the cost table nothing was taken off: the sheet's rows stay as they are.
    const bool fromTakeoff = pages->currentIndex() == 1;
    pages->setCurrentIndex(0);
    if (fromTakeoff) DataSortSet(w, 0);
    setEnabled(w, {"SpeedButton18", "SpeedButton19", "SpeedButton68", "SpeedButton67", "SpeedButton66", "SpeedButton65",
                   "haikan1", "haikan2", "haikan3", "haikan4", "haikan5", "haikan6"},
               true);
    if (auto* panel = w.findChild<QWidget*>(QStringLiteral("Panel6"))) panel->show();
    backToEstimatePage(w);
}

void GradBtn12Click(TFESTIMATE& w) {
    if (!takeoffShown(w)) return;
    pagesOf(w, "PageControl1")->setCurrentIndex(0);
    setEnabled(w, {"SpeedButton18", "SpeedButton19", "SpeedButton45", "SpeedButton46"}, true);
    KQ_DataSortSet(w, 0);
    setEnabled(w, {"code11", "code12", "code13", "code14"}, true);
    backToEstimatePage(w);
}

void SpeedButton17Click(TFESTIMATE& w) { DataSortSet(w, 1); }

void ActionDactAnzOptExecute(TFESTIMATE& w) {
    const bool wasShown = takeoffShown(w);
    pagesOf(w, "PageControl1")->setCurrentIndex(0);
    KQ_DataSortSet(w, 1);
    if (wasShown) {
        setEnabled(w, {"SpeedButton18", "SpeedButton19", "SpeedButton45", "SpeedButton46", "code11", "code12",
                       "code13", "code14"},
                   true);
        backToEstimatePage(w);
    }
}

void DataSortSet(TFESTIMATE& w, int Rd) { handOff(w, true, Rd); }
void KQ_DataSortSet(TFESTIMATE& w, int Rd) { handOff(w, false, Rd); }

// ---- the cost table ----------------------------------------------------------------------------------------------

namespace {

bool refusedOnBreakdown(TFESTIMATE& w) {
    if (!w.isBreakdownView()) return false;
    platform::beep();
    ShowConfirm(&w, S("確認"), S("現在は内訳モードです。"));
    return true;
}

QString versionText() {
    const auto& hooks = windowHooks();
    return hooks.VersionText ? hooks.VersionText()
                             : QStringLiteral("Release Version ") + QCoreApplication::applicationVersion();
}

}  // namespace

void ActionDaikaActiveExecute(TFESTIMATE& w) {
    CostTablePage* page = CostTablePageOf(w);
    if (!page || refusedOnBreakdown(w)) return;
    if (w.dataSet().CostTable.isEmpty()) {
        ShowConfirm(&w, S("確認"), S("代価データがありません。"));
        return;
    }
    // The take-off page keeps the sheet's rows in their work file only. The table's commands and the way back
    // to the sheet work on the rows in memory, so they come back first: a save from here must never write the
    // empty list over the sheet.
    if (takeoffShown(w) && w.dataSet().Items.size() <= 1) {
        WorkStateOf(w).LoadSheetRows(WorkStateOf(w).loadedSheet());
        w.ShowTotals(0);
        w.DATADISP();
    }
    setRibbonPage(w, "TabWZ");
    setEnabled(w, {"SpeedButton46"}, true);
    setEnabled(w, {"haikan1", "haikan2", "haikan3", "haikan4", "haikan5", "haikan6", "SpeedButton18", "SpeedButton19",
                   "SpeedButton68", "SpeedButton67", "SpeedButton66", "SpeedButton65"},
               false);
    page->ShowTable(w.dataSet().CostTable);
    pagesOf(w, "PageControl1")->setCurrentWidget(page);
}

void ActionWzdaikaprintExecute(TFESTIMATE& w) {
    if (refusedOnBreakdown(w)) return;
    QString error;
    if (!WriteCostTablePrintFiles(DataFolderPath(), ProgramFolderPath(), versionText(), w.dataSet().CostTable,
                                  &error)) {
        ShowTaskMessage(&w, platform::applicationTitle(), S("確認"),
                        S("印刷データを書き込めませんでした。") + QStringLiteral("\r\n") + error,
                        platform::TaskButton::Ok, TD_ERROR_ICON);
        return;
    }
    // The data folder and ";" as one argument: the folder may hold blanks.
    platform::startProgram(QStringLiteral("ostrel"), DataFolderPath() + QLatin1Char(';'));
}

void SetDaikaNumbers(TFESTIMATE& w) {
    EstimateDataSet& ds = w.dataSet();
    QSet<QString> codes = CostTableCodesInUse(ds.ItemMax);
    for (size_t i = 1; i < ds.Items.size(); ++i)
        if (!ds.Items[i].PriceCode.isEmpty()) codes.insert(ds.Items[i].PriceCode);
    for (size_t i = 1; i < ds.Pickups.size(); ++i)
        if (!ds.Pickups[i].PriceCode.isEmpty()) codes.insert(ds.Pickups[i].PriceCode);
    ds.CostTable = RenumberedCostTable(ds.CostTable, codes);
    w.SAVERECORD(QStringLiteral("WRK"));
    w.DATADISP();
}
