/*
 * Connects the saved-estimates page to the main window: it supplies the page's callbacks, places
 * its tab and menu, and switches the window between the list and the estimate. The work comes in
 * two stages, driven by hooks: setup adds the entry command and a placeholder menu, and buildPage
 * later creates the page and swaps its real menu in for the placeholder. Nothing here stores the
 * page or the window's widgets; they are looked up by object name each time, so those names must
 * stay as they are. ActionfilelistExecute enters the list and LeaveEstimateList is the way back,
 * also used by the page through its host.
 */
#include "estimate/window/EstimateListWiring.h"

#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "estimate/data/Est2Writer.h"
#include "estimate/dialogs/Tfestcopy.h"
#include "estimate/window/EstimateListPage.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/PrintHandOff.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "estimate/window/WorkStateWiring.h"
#include "platform/Process.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Index of the list's tab in PageControl1; buildPage pads the tab control up to this count before
// inserting.
constexpr int kListPage = 3;
const char* const kEstimateMenus[] = {"File1", "Meisai_menu", "Item_menu", "Codemenu", "ConvMenu"};

// The fallback covers both a missing key and one stored with an empty value, since only the
// resulting text is checked.
QString conf(const char* key, const QString& fallback) {
    QString value;
    GetEstimateConfValue(QLatin1String(key), value);
    return value.isEmpty() ? fallback : value;
}

// The two menu groups are switched in opposition: with onList true the estimate menus go grey and
// the page's own menu becomes usable. Menus not found, or a page not built yet, are skipped.
void setMenusForList(TFESTIMATE& w, bool onList) {
    for (const char* name : kEstimateMenus)
        if (auto* m = w.findChild<QMenu*>(QLatin1String(name))) m->setEnabled(!onList);
    if (auto* page = EstimateListPageOf(w)) page->menu()->setEnabled(onList);
}

// Paths and titles are copied once, when the page is built, while the callbacks ask the window at
// each call. The callbacks hold a plain pointer to the window, so the host must not outlive it.
EstimateListHost hostFor(TFESTIMATE& w) {
    EstimateListHost h;
    h.databasePath = w.databasePaths().estimate;
    h.dataFolder = DataFolderPath();
    const auto& hooks = windowHooks();
    const ConfigDialogValues values = hooks.ConfigValues ? hooks.ConfigValues() : ConfigDialogValues();
    h.title1 = conf("[TITLE1]", values.Title1);
    h.title2 = conf("[TITLE2]", values.Title2);
    h.numbering.estimateDatabase = w.databasePaths().estimate;
    h.numbering.addressDatabase = w.databasePaths().address;
    TFESTIMATE* win = &w;
    h.numberPerCustomer = [win] { return win->settings().numberPerCustomer; };
    // The order matters: the snapshot can be written only after the file is loaded, and the sheet
    // tab is selected last because LeaveEstimateList itself changes the current tab.
    h.openEstimate = [win](const QString& path, const QString& status) {
        WorkState& state = WorkStateOf(*win);
        state.Direct_read(path, status, 0);
        // The snapshot is the estimate as now loaded: a status changed in the list alone is no edit.
        ExportEst2(win->dataSet(), DbSaveFilePath(), 0, false);
        LeaveEstimateList(*win);
        win->SelectSheetTab();
    };
    h.leavePage = [win] { LeaveEstimateList(*win); };
    h.viewerArgument = [win]() -> std::optional<QString> {
        const std::optional<QString> argument = ListViewerArgument(PrintSettingsOf(*win));
        if (!argument)
            ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"),
                            S("印刷プログラムに渡すフォルダ名または印刷スタイル名に「;」が含まれているため印刷できません。"),
                            platform::TaskButton::Ok, TD_ERROR_ICON);
        return argument;
    };
    h.startViewer = [](const QString& argument) { platform::startProgram(QStringLiteral("orbisk"), argument); };
    h.sheetTitle = [win] { return win->dataSet().SheetTitleSwitch; };
    h.askCopyOptions = [win](const QString& header, int keta, qint64 number) {
        Tfestcopy dialog(win);
        dialog.setRunningNumber(header, keta, number);
        return dialog.execute();
    };
    h.openDocument = [](const QString& path) { platform::shellOpenWrittenFile(path); };
    h.setStatusPanel4 = [win](const QString& text) { win->setStatusPanelText(4, text); };
    // Looked up once, so the action must already be a direct child of the window when the page is
    // built; otherwise the pointer stays null.
    h.copyAction = w.findChild<QAction*>(QStringLiteral("ActionCopy"), Qt::FindDirectChildrenOnly);
    return h;
}

// Where the page's menu goes in the menu bar until the page is built.
const QLatin1String kMenuPlace("N166Place");

// The page itself, its grid and its menu; shown nowhere until the list is asked for.
EstimateListPage* buildPage(TFESTIMATE& w) {
    if (EstimateListPage* page = EstimateListPageOf(w)) return page;
    auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    // With two tabs present, one holder named PageControl1Reserved2 is added, the count becomes 3,
    // and the page then goes in at index 3.
    if (!pages) return nullptr;
    // Index 2 is the cost table's; until it is there its place is held empty.
    while (pages->count() < kListPage) {
        auto* holder = new QWidget(pages);
        holder->setObjectName(QStringLiteral("PageControl1Reserved%1").arg(pages->count()));
        pages->addTab(holder, QString());
    }
    // The addressee column is shown only when the stored value is exactly "0"; a missing or empty
    // setting hides it.
    const bool showAtesaki = conf("[FILE_OPT2]", QString()) == QLatin1String("0");
    auto* page = new EstimateListPage(hostFor(w), showAtesaki, pages);
    pages->insertTab(kListPage, page, S("見積一覧"));
    page->menu()->setEnabled(false);
    // The real menu is inserted before the placeholder's action and the placeholder deleted
    // afterwards, so the menu keeps its position in the bar. Deleting first would lose that
    // position.
    if (QMenu* place = w.findChild<QMenu*>(kMenuPlace, Qt::FindDirectChildrenOnly)) {
        w.menuBar()->insertMenu(place->menuAction(), page->menu());
        delete place;
    } else {
        w.menuBar()->addMenu(page->menu());
    }
    return page;
}

// What the first screen shows of the list: its menu's title in the menu bar (disabled until the list is shown),
// the entry command and the ribbon buttons. The page comes with its first page, once that screen is painted.
void setup(TFESTIMATE& w) {
    // A built page or a waiting placeholder means setup has already run, so a second call adds no
    // duplicate command or buttons.
    if (EstimateListPageOf(w) || w.findChild<QMenu*>(kMenuPlace, Qt::FindDirectChildrenOnly)) return;
    if (!w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))) return;
    auto* place = new QMenu(EstimateListPage::menuTitle(), &w);
    place->setObjectName(kMenuPlace);
    w.menuBar()->addMenu(place);
    place->setEnabled(false);

    // The entry command: in the file menu and on the two ribbons.
    auto* action = new QAction(S("ファイル読込(見積一覧表)"), &w);
    action->setObjectName(QStringLiteral("Actionfilelist"));
    QObject::connect(action, &QAction::triggered, &w, [&w] { ActionfilelistExecute(w); });
    if (auto* file = w.findChild<QMenu*>(QStringLiteral("File1"))) {
        // With an empty file menu the null pointer makes insertAction append instead of inserting
        // before an entry.
        QAction* first = file->actions().isEmpty() ? nullptr : file->actions().first();
        file->insertAction(first, action);
    }
    for (const char* ribbon : {"TabSheet31", "TabSheetEstimate"}) {
        // The breakdown ribbon's button waits for its page (see WaitingControls).
        AddPageControls(w.findChild<QWidget*>(QLatin1String(ribbon)), [ribbon, action](QWidget& tab) {
            QLayout* layout = tab.layout();
            if (!layout) {
                auto* row = new QHBoxLayout(&tab);
                row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                layout = row;
            }
            auto* button = new QPushButton(S("見積一覧表"), &tab);
            button->setObjectName(QStringLiteral("ButtonFilelist") + QLatin1String(ribbon));
            // Clicking goes through the action, so the buttons and the menu entry share one
            // handler and one enabled state.
            QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
            layout->addWidget(button);
        });
    }
}

}  // namespace

EstimateListPage* EstimateListPageOf(TFESTIMATE& w) {
    return w.findChild<EstimateListPage*>(QStringLiteral("TabSheetFilelist"));
}

void ActionfilelistExecute(TFESTIMATE& w) {
    EstimateListPage* page = EstimateListPageOf(w);
    if (!page) return;
    const auto& hooks = windowHooks();
    // Without the hook the estimate counts as modified, so the user is asked rather than losing
    // edits silently.
    const bool modified = hooks.IsEstimateModified ? hooks.IsEstimateModified(w) : true;
    if (modified &&
        ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), S("編集中のデータが失われますが、よろしいですか？"),
                        platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON) !=
            platform::TaskResult::Yes)
        return;
    // Reached only once the user has agreed or nothing was modified; declining leaves menus, tabs
    // and pane untouched. The rows are read before the page is brought to the front.
    page->DatabaseRead(0);
    setMenusForList(w, true);
    if (auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentWidget(page);
    if (auto* pane = w.findChild<QWidget*>(QStringLiteral("SplitView1"))) pane->setVisible(false);
}

// Reverses the menu, tab and pane changes made on entry, and also selects ribbon tab 1, which
// entering does not touch.
void LeaveEstimateList(TFESTIMATE& w) {
    setMenusForList(w, false);
    if (auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))) pages->setCurrentIndex(0);
    if (auto* ribbon = w.findChild<QTabWidget*>(QStringLiteral("PageControl7"))) ribbon->setCurrentIndex(1);
    if (auto* pane = w.findChild<QWidget*>(QStringLiteral("SplitView1"))) pane->setVisible(true);
}

// Only the first-page hook can create the page; saving and clearing do nothing while it does not
// exist.
void InstallEstimateListHooks() {
    auto& h = windowHooks();
    h.SetupEstimateList = [](TFESTIMATE& w) { setup(w); };
    h.ShowFirstEstimateListPage = [](TFESTIMATE& w) {
        if (EstimateListPage* page = buildPage(w)) page->ShowFirstPage();
    };
    h.SaveEstimateList = [](TFESTIMATE& w) {
        if (EstimateListPage* page = EstimateListPageOf(w)) page->SaveFileListConf();
    };
    h.ClearEstimateList = [](TFESTIMATE& w) {
        if (EstimateListPage* page = EstimateListPageOf(w)) page->ClearFileListData();
    };
}
