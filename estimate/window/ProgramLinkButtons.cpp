/*
 * Fills two pages and the take-off toolbar with buttons that start the other programs, and
 * collects the window's state for them. Each click runs the same path: CurrentProgramLinkState
 * takes a snapshot, a Run function checks it and starts the program, and note puts a failed start
 * in the status bar. The pipe material buttons go through one shared action instead of their own
 * handlers. Pages that are null are skipped. The builders add new buttons on every call, so they
 * are to be run once per window.
 */
#include "estimate/window/ProgramLinkButtons.h"

#include "common/Umodule_system.h"
#include "estimate/window/TFESTIMATE.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

namespace {
QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Started and Refused have an empty text and leave the status bar as it is; other results show for
// 10000 ms.
void note(TFESTIMATE& window, LaunchResult result, const QString& program) {
    const QString text = LaunchNote(result, program);
    if (!text.isEmpty()) window.statusBar()->showMessage(text, 10000);
}

// The button is made without a parent; adding it to the grid of a page gives it one. Its object
// name is the key for finding it, since Tag values repeat on a page.
QPushButton* addButton(QGridLayout* grid, const char* name, const QString& caption, int tag) {
    auto* b = new QPushButton(caption);
    b->setObjectName(QString::fromLatin1(name));
    b->setProperty("Tag", tag);
    // The first free cell of the two columns: other parts of the window put buttons spanning both on the page.
    int n = 0;
    while (grid->itemAtPosition(n / 2, n % 2)) ++n;
    // Cells are counted row by row: n = 5 is row 2, column 1. A button spanning both columns
    // occupies both of its cells, so the count passes over it.
    grid->addWidget(b, n / 2, n % 2);
    return b;
}

// The page must have a grid or no layout at all, because Qt does not install a second layout on a
// widget. Top alignment keeps the rows together instead of spreading them over the page's height.
QGridLayout* gridOf(QWidget* page) {
    if (auto* g = qobject_cast<QGridLayout*>(page->layout())) return g;
    auto* g = new QGridLayout(page);
    g->setAlignment(Qt::AlignTop);
    return g;
}

// The accessory-group buttons: group i + 1 opens the piping dialog on that group (crallow).
void addAccessoryGroupButtons(TFESTIMATE* w, QGridLayout* g, const char* const (&names)[5],
                              const QString (&captions)[5]) {
    // Numbering starts at 1 because group 0 of RunPipingDialog is the pipe material. The lambda
    // copies the tag but reads the window's state at the click, so it sees the page and system
    // selected then.
    for (int i = 0; i < 5; ++i) {
        const int tag = i + 1;
        QObject::connect(addButton(g, names[i], captions[i], tag), &QPushButton::clicked, w, [w, tag] {
            note(*w, RunPipingDialog(w, CurrentProgramLinkState(*w), tag), QStringLiteral("crallow"));
        });
    }
}

// 配管材 is an action of the window: the piping page's button and the take-off toolbar's run it.
QAction* kanzaiAction(TFESTIMATE& window) {
    // Whichever builder comes first creates the action and later calls find it by name, so both
    // buttons share it. The window is its parent and deletes it.
    if (auto* a = window.findChild<QAction*>(QStringLiteral("ActionKanzai"), Qt::FindDirectChildrenOnly)) return a;
    TFESTIMATE* w = &window;
    auto* kanzai = new QAction(S("配管材"), w);
    kanzai->setObjectName(QStringLiteral("ActionKanzai"));
    // Connected once, at creation. A further connection in a caller would start the program twice
    // for one press.
    QObject::connect(kanzai, &QAction::triggered, w, [w] {
        note(*w, RunPipingDialog(w, CurrentProgramLinkState(*w), 0), QStringLiteral("pollex"));
    });
    return kanzai;
}
}  // namespace

// Takes a fresh snapshot that does not follow later changes, so callers build it at the click.
// When a control is not found its default stays: page 0, system index 0 and caption 系統1.
ProgramLinkState CurrentProgramLinkState(const TFESTIMATE& window) {
    ProgramLinkState s;
    // The cast is for reading through members that are not const; nothing is changed through it.
    auto& w = const_cast<TFESTIMATE&>(window);
    if (const auto* pages = w.findChild<QTabWidget*>(QStringLiteral("PageControl1"))) s.page = pages->currentIndex();
    s.breakdownView = w.isBreakdownView();
    s.dataLevel = w.dataSet().Head.DATALEVEL;
    s.systemCaption = S("系統1");
    if (const auto* systems = w.findChild<QTabBar*>(QStringLiteral("pickupTabControl"))) {
        // A tab bar without a selection reports -1, which becomes index 0 and keeps the caption
        // 系統1, so index and caption still agree.
        s.systemIndex = std::max(0, systems->currentIndex());
        if (systems->currentIndex() >= 0) s.systemCaption = systems->tabText(systems->currentIndex());
    }
    s.databaseFolder = DatabaseFolderPath();
    s.ductDatabasePath = s.databaseFolder + QStringLiteral("/estimateTv7KQ.db3");
    s.statusPanel0 = w.statusPanelText(0);
    s.statusPanel1 = w.statusPanelText(1);
    s.statusPanel2 = w.statusPanelText(2);
    return s;
}

// The toolbar page is looked up by name in the window, so it must exist by now to get its buttons;
// otherwise that step does nothing.
void BuildProgramLinkButtons(TFESTIMATE& window, QWidget* dact, QWidget* haikan) {
    TFESTIMATE* w = &window;
    // The piping take-off toolbar, once the window has that page.
    BuildTakeoffToolbarLinkButtons(window, window.findChild<QWidget*>(QStringLiteral("TabWZ")));
    if (dact) {
        QGridLayout* g = gridOf(dact);
        struct B { const char* name; const char* caption; int tag; };
        // The third value is the category handed to RunDuctDialog and must fit the table in
        // DuctDialogProgram: 4 (チャンバー) starts quaddle, 6 (ダンパー) starts gantrel. The order of the
        // entries is the order on the page, since addButton takes the next free cell.
        const B categories[] = {
            {"SpeedButton6", "矩形ダクト", 1}, {"SpeedButton7", "丸ダクト", 2}, {"SpeedButton8", "フレキ類", 3},
            {"SpeedButton9", "チャンバー", 4}, {"SpeedButton10", "点検口", 5}, {"SpeedButton20", "ダンパー", 6},
            {"SpeedButton29", "たわみ継手", 7}, {"SpeedButton30", "機器類取付", 8}, {"SpeedButton52", "器具類取付", 9},
            {"SpeedButton53", "付帯工事", 10}, {"SpeedButton54", "鋼材", 11}, {"SpeedButton55", "場内小運搬", 12},
            {"SpeedButton56", "割増費", 13}, {"SpeedButton57", "雑作業・補正", 14}, {"SpeedButton58", "副資材消耗品", 15},
            {"SpeedButton59", "運搬・交通費", 16}, {"SpeedButton60", "共通費", 17}, {"SpeedButton47", "登録外品", 18},
        };
        for (const B& b : categories) {
            QPushButton* button = addButton(g, b.name, S(b.caption), b.tag);
            const int tag = b.tag;
            QObject::connect(button, &QPushButton::clicked, w, [w, tag] {
                note(*w, RunDuctDialog(w, CurrentProgramLinkState(*w), tag), DuctDialogProgram(tag));
            });
        }
        // Tag 17 repeats that of 共通費 above, but this handler does not pass it on; the standard
        // register takes no tag.
        QObject::connect(addButton(g, "SpeedButton61", S("標準単価登録"), 17), &QPushButton::clicked, w, [w] {
            note(*w, RunStandardPriceRegister(CurrentProgramLinkState(*w)), QStringLiteral("mirelon"));
        });
        // Here the 18 does travel, as the first field of the register's argument.
        QObject::connect(addButton(g, "SpeedButton62", S("VHS単価登録"), 18), &QPushButton::clicked, w, [w] {
            note(*w, RunOutletPriceRegister(CurrentProgramLinkState(*w), 18), QStringLiteral("brisolt"));
        });
    }
    if (haikan) {
        QGridLayout* g = gridOf(haikan);
        QAction* kanzai = kanzaiAction(window);
        // The button triggers the action rather than starting the program itself, so it behaves as
        // the toolbar's button does.
        QObject::connect(addButton(g, "haikan1", kanzai->text(), 0), &QPushButton::clicked, kanzai,
                         &QAction::trigger);
        // The accessory groups are named by the numbering row's [WZGROUP2] .. [WZGROUP6]; their register
        // buttons carry the same name followed by "登録".
        const auto& groups = window.settings().wzGroups;
        // Entry i belongs to groups[i + 1], so haikan2 takes groups[1]; groups[0] is not used
        // here. An empty name falls back to 付属品入力. The captions are read while building, unlike
        // the state read at each click.
        QString accessoryCaptions[5];
        const char* accessories[] = {"haikan2", "haikan3", "haikan4", "haikan5", "haikan6"};
        for (int i = 0; i < 5; ++i) {
            const QString& group = groups[static_cast<size_t>(i + 1)];
            accessoryCaptions[i] = group.isEmpty() ? S("付属品入力") : group;
        }
        addAccessoryGroupButtons(w, g, accessories, accessoryCaptions);
        QObject::connect(addButton(g, "SpeedButton64", S("管材単価登録"), 17), &QPushButton::clicked, w, [w] {
            note(*w, RunPipePriceRegister(CurrentProgramLinkState(*w)), QStringLiteral("dunmore"));
        });
        const char* registers[] = {"fuzoku2", "fuzoku3", "fuzoku4", "fuzoku5", "fuzoku6"};
        for (int i = 0; i < 5; ++i) {
            // Register tags run from 0 to 4 while the accessory groups run from 1 to 5: fuzoku2
            // has tag 0 and its partner haikan2 opens group 1.
            const int tag = i;
            // A group named 弁類 gives 弁類登録. An unnamed one gets 付属単価登録 instead of the accessory
            // fallback text with 登録 added.
            const QString caption = groups[static_cast<size_t>(i + 1)].isEmpty()
                                        ? S("付属単価登録")
                                        : accessoryCaptions[i] + S("登録");
            QObject::connect(addButton(g, registers[i], caption, tag), &QPushButton::clicked, w, [w, tag] {
                note(*w, RunAccessoryPriceRegister(CurrentProgramLinkState(*w), tag), QStringLiteral("wexil"));
            });
        }
    }
}

// Asking again returns the same grid, found by its name, so callers can share it in any order.
// Null comes back only for a null toolbar.
QGridLayout* TakeoffToolbarLinkGrid(QWidget* tabWZ) {
    if (!tabWZ) return nullptr;
    if (auto* grid = tabWZ->findChild<QGridLayout*>(QStringLiteral("TabWZLinks"))) return grid;
    auto* row = qobject_cast<QHBoxLayout*>(tabWZ->layout());
    if (!row) {
        row = new QHBoxLayout(tabWZ);
        row->setContentsMargins(6, 4, 6, 4);
        row->setSpacing(8);
        // The stretch must stay last, because the grid goes in at count - 1: index 0 in this fresh
        // row, index 1 in a row holding one block and its stretch.
        row->addStretch(1);
    }
    auto* grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("TabWZLinks"));
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    // Before the closing stretch, after whatever the take-off page put first.
    row->insertLayout(std::max(0, row->count() - 1), grid);
    return grid;
}

void BuildTakeoffToolbarLinkButtons(TFESTIMATE& window, QWidget* tabWZ) {
    if (!tabWZ) return;
    TFESTIMATE* w = &window;
    // Two rows whose columns belong together: the pipe material (配管材) over its price register, then the
    // accessory groups 1..5 each over its own register; every caption shown whole.
    QGridLayout* g = TakeoffToolbarLinkGrid(tabWZ);
    // Cells are given outright here, not searched for, as the column ties a button to the register
    // below it.
    auto place = [tabWZ, g](const char* name, const QString& caption, int tag, int row, int column) {
        auto* b = new QPushButton(caption, tabWZ);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("Tag", tag);
        // The width the caption needs becomes the minimum, so a narrow window cannot cut the text.
        b->setMinimumWidth(b->sizeHint().width());
        g->addWidget(b, row, column);
        return b;
    };
    QAction* kanzai = kanzaiAction(window);
    QObject::connect(place("SpeedButton63", kanzai->text(), 0, 0, 0), &QPushButton::clicked, kanzai,
                     &QAction::trigger);
    // Accessory groups 1..5 (Haikan2Click, crallow), the pipe register (SpeedButton61Click, mirelon) and the
    // accessory registers 0..4 (SpeedButton62Click, brisolt).
    const char* accessories[] = {"SpeedButton73", "SpeedButton71", "SpeedButton70", "SpeedButton82", "SpeedButton69"};
    // Group 1 goes to column 1, since column 0 holds the pipe material and its register.
    for (int i = 0; i < 5; ++i) {
        const int tag = i + 1;
        QObject::connect(place(accessories[i], S("付属品入力"), tag, 0, i + 1), &QPushButton::clicked, w, [w, tag] {
            note(*w, RunPipingDialog(w, CurrentProgramLinkState(*w), tag), QStringLiteral("crallow"));
        });
    }
    QObject::connect(place("SpeedButton76", S("管材単価登録"), 17, 1, 0), &QPushButton::clicked, w, [w] {
        note(*w, RunStandardPriceRegister(CurrentProgramLinkState(*w)), QStringLiteral("mirelon"));
    });
    // Listed by column: SpeedButton81 with tag 0 sits under SpeedButton73 with group 1, and so on
    // to tag 4 under group 5.
    const char* registers[] = {"SpeedButton81", "SpeedButton80", "SpeedButton79", "SpeedButton78", "SpeedButton77"};
    for (int i = 0; i < 5; ++i) {
        const int tag = i;
        QObject::connect(place(registers[i], S("付属単価登録"), tag, 1, i + 1), &QPushButton::clicked, w, [w, tag] {
            note(*w, RunOutletPriceRegister(CurrentProgramLinkState(*w), tag), QStringLiteral("brisolt"));
        });
    }
}
