#include "estimate/window/WorkStateWiring.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/Tfsave_Dlg.h"
#include "estimate/window/CoverSheet.h"
#include "estimate/window/CoverWiring.h"
#include "estimate/window/EstimateListPage.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/PrintHandOff.h"
#include "estimate/window/SheetCsv.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkState.h"
#include "platform/Folders.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

#include <memory>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Saving and printing number the estimate from the same databases and setting.
EstimateNumbering numberingOf(const TFESTIMATE& w) {
    EstimateNumbering n;
    n.estimateDatabase = w.databasePaths().estimate;
    n.addressDatabase = w.databasePaths().address;
    n.perCustomer = w.settings().numberPerCustomer;
    return n;
}

// The window side of the work state, over the main window's public operations. Parts the window does not have
// yet (take-off page, estimate list) are left to the defaults, which do nothing.
class WindowSide : public WorkStateWindow {
public:
    explicit WindowSide(TFESTIMATE& w) : m_w(w) {}

    Page shownPage() const override {
        if (auto* pages = m_w.findChild<QTabWidget*>(QStringLiteral("PageControl1")); pages && pages->currentIndex() == 1)
            return Page::Takeoff;
        return m_w.isBreakdownView() ? Page::Breakdown : Page::Sheet;
    }
    void saveCoverLists() override {
        if (CoverSheet* c = m_w.coverSheet()) c->SaveCoverLists();
    }
    bool coverIntoHead(bool tellAgain) override {
        CoverSheet* c = m_w.coverSheet();
        return !c || c->coverIntoHead(tellAgain);
    }
    bool coverChange() override {
        CoverSheet* c = m_w.coverSheet();
        return !c || c->coverChange();
    }
    void coverRead() override {
        if (CoverSheet* c = m_w.coverSheet()) c->cover_read();
    }
    void showEmptyEstimateControls() override {
        if (auto* model = m_w.grid()->sheetModel()) model->setGridRowCount(100);
        if (CoverSheet* c = m_w.coverSheet()) c->showEmptyEstimateControls();
    }
    void showEstimateNumber(const QString& number) override {
        if (CoverSheet* c = m_w.coverSheet()) c->showEstimateNumber(number);
    }
    void ShowTotals(int a) override { m_w.ShowTotals(a); }
    void DATADISP() override { m_w.DATADISP(); }
    void UCHIWAKE_DATADISP() override { m_w.UCHIWAKE_DATADISP(); }
    void Tabdisp() override { m_w.Tabdisp(); }
    void selectTab(int index) override { m_w.setTabIndex(index); }
    void ReadEstimateConf() override { m_w.ReadEstimateConf(); }
    void LoadSheetColWidths() override { m_w.LoadSheetColWidths(); }
    void ShowSheetTitle() override { m_w.ShowSheetTitle(); }
    void showUndoState(int level, int count) override {
        m_w.setStatusPanelText(4, QString::number(level) + QLatin1Char('/') + QString::number(count));
    }
    QString statusPanelText(int panel) const override { return m_w.statusPanelText(panel); }
    void setStatusPanelText(int panel, const QString& text) override { m_w.setStatusPanelText(panel, text); }
    void resetEditView() override {
        m_w.setCurrentRow(1);
        if (auto* list = m_w.findChild<EstimateListPage*>(QStringLiteral("TabSheetFilelist"))) list->setPage(1);
        m_w.ShowSheetTitle();
    }
    void afterNewEstimate() override {
        enableSheetMenus();
        m_w.GridSelection(1);
    }
    void enableEstimateMenus() override {
        enableSheetMenus();
        if (auto* m = m_w.findChild<QMenu*>(QStringLiteral("File1"))) m->setEnabled(true);
    }
    void afterDirectRead(bool single) override {
        setPage(QStringLiteral("PageControl1"), 0);
        if (single) {
            m_w.setTabIndex(1);
            setPage(QStringLiteral("PageControl7"), 1);
        } else {
            m_w.setTabIndex(0);
            setPage(QStringLiteral("PageControl7"), 0);
        }
        m_w.GridSelection(1);
        if (auto* pane = m_w.findChild<QWidget*>(QStringLiteral("SplitView1"))) pane->setVisible(true);
        m_w.SelectSheetTab();
    }
    void afterFileOpen() override {
        setPage(QStringLiteral("PageControl1"), 0);
        setPage(QStringLiteral("PageControl7"), 1);
    }
    void ReadKeitoNames() override {
        if (windowHooks().ReadKeitoNames) windowHooks().ReadKeitoNames(m_w);
    }
    void resetTakeoffUndo(bool levelToo) override {
        if (windowHooks().ResetTakeoffUndo) windowHooks().ResetTakeoffUndo(m_w, levelToo);
    }
    void takeoffUndo(const QString& word) override {
        if (windowHooks().TakeoffUndo) windowHooks().TakeoffUndo(m_w, word);
    }
    SaveResult showSaveDialog(const QString& filePath) override {
        // Created with the program's other dialogs; a window without it cannot save, and keeps the estimate.
        auto* dialog = m_w.findChild<Tfsave_Dlg*>(QStringLiteral("fsave_Dlg"), Qt::FindDirectChildrenOnly);
        if (!dialog) return SaveResult::Cancelled;
        SaveDialogSettings s;
        s.estimateDatabase = m_w.databasePaths().estimate;
        s.numbering = numberingOf(m_w);
        s.autoNumbering = m_w.settings().autoNumbering;
        dialog->setSettings(s);
        return dialog->execute(filePath);
    }

private:
    void enableSheetMenus() {
        for (const char* name : {"Meisai_menu", "Codemenu", "ConvMenu"})
            if (auto* m = m_w.findChild<QMenu*>(QLatin1String(name))) m->setEnabled(true);
        if (auto* m = m_w.findChild<QMenu*>(QStringLiteral("Item_menu"))) m->setEnabled(false);
    }
    void setPage(const QString& name, int index) {
        if (auto* pages = m_w.findChild<QTabWidget*>(name)) pages->setCurrentIndex(index);
    }

    TFESTIMATE& m_w;
};

// How long the backup may stay behind the last recorded step while the program runs.
constexpr int kBackupDelayMs = 500;

// Keeps the window side and the work state with the window, deleted with it.
class WorkStateHolder : public QObject {
public:
    explicit WorkStateHolder(TFESTIMATE& w) : QObject(&w), side(w), state(w.dataSet(), side) {
        setObjectName(QStringLiteral("WorkStateHolder"));
        // A burst of lines shares one synced backup write (each line's own files are written at once).
        state.setBackupDelay(kBackupDelayMs);
    }
    WindowSide side;
    WorkState state;
};

PrintHandOffSettings printSettings(TFESTIMATE& w) {
    PrintHandOffSettings p;
    p.autoNumbering = w.settings().autoNumbering;
    p.numbering = numberingOf(w);
    p.reductionMark = w.settings().reductionMark;
    p.dataFolder = DataFolderPath();
    const auto& hooks = windowHooks();
    p.printStyle = hooks.ConfigValues ? hooks.ConfigValues().Print_dir : QString();
    if (p.printStyle.isEmpty()) {
        const QString style = platform::joinPath(p.dataFolder, S("style/A4縦STYLE01blue.sle"));
        if (QFileInfo::exists(style)) p.printStyle = style;
    }
    p.versionText = hooks.VersionText ? hooks.VersionText()
                                      : QStringLiteral("Release Version ") + QCoreApplication::applicationVersion();
    return p;
}

}  // namespace

PrintHandOffSettings PrintSettingsOf(TFESTIMATE& w) { return printSettings(w); }

WorkState& WorkStateOf(TFESTIMATE& window) {
    auto* holder = window.findChild<WorkStateHolder*>(QStringLiteral("WorkStateHolder"), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new WorkStateHolder(window);
    return holder->state;
}

void InstallWorkStateHooks() {
    auto& h = windowHooks();
    h.SAVERECORD = [](TFESTIMATE& w, const QString& kind) { return WorkStateOf(w).SAVERECORD(kind); };
    h.Saveitem = [](TFESTIMATE& w, const QString& kind) { return WorkStateOf(w).Saveitem(kind); };
    h.ResetEditState = [](TFESTIMATE& w) { WorkStateOf(w).ResetEditState(); };
    h.NewEstimate = [](TFESTIMATE& w) { WorkStateOf(w).NewEstimateAtStart(); };
    // The file named on the command line: the start-up then selects sheet tab 1, so that sheet is shown with it,
    // and the opened state is recorded.
    h.Direct_read = [](TFESTIMATE& w, const QString& path) {
        return WorkStateOf(w).OpenAtStart(path, [&w] {
            w.setTabIndex(1);
            w.SelectSheetTab();
        });
    };
    h.SelectUchiwake = [](TFESTIMATE& w, int sheet) { WorkStateOf(w).SelectUchiwake(sheet); };
    if (!h.IsEstimateModified) h.IsEstimateModified = [](TFESTIMATE& w) { return WorkStateOf(w).IsModified(); };
    h.SaveEstimateDialog = [](TFESTIMATE& w) { return WorkStateOf(w).SaveEstimateDialog(true); };

    // The save dialog is one of the dialogs the program block creates after the main window.
    static bool chained = false;
    if (!chained) {
        chained = true;
        h.CreateDialogs = [previous = h.CreateDialogs](TFESTIMATE& w) {
            if (previous) previous(w);
            if (!w.findChild<Tfsave_Dlg*>(QStringLiteral("fsave_Dlg"), Qt::FindDirectChildrenOnly))
                new Tfsave_Dlg(w.dataSet(), [&w] { WorkStateOf(w).HeadWrite(); }, &w);
            CreateCoverDialogs(w);
            AddCsvPopupItems(w);
        };
    }
}

void AddCsvPopupItems(TFESTIMATE& w) {
    // The CSV items come last in the popup menus: their own items are made first.
    w.MakeMenuItems();
    auto* csvOut = w.findChild<QAction*>(QStringLiteral("ActionCsvOut"));
    if (!csvOut) return;
    // The grid's popup menus of the detail view (CSV1) and of the breakdown view (CSV2).
    const std::pair<const char*, const char*> items[] = {{"PopupMenu1", "CSV1"}, {"Popup_item_Menu", "CSV2"}};
    for (const auto& [menuName, itemName] : items) {
        auto* popup = w.findChild<QMenu*>(QLatin1String(menuName));
        if (!popup || popup->findChild<QAction*>(QLatin1String(itemName))) continue;
        auto* a = new QAction(csvOut->text(), popup);
        a->setObjectName(QLatin1String(itemName));
        QObject::connect(a, &QAction::triggered, csvOut, &QAction::trigger);
        popup->addAction(a);
    }
}

void AddPrintButtons(TFESTIMATE& w, QAction* print1, QAction* print2) {
    // 明細印刷 on the sheet ribbon (見積書作成); 内訳付印刷 on both ribbons.
    const struct { const char* page; const char* name; const char* caption; QAction* action; } buttons[] = {
        {"TabSheetEstimate", "ButtonPrint1", "明細印刷", print1},
        {"TabSheetEstimate", "ButtonPrint2", "内訳付印刷", print2},
        {"TabSheet31", "ButtonPrint2Breakdown", "内訳付印刷", print2},
    };
    for (const auto& b : buttons) {
        // The breakdown ribbon's buttons wait for its page (see WaitingControls).
        AddPageControls(w.findChild<QWidget*>(QLatin1String(b.page)), [b](QWidget& page) {
            if (page.findChild<QPushButton*>(QLatin1String(b.name))) return;
            QLayout* layout = page.layout();
            if (!layout) {
                auto* row = new QHBoxLayout(&page);
                row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
                layout = row;
            }
            auto* button = new QPushButton(S(b.caption), &page);
            button->setObjectName(QLatin1String(b.name));
            button->setToolTip(b.action->text());
            QObject::connect(button, &QPushButton::clicked, b.action, &QAction::trigger);
            layout->addWidget(button);
        });
    }
}

namespace {

QAction* addWorkAction(TFESTIMATE& w, QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                       std::function<void()> run) {
    auto* a = new QAction(caption, &w);
    a->setObjectName(QLatin1String(name));
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    QObject::connect(a, &QAction::triggered, &w, std::move(run));
    if (menu) menu->addAction(a);
    // A key works in either view: the breakdown list disables the edit menu, and an action whose only
    // widget is a disabled menu never sees its key. The window carries every action with a key too.
    if (!menu || !key.isEmpty()) static_cast<QWidget&>(w).addAction(a);
    return a;
}

QAction* windowCommand(TFESTIMATE& w, const char* name) {
    return w.findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

}  // namespace

void AddWorkStateCommands(TFESTIMATE& w) {
    if (windowCommand(w, "ActionPrint1")) return;
    TFESTIMATE* win = &w;
    // The print and CSV commands are actions of the window; the menu items N24, N79 and N23 (and CSV1, CSV2 in
    // the grid's popup menus) run them.
    QAction* print1 = addWorkAction(w, nullptr, "ActionPrint1", S("表示中の明細を単独で印刷"), {},
                                    [win] { PrintSheet(WorkStateOf(*win), printSettings(*win), 1); });
    QAction* print2 = addWorkAction(w, nullptr, "ActionPrint2", S("内訳付で印刷"), {},
                                    [win] { PrintSheet(WorkStateOf(*win), printSettings(*win), 0); });
    addWorkAction(w, nullptr, "ActionCsvOut", S("CSV出力"), {}, [win] { ActionCsvOutExecute(win->dataSet().Items); });
    AddPrintButtons(w, print1, print2);
}

void AddWorkStateActions(TFESTIMATE& w, QMenu* fileMenu, QMenu* editMenu) {
    AddWorkStateCommands(w);
    auto add = [&w](QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                    std::function<void()> run) { return addWorkAction(w, menu, name, caption, key, std::move(run)); };
    TFESTIMATE* win = &w;
    QAction* first = fileMenu && !fileMenu->actions().isEmpty() ? fileMenu->actions().first() : nullptr;
    QMenu* files = new QMenu(&w);   // collected, then put before the existing close item
    add(files, "ActionNewEstimate", S("新規作成"), {}, [win] { WorkStateOf(*win).ActionNewEstimateExecute(); });
    add(files, "ActionFileOpen", S("直接ファイルを開く"), QKeySequence(Qt::CTRL | Qt::Key_O),
        [win] { WorkStateOf(*win).ActionFileOpenExecute(); });
    add(files, "ActionSave", S("保  存"), QKeySequence(Qt::CTRL | Qt::Key_S),
        [win] { WorkStateOf(*win).ActionSaveExecute(); });
    add(files, "ActionFileSave", S("ファイルに保存"), {}, [win] { WorkStateOf(*win).ActionFileSaveExecute(); });
    add(files, "N42", S("バックアップファイルを読み込む"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F12),
        [win] { WorkStateOf(*win).N42Click(); });
    auto item = [&](QMenu* menu, const char* name, QAction* action) {
        add(menu, name, action->text(), {}, [action] { action->trigger(); });
    };
    item(files, "N24", windowCommand(w, "ActionPrint1"));
    item(files, "N79", windowCommand(w, "ActionPrint2"));
    item(files, "N23", windowCommand(w, "ActionCsvOut"));
    if (fileMenu) {
        for (QAction* a : files->actions()) fileMenu->insertAction(first, a);
        if (first) fileMenu->insertSeparator(first);
    }
    delete files;

    add(editMenu, "ActionUndo", S("取り消し"), QKeySequence(Qt::CTRL | Qt::Key_Z),
        [win] { WorkStateOf(*win).UndoExecute(QStringLiteral("UND")); });
    add(editMenu, "ActionReduExecuted", S("やり直し"), QKeySequence(Qt::CTRL | Qt::Key_Y),
        [win] { WorkStateOf(*win).UndoExecute(QStringLiteral("REDO")); });
}
