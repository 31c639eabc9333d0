/*
 * Builds the actions, menu entries and signal connections that lead from the main window to the
 * row commands, and adapts the window to what those commands ask of it. A triggered action looks
 * up the window's SheetRowHolder, which holds both the adapter and the commands; the commands call
 * back through the adapter into the window or into windowHooks(). SheetEditViewOf and
 * ShowSheetEditView carry the selection out of the grid and back into it. The grid and PopupMenu1
 * have to exist before AddSheetRowActions runs, since it looks for them once.
 */
#include "estimate/window/SheetRowWiring.h"

#include "estimate/window/SheetRowCommands.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkStateWiring.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The window side of the row commands, over the main window's public operations and its hooks.
class WindowRows : public SheetRowWindow {
public:
    explicit WindowRows(TFESTIMATE& w) : m_w(w) {}

    EstimateDataSet& dataSet() override { return m_w.dataSet(); }
    WorkState& workState() override { return WorkStateOf(m_w); }
    QObject* owner() override { return &m_w; }
    // Page index 1 is the take-off page. A window without the tab widget answers false, so the
    // actions go on to the breakdown check and the sheet.
    bool takeoffPage() const override {
        auto* pages = m_w.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        return pages && pages->currentIndex() == 1;
    }
    bool breakdownView() const override { return m_w.isBreakdownView(); }
    SheetEditView view() const override { return SheetEditViewOf(m_w); }
    void setView(const SheetEditView& v) override { ShowSheetEditView(m_w, v); }
    void ShowTotals(int a) override { m_w.ShowTotals(a); }
    void DATADISP() override { m_w.DATADISP(); }
    void Tabdisp() override { m_w.Tabdisp(); }
    void showSheetName(const QString& name) override {
        if (auto* label = m_w.findChild<QLabel*>(QStringLiteral("Uchiwake_name"))) label->setText(name);
    }
    // Qt keeps a flag here, not a count, so suspensions do not nest: the first resume turns
    // drawing back on. The viewport update then asks for a repaint of all that changed meanwhile.
    void setDrawingSuspended(bool suspended) override {
        m_w.grid()->setUpdatesEnabled(!suspended);
        if (!suspended) m_w.grid()->viewport()->update();
    }
    std::array<QString, 6> groupNames() const override { return m_w.configValues().GROUP_NAME; }

    void takeoffRowAction(const QString& action) override {
        // The hook is looked up on every call, so one installed later takes effect; while it is
        // empty the action ends here without a message. The hooks below work alike.
        if (windowHooks().TakeoffRowAction) windowHooks().TakeoffRowAction(m_w, action);
    }
    void breakdownRowAction(const QString& action) override {
        if (windowHooks().BreakdownRowAction) windowHooks().BreakdownRowAction(m_w, action);
    }
    void editBreakdownRow() override {
        if (windowHooks().EditBreakdownRow) windowHooks().EditBreakdownRow(m_w);
    }
    void openLineEntry(const LineEntryRequest& request) override {
        if (windowHooks().OpenLineEntry) windowHooks().OpenLineEntry(m_w, request);
    }
    void openCalcEntry(const CalcEntryRequest& request) override {
        if (windowHooks().OpenCalcEntry) windowHooks().OpenCalcEntry(m_w, request);
    }
    void startWelfareEntry() override {
        if (windowHooks().StartWelfareEntry) windowHooks().StartWelfareEntry(m_w);
    }

private:
    TFESTIMATE& m_w;
};

// Keeps the window side and the commands with the window, deleted with it.
class SheetRowHolder : public QObject {
public:
    // Members are built in the order of their declaration: side has to stand before commands,
    // which keeps a reference to it.
    explicit SheetRowHolder(TFESTIMATE& w) : QObject(&w), side(w), commands(side) {
        setObjectName(QStringLiteral("SheetRowHolder"));
    }
    WindowRows side;
    SheetRowCommands commands;
};

}  // namespace

SheetRowCommands& SheetRowCommandsOf(TFESTIMATE& window) {
    // SheetRowHolder has no Q_OBJECT, so findChild cannot tell its type from a plain QObject and
    // goes by the object name; no other direct child of the window may use this name.
    auto* holder = window.findChild<SheetRowHolder*>(QStringLiteral("SheetRowHolder"), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new SheetRowHolder(window);
    return holder->commands;
}

// To be called once per window: a second call would add actions with the same keys, which Qt
// treats as ambiguous, and a double click would run its command twice. A null editMenu only leaves
// out the menu entries; the keys still work through the window.
void AddSheetRowActions(TFESTIMATE& w, QMenu* editMenu) {
    TFESTIMATE* win = &w;
    auto make = [&w, win](const char* name, const QString& caption, const QKeySequence& key,
                          void (SheetRowCommands::*run)()) {
        auto* a = new QAction(caption, &w);
        a->setObjectName(QLatin1String(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
            // The breakdown list disables the edit menu; the window carries the action, so its key still works
            // there and the action hands over to the breakdown list's own command.
            static_cast<QWidget&>(w).addAction(a);
        }
        // Holds win and run by value, because the slot outlives both this function and `make`;
        // with &w as context the connection ends with the window.
        QObject::connect(a, &QAction::triggered, &w, [win, run] { (SheetRowCommandsOf(*win).*run)(); });
        return a;
    };
    QAction* newData = make("act_newdata", S("新規データ入力"), {}, &SheetRowCommands::Act_newdataExecute);
    // The list order is the menu order. ActionDelete has to stay at index 1, because the popup
    // menu replaces rows[1] with its own entry.
    const QList<QAction*> rows = {
        make("ActionInsert", S("割  込"), QKeySequence(Qt::SHIFT | Qt::Key_I), &SheetRowCommands::ActionInsertExecute),
        make("ActionDelete", S("削  除"), QKeySequence(Qt::SHIFT | Qt::Key_Delete),
             &SheetRowCommands::ActionDeleteExecute),
        make("ActionErase", S("消  去"), QKeySequence(Qt::SHIFT | Qt::Key_E), &SheetRowCommands::ActionEraseExecute),
        make("ActionMoveUp", S("上移動"), {}, &SheetRowCommands::ActionMoveUpExecute),
        make("ActionMoveDown", S("下移動"), {}, &SheetRowCommands::ActionMoveDownExecute),
        make("ActionCopy", S("コピー"), QKeySequence(Qt::SHIFT | Qt::Key_C), &SheetRowCommands::ActionCopyExecute),
        make("ActionCut", S("切り取り"), QKeySequence(Qt::SHIFT | Qt::Key_X), &SheetRowCommands::ActionCutExecute),
        make("Actionpaste1", S("貼付(割込)"), QKeySequence(Qt::SHIFT | Qt::Key_V),
             &SheetRowCommands::Actionpaste1Execute),
        make("ActionPaste2", S("貼付(上書)"), QKeySequence(Qt::SHIFT | Qt::Key_Q),
             &SheetRowCommands::ActionPaste2Execute),
        make("ActionFromClipboard", S("クリップボードから貼付"), {}, &SheetRowCommands::ActionFromClipboardExecute),
    };
    QAction* changeGroup =
        make("ActionChangeGroup", S("選択中のグループを変更する"), {}, &SheetRowCommands::ActionChangeGroupExecute);

    if (editMenu) {
        editMenu->addSeparator();
        editMenu->addAction(newData);
        editMenu->addSeparator();
        editMenu->addActions(rows);
    }

    if (auto* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenu1"))) {
        // In the sheet's popup menu 削除 answers Shift+D, while the grid has the focus.
        auto* popupDelete = new QAction(S("削  除"), popup);
        popupDelete->setObjectName(QStringLiteral("PopupDelete"));
        popupDelete->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_D));
        popupDelete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(popupDelete, &QAction::triggered, &w,
                         [win] { SheetRowCommandsOf(*win).ActionDeleteExecute(); });
        // A widget shortcut answers only for the widgets that carry the action, so the grid needs
        // it as well as the menu.
        w.grid()->addAction(popupDelete);
        for (QAction* a : rows) popup->addAction(a == rows[1] ? popupDelete : a);
        popup->addSeparator();
        popup->addAction(changeGroup);
    }

    // The clicked index is not passed on; the command works from the selection.
    QObject::connect(w.grid(), &QAbstractItemView::doubleClicked, &w,
                     [win] { SheetRowCommandsOf(*win).StrColGrid1DblClick(); });
}

SheetEditView SheetEditViewOf(const TFESTIMATE& window) {
    SheetGridView* grid = window.grid();
    // Rows count from 1, so a smaller answer is lifted: top 0 and bottom 0 give 1 to 1, and top 5
    // with bottom 3 gives 5 to 5.
    const int top = std::max(1, grid->topSelectedRow());
    return SheetEditView{top, std::max(top, grid->bottomSelectedRow()), window.currentRow()};
}

void ShowSheetEditView(TFESTIMATE& window, const SheetEditView& view) {
    SheetGridView* grid = window.grid();
    // Growing has to come before selecting, since a new row count resets the model and a reset
    // drops the selection. With 100 rows, a bottom of 105 grows the grid to 115, while a bottom of
    // 100 leaves it alone.
    if (SheetGridModel* model = grid->sheetModel(); model && view.bottom > model->gridRowCount())
        model->setGridRowCount(view.bottom + 10);
    grid->selectGridRows(view.top, view.bottom);
    window.setCurrentRow(view.currentRow);
}
