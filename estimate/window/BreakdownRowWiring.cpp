#include "estimate/window/BreakdownRowWiring.h"

#include "estimate/window/BreakdownRowCommands.h"
#include "estimate/window/SheetRowWiring.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkStateWiring.h"

#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The window side of the breakdown commands, over the main window's public operations.
class WindowBreakdown : public BreakdownRowWindow {
public:
    explicit WindowBreakdown(TFESTIMATE& w) : m_w(w) {}

    EstimateDataSet& dataSet() override { return m_w.dataSet(); }
    WorkState& workState() override { return WorkStateOf(m_w); }
    QObject* owner() override { return &m_w; }
    SheetEditView view() const override { return SheetEditViewOf(m_w); }
    void ShowTotals(int a) override { m_w.ShowTotals(a); }
    void Tabdisp() override { m_w.Tabdisp(); }
    void setTabIndex(int index) override { m_w.setTabIndex(index); }
    void UCHIWAKE_DATADISP() override { m_w.UCHIWAKE_DATADISP(); }
    void SelectUchiwake(int sheet) override {
        // As a sheet tab does: the sheet's ribbon page, the sheet loaded and shown.
        if (auto* ribbon = m_w.findChild<QTabWidget*>(QStringLiteral("PageControl7"))) {
            const QSignalBlocker block(ribbon);
            ribbon->setCurrentIndex(1);
        }
        m_w.dataSet().CurrentSheet = sheet;
        m_w.SelectUchiwake(sheet);
        m_w.ShowSheetTitle();
    }

private:
    TFESTIMATE& m_w;
};

// Keeps the window side and the commands with the window, deleted with it.
class BreakdownRowHolder : public QObject {
public:
    explicit BreakdownRowHolder(TFESTIMATE& w) : QObject(&w), side(w), commands(side) {
        setObjectName(QStringLiteral("BreakdownRowHolder"));
    }
    WindowBreakdown side;
    BreakdownRowCommands commands;
};

}  // namespace

BreakdownRowCommands& BreakdownRowCommandsOf(TFESTIMATE& window) {
    auto* holder =
        window.findChild<BreakdownRowHolder*>(QStringLiteral("BreakdownRowHolder"), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new BreakdownRowHolder(window);
    return holder->commands;
}

void InstallBreakdownRowHooks() {
    auto& h = windowHooks();
    h.BreakdownRowAction = [](TFESTIMATE& w, const QString& action) { BreakdownRowCommandsOf(w).rowAction(action); };
    h.EditBreakdownRow = [](TFESTIMATE& w) { BreakdownRowCommandsOf(w).EditBreakdownRow(); };
    h.ClearBreakdownCopy = [](TFESTIMATE& w) { BreakdownRowCommandsOf(w).ClearBreakdownCopy(); };
}

void AddBreakdownRowActions(TFESTIMATE& w, QMenu* itemMenu) {
    // An entry runs the action it is bound to, which hands over to the breakdown command while the list is shown.
    auto entry = [&w](QMenu* menu, const char* name, const QString& caption, const char* actionName) {
        if (!menu) return;
        auto* action = w.findChild<QAction*>(QLatin1String(actionName));
        auto* item = new QAction(caption.isEmpty() && action ? action->text() : caption, menu);
        item->setObjectName(QLatin1String(name));
        if (action) QObject::connect(item, &QAction::triggered, action, &QAction::trigger);
        menu->addAction(item);
    };
    if (itemMenu) itemMenu->addSeparator();
    entry(itemMenu, "N151", QString(), "ActionCopy");
    // Bound to the overwriting paste: the inserting paste has no breakdown command, and an entry that does
    // nothing would only puzzle.
    entry(itemMenu, "N152", S("貼　付"), "ActionPaste2");
    entry(itemMenu, "N153", QString(), "ActionInsert");
    entry(itemMenu, "Delete1", QString(), "ActionDelete");
    if (itemMenu) itemMenu->addSeparator();
    entry(itemMenu, "ItemUndo", QString(), "ActionUndo");

    auto* popup = w.findChild<QMenu*>(QStringLiteral("Popup_item_Menu"));
    entry(popup, "N171", S("割　込"), "ActionInsert");
    entry(popup, "N172", S("削　除"), "ActionDelete");
    entry(popup, "N170", QString(), "ActionCopy");
    entry(popup, "N138", S("貼　付"), "ActionPaste2");
    if (popup) popup->addSeparator();
    // The list's one undo level, as 取り消し of the edit menu gives it.
    entry(popup, "N149", QString(), "ActionUndo");
}
