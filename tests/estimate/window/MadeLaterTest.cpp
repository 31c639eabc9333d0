// The controls, pages and menu items made after the first paint (or when first reached) are the ones the window
// had when it made them at once: in every edition, on an empty start and on an opened estimate, and after the
// user's first step onto what was made later, the window holds the same controls in the same places, with the
// same captions, contents and states, the same actions and the same tab order, whichever way they were made.
#include "common/Umodule_system.h"
#include "estimate/window/CostTablePage.h"
#include "estimate/window/CoverSheet.h"
#include "estimate/window/MadeLater.h"
#include "estimate/window/TakeoffPage.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/TakeoffWiring.h"
#include "estimate/window/UnitPricePane.h"
#include "estimate/window/WindowHooks.h"
#include "estimate/takeoff/KeitoNames.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "support/OpenEstimateWindow.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTableView>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>
#include <ostream>
#include <memory>

#include <gtest/gtest.h>

namespace {

// One case of the comparison. The cases below fill it by position, so a new field belongs at the
// end with a default, or the existing cases shift their values into the wrong fields.
struct Start {
    // Becomes the last part of the test's name through the generator at the end of the suite, so
    // gtest needs it unique and made of letters, digits and underscores.
    const char* name;
    // Puts an empty "pollex" into the program folder; the window must then report the piping
    // edition.
    bool piping;
    // Lets "quaddle" be linked into the program folder; without it the window must report no duct
    // edition.
    bool duct;
    // Starts the window with whole.est2 as its argument instead of with none.
    bool file;
    // Before the start-up finished, the piping page is shown: what waits for it is made then.
    bool pipingPageFirst = false;
    // What the user does after the start-up, before the window is compared.
    void (*then)(TFESTIMATE&) = nullptr;
};

// gtest finds this by argument-dependent lookup and prints the case's name in a failure; without
// it the struct would be dumped as raw bytes.
void PrintTo(const Start& start, std::ostream* os) { *os << start.name; }

// The names from the topmost parent down to the object, joined by slashes. An unnamed object gives
// its class name, so unnamed siblings of one class share a path and are told apart by the rest of
// their line.
QString objectPath(const QObject* o) {
    QStringList parts;
    for (; o; o = o->parent())
        parts.prepend(o->objectName().isEmpty() ? QString::fromLatin1(o->metaObject()->className()) : o->objectName());
    return parts.join(QLatin1Char('/'));
}

// Where `w` stands in its parent's layout (or in a layout nested in it).
QString layoutPlace(QWidget* w) {
    // A std::function rather than a plain auto lambda, because the search calls itself for nested
    // layouts.
    std::function<QString(QLayout*)> find = [&](QLayout* l) -> QString {
        if (!l) return {};
        const int i = l->indexOf(w);
        // In a grid the cell is compared and not the index: the index follows the order of adding,
        // which differs for a control put into its cell later.
        if (auto* g = qobject_cast<QGridLayout*>(l); g && i >= 0) {
            int r = 0, c = 0, rs = 0, cs = 0;
            g->getItemPosition(i, &r, &c, &rs, &cs);
            return QStringLiteral("grid %1,%2 %3x%4 align %5").arg(r).arg(c).arg(rs).arg(cs).arg(int(g->alignment()));
        }
        // In other layouts the index is the place, so a control made later must have been inserted
        // where it belongs and not appended.
        if (i >= 0) return QStringLiteral("at %1").arg(i);
        // Goes down into nested layouts and puts the way there in front: the second entry of a
        // layout that is itself the third entry reads "in 2 at 1".
        for (int k = 0; k < l->count(); ++k)
            if (QLayout* sub = l->itemAt(k)->layout())
                if (const QString s = find(sub); !s.isEmpty()) return QStringLiteral("in %1 ").arg(k) + s;
        return {};
    };
    return w->parentWidget() ? find(w->parentWidget()->layout()) : QString();
}

// Describes the window as text, one line for a widget or action, so that two windows can be
// compared line by line and a difference reads as a message. What depends on the order of making
// or on the run's own folder is evened out; what the user could notice stays in.
QStringList windowState(TFESTIMATE& w, const QString& appData) {
    QStringList lines;
    for (QWidget* c : w.findChildren<QWidget*>()) {
        // A hidden tab bar's scroll buttons follow its last layout, not the window's state.
        if (qobject_cast<QTabBar*>(c->parentWidget())) continue;
        // isVisibleTo asks whether the widget would show if the window did, so a control on a tab
        // page that is not in front counts as not shown.
        QString line = objectPath(c) + QStringLiteral(" shown %1 enabled %2 ").arg(c->isVisibleTo(&w)).arg(c->isEnabled()) +
                       layoutPlace(c);
        if (auto* b = qobject_cast<QAbstractButton*>(c)) line += QStringLiteral(" \"%1\" %2").arg(b->text()).arg(b->isChecked());
        if (auto* l = qobject_cast<QLabel*>(c)) line += QStringLiteral(" \"%1\"").arg(l->text());
        if (auto* t = qobject_cast<QTabBar*>(c)) {
            for (int i = 0; i < t->count(); ++i)
                line += QStringLiteral(" [%1 %2 %3]").arg(t->tabText(i)).arg(t->isTabVisible(i)).arg(t->isTabEnabled(i));
            line += QStringLiteral(" current %1").arg(t->currentIndex());
        }
        if (auto* e = qobject_cast<QLineEdit*>(c)) line += QStringLiteral(" \"%1\" max %2").arg(e->text()).arg(e->maxLength());
        if (auto* b = qobject_cast<QComboBox*>(c)) {
            for (int i = 0; i < b->count(); ++i) line += QStringLiteral(" [%1]").arg(b->itemText(i));
            line += QStringLiteral(" current %1 \"%2\"").arg(b->currentIndex()).arg(b->currentText());
        }
        // Lists and grids are compared by what their model delivers: size, current cell, headings,
        // then the cells with text as row,column=text, counted from 0. Empty cells are left out to
        // keep the line readable; the row and column counts still cover them.
        if (auto* view = qobject_cast<QAbstractItemView*>(c); view && view->model()) {
            const QAbstractItemModel* m = view->model();
            line += QStringLiteral(" rows %1 columns %2 current %3,%4").arg(m->rowCount()).arg(m->columnCount())
                        .arg(view->currentIndex().row()).arg(view->currentIndex().column());
            for (int col = 0; col < m->columnCount(); ++col)
                line += QStringLiteral(" {%1}").arg(m->headerData(col, Qt::Horizontal).toString());
            for (int r = 0; r < m->rowCount(); ++r)
                for (int col = 0; col < m->columnCount(); ++col)
                    if (const QString text = m->index(r, col).data().toString(); !text.isEmpty())
                        line += QStringLiteral(" %1,%2=%3").arg(r).arg(col).arg(text);
            if (auto* table = qobject_cast<QTableView*>(c))
                for (int col = 0; col < m->columnCount(); ++col) line += QStringLiteral(" w%1").arg(table->columnWidth(col));
        }
        // Menu entries stay in their order, so an item made later has to land in its old position.
        // Separators are written as a dash.
        if (auto* m = qobject_cast<QMenu*>(c)) {
            for (QAction* a : m->actions()) line += QLatin1Char(' ') + (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        }
        // Position and size are taken just for widgets really on screen, since layouts do not
        // place hidden ones. Whatever lies under StatusBar1 is compared without them.
        if (c->isVisible() && !objectPath(c).contains(QLatin1String("StatusBar1")))
            line += QStringLiteral(" geo %1,%2 %3x%4").arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height());
        // Each run has its own temporary folder; its path would make equal windows differ wherever
        // a text shows it.
        lines << line.replace(appData, QStringLiteral("<appdata>"));
    }
    // Actions are listed apart from the widgets, with the menus and other objects they are
    // attached to. Those are sorted because they come in the order of attaching.
    for (QAction* a : w.findChildren<QAction*>()) {
        QStringList in;
        for (QObject* o : a->associatedObjects()) in << objectPath(o);
        in.sort();
        // The arg() with two texts fills both places in one pass, so a percent sign and digit in a
        // caption is not taken for the shortcut's place.
        lines << objectPath(a) + QStringLiteral(" \"%1\" %2 shown %3 enabled %4 checked %5 tag %6 in %7")
                                     .arg(a->text(), a->shortcut().toString())
                                     .arg(a->isVisible())
                                     .arg(a->isEnabled())
                                     .arg(a->isChecked())
                                     .arg(a->property("Tag").toString(), in.join(QLatin1Char(',')));
    }
    // findChildren follows the order in which children were added, which is just what differs
    // between the two windows.
    lines.sort();
    QStringList order;
    // The focus chain is a ring, so the walk ends when it is back at the window. The order is the
    // point here, hence it goes in as one line after the sort: two controls swapped change that
    // line.
    for (QWidget* c = w.nextInFocusChain(); c != &w; c = c->nextInFocusChain())
        if (c->focusPolicy() != Qt::NoFocus) order << c->objectName();
    lines << QStringLiteral("tab order ") + order.join(QLatin1Char(' '));
    return lines;
}

// The window is built twice for a case, one after the other and never side by side, because the
// program, data and database folders are settings of the whole process.
class MadeLaterTest : public ::testing::TestWithParam<Start> {
protected:
    // The window of the start, after its start-up and the user's step: with its hidden pages, breakdown ribbon,
    // menu items, the take-off and cost-table grids, the cover's address page and the unit-price pane's hidden
    // tabs made at once, or each when it comes.
    QStringList stateAfterStartUp(bool atOnce) {
        const Start& start = GetParam();
        testsupport::TempAppData appData;
        testsupport::ScriptedPrompt prompt;
        QTemporaryDir program;
        const QDir bin(QStringLiteral(ESTIMATE_BIN_DIR));
        // A program folder of the test's own, made of links to the built files, so that an edition
        // can be left out without touching the build.
        for (const QString& name : bin.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (name != QLatin1String("quaddle") || start.duct) {
                EXPECT_TRUE(QFile::link(bin.filePath(name), program.filePath(name)));
            }
        if (start.piping) {
            EXPECT_TRUE(platform::writeLines(program.filePath(QStringLiteral("pollex")), {}));
        }
        SetProgramFolderPath(program.path());
        // Each edition's take-off names its systems in a file of its own.
        SetDataFolderPath(platform::dataFolder());
        // The data folder has to be set before this, as the two paths are asked for here. Both
        // files are written whatever the edition, so the folder's content is the same for each
        // case.
        for (const auto& [piping, name] : {std::pair{true, "東棟"}, {false, "ダクト系統"}}) {
            QDir().mkpath(QFileInfo(KeitoNamePath(piping)).path());
            EXPECT_TRUE(platform::writeLines(KeitoNamePath(piping), {QStringLiteral("[KEITO_NAME2]=") + QString::fromUtf8(name)}));
        }
        // The data folder was set just for writing the name files; the window starts with both
        // folders cleared, in either run.
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        QStringList arguments;
        if (start.file) arguments << QStringLiteral(ESTIMATE_SOURCE_DIR "/tests/estimate/data/est2/whole.est2");
        QStringList state;
        {
            // The inner block destroys the window while its temporary folders still exist and
            // before the folder settings are cleared.
            TFESTIMATE window(arguments);
            // Without this check a case whose edition was not recognised would compare two equal
            // windows of the wrong edition and pass.
            EXPECT_EQ(window.editions().piping, start.piping);
            EXPECT_EQ(window.editions().duct, start.duct);
            // The calls are made for what they create, so their results are dropped. The pane is
            // asked for anew because it may be null.
            const auto makeTheRest = [&window] {
                TakeoffPageOf(window)->grid();
                CostTablePageOf(window)->grid();
                window.coverSheet()->addressPage();
                if (UnitPricePane* pane = UnitPricePaneOf(window)) {
                    pane->makeTreeTab();
                    pane->makePartsTab();
                }
            };
            // Made before show(), so these controls are there at the first paint, as when the
            // window made them itself.
            if (atOnce) {
                BuildTakeoffPages(window);
                MakeWaitingControls(window.findChild<QWidget*>(QStringLiteral("TabSheet31")));
                window.MakeMenuItems();
                TakeoffPageOf(window)->grid();
                CostTablePageOf(window)->grid();
                window.coverSheet()->addressPage();
            }
            // The spy has to listen before show(), or an early signal would be missed and the wait
            // below would run out.
            QSignalSpy finishing(&window, &TFESTIMATE::finishingStartup);
            window.show();
            // The pane comes into being with the first showing, so its hidden tabs cannot be made
            // in the block above and follow here.
            UnitPricePane* pane = UnitPricePaneOf(window);
            if (atOnce && pane) {
                pane->makeTreeTab();
                pane->makePartsTab();
            }
            auto* leftPane = window.findChild<QTabWidget*>(QStringLiteral("PageControl2"));
            const int shownFirst = leftPane->currentIndex();
            if (start.pipingPageFirst) {
                // No events have run since show(), so the start-up must still be open; otherwise
                // the step would not test a page reached early.
                EXPECT_EQ(finishing.count(), 0);
                leftPane->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("TabSheetHaikan")));
            }
            // Waiting runs the event loop, in which the start-up finishes. An EXPECT and not an
            // ASSERT, as this method returns a value.
            EXPECT_TRUE(QTest::qWaitFor([&] { return finishing.count() > 0; }, 30000));
            if (start.pipingPageFirst) leftPane->setCurrentIndex(shownFirst);
            if (start.then) start.then(window);
            // What neither the start-up nor the user's step made, made now in both windows to be compared.
            makeTheRest();
            // Lets pending layout requests finish, since the state includes positions and sizes.
            QCoreApplication::processEvents();
            state = windowState(window, appData.path());
        }
        SetProgramFolderPath(QString());
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
        return state;
    }
};

TEST_P(MadeLaterTest, TheWindowAfterItsStartUpIsTheOneMadeAtOnce) {
    const QStringList later = stateAfterStartUp(false);
    const QStringList atOnce = stateAfterStartUp(true);
    // Two empty lists would count as equal.
    ASSERT_FALSE(later.isEmpty());
    QStringList onlyLater, onlyAtOnce;
    for (const QString& line : later)
        if (!atOnce.contains(line)) onlyLater << line;
    for (const QString& line : atOnce)
        if (!later.contains(line)) onlyAtOnce << line;
    // A control that differs appears in both lists, once as each window has it, so the two lines
    // can be read against each other.
    EXPECT_TRUE(onlyLater.isEmpty() && onlyAtOnce.isEmpty())
        << "made later:\n" << onlyLater.join(QLatin1Char('\n')).toStdString() << "\nmade at once:\n"
        << onlyAtOnce.join(QLatin1Char('\n')).toStdString();
}

namespace steps {
void showLeftPaneTab(TFESTIMATE& w, const char* tab) {
    w.findChild<QTabWidget*>(QStringLiteral("PageControl2"))->setCurrentWidget(w.findChild<QWidget*>(QLatin1String(tab)));
    QCoreApplication::processEvents();
}
void treeTab(TFESTIMATE& w) { showLeftPaneTab(w, "TabSheetTree"); }
void partsTab(TFESTIMATE& w) { showLeftPaneTab(w, "TabSheetparts"); }
void addressPage(TFESTIMATE& w) {
    w.findChild<QTabWidget*>(QStringLiteral("PageControl3"))
        ->setCurrentWidget(w.findChild<QWidget*>(QStringLiteral("TabSheetAddress")));
    QCoreApplication::processEvents();
}
void breakdownList(TFESTIMATE& w) { w.findChild<QTabBar*>(QStringLiteral("TabControl1"))->setCurrentIndex(0); }
// Leaves the sheet for the duct take-off page and comes back, so that what the page made stays
// behind it.
void ductTakeoffAndBack(TFESTIMATE& w) {
    ActionPickupShowExecute(w);
    GradBtn12Click(w);
}
void pipingTakeoffAndBack(TFESTIMATE& w) {
    ActionPickupWzExecute(w);
    GradBtn6Click(w);
}
}  // namespace steps

// The first eight cross the four edition combinations with an empty and an opened start. The rest
// take one step each: the fifth value shows the piping page early, the sixth is the user's step,
// so a case with a step must write out the false before it.
INSTANTIATE_TEST_SUITE_P(
    Starts, MadeLaterTest,
    ::testing::Values(Start{"BaseEmpty", false, false, false}, Start{"DuctEmpty", false, true, false},
                      Start{"PipingEmpty", true, false, false}, Start{"BothEmpty", true, true, false},
                      Start{"BaseOpened", false, false, true}, Start{"DuctOpened", false, true, true},
                      Start{"PipingOpened", true, false, true}, Start{"BothOpened", true, true, true},
                      Start{"PipingPageShownFirst", true, false, false, true},
                      Start{"DuctTakeoff", false, true, true, false, ActionPickupShowExecute},
                      Start{"DuctTakeoffAndBack", false, true, true, false, steps::ductTakeoffAndBack},
                      Start{"PipingTakeoff", true, false, true, false, ActionPickupWzExecute},
                      Start{"PipingTakeoffAndBack", true, false, true, false, steps::pipingTakeoffAndBack},
                      Start{"PipingCostTable", true, false, true, false, ActionDaikaActiveExecute},
                      Start{"TreeTab", false, false, true, false, steps::treeTab},
                      Start{"PartsTab", false, false, true, false, steps::partsTab},
                      Start{"AddressPage", false, false, true, false, steps::addressPage},
                      Start{"BreakdownList", false, false, true, false, steps::breakdownList}),
    [](const ::testing::TestParamInfo<Start>& info) { return std::string(info.param.name); });

// The settings name the unit-price buttons when the pane is made, at the first showing; its specification tab's
// controls come when that tab is first shown. A name registered in between shows on neither button before the
// next start, as it would not had the tab's controls been made with the pane.
class UnitPriceButtonNamesTest : public testsupport::OpenEstimateWindowTest {
protected:
    // The hook must be in place before the base class sets up the window, because the pane reads
    // the button names when it is made. The lambda reads names at each call, so a test changes the
    // settings by assigning to it.
    void SetUp() override {
        m_savedHooks = windowHooks();
        windowHooks().ConfigValues = [this] {
            ConfigDialogValues v;
            v.TankabtnName[0] = names[0];
            v.TankabtnName[1] = names[1];
            return v;
        };
        OpenEstimateWindowTest::SetUp();
    }
    // The reverse order: the window goes first, as the hook still points into this fixture.
    void TearDown() override {
        OpenEstimateWindowTest::TearDown();
        windowHooks() = m_savedHooks;
    }
    // The first name belongs to Code1, the second to Code4.
    std::array<QString, 2> names = {QString::fromUtf8("標準単価"), QString::fromUtf8("規格単価")};
    EstimateWindowHooks m_savedHooks;
};

TEST_F(UnitPriceButtonNamesTest, TheSpecificationButtonMadeLaterKeepsTheNameOfTheStart) {
    UnitPricePane* pane = UnitPricePaneOf(*window);
    ASSERT_NE(pane, nullptr);
    // Code4 must not exist yet, or the test would not reach the case of a button made after the
    // names changed.
    ASSERT_EQ(window->findChild<QAbstractButton*>(QStringLiteral("Code4")), nullptr);
    names = {QString::fromUtf8("社内単価"), QString::fromUtf8("部材単価")};
    window->DisplayStyleSet();   // as the settings dialog's registration ends
    pane->makeTreeTab();
    // A missing button gives an empty caption, so the comparison fails instead of the test
    // crashing.
    const auto caption = [this](const char* name) {
        auto* b = window->findChild<QAbstractButton*>(QLatin1String(name));
        return b ? b->text() : QString();
    };
    // Code1 was made with the pane and is not renamed by DisplayStyleSet; Code4 was made after the
    // change and must still carry the old name.
    EXPECT_EQ(caption("Code1"), QString::fromUtf8("標準単価"));
    EXPECT_EQ(caption("Code4"), QString::fromUtf8("規格単価"));
}

}  // namespace
