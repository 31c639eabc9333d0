/*
 * Connects the computed-row and bulk-conversion commands to the main window. One holder object per
 * window, made on first use, keeps the adapter and both command objects; actions and buttons look
 * it up when they fire. AddComputedRowCommands makes the actions and ribbon buttons, and
 * AddComputedRowActions calls it before placing the same actions in the menus.
 * AddBulkConversionActions builds its items straight into the menus. Object names link these
 * steps, so a name used in a lookup must match the one given when the object was made.
 */
#include "estimate/window/ComputedRowWiring.h"

#include "estimate/dialogs/TfDATASELECT_Dlg.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/SheetRowCommands.h"
#include "estimate/window/SheetRowWiring.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WorkStateWiring.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The window side of the computed-row commands, over the main window's public operations and its hooks.
class WindowComputedRows : public ComputedRowWindow {
public:
    explicit WindowComputedRows(TFESTIMATE& w) : m_w(w) {}

    EstimateDataSet& dataSet() override { return m_w.dataSet(); }
    WorkState& workState() override { return WorkStateOf(m_w); }
    QObject* owner() override { return &m_w; }
    bool breakdownView() const override { return m_w.isBreakdownView(); }
    SheetEditView view() const override { return SheetEditViewOf(m_w); }
    void setView(const SheetEditView& v) override { ShowSheetEditView(m_w, v); }
    QString caption() const override { return m_w.windowTitle(); }
    QString sheetCaption() const override {
        // Looked up at each call, so the text is the one shown now; a window without the label
        // gives an empty caption.
        auto* label = m_w.findChild<QLabel*>(QStringLiteral("Uchiwake_name"));
        return label ? label->text() : QString();
    }
    QString rowCaption(int row) const override {
        SheetGridModel* model = m_w.grid()->sheetModel();
        // Column 0 holds the row number as the sheet shows it, which can differ from the grid row.
        // Without a model the plain row number stands in.
        return model ? model->cellAt(row, 0).text.trimmed() : QString::number(row);
    }
    SumRowNames sumRowNames() const override {
        // Read from the settings at each call, so a changed default name applies to the next
        // command.
        const ConfigDialogValues v = m_w.configValues();
        return SumRowNames{v.SmallSumName, v.MidSumName, v.AllSumName};
    }

    void ShowTotals(int a) override { m_w.ShowTotals(a); }
    void DATADISP() override { m_w.DATADISP(); }
    void UCHIWAKE_DATADISP() override { m_w.UCHIWAKE_DATADISP(); }
    void Tabdisp() override { m_w.Tabdisp(); }
    void setTabIndex(int index) override { m_w.setTabIndex(index); }
    void CursorDown() override { m_w.CursorDown(); }

    void showKEIHI_Dlg(bool breakdownMode) override {
        // An unset hook makes the opener do nothing, since calling an empty std::function would
        // throw. The other dialog openers below follow the same rule.
        if (windowHooks().ShowKEIHI_Dlg) windowHooks().ShowKEIHI_Dlg(m_w, breakdownMode);
    }
    void showHouteifukuri() override {
        if (windowHooks().ShowHouteifukuri) windowHooks().ShowHouteifukuri(m_w);
    }
    void showPlan_Dlg(bool breakdownMode) override {
        if (windowHooks().ShowPlan_Dlg) windowHooks().ShowPlan_Dlg(m_w, breakdownMode);
    }
    void openCalcEntry(const CalcEntryRequest& request) override {
        if (windowHooks().OpenCalcEntry) windowHooks().OpenCalcEntry(m_w, request);
    }
    void selectName(const QString& currentName) override {
        // The selection dialog may not be there; the command then ends without effect.
        if (TfDATASELECT_Dlg* d = selection()) d->openNames(currentName);
    }
    void selectNote() override {
        if (TfDATASELECT_Dlg* d = selection()) d->openNotes(true);
    }
    void renameSheet() override { SheetRowCommandsOf(m_w).renameSheet(); }
    // Tests the same hook the opener calls, so a command can stop before it saves or recalculates
    // for a dialog that cannot open.
    bool hasKEIHI_Dlg() const override { return bool(windowHooks().ShowKEIHI_Dlg); }
    bool hasHouteifukuri() const override { return bool(windowHooks().ShowHouteifukuri); }
    bool hasPlan_Dlg() const override { return bool(windowHooks().ShowPlan_Dlg); }

private:
    TfDATASELECT_Dlg* selection() const {
        // Searches the window's direct children by name and gives null when there is none; the
        // dialog is not made here.
        return m_w.findChild<TfDATASELECT_Dlg*>(QStringLiteral("fDATASELECT_Dlg"), Qt::FindDirectChildrenOnly);
    }

    TFESTIMATE& m_w;
};

// Keeps the command objects alive as long as the window, which owns the holder as its QObject
// parent. The adapter `side` must stay declared first: both command objects are built on a
// reference to it, and members are constructed in declaration order and destroyed in reverse.
class ComputedRowHolder : public QObject {
public:
    explicit ComputedRowHolder(TFESTIMATE& w) : QObject(&w), side(w), commands(side), conversions(side) {
        setObjectName(QStringLiteral("ComputedRowHolder"));
    }
    WindowComputedRows side;
    ComputedRowCommands commands;
    BulkConversionCommands conversions;
};

ComputedRowHolder& holderOf(TFESTIMATE& window) {
    // The holder class has no Q_OBJECT, so findChild cannot tell it from other QObjects by type.
    // The name does that, and no other direct child of the window may carry it.
    auto* holder =
        window.findChild<ComputedRowHolder*>(QStringLiteral("ComputedRowHolder"), Qt::FindDirectChildrenOnly);
    if (!holder) holder = new ComputedRowHolder(window);
    return *holder;
}

// A ribbon page's row of buttons (made at the first button).
QHBoxLayout* ribbonRow(QWidget* page) {
    auto* row = qobject_cast<QHBoxLayout*>(page->layout());
    if (!row) {
        row = new QHBoxLayout(page);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(2);
        // The stretch stays the last item and takes up the spare width, which keeps the buttons
        // together at the left.
        row->addStretch(1);
    }
    return row;
}

QToolButton* ribbonButton(QWidget* page, const QString& objectName) {
    auto* b = new QToolButton(page);
    b->setObjectName(objectName);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    QHBoxLayout* row = ribbonRow(page);
    // With just the stretch in the row the count is 1 and the button goes to index 0; with two
    // buttons it is 3 and the new one goes to index 2.
    row->insertWidget(row->count() - 1, b);   // before the stretch
    return b;
}

void addRibbonAction(QWidget* page, QAction* a) {
    // A window without this ribbon page is accepted; the action then gets no button there.
    if (!page) return;
    // As default action it gives the button its text and enabled state and is triggered by the
    // click. ActionTax, for example, gets a button named ActionTaxButton.
    ribbonButton(page, a->objectName() + QStringLiteral("Button"))->setDefaultAction(a);
}

}  // namespace

ComputedRowCommands& ComputedRowCommandsOf(TFESTIMATE& window) { return holderOf(window).commands; }

// Comes from the same holder as the computed-row commands, so both work through one adapter.
BulkConversionCommands& BulkConversionCommandsOf(TFESTIMATE& window) { return holderOf(window).conversions; }

// Groups the control names by calculation mode: index 0 holds those with Tag 1, index 3 those with
// Tag 4. The names must agree with the buttons and menu items made further down; N57, for example,
// is made with Tag 2 and stands at index 1. The array is static, so the returned reference stays
// valid.
const std::array<QStringList, 4>& CalcLineControlNames() {
    static const std::array<QStringList, 4> names = {
        QStringList{QStringLiteral("code11"), QStringLiteral("SpeedButton67"), QStringLiteral("N31")},
        QStringList{QStringLiteral("code12"), QStringLiteral("SpeedButton66"), QStringLiteral("N57"),
                    QStringLiteral("N86")},
        QStringList{QStringLiteral("code13"), QStringLiteral("SpeedButton65"), QStringLiteral("N49"),
                    QStringLiteral("N88")},
        QStringList{QStringLiteral("code14"), QStringLiteral("SpeedButton68"), QStringLiteral("N50"),
                    QStringLiteral("N48")},
    };
    return names;
}

namespace {

// The window's computed-row commands in their groups: the sheet's rows (edit menu, popup and ribbon), the rest
// of the sheet's edit menu, and the breakdown list's rows (its menu, popup and ribbon).
struct ComputedRowActionLists {
    QList<QAction*> sheetRows, sheetMore, breakdownRows;
    // Actions that are also needed singly, where a ribbon or popup shows a part of the sheetMore
    // group.
    QAction *ketain = nullptr, *comment = nullptr, *itemname = nullptr, *itemNameIn = nullptr;
};

ComputedRowActionLists computedRowActions(TFESTIMATE& w) {
    // The actions must have been made before this lookup: a name that is not found yields a null
    // pointer, which would go into the lists as it is.
    auto a = [&w](const char* name) { return w.findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly); };
    ComputedRowActionLists l;
    for (const char* name : {"ActionRangesum1", "ActionRangesum2", "ActionSmallSum", "ActionMidSUm", "ActionSumline",
                             "ActionTax", "ActionKeihi", "Actionhoutei"})
        l.sheetRows << a(name);
    for (const char* name : {"ActionKetain", "ActioncalcTanka", "ActionComment", "ActionItemname", "ActionItemNameIn"})
        l.sheetMore << a(name);
    // Some names stand in the sheet groups as well. Both places then share one action, and the
    // command itself looks at the view when it runs.
    for (const char* name : {"ActionStructure", "ActionSeparateItem", "ActionItemMidsum", "ActionSumline", "ActionTax",
                             "ActionKeihi", "Actionhoutei", "ActionGengagu", "ActionBikou", "ActionItemcomment",
                             "ActionItemname", "ActionKetain"})
        l.breakdownRows << a(name);
    l.ketain = a("ActionKetain");
    l.comment = a("ActionComment");
    l.itemname = a("ActionItemname");
    l.itemNameIn = a("ActionItemNameIn");
    return l;
}

}  // namespace

void AddComputedRowCommands(TFESTIMATE& w) {
    // One action stands for the whole set: if it exists, the set has been made. This lets
    // AddComputedRowActions call this function without making duplicates.
    if (w.findChild<QAction*>(QStringLiteral("ActionSmallSum"), Qt::FindDirectChildrenOnly)) return;
    TFESTIMATE* win = &w;
    auto make = [&w, win](const char* name, const QString& caption, void (ComputedRowCommands::*run)(),
                          const QList<QKeySequence>& keys = {}) {
        auto* a = new QAction(caption, &w);
        a->setObjectName(QLatin1String(name));
        if (!keys.isEmpty()) {
            a->setShortcuts(keys);
            a->setShortcutContext(Qt::WindowShortcut);
            // The menu of the other view is disabled; the window carries the action so its key still works.
            static_cast<QWidget&>(w).addAction(a);
        }
        // The command object is looked up when the action fires. The window is the connection's
        // context, so the connection ends with it.
        QObject::connect(a, &QAction::triggered, &w, [win, run] { (ComputedRowCommandsOf(*win).*run)(); });
        return a;
    };
    // Separate from `make` because Rangesum takes an argument, which a pointer to a method without
    // parameters cannot carry.
    auto makeRangesum = [&w, win](const char* name, const QString& caption, qint32 Rd) {
        auto* a = new QAction(caption, &w);
        a->setObjectName(QLatin1String(name));
        QObject::connect(a, &QAction::triggered, &w, [win, Rd] { ComputedRowCommandsOf(*win).Rangesum(Rd); });
        return a;
    };
    // The ¥ key: VK_OEM_5, which Qt reports as the backslash on most layouts and as ¥ on Japanese ones.
    auto yenKeys = [](Qt::KeyboardModifier modifier) {
        return QList<QKeySequence>{QKeySequence(modifier | Qt::Key_Backslash), QKeySequence(modifier | Qt::Key_yen)};
    };

    // The last argument reaches Rangesum as Rd. By their captions, 93 hides the item totals in the
    // range and 94 shows them.
    makeRangesum("ActionRangesum1", S("範囲計(各項目計非表示)"), 93);
    makeRangesum("ActionRangesum2", S("範囲計(各項目計表示)"), 94);
    make("ActionSmallSum", S("小計"), &ComputedRowCommands::ActionSmallSumExecute, yenKeys(Qt::ShiftModifier));
    make("ActionMidSUm", S("中計"), &ComputedRowCommands::ActionMidSUmExecute);
    make("ActionSumline", S("合計線"), &ComputedRowCommands::ActionSumlineExecute, yenKeys(Qt::ControlModifier));
    make("ActionTax", S("消費税"), &ComputedRowCommands::ActionTaxExecute);
    make("ActionKeihi", S("諸経費"), &ComputedRowCommands::ActionKeihiExecute);
    make("Actionhoutei", S("法定福利費"), &ComputedRowCommands::ActionhouteiExecute);
    make("ActionKetain", S("桁設定"), &ComputedRowCommands::ActionKetainExecute);
    make("ActioncalcTanka", S("単価計算"), &ComputedRowCommands::ActioncalcTankaExecute);
    make("ActionComment", S("特記事項"), &ComputedRowCommands::ActionCommentExecute);
    make("ActionItemname", S("内訳名"), &ComputedRowCommands::ActionItemnameExecute);
    make("ActionItemNameIn", S("内訳名入力"), &ComputedRowCommands::ActionItemNameInExecute);
    make("ActionProperty", S("プロパティ"), &ComputedRowCommands::ActionPropertyExecute);
    make("ActionItemcomment", S("特記事項"), &ComputedRowCommands::ActionItemcommentExecute);
    make("ActionStructure", S("階  層"), &ComputedRowCommands::ActionStructureExecute);
    make("ActionSeparateItem", S("小　計"), &ComputedRowCommands::ActionSeparateItemExecute);
    make("ActionItemMidsum", S("中　計"), &ComputedRowCommands::ActionItemMidsumExecute);
    make("ActionGengagu", S("減　額"), &ComputedRowCommands::ActionGengaguExecute);
    make("ActionBikou", S("備考入力"), &ComputedRowCommands::ActionBikouExecute);
    // Collected after the last `make`, since the lookup goes by object name.
    const ComputedRowActionLists l = computedRowActions(w);

    // The ribbons: 見積書作成 while a sheet is shown, 内訳一覧表 while the breakdown list is.
    auto* sheetRibbon = w.findChild<QWidget*>(QStringLiteral("TabSheetEstimate"));
    auto* breakdownRibbon = w.findChild<QWidget*>(QStringLiteral("TabSheet31"));
    for (QAction* a : l.sheetRows) addRibbonAction(sheetRibbon, a);
    // The calculated lines are left out because they get buttons of their own below, and
    // ActionItemNameIn stays in the menus.
    for (QAction* a : {l.ketain, l.comment, l.itemname}) addRibbonAction(sheetRibbon, a);
    // The list is captured by value, so the callback does not depend on the local `l` still being
    // there when the page is filled.
    AddPageControls(breakdownRibbon, [breakdownRows = l.breakdownRows](QWidget& page) {
        for (QAction* a : breakdownRows) addRibbonAction(&page, a);
    });
    if (sheetRibbon) {
        // The calculated-line buttons, each passing its Tag as the mode; code13 shares code12's handler.
        for (const auto& [name, tag] : {std::pair{"code11", 1}, {"code12", 2}, {"code13", 3}, {"code14", 4},
                                        {"SpeedButton67", 1}, {"SpeedButton66", 2}, {"SpeedButton65", 3},
                                        {"SpeedButton68", 4}}) {
            QToolButton* b = ribbonButton(sheetRibbon, QLatin1String(name));
            // The click handler reads the mode back from this property, so the button's Tag
            // decides which mode opens.
            b->setProperty("Tag", tag);
            // The twins do what code11..code14 do; shown as well they would push the ribbon past the width of a
            // 1600-pixel screen, so they stay hidden until a page of their own takes them.
            if (QLatin1String(name).startsWith(QLatin1String("SpeedButton"))) b->hide();
            QObject::connect(b, &QToolButton::clicked, &w, [win, b] {
                ComputedRowCommandsOf(*win).CalcTankaDialog(b->property("Tag").toInt());
            });
        }
    }

    // User_sel above the grid: 内訳名 in either view.
    if (auto* bar = w.findChild<QWidget*>(QStringLiteral("GradPan2"))) {
        if (auto* row = qobject_cast<QHBoxLayout*>(bar->layout())) {
            auto* userSel = new QToolButton(bar);
            userSel->setObjectName(QStringLiteral("User_sel"));
            userSel->setText(S("内訳名"));
            QObject::connect(userSel, &QToolButton::clicked, &w,
                             [win] { ComputedRowCommandsOf(*win).ActionItemnameExecute(); });
            // Index 1 puts the button second in the bar's row.
            row->insertWidget(1, userSel);
        }
    }

    // Entering the welfare rows again after they were removed is this 法定福利費.
    if (!windowHooks().StartWelfareEntry)
        windowHooks().StartWelfareEntry = [](TFESTIMATE& window) {
            // Installed when no other handler is set. It takes the window as an argument and
            // captures nothing, so it is not tied to the window that installed it.
            ComputedRowCommandsOf(window).ActionhouteiExecute();
        };
}

void AddComputedRowActions(TFESTIMATE& w, QMenu* editMenu, QMenu* itemMenu, QMenu* codeMenu) {
    // Has to come first, because the lists below are looked up among the actions it makes; it does
    // nothing when they exist.
    AddComputedRowCommands(w);
    TFESTIMATE* win = &w;
    const ComputedRowActionLists l = computedRowActions(w);
    if (editMenu) {
        editMenu->addSeparator();
        // These are the same action objects as on the ribbon, so their state is shared between the
        // two places.
        editMenu->addActions(l.sheetRows);
        editMenu->addSeparator();
        editMenu->addActions(l.sheetMore);
    }
    if (itemMenu) {
        itemMenu->addSeparator();
        itemMenu->addActions(l.breakdownRows);
    }

    // The sheet's popup menu: the computed rows, the calculated lines and the property box (Ctrl+I while the
    // grid has the focus).
    auto calcItem = [win](QObject* parent, const char* name, int tag) {
        auto* a = new QAction(parent);
        a->setObjectName(QLatin1String(name));
        a->setProperty("Tag", tag);
        // The tag is captured by value here, so the handler does not read the property. The menu
        // is both owner and context, so item and connection go away with it.
        QObject::connect(a, &QAction::triggered, parent,
                         [win, tag] { ComputedRowCommandsOf(*win).CalcTankaDialog(tag); });
        return a;
    };
    if (auto* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenu1"))) {
        popup->addSeparator();
        popup->addActions(l.sheetRows);
        popup->addSeparator();
        for (const auto& [name, tag] : {std::pair{"N31", 1}, {"N57", 2}, {"N49", 3}, {"N50", 4}})
            popup->addAction(calcItem(popup, name, tag));
        popup->addSeparator();
        popup->addActions({l.comment, l.itemname, l.itemNameIn});
        auto* popupProperty = new QAction(S("プロパティ"), popup);
        popupProperty->setObjectName(QStringLiteral("PopupProperty"));
        popupProperty->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
        // This context makes the shortcut work while the focus is in a widget carrying the action
        // or in one of its children. That is why the action is added to the grid below as well as
        // to the popup.
        popupProperty->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(popupProperty, &QAction::triggered, &w,
                         [win] { ComputedRowCommandsOf(*win).ActionPropertyExecute(); });
        w.grid()->addAction(popupProperty);
        popup->addAction(popupProperty);
    }
    if (auto* popup = w.findChild<QMenu*>(QStringLiteral("Popup_item_Menu"))) {
        popup->addSeparator();
        // The breakdown popup offers the same group as the breakdown ribbon and menu.
        popup->addActions(l.breakdownRows);
    }
    if (codeMenu) {
        codeMenu->addSeparator();
        // Modes 2 to 4 alone; this menu gets no item for mode 1.
        for (const auto& [name, tag] : {std::pair{"N86", 2}, {"N88", 3}, {"N48", 4}})
            codeMenu->addAction(calcItem(codeMenu, name, tag));
    }
}

// Fills the conversion menu, if there is one, and the sheet's popup. It does not look for items
// made earlier, so it is meant to run once for a window.
void AddBulkConversionActions(TFESTIMATE& w, QMenu* convMenu) {
    TFESTIMATE* win = &w;
    using Plain = void (BulkConversionCommands::*)();
    using Tagged = void (BulkConversionCommands::*)(int);
    auto plain = [&w, win](QMenu* menu, const char* name, const QString& caption, Plain run) {
        auto* a = new QAction(caption, menu);
        a->setObjectName(QLatin1String(name));
        // The menu owns the item, while the window is the context of the connection.
        QObject::connect(a, &QAction::triggered, &w, [win, run] { (BulkConversionCommandsOf(*win).*run)(); });
        menu->addAction(a);
        return a;
    };
    // Three items, 四捨五入 / 切上げ / 切捨て, on one handler that reads the item's Tag.
    auto tagged = [&w, win](QMenu* menu, std::array<const char*, 3> names, const QString& caption, Tagged run) {
        const QString cuts[] = {S("(四捨五入)"), S("(切上げ)"), S("(切捨て)")};
        // The Tag is also the index into the names and the caption endings. For the first group
        // below, Tag 1 gives the item N90 the ending (切上げ).
        for (int tag = 0; tag < 3; ++tag) {
            auto* a = new QAction(caption + cuts[tag], menu);
            a->setObjectName(QLatin1String(names[static_cast<size_t>(tag)]));
            a->setProperty("Tag", tag);
            QObject::connect(a, &QAction::triggered, &w, [win, run, a] {
                (BulkConversionCommandsOf(*win).*run)(a->property("Tag").toInt());
            });
            menu->addAction(a);
        }
    };
    using B = BulkConversionCommands;
    if (convMenu) {
        plain(convMenu, "N47", S("選択中の数量の合計を表示"), &B::N47Click);
        convMenu->addSeparator();
        // Each `tagged` line adds three items, whose names are listed in Tag order; swapping two
        // names would swap their rounding.
        tagged(convMenu, {"sf1", "N90", "N110"}, S("単価を有効４桁にする"), &B::Sf1Click);
        tagged(convMenu, {"N26", "N112", "N113"}, S("単価を有効３桁にする"), &B::N26Click);
        tagged(convMenu, {"N27", "N115", "N116"}, S("単価を有効２桁にする"), &B::N27Click);
        convMenu->addSeparator();
        tagged(convMenu, {"N92", "N118", "N119"}, S("提出単価=提出単価×入力値"), &B::N92Click);
        tagged(convMenu, {"N96", "N120", "N121"}, S("提出単価=原単価×入力値"), &B::N96Click);
        tagged(convMenu, {"N93", "N124", "N125"}, S("提出数量=提出数量×入力値"), &B::N93Click);
        tagged(convMenu, {"N95", "N126", "N127"}, S("提出数量=原数量×入力値"), &B::N95Click);
        convMenu->addSeparator();
        tagged(convMenu, {"N25", "N128", "N129"}, S("数量を実数に変換する"), &B::N25Click);
        convMenu->addSeparator();
        plain(convMenu, "N9", S("左から１つ目の空白から仕様＆型番にする"), &B::N9Click);
        plain(convMenu, "N10", S("仕様＆型番の左にある空白を除去する"), &B::N10Click);
        plain(convMenu, "N11", S("特定文字除去"), &B::N11Click);
        convMenu->addSeparator();
        // By their captions the three items spare different rows: this one also leaves reductions
        // alone, which the next two do not list.
        plain(convMenu, "N185", S("選択中(減額・計算単価・経費・拾出以外)の金額欄を文字列にする"), &B::N185Click);
        plain(convMenu, "N186", S("選択中(計算単価・経費・拾出以外)の数量・金額欄を空白にする"), &B::N186Click);
        plain(convMenu, "N187", S("選択中(計算単価・経費・拾出以外)の数量・単位・金額欄を空白にする"), &B::N187Click);
        convMenu->addSeparator();
        plain(convMenu, "N74", S("選択中の名称の前に同一文字を入力する"), &B::N74Click);
        plain(convMenu, "N76", S("選択中の仕様の末尾に同一文字を入力する"), &B::N76Click);
        plain(convMenu, "N75", S("選択中の単位を同一単位に変更する"), &B::N75Click);
        plain(convMenu, "N70", S("選択中の名称を仕様欄に移動"), &B::N70Click);
        plain(convMenu, "N71", S("選択中の仕様を名称欄に移動"), &B::N71Click);
    }
    // Found by name and filled even when no conversion menu was passed.
    if (auto* popup = w.findChild<QMenu*>(QStringLiteral("PopupMenu1"))) {
        popup->addSeparator();
        // By their captions, this item and the next move the text of the cursor row, while N70 and
        // N71 above work on the selection.
        plain(popup, "N58", S("カーソル行の名称を仕様欄に移動"), &B::N58Click);
        plain(popup, "N59", S("カーソル行の仕様を名称欄に移動"), &B::N59Click);
        popup->addSeparator();
        plain(popup, "N191", S("選択中のデータを非掲載にしてまとめる"), &B::N191Click);
        plain(popup, "N192", S("選択中の非掲載データを通常データに戻す"), &B::N192Click);
    }
}
