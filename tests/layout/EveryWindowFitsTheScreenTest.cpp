// Every window and dialog of the eight programs on the smallest screen they are made for (1366 x 768, and
// again on a larger one): each opens inside the screen's available area, and each of its buttons can be seen
// whole, where it stands or after scrolling, on every tab page that holds one. A form whose one button lies
// below the screen's edge cannot be run or closed at all.
#include "common/DuctDatabase.h"
#include "common/Umodule_system.h"
#include "entry/EntryFrame.h"
#include "entry/gantrel/Tfgantrel.h"
#include "entry/halvert/Tfnotregist.h"
#include "entry/quaddle/Ttquaddle.h"
#include "entry/torvick/Tftorvick.h"
#include "estimate/dialogs/TFKEIHI_Dlg.h"
#include "estimate/dialogs/Tkeihiplan.h"
#include "estimate/window/DialogWiring.h"
#include "estimate/window/DuctAggregationWiring.h"
#include "estimate/window/PipingAggregationWiring.h"
#include "estimate/window/TFESTIMATE.h"
#include "estimate/window/WindowHooks.h"
#include "platform/Folders.h"
#include "registration/brisolt/TF2TANKAREGIST.h"
#include "registration/mirelon/Tfmirelon.h"
#include "registration/mirelon/TfstatusPanel.h"
#include "support/ScriptedPrompt.h"
#include "support/TempAppData.h"
#include "viewer/shell/Tfprintview.h"
#include "viewer/shell/Tfstyle_preview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }

// Shows the tab page (or stacked page) holding `w` in every stack between it and its window. False when a page
// holding it has its tab hidden: the user cannot reach it, so neither is it checked.
bool bringForward(QWidget* w, QWidget* window) {
    for (QWidget* c = w; c && c != window; c = c->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(c->parentWidget());
        if (!stack) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int i = tabs->indexOf(c);
            if (i < 0 || !tabs->isTabVisible(i)) return false;
            if (tabs->currentIndex() != i) tabs->setCurrentIndex(i);
        } else if (stack->currentWidget() != c) {
            stack->setCurrentWidget(c);
        }
    }
    return true;
}

// The part of `w` that its window shows: its rectangle cut by every widget above it, in the window's coordinates.
QRect shownPart(const QWidget* w, const QWidget* window) {
    QRect r = w->rect();
    for (const QWidget* c = w; c != window; c = c->parentWidget()) {
        r.translate(c->pos());
        r &= c->parentWidget()->rect();
    }
    return r;
}

// What the user scrolls to see `b`: a scroll area brings it into view; a list or table scrolls its own cells, so
// there the list itself must be within reach.
const QWidget* scrollIntoView(QAbstractButton* b) {
    const QWidget* target = b;
    for (QWidget* c = b->parentWidget(); c; c = c->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(c)) {
            if (area->widget() && area->widget()->isAncestorOf(b)) area->ensureWidgetVisible(b, 0, 0);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(c)) {
            if (view->viewport()->isAncestorOf(b)) target = view;
        }
    }
    return target;
}

// The number of buttons checked.
int expectFitsTheScreen(QWidget& window) {
    QApplication::processEvents();
    const QRect area = window.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << "frame " << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
        << window.frameGeometry().width() << "x" << window.frameGeometry().height() << " on " << area.width() << "x"
        << area.height();
    int checked = 0;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (b->window() != &window) continue;   // a dialog of this window is a row of its own
        if (qobject_cast<QAbstractItemView*>(b->parentWidget())) continue;   // a table's corner
        if (!bringForward(b, &window)) continue;
        QApplication::processEvents();
        if (!b->isVisibleTo(&window)) continue;   // hidden in this state of the window
        const QWidget* target = scrollIntoView(b);
        QApplication::processEvents();
        const QRect whole(target->mapTo(&window, QPoint(0, 0)), target->size());
        const QRect shown = shownPart(target, &window);
        const bool onScreen = area.contains(QRect(window.mapToGlobal(shown.topLeft()), shown.size()));
        ++checked;
        EXPECT_TRUE(!whole.isEmpty() && (target == b ? shown == whole : !shown.isEmpty()) && onScreen)
            << b->metaObject()->className() << " " << b->objectName().toStdString() << " \""
            << b->text().toStdString() << "\" at " << whole.x() << "," << whole.y() << " " << whole.width() << "x"
            << whole.height() << ", shown " << shown.width() << "x" << shown.height()
            << (onScreen ? "" : " off the screen") << " in a window of " << window.width() << "x" << window.height();
    }
    return checked;
}

QString seedFile(const QString& name) { return u(ESTIMATE_BIN_DIR "/") + name; }

// The eight programs as their users start them, each opened once, in one temporary application-data folder
// holding the seed databases and the print data of the seed quotation.
class EveryWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString db = platform::defaultDatabaseFolder();
        ASSERT_TRUE(QDir().mkpath(db));
        for (const char* name : {"estimateTv7.db3", "estimateTv7KQ.db3", "estimateTv7VHS.db3", "estimateTv7WZ.db3",
                                 "addressTv7.db3"}) {
            ASSERT_TRUE(QFile::copy(seedFile(u("database/") + u(name)), db + u("/") + u(name))) << name;
            QFile::setPermissions(db + u("/") + u(name), QFile::ReadOwner | QFile::WriteOwner);
        }
        m_data = platform::dataFolder();
        ASSERT_TRUE(QDir().mkpath(m_data + u("/printdata")));
        ASSERT_TRUE(QDir().mkpath(m_data + u("/conf")));
        ASSERT_TRUE(QFile::copy(seedFile(u("style/newstyle.est2")), m_data + u("/printdata/QZ0000001.dat")));
        m_savedHooks = windowHooks();
    }
    void TearDown() override {
        m_brisolt.reset();
        m_statusPanel.reset();
        m_mirelon.reset();
        m_gantrel.reset();
        m_torvick.reset();
        m_quaddle.reset();
        m_halvert.reset();
        m_chooser.reset();
        m_orbisk.reset();
        m_keihiplan.reset();
        if (m_tovanel && windowHooks().ReleasePipingAggregation) windowHooks().ReleasePipingAggregation(*m_tovanel);
        m_tovanel.reset();
        windowHooks() = m_savedHooks;
        SetDataFolderPath(QString());
        SetDatabaseFolderPath(QString());
    }

public:
    // The main program after its start-up, with every dialog it creates and both aggregation forms.
    TFESTIMATE& tovanel() {
        if (!m_tovanel) {
            SetDataFolderPath(QString());
            SetDatabaseFolderPath(QString());
            InstallDialogHooks();
            InstallDuctAggregationHooks();
            InstallPipingAggregationHooks();
            m_tovanel = std::make_unique<TFESTIMATE>(QStringList{});
            m_tovanel->show();
            m_tovanel->FinishStartup();
            EstimateWindowHooks& h = windowHooks();
            h.CreateDialogs(*m_tovanel);
            h.CreatePipingAggregation(*m_tovanel);
            h.CreateDuctAggregation(*m_tovanel);
        }
        return *m_tovanel;
    }
    QWidget* tovanelDialog(const char* name) {
        return tovanel().findChild<QDialog*>(u(name), Qt::FindDirectChildrenOnly);
    }
    // The expense dialog opens the pattern editor over itself (a pattern button with Shift).
    QWidget* keihiplan() {
        if (!m_keihiplan) m_keihiplan = std::make_unique<Tkeihiplan>(tovanelDialog("FKEIHI_Dlg"));
        return m_keihiplan.get();
    }
    Tfprintview& orbisk() {
        if (!m_orbisk) {
            m_orbisk = std::make_unique<Tfprintview>(
                u("△;%1;%1;%2;Release Version 7.0.0.0;").arg(m_data, seedFile(u("style/A4縦STYLE01blue.sle"))));
            m_chooser = std::make_unique<Tfstyle_preview>(m_orbisk.get());
            m_orbisk->setStyleChooser(m_chooser.get());
        }
        return *m_orbisk;
    }
    Tfstyle_preview& styleChooser() {
        orbisk();
        return *m_chooser;
    }
    static entry::DialogArguments entryArguments(const char* category) {
        return entry::DialogArguments::parse(u("0;1;0;系統1;%1;;").arg(u(category)));
    }
    Tfnotregist& halvert() {
        if (!m_halvert) m_halvert = std::make_unique<Tfnotregist>(entryArguments("1"));
        return *m_halvert;
    }
    Ttquaddle& quaddle() {
        if (!m_quaddle) m_quaddle = std::make_unique<Ttquaddle>(entryArguments("1"));
        return *m_quaddle;
    }
    // A line for a price group that has no row of the gauge its size needs: quaddle asks which of the group's
    // sizes to price it at.
    void sendQuaddleLineWithoutItsGauge() {
        const QString db = platform::defaultDatabaseFolder() + u("/estimateTv7KQ.db3");
        ASSERT_TRUE(
            DuctExec(db, u("UPDATE dact SET size = '0.65mm' WHERE category = 1 AND grp = 1 AND size = '0.6mm'")));
        Ttquaddle& form = quaddle();
        form.show();
        form.findChild<QListWidget*>(u("ListBox1"))->setCurrentRow(0);
        for (const char* key : {"Size_bt_9", "Size_bt_5", "KeyBtn1", "KeyBtn0", "Button1"})   // 500 x 300, 10, send
            QTest::mouseClick(form.findChild<QAbstractButton*>(u(key)), Qt::LeftButton);
    }
    Tftorvick& torvick() {
        if (!m_torvick) m_torvick = std::make_unique<Tftorvick>(entryArguments("2"));
        return *m_torvick;
    }
    Tfgantrel& gantrel() {
        if (!m_gantrel) m_gantrel = std::make_unique<Tfgantrel>(entryArguments("6"));
        return *m_gantrel;
    }
    Tfmirelon& mirelon() {
        if (!m_mirelon) m_mirelon = std::make_unique<Tfmirelon>(u("0;1;2;3;4;5;"));
        return *m_mirelon;
    }
    // The progress of a long job (an SQL backup restored), over the tool's window.
    QWidget* statusPanel() {
        if (!m_statusPanel) m_statusPanel = std::make_unique<TfstatusPanel>(&mirelon());
        return m_statusPanel.get();
    }
    TF2TANKAREGIST& brisolt() {
        if (!m_brisolt) m_brisolt = std::make_unique<TF2TANKAREGIST>(QString());
        return *m_brisolt;
    }

protected:
    testsupport::TempAppData m_appData;
    testsupport::ScriptedPrompt m_prompt;
    QString m_data;
    EstimateWindowHooks m_savedHooks;
    std::unique_ptr<TFESTIMATE> m_tovanel;
    std::unique_ptr<Tfprintview> m_orbisk;
    std::unique_ptr<Tfstyle_preview> m_chooser;
    std::unique_ptr<Tfnotregist> m_halvert;
    std::unique_ptr<Ttquaddle> m_quaddle;
    std::unique_ptr<Tftorvick> m_torvick;
    std::unique_ptr<Tfgantrel> m_gantrel;
    std::unique_ptr<Tfmirelon> m_mirelon;
    std::unique_ptr<TfstatusPanel> m_statusPanel;
    std::unique_ptr<TF2TANKAREGIST> m_brisolt;
    std::unique_ptr<QDialog> m_keihiplan;
};

struct WindowRow {
    const char* program;
    const char* window;   // its object name
    // The window as its program opens it (not yet shown: the test shows it).
    std::function<QWidget*(EveryWindowTest&)> open;
    // A dialog that lives only while a command of its program runs: that command, which shows it modally.
    std::function<void(EveryWindowTest&)> runModal = nullptr;
};

const WindowRow kWindows[] = {
    {"tovanel", "FESTIMATE", [](EveryWindowTest& t) -> QWidget* { return &t.tovanel(); }},
    {"tovanel", "FDataSort", [](EveryWindowTest& t) { return t.tovanelDialog("FDataSort"); }},
    {"tovanel", "FKq_DataSort", [](EveryWindowTest& t) { return t.tovanelDialog("FKq_DataSort"); }},
    {"tovanel", "FDataedit_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("FDataedit_Dlg"); }},
    {"tovanel", "fcalctanka_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("fcalctanka_Dlg"); }},
    {"tovanel", "fcodetanka_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("fcodetanka_Dlg"); }},
    {"tovanel", "ftreetanka_dlg", [](EveryWindowTest& t) { return t.tovanelDialog("ftreetanka_dlg"); }},
    {"tovanel", "FKEIHI_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("FKEIHI_Dlg"); }},
    {"tovanel", "keihiplan", [](EveryWindowTest& t) { return t.keihiplan(); }},
    {"tovanel", "FPlan_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("FPlan_Dlg"); }},
    {"tovanel", "fhouteifukuri", [](EveryWindowTest& t) { return t.tovanelDialog("fhouteifukuri"); }},
    {"tovanel", "FTITLEDATA", [](EveryWindowTest& t) { return t.tovanelDialog("FTITLEDATA"); }},
    {"tovanel", "fDATASELECT_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("fDATASELECT_Dlg"); }},
    {"tovanel", "festcopy", [](EveryWindowTest& t) { return t.tovanelDialog("festcopy"); }},
    {"tovanel", "fconfig_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("fconfig_Dlg"); }},
    {"tovanel", "FversionInfo", [](EveryWindowTest& t) { return t.tovanelDialog("FversionInfo"); }},
    {"tovanel", "fpickupedit", [](EveryWindowTest& t) { return t.tovanelDialog("fpickupedit"); }},
    {"tovanel", "fsave_Dlg", [](EveryWindowTest& t) { return t.tovanelDialog("fsave_Dlg"); }},
    {"orbisk", "fprintview", [](EveryWindowTest& t) -> QWidget* { return &t.orbisk(); }},
    {"orbisk", "fstyle_preview", [](EveryWindowTest& t) -> QWidget* { return &t.styleChooser(); }},
    {"halvert", "fnotregist", [](EveryWindowTest& t) -> QWidget* { return &t.halvert(); }},
    {"quaddle", "tquaddle", [](EveryWindowTest& t) -> QWidget* { return &t.quaddle(); }},
    {"quaddle", "TaskDialog1", nullptr, [](EveryWindowTest& t) { t.sendQuaddleLineWithoutItsGauge(); }},
    {"torvick", "ftorvick", [](EveryWindowTest& t) -> QWidget* { return &t.torvick(); }},
    {"gantrel", "fgantrel", [](EveryWindowTest& t) -> QWidget* { return &t.gantrel(); }},
    {"mirelon", "fmirelon", [](EveryWindowTest& t) -> QWidget* { return &t.mirelon(); }},
    {"mirelon", "fstatusPanel", [](EveryWindowTest& t) { return t.statusPanel(); }},
    {"mirelon", "FversionInfo",
     [](EveryWindowTest& t) { return t.mirelon().findChild<QDialog*>(u("FversionInfo")); }},
    {"brisolt", "F2TANKAREGIST", [](EveryWindowTest& t) -> QWidget* { return &t.brisolt(); }},
    {"brisolt", "ftoritsuke_Dlg",
     [](EveryWindowTest& t) { return t.brisolt().findChild<QDialog*>(u("ftoritsuke_Dlg")); }},
    {"brisolt", "FversionInfo",
     [](EveryWindowTest& t) { return t.brisolt().findChild<QDialog*>(u("FversionInfo")); }},
};

// The suite runs this on a 1366 x 768 screen and on a larger one; the offscreen platform's own small screen is
// below what the programs are made for.
bool screenTooSmall() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    return area.width() < 1366 || area.height() < 768;
}

TEST_F(EveryWindowTest, EachOpensInsideTheScreenWithEveryButtonWithinReach) {
    if (screenTooSmall()) GTEST_SKIP() << "a screen smaller than 1366 x 768";
    QSet<QString> listed;
    int buttons = 0;
    const auto check = [&](const WindowRow& row, QWidget* w) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), u(row.window));
        EXPECT_TRUE(w->isWindow());
        listed.insert(u(row.program) + u(" ") + w->objectName());
        buttons += expectFitsTheScreen(*w);
    };
    for (const WindowRow& row : kWindows) {
        SCOPED_TRACE(std::string(row.program) + " " + row.window);
        if (row.runModal) {
            bool seen = false;
            QTimer inspect;   // the dialog's own event loop runs it
            inspect.setSingleShot(true);
            QObject::connect(&inspect, &QTimer::timeout, [&] {
                QWidget* w = QApplication::activeModalWidget();
                seen = w != nullptr;
                check(row, w);
                if (w) w->close();
            });
            inspect.start(0);
            row.runModal(*this);
            EXPECT_TRUE(seen);
            continue;
        }
        QWidget* w = row.open(*this);
        ASSERT_NE(w, nullptr);
        w->show();
        check(row, w);
        if (qobject_cast<QDialog*>(w)) w->hide();
    }
    EXPECT_GT(buttons, 500);
    // No window of the programs is left out of the table.
    const std::pair<const char*, QWidget*> programs[] = {
        {"tovanel", m_tovanel.get()}, {"orbisk", m_orbisk.get()},   {"halvert", m_halvert.get()},
        {"quaddle", m_quaddle.get()}, {"torvick", m_torvick.get()}, {"gantrel", m_gantrel.get()},
        {"mirelon", m_mirelon.get()}, {"brisolt", m_brisolt.get()}};
    for (const auto& [program, window] : programs) {
        ASSERT_NE(window, nullptr) << program;
        for (QDialog* d : window->findChildren<QDialog*>()) {
            if (!d->isWindow()) continue;
            EXPECT_TRUE(listed.contains(u(program) + u(" ") + d->objectName()))
                << program << " " << d->metaObject()->className() << " " << d->objectName().toStdString();
        }
    }
}

}  // namespace
