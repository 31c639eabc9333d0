/*
 * Lets the user set how a row's picked-up quantities are aggregated, then hands the settings to
 * the aggregation. The controls of three pages are bound to members of one m_settings:
 * showSettings fills them from it, and edits write straight back. m_filling marks changes made by
 * the program, so that their signals are not taken for edits. UpdateOptionStates derives m_view,
 * which says what is enabled, grey and how boxes are captioned. Form_Show picks the row and loads
 * its settings, so it has to run before SortExeucute; done() stores the settings as defaults.
 */
#include "estimate/dialogs/TFDataSort.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "common/ui/WindowFit.h"
#include "controls/TNumberEdit.h"
#include "estimate/aggregation/PipingAggregation.h"
#include "estimate/dialogs/LineEntry.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Beep.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString u(const char* text) { return QString::fromUtf8(text); }
QString l1(const char* text) { return QString::fromLatin1(text); }

// Object name prefixes in the index order of pipeMatrix(): 0 to 3 are the net matrices, 4 to 7 the
// gross ones. The system number is appended, so matrix 5 of system 3 is the box "bb3".
const char* const kPipeMatrixNames[8] = {"aa", "ab", "ac", "ad", "ba", "bb", "bc", "bd"};

// Gives a pointer to member, so that one index serves both reading and writing. m must be 0..7 and
// is not checked; 6, for example, is Keito_GROSS_Opt3.
std::array<Money, 101> DataSortSettings::* pipeMatrix(int m) {
    static constexpr std::array<Money, 101> DataSortSettings::* matrices[8] = {
        &DataSortSettings::Keito_NET_Opt1,   &DataSortSettings::Keito_NET_Opt2,   &DataSortSettings::Keito_NET_Opt3,
        &DataSortSettings::Keito_NET_Opt4,   &DataSortSettings::Keito_GROSS_Opt1, &DataSortSettings::Keito_GROSS_Opt2,
        &DataSortSettings::Keito_GROSS_Opt3, &DataSortSettings::Keito_GROSS_Opt4};
    return matrices[m];
}

// A number box's value kept as the settings keep it: four decimals.
Money boxValue(const TNumberEdit* box) {
    // The value passes through text so that Money receives a decimal figure and not a binary
    // fraction: 12.34567 becomes "12.3457". A text that Money cannot parse counts as zero.
    return Money::parse(QString::asprintf("%.4Lf", box->value())).value_or(Money());
}

void setBoxValue(TNumberEdit* box, Money m) { box->setText(m.toPlainString()); }

TNumberEdit* numberBox(QWidget* parent, const QString& name, int tag) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(name);
    e->setProperty("Tag", tag);
    e->setComma(false);
    e->setZeroVisible(true);
    e->setMinimumWidth(64);
    e->setMaximumWidth(120);
    return e;
}

QGroupBox* group(QWidget* parent, const char* caption, const char* name = nullptr) {
    auto* g = new QGroupBox(u(caption), parent);
    if (name) g->setObjectName(l1(name));
    return g;
}

const QColor kGrey(162, 162, 162);

}  // namespace

// The order matters: fitIntoScreen measures the widgets buildForm made, and the names ConfigRead
// loads reach the tabs and captions when showSettings runs last.
TFDataSort::TFDataSort(DataSortContext context, QWidget* parent) : QDialog(parent), m_context(std::move(context)) {
    setObjectName(QStringLiteral("FDataSort"));
    setWindowTitle(u("数量調書→積算編集 -積算プログラムEstimate-Sorvane-"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint);
    QFont f = font();
    f.setFamilies({u("メイリオ"), u("IPAGothic")});
    setFont(f);
    buildForm();
    fitIntoScreen();
    ConfigRead();
    ShowSystemNames(m_view, m_names);
    showSettings();
}

// The tab pages go into a scroll area, while the button and the status bar are added beside it in
// the outer layout. fitIntoScreen later finds the button row by its object name "Panel1", so that
// name has to stay.
void TFDataSort::buildForm() {
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget;
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    m_pages->addTab(buildPipePage(), u("管材系統別設定"));
    m_pages->addTab(buildAccessoryPage(), u("付属品・器具・系統別設定"));
    m_pages->addTab(buildCalcPage(), u("計算オプション設定"));
    // The pages are taller than a 1366 x 768 screen: there they scroll, and 集計実行 and the status bar below
    // them stay in view.
    m_body = new QScrollArea(this);
    m_body->setObjectName(QStringLiteral("PageScroll"));
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidget(m_pages);
    top->addWidget(m_body, 1);

    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Panel1"));
    auto* bl = new QHBoxLayout(bottom);
    bl->addStretch();
    Button1 = new QPushButton(u("集計実行"), bottom);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setMinimumWidth(160);
    // Result 1 is what showForSettings takes as Run. Closing the window gives another result but
    // passes through the same done(), so the settings are stored either way.
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
    bl->addWidget(Button1);
    top->addWidget(bottom);

    StatusBar3 = new QStatusBar(this);
    StatusBar3->setObjectName(QStringLiteral("StatusBar3"));
    StatusBar3->setSizeGripEnabled(false);
    const int widths[6] = {100, 100, 50, 50, 50, 50};
    for (int i = 0; i < 6; ++i) {
        m_panels[i] = new QLabel(StatusBar3);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar3Panel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        StatusBar3->addWidget(m_panels[i]);
    }
    top->addWidget(StatusBar3);
}

void TFDataSort::fitIntoScreen() {
    // As designed (1315 x 766), or as large as the pages need unscrolled, where the screen has room.
    QVBoxLayout* top = static_cast<QVBoxLayout*>(layout());
    const QSize pages = m_pages->minimumSizeHint();
    // Three items stand in the outer layout, hence two gaps. With pages 900 high and 70 below them
    // the whole is 970, which is taken over the designed 766.
    const int below = top->spacing() * 2 + findChild<QWidget*>(QStringLiteral("Panel1"))->sizeHint().height() +
                      StatusBar3->sizeHint().height();
    const QSize whole(std::max(1315, pages.width()), std::max(766, pages.height() + below));
    resize(whole);
    FitWindowIntoScreen(*this);
    // Cut short, the pages scroll up and down: room for that scroll bar, so that they need not scroll sideways.
    if (height() < whole.height()) {
        // The extra width can push the window past the screen's edge again, so it is fitted a
        // second time.
        resize(whole.width() + m_body->verticalScrollBar()->sizeHint().width(), height());
        FitWindowIntoScreen(*this);
    }
}

// Binds one button to one value of an int member. Buttons belong together through the shared
// member, not through their parent. With `refresh` a click also works out again which controls are
// enabled; without it the widgets are just refilled from the settings.
QAbstractButton* TFDataSort::addRadio(QWidget* parent, const char* name, const char* caption,
                                      int DataSortSettings::* member, int value, bool refresh) {
    auto* b = new QRadioButton(u(caption), parent);
    b->setObjectName(l1(name));
    b->setAutoExclusive(false);   // the settings decide which is checked
    // applyView looks up the enabled and grey state by this name, so it must be unique and match
    // the names the view uses.
    m_buttons.insert(l1(name), b);
    m_radios.append({b, member, value});
    // A click first toggles the button by itself; the refill that follows unchecks the others of
    // the same member, and checks this one again if it was already the chosen one.
    connect(b, &QAbstractButton::clicked, this, [this, member, value, refresh] {
        if (m_filling) return;
        m_settings.*member = value;
        if (refresh) UpdateOptionStates();
        else showSettings();
    });
    if (parent->layout()) parent->layout()->addWidget(b);
    return b;
}

// Binds a check box to a bool member. Unlike clicked, toggled is also emitted when showSettings
// calls setChecked, which is why the handler tests m_filling.
QAbstractButton* TFDataSort::addCheck(QWidget* parent, const char* name, const char* caption,
                                      bool DataSortSettings::* member) {
    auto* b = new QCheckBox(u(caption), parent);
    b->setObjectName(l1(name));
    m_buttons.insert(l1(name), b);
    m_checks.append({b, member});
    connect(b, &QAbstractButton::toggled, this, [this, member](bool on) {
        if (!m_filling) m_settings.*member = on;
    });
    if (parent->layout()) parent->layout()->addWidget(b);
    return b;
}

// `target` must stay in place as long as the button exists: the click handler writes through it
// and showSettings reads the caption from it. The button has no text until that first refill.
QPushButton* TFDataSort::addLabelButton(QWidget* parent, const QString& name, QString* target, bool refresh) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("text-align: left; padding: 1px 4px; border: 1px solid #b8b8b8;"));
    m_labelButtons.append({b, target});
    connect(b, &QPushButton::clicked, this, [this, target, refresh] {
        // The test is for a given answer, not for a filled one: an empty name is accepted and
        // stored, while a cancelled or refused one leaves the target alone.
        if (const auto text = askName(*target)) {
            *target = *text;
            if (refresh) UpdateOptionStates();
            else showSettings();
        }
    });
    return b;
}

// Builds one set of boxes per system, shared by all the pipe group tabs: changing the tab refills
// the same boxes with other elements of the matrices.
QWidget* TFDataSort::buildPipePage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* h = new QHBoxLayout(page);
    auto* left = new QVBoxLayout;
    h->addLayout(left, 3);

    TabSet1 = new QTabBar(page);
    TabSet1->setObjectName(QStringLiteral("TabSet1"));
    TabSet1->setExpanding(false);
    for (const QString& name : m_names.pipeGroups) TabSet1->addTab(name);
    // Connected after the tabs are added, because the first addTab already makes a tab current and
    // emits the signal, at a time when the number boxes do not exist yet.
    connect(TabSet1, &QTabBar::currentChanged, this, [this](int t) {
        if (m_filling) return;
        m_view.tabSet1 = t;
        ShowPipeSettings(t);
    });
    left->addWidget(TabSet1);

    auto* boxes = new QGridLayout;
    boxes->setSpacing(4);
    const char* columns[4] = {"数量割増(%)", "継手類(%)", "支持金物(%)", "工事費(円)"};
    // Systems are numbered from 1 and stand two to a row: system 3 goes to row (3 - 1) / 2 = 1,
    // column (3 - 1) % 2 = 0. The widget arrays are indexed from 0, hence s - 1.
    for (int s = 1; s <= datasort::kSystems; ++s) {
        QGroupBox* g = group(page, "空調機系統");
        g->setObjectName(QStringLiteral("h_keito_%1").arg(s));
        h_keito[s - 1] = g;
        auto* gl = new QGridLayout(g);
        gl->setContentsMargins(4, 2, 4, 2);
        gl->setSpacing(2);
        // The column captions stand in the top boxes only; the boxes below line up under them.
        const int first = s <= 2 ? 1 : 0;
        if (first)
            for (int c = 0; c < 4; ++c) gl->addWidget(new QLabel(u(columns[c]), g), 0, c + 1, Qt::AlignCenter);
        for (int row = 0; row < 2; ++row) {
            auto* rowLabel = new QPushButton(row == 0 ? u("原　価") : u("提  出"), g);
            rowLabel->setFlat(true);
            rowLabel->setProperty("Tag", 0);
            connect(rowLabel, &QPushButton::clicked, this, [this, rowLabel] {
                // The new caption lives in this button alone and is not part of m_settings.
                if (const auto text = askName(rowLabel->text())) rowLabel->setText(*text);
            });
            gl->addWidget(rowLabel, first + row, 0);
            for (int c = 0; c < 4; ++c) {
                // Row 0 is net and row 1 is submitted, four matrices each: the third column of the
                // second row is 4 * 1 + 2 = 6, the box "bc" followed by the system number.
                const int m = 4 * row + c;
                TNumberEdit* e = numberBox(g, QString::fromLatin1(kPipeMatrixNames[m]) + QString::number(s), s);
                if (s == 1) e->setToolTip(u("右クリックで編集メニュ－となります。"));
                m_pipeBoxes[m][s - 1] = e;
                // The handler keeps the matrix and the system, not the element: which element the
                // box stands for depends on the tab and options at the time of the edit.
                connect(e, &TNumberEdit::changed, this, [this, m, s] { pipeBoxEdited(m, s); });
                gl->addWidget(e, first + row, c + 1);
            }
        }
        boxes->addWidget(g, (s - 1) / 2, (s - 1) % 2);
    }
    left->addLayout(boxes);
    left->addStretch();

    auto* options = new QGridLayout;
    h->addLayout(options, 2);
    // Gives a group a vertical layout unless it brings its own, as the naming group does with its
    // grid, and puts it into the options grid.
    auto place = [&](QGroupBox* g, int row, int col, int rowSpan = 1) {
        if (!g->layout()) g->setLayout(new QVBoxLayout);
        g->layout()->setSpacing(2);
        options->addWidget(g, row, col, rowSpan, 1);
        return g;
    };
    using S = DataSortSettings;
    // The values do not follow the order on screen (5, 1, 3, 2). The value is what the settings
    // hold, so a button may be moved, but its number has to stay.
    QGroupBox* labour = place(group(page, "配管工費算出方法", "GroupBox1"), 0, 0);
    addRadio(labour, "calc_opt_5", "すべて分ける", &S::calc_opt_labour, 5, true);
    addRadio(labour, "calc_opt_1", "系統でまとめる", &S::calc_opt_labour, 1, true);
    addRadio(labour, "calc_opt_3", "管種でまとめる", &S::calc_opt_labour, 3, true);
    addRadio(labour, "calc_opt_2", "すべてまとめる", &S::calc_opt_labour, 2, true);

    QGroupBox* order = place(group(page, "並び順", "GroupBox2"), 1, 0);
    addRadio(order, "sort_opt1", "系統分けなし", &S::sort_opt, 1, true);
    addRadio(order, "sort_opt2", "系統分け+管種優先", &S::sort_opt, 2, true);
    addRadio(order, "sort_opt3", "系統分け+系統優先", &S::sort_opt, 3, true);

    QGroupBox* detail = place(group(page, "細目", "GroupBox3"), 2, 0);
    addRadio(detail, "data_opt_1", "名称に付記しない", &S::data_opt, 1, false);
    addRadio(detail, "data_opt_2", "サイズの前", &S::data_opt, 2, false);
    addRadio(detail, "data_opt_3", "サイズの後", &S::data_opt, 3, false);

    QGroupBox* option1 = place(group(page, "OPTION1", "GroupBox4"), 3, 0);
    addCheck(option1, "CheckBox1", "系統名を明細書に1行追加", &S::CheckBox1);
    addCheck(option1, "CheckBox2", "系統名を管材名称に追加", &S::CheckBox2);
    addCheck(option1, "CheckBox3", "配管工事費に系統名を追加", &S::CheckBox3);
    addCheck(option1, "CheckBox4", "配管工事費に管種名称を追加", &S::CheckBox4);

    QGroupBox* naming = group(page, "配管工費等名称設定", "GroupBox5");
    auto* nl = new QGridLayout(naming);
    nl->setSpacing(2);
    const char* unneeded[6] = {"配管工費不要", "継手不要", "支持金物不要", "接合材不要", "はつり補修不要", "その他不要"};
    const char* unneededNames[6] = {"calc_opt_4", "calc_opt_10", "calc_opt_12", "calc_opt_11", "calc_opt_13", "calc_opt_14"};
    bool S::* unneededMembers[6] = {&S::calc_opt_4, &S::calc_opt_10, &S::calc_opt_12, &S::calc_opt_11,
                                     &S::calc_opt_13, &S::calc_opt_14};
    // The captions, names and members are three parallel lists read at n - 1, while hn and hc are
    // read at n itself. For n = 3 that is hn[3], hc[3] and calc_opt_12 with its caption.
    for (int n = 1; n <= 6; ++n) {
        QPushButton* name = addLabelButton(naming, QStringLiteral("hn%1").arg(n), &m_settings.hn[n]);
        name->setMinimumWidth(120);
        nl->addWidget(name, n - 1, 0);
        nl->addWidget(addLabelButton(naming, QStringLiteral("hc%1").arg(n), &m_settings.hc[n]), n - 1, 1);
        // The cell is named here because addCheck on its own would use the grid's next position
        // instead of the row of its name and unit.
        nl->addWidget(addCheck(naming, unneededNames[n - 1], unneeded[n - 1], unneededMembers[n - 1]), n - 1, 2);
    }
    // Two rows high, so the next group in this column starts at row 2.
    place(naming, 0, 1, 2);

    QGroupBox* fittings = group(page, "継手・支持金物算出方法", "GroupBox6");
    fittings->setLayout(new QVBoxLayout);
    addRadio(fittings, "calc_opt_6", "すべて分ける", &S::calc_opt_fittings, 6, false);
    addRadio(fittings, "calc_opt_7", "系統でまとめる(給水の単価を利用)", &S::calc_opt_fittings, 7, false);
    addRadio(fittings, "calc_opt_8", "管種でまとめる(系統1の単価を利用)", &S::calc_opt_fittings, 8, false);
    addRadio(fittings, "calc_opt_9", "すべてまとめる(系統1の給水の単価を使用)", &S::calc_opt_fittings, 9, false);
    // Not placed in the options grid and hidden, but its buttons are registered like the others,
    // so calc_opt_fittings is still shown in them and keeps the value it was loaded with.
    fittings->hide();

    QGroupBox* kanzai = place(group(page, "配管材計", "kanzai_opt1"), 2, 1);
    addRadio(kanzai, "kanzai_opt1_0", "管種計を使用しない", &S::kanzai_opt1, 0, true);
    addRadio(kanzai, "kanzai_opt1_1", "管種計を使用する(金額非表示)", &S::kanzai_opt1, 1, true);
    addRadio(kanzai, "kanzai_opt1_2", "管種計を使用する(金額表示)", &S::kanzai_opt1, 2, true);
    auto* kl = new QHBoxLayout;
    kl->addWidget(addLabelButton(kanzai, QStringLiteral("kanzai_opt2"), &m_settings.kanzai_opt2));
    kl->addWidget(addLabelButton(kanzai, QStringLiteral("kanzai_opt3"), &m_settings.kanzai_opt3));
    // The cast relies on place() having given this group its default vertical layout.
    static_cast<QVBoxLayout*>(kanzai->layout())->addLayout(kl);
    QGroupBox* composite = place(group(page, "複合単価", "fukugo_check"), 3, 1);
    addRadio(composite, "fukugo_check_0", "複合単価を使用しない", &S::fukugo_check, 0, true);
    addRadio(composite, "fukugo_check_1", "複合単価を使用する", &S::fukugo_check, 1, true);
    addRadio(composite, "fukugo_check_2", "複合単価の各項目を展開", &S::fukugo_check, 2, true);
    auto* holder = new QWidget(page);
    holder->setLayout(new QVBoxLayout);
    holder->layout()->setContentsMargins(0, 0, 0, 0);
    addCheck(holder, "CheckBox5", "備考に代価表参照ページを追加", &S::CheckBox5);
    options->addWidget(holder, 4, 0, 1, 2);
    options->setRowStretch(5, 1);
    return page;
}

// Builds the accessory boxes, again one set for all tabs, and one context menu that the boxes
// share. m_popupBox remembers which box opened the menu, since the menu's actions do not know it.
QWidget* TFDataSort::buildAccessoryPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet2"));
    auto* v = new QVBoxLayout(page);
    TabSet2 = new QTabBar(page);
    TabSet2->setObjectName(QStringLiteral("TabSet2"));
    for (const QString& name : m_names.accessoryGroups) TabSet2->addTab(name);
    connect(TabSet2, &QTabBar::currentChanged, this, [this](int t) {
        if (m_filling) return;
        m_view.tabSet2 = t;
        ShowAccessorySettings(t);
    });
    v->addWidget(TabSet2);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The four flags follow the parameters of applyAccessoryToAll: name, unit, net price,
    // submitted price.
    struct Item { const char* name; const char* caption; bool n, un, net, sub; };
    const Item items[] = {
        {"MenuItem1", "このグループのデータをすべてのグループ・系統に適用する", true, true, true, true},
        {"MenuItem3", "このグループの取付費名称をすべてのグループ・系統に適用する", true, false, false, false},
        {"MenuItem6", "このグループの単位をすべてのグループ・系統に適用する", false, true, false, false},
        {"MenuItem12", "このグループの工事費(原価)をすべてのグループ・系統に適用する", false, false, true, false},
        {"MenuItem13", "このグループの工事費(提出)をすべてのグループ・系統に適用する", false, false, false, true},
    };
    for (const Item& it : items) {
        QAction* a = PopupMenu2->addAction(u(it.caption));
        a->setObjectName(l1(it.name));
        // The item is captured by copy because the list is local to this method; the box number is
        // read when the action runs.
        connect(a, &QAction::triggered, this,
                [this, it] { applyAccessoryToAll(m_popupBox, it.n, it.un, it.net, it.sub); });
    }

    auto* boxes = new QGridLayout;
    for (int s = 1; s <= datasort::kSystems; ++s) {
        auto* g = new QGroupBox(page);
        g->setObjectName(QStringLiteral("k_keito_%1").arg(s));
        k_keito[s - 1] = g;
        auto* gl = new QGridLayout(g);
        gl->setSpacing(2);
        gl->addWidget(new QLabel(u("取付費名称"), g), 0, 0);
        gl->addWidget(new QLabel(u("単位"), g), 0, 1);
        gl->addWidget(new QLabel(u("労務単価(仕切)"), g), 0, 2);
        gl->addWidget(new QLabel(u("労務単価(提出)"), g), 0, 3);
        auto* name = new QPushButton(u("器具、機器取付費"), g);
        name->setObjectName(QStringLiteral("cd%1").arg(s));
        name->setProperty("Tag", s);
        name->setFlat(true);
        name->setContextMenuPolicy(Qt::CustomContextMenu);
        name->setMinimumWidth(200);
        name->setStyleSheet(QStringLiteral("text-align: left; padding: 1px 4px; border: 1px solid #b8b8b8;"));
        cd[s - 1] = name;
        auto* unit = new QComboBox(g);
        unit->setObjectName(QStringLiteral("cc%1").arg(s));
        unit->setProperty("Tag", s);
        unit->setEditable(true);
        unit->addItem(u("式"));
        unit->setContextMenuPolicy(Qt::CustomContextMenu);
        unit->setMinimumWidth(80);
        cc[s - 1] = unit;
        ca[s - 1] = numberBox(g, QStringLiteral("ca%1").arg(s), s);
        cb[s - 1] = numberBox(g, QStringLiteral("cb%1").arg(s), s);
        // Only the name button and the unit box open the shared menu; the two price boxes are not
        // connected to it.
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(unit)})
            connect(w, &QWidget::customContextMenuRequested, this, [this, s, w](const QPoint& at) {
                // Set before the menu opens, because the chosen action reads it.
                m_popupBox = s;
                PopupMenu2->popup(w->mapToGlobal(at));
            });
        connect(name, &QPushButton::clicked, this, [this, s] { accessoryNameClicked(s); });
        // For an editable box this signal also comes with typing, so the unit is checked and
        // stored at each change of the text.
        connect(unit, &QComboBox::currentTextChanged, this, [this, s] { accessoryUnitEdited(s); });
        connect(ca[s - 1], &TNumberEdit::changed, this, [this, s] { accessoryPriceEdited(false, s); });
        connect(cb[s - 1], &TNumberEdit::changed, this, [this, s] { accessoryPriceEdited(true, s); });
        gl->addWidget(name, 1, 0);
        gl->addWidget(unit, 1, 1);
        gl->addWidget(ca[s - 1], 1, 2);
        gl->addWidget(cb[s - 1], 1, 3);
        boxes->addWidget(g, (s - 1) / 2, (s - 1) % 2);
    }
    v->addLayout(boxes);

    using S = DataSortSettings;
    auto* options = new QHBoxLayout;
    QGroupBox* mode = group(page, "付属品・器具･機器類取付費", "GroupBox7");
    mode->setLayout(new QVBoxLayout);
    addRadio(mode, "fz_opt1", "すべて分ける", &S::fz_opt, 1, true);
    addRadio(mode, "fz_opt3", "系統別にまとめる", &S::fz_opt, 3, true);
    addRadio(mode, "fz_opt4", "グループ別にまとめる", &S::fz_opt, 4, true);
    addRadio(mode, "fz_opt2", "すべてまとめる", &S::fz_opt, 2, true);
    // Two modes the form carries below its visible area; nobody can choose them.
    addRadio(mode, "fz_opt5", "系統別に[グル－プ1、2][グル－プ3、4、5]の2つにまとめる", &S::fz_opt, 5, true)->hide();
    addRadio(mode, "fz_opt6", "グル－プ別に[グル－プ1、2][グル－プ3、4、5]の2つにまとめる", &S::fz_opt, 6, true)->hide();
    options->addWidget(mode);
    QGroupBox* opt = group(page, "オプション", "GroupBox8");
    opt->setLayout(new QVBoxLayout);
    addCheck(opt, "f_sub_opt2", "系統名を名称に追加する", &S::f_sub_opt2);
    addCheck(opt, "f_sub_opt3", "工事費にグループ名称を追加", &S::f_sub_opt3);
    addCheck(opt, "f_sub_opt4", "工事費に系統名を追加する", &S::f_sub_opt4);
    options->addWidget(opt);
    QGroupBox* fee = group(page, "取付費", "GroupBox9");
    fee->setLayout(new QVBoxLayout);
    addCheck(fee, "fz_opt7", "取付費不要", &S::fz_opt7);
    options->addWidget(fee);
    QGroupBox* naming = group(page, "工費等名称設定", "GroupBox10");
    auto* nl = new QGridLayout(naming);
    const char* unneeded[4] = {"付帯単価1不要", "付帯単価2不要", "器具取付費不要", "その他不要"};
    const char* unneededNames[4] = {"calc_opt_20", "calc_opt_21", "calc_opt_22", "calc_opt_23"};
    bool S::* members[4] = {&S::calc_opt_20, &S::calc_opt_21, &S::calc_opt_22, &S::calc_opt_23};
    // n is the index into hn and hc, while the grid row and the three lists start at 0: n = 22 is
    // row 2 with calc_opt_22.
    for (int n = 20; n <= 23; ++n) {
        nl->addWidget(addLabelButton(naming, QStringLiteral("hn%1").arg(n), &m_settings.hn[n]), n - 20, 0);
        nl->addWidget(addLabelButton(naming, QStringLiteral("hc%1").arg(n), &m_settings.hc[n]), n - 20, 1);
        nl->addWidget(addCheck(naming, unneededNames[n - 20], unneeded[n - 20], members[n - 20]), n - 20, 2);
    }
    options->addWidget(naming);
    QGroupBox* composite = group(page, "複合単価", "kfukugo_check");
    composite->setLayout(new QVBoxLayout);
    addRadio(composite, "kfukugo_check_0", "複合単価を使用しない", &S::kfukugo_check, 0, true);
    addRadio(composite, "kfukugo_check_1", "複合単価を使用する", &S::kfukugo_check, 1, true);
    addRadio(composite, "kfukugo_check_2", "複合単価の各項目を展開", &S::kfukugo_check, 2, true);
    options->addWidget(composite);
    v->addLayout(options);
    return page;
}

QWidget* TFDataSort::buildCalcPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet3"));
    auto* grid = new QGridLayout(page);
    using S = DataSortSettings;
    // Adds a group of radio buttons for one member. `first` numbers the object names and
    // `firstValue` the stored values: with the prefix "Many_Effective_" and both at 5, the third
    // button is "Many_Effective_7" and stores 7.
    auto radios = [&](const char* caption, const char* prefix, int first, const QStringList& captions,
                      int S::* member, int firstValue, int row, int col) {
        QGroupBox* g = group(page, caption);
        g->setLayout(new QVBoxLayout);
        for (int i = 0; i < captions.size(); ++i) {
            const QByteArray name = QByteArray(prefix) + QByteArray::number(first + i);
            addRadio(g, name.constData(), captions[i].toUtf8().constData(), member, firstValue + i, false);
        }
        grid->addWidget(g, row, col);
    };
    const QStringList precision = {u("整数"), u("小数第1位"), u("小数第2位"), u("小数第3位")};
    const QStringList cuts = {u("四捨五入"), u("切り上げ"), u("切り捨て")};
    // The index is the value stored: 0 to 6 stand for the powers of ten from 1 to 1000000, 7 to 9
    // for two to four significant digits. Inserting a caption would change the meaning of the
    // values after it.
    const QStringList digits = {l1("1"), l1("10"), l1("100"), l1("1000"), l1("10000"), l1("100000"),
                                l1("1000000"), u("有効2桁"), u("有効3桁"), u("有効4桁")};
    radios("集計途中の数量有効桁", "Many_Effective_", 1, precision, &S::Many_Effective_B, 1, 0, 0);
    radios("集計途中の処理方法", "Many_Process_", 1, cuts, &S::Many_Process_B, 1, 0, 1);
    // The numbering goes on from the group above, which used 1 to 4. Starting again at 1 would
    // give two buttons the same key in m_buttons.
    radios("歩掛計算途中の有効桁", "Many_Effective_", 5, precision, &S::Many_Effective_A, 5, 1, 0);
    radios("歩掛計算途中の処理方法", "Many_Process_", 4, cuts, &S::Many_Process_A, 4, 1, 1);
    // The two radio groups of ten items: their buttons are named after the group and the item index.
    radios("単価の有効桁", "FITEM_Effective_1_", 0, digits, &S::FITEM_Effective_1, 0, 0, 2);
    radios("単価計算の小数以下処理", "Fitem_Process_", 1, cuts, &S::Fitem_Process, 1, 0, 3);
    radios("(数量×単価)計算後の計算桁", "FTANKA_Effective_1_", 0, digits, &S::FTANKA_Effective_1, 0, 1, 2);
    radios("(数量×単価)計算後の処理", "FTANKA_Process_", 1, cuts, &S::FTANKA_Process, 1, 1, 3);

    QGroupBox* common = group(page, "積算共通項目(変更はトヴァネル側で行なってください)", "GroupBox11");
    auto* cl = new QHBoxLayout(common);
    const char* frames[3] = {"数量小数有効桁", "金額計算小数以下処理", "(数量×歩掛)集計小数以下処理"};
    const QStringList places = {u("第１位まで"), u("第２位まで"), u("第３位まで")};
    // These nine buttons only display m_digits. They are not in m_radios and have no click
    // handler, and applyView passes over their names, so they stay disabled.
    for (int f = 0; f < 3; ++f) {
        m_bor[f] = group(common, frames[f]);
        auto* fl = new QVBoxLayout(m_bor[f]);
        for (int i = 0; i < 3; ++i) {
            auto* b = new QRadioButton(f == 0 ? places[i] : cuts[i], m_bor[f]);
            // Numbered 1 to 9 across the three frames: the last button of the second frame is 3 *
            // 1 + 2 + 1 = 6. showSettings finds them by this number.
            b->setObjectName(QStringLiteral("BorRadio%1").arg(3 * f + i + 1));
            b->setAutoExclusive(false);
            b->setEnabled(false);
            m_buttons.insert(b->objectName(), b);
            fl->addWidget(b);
        }
        cl->addWidget(m_bor[f]);
    }
    grid->addWidget(common, 2, 0, 1, 4);
    grid->setRowStretch(3, 1);
    return page;
}

// ---- showing the settings ----

void TFDataSort::showSettings() {
    // Keeps the toggled signals of the check boxes from being written back while the widgets are
    // filled.
    m_filling = true;
    for (const auto& [b, member] : m_checks) b->setChecked(m_settings.*member);
    // Each button is compared with the stored value, so a value that no button of the group
    // carries leaves the whole group unchecked.
    for (const RadioBinding& r : m_radios) r.button->setChecked(m_settings.*(r.member) == r.value);
    for (const auto& [b, text] : m_labelButtons) b->setText(*text);
    for (int i = 0; i < 9; ++i) {
        const int group = i / 3, button = i % 3;
        // Each of the three digit settings is brought to 1..3: the amount cut is stored as 4 to 6
        // and the labour cut as 7 to 9. An amount cut of 5 gives 2, which checks the second button
        // of the second frame, BorRadio5.
        const int checked = group == 0 ? m_digits.quantity : group == 1 ? m_digits.amountCut - 3 : m_digits.labourCut - 6;
        m_buttons.value(QStringLiteral("BorRadio%1").arg(i + 1))->setChecked(checked == button + 1);
    }
    m_filling = false;
    applyView();
}

// Brings the widgets in line with m_view and m_names, then loads the boxes of the current tabs. It
// changes no settings.
void TFDataSort::applyView() {
    m_filling = true;
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        // The view is not asked about these buttons; they keep the disabled state they were built
        // with.
        if (it.key().startsWith(QLatin1String("BorRadio"))) continue;
        it.value()->setEnabled(m_view.isEnabled(it.key()));
        QPalette p = it.value()->palette();
        // Grey is a text colour apart from the enabled state, so a button can be grey and still
        // usable.
        p.setColor(QPalette::WindowText, m_view.isGrey(it.key()) ? kGrey : QColor(Qt::black));
        it.value()->setPalette(p);
    }
    for (int i = 0; i < datasort::kPipeGroups; ++i) TabSet1->setTabText(i, m_names.pipeGroups[i]);
    for (int i = 0; i < datasort::kAccessoryGroups; ++i) TabSet2->setTabText(i, m_names.accessoryGroups[i]);
    TabSet1->setEnabled(m_view.tabSet1Enabled);
    TabSet2->setEnabled(m_view.tabSet2Enabled);
    // The tab handlers return at once while m_filling is set, so the boxes are not loaded here but
    // by the two calls at the end.
    TabSet1->setCurrentIndex(m_view.tabSet1);
    TabSet2->setCurrentIndex(m_view.tabSet2);
    for (int s = 0; s < datasort::kSystems; ++s) {
        h_keito[s]->setTitle(m_view.hKeitoCaptions[s]);
        h_keito[s]->setToolTip(m_names.systems[s]);
        k_keito[s]->setTitle(m_view.kKeitoCaptions[s]);
        k_keito[s]->setToolTip(m_names.systems[s]);
        // The first system's boxes are left out, so they stay usable when the view disables the
        // others.
        if (s > 0) {
            for (int m = 0; m < 8; ++m) m_pipeBoxes[m][s]->setEnabled(m_view.pipeBoxesEnabled);
            cc[s]->setEnabled(m_view.accessoryBoxesEnabled);
            ca[s]->setEnabled(m_view.accessoryBoxesEnabled);
            cb[s]->setEnabled(m_view.accessoryBoxesEnabled);
        }
    }
    // Cleared before the two calls below, which set and clear the flag themselves. It is a plain
    // flag and not a counter, so a nested call would end the protection early.
    m_filling = false;
    ShowPipeSettings(m_view.tabSet1);
    ShowAccessorySettings(m_view.tabSet2);
}

// Fills the boxes of all systems for one tab. PipeBoxElement turns system, tab and options into
// the element shown, and pipeBoxEdited uses the same mapping, so an edit lands in the element the
// box displays.
void TFDataSort::ShowPipeSettings(int tab) {
    m_readKey = 1;
    m_filling = true;
    // Without m_filling, each setText could come back through changed() and be stored as if the
    // user had typed it.
    for (int s = 1; s <= datasort::kSystems; ++s) {
        const int i = PipeBoxElement(s, tab, m_settings);
        for (int m = 0; m < 8; ++m) setBoxValue(m_pipeBoxes[m][s - 1], (m_settings.*pipeMatrix(m))[i]);
    }
    m_filling = false;
    m_readKey = 0;
}

void TFDataSort::ShowAccessorySettings(int tab) {
    m_readKey = 1;
    m_filling = true;
    for (int s = 1; s <= datasort::kSystems; ++s) {
        const int j = AccessoryBoxElement(s, tab, m_settings);
        // Element 0 means that the box stands for nothing under the current options. It then shows
        // zeros, and the edit handlers drop what is typed into it.
        if (j == 0) {
            cd[s - 1]->setText(QStringLiteral("0"));
            cc[s - 1]->setCurrentText(QStringLiteral("0"));
            setBoxValue(ca[s - 1], Money());
            setBoxValue(cb[s - 1], Money());
            continue;
        }
        cd[s - 1]->setText(m_settings.Kigu_Opt1[j]);
        cc[s - 1]->setCurrentText(m_settings.Kigu_Opt2[j]);
        setBoxValue(ca[s - 1], m_settings.Kigu_Opt3[j]);
        setBoxValue(cb[s - 1], m_settings.Kigu_Opt4[j]);
    }
    m_filling = false;
    m_readKey = 0;
}

// The free function of the same name updates the view from the settings and names; the widgets
// follow only through the showSettings call after it. Called when a choice affects more than its
// own button.
void TFDataSort::UpdateOptionStates() {
    ::UpdateOptionStates(m_settings, m_view, m_names);
    showSettings();
}

// ---- editing ----

void TFDataSort::pipeBoxEdited(int matrix, int box) {
    if (m_filling) return;
    // Looked up at each edit, because the tab or an option may have changed since the box was
    // built.
    const int i = PipeBoxElement(box, m_view.tabSet1, m_settings);
    (m_settings.*pipeMatrix(matrix))[i] = boxValue(m_pipeBoxes[matrix][box - 1]);
}

// `submitted` picks the column: true reads cb into Kigu_Opt4, false reads ca into Kigu_Opt3.
void TFDataSort::accessoryPriceEdited(bool submitted, int box) {
    if (m_filling) return;
    const int j = AccessoryBoxElement(box, m_view.tabSet2, m_settings);
    // Element 0 is no storage place, so the typed price is not kept.
    if (j == 0) return;
    if (submitted) m_settings.Kigu_Opt4[j] = boxValue(cb[box - 1]);
    else m_settings.Kigu_Opt3[j] = boxValue(ca[box - 1]);
}

void TFDataSort::accessoryUnitEdited(int box) {
    if (m_filling) return;
    const int j = AccessoryBoxElement(box, m_view.tabSet2, m_settings);
    if (j == 0) return;
    QString text = cc[box - 1]->currentText();
    if (text.contains(QLatin1Char(';'))) {
        // The settings file separates its fields with ";": the unit keeps its last good text.
        platform::beep();
        // Setting the text emits currentTextChanged again; the flag stops that second call at its
        // first line. With "m" stored, typing "m;" puts "m" back.
        m_filling = true;
        cc[box - 1]->setCurrentText(m_settings.Kigu_Opt2[j]);
        m_filling = false;
        return;
    }
    m_settings.Kigu_Opt2[j] = text;
}

void TFDataSort::accessoryNameClicked(int box) {
    const auto text = askName(cd[box - 1]->text());
    // A cancelled or refused name leaves both the button and the setting as they were.
    if (!text) return;
    cd[box - 1]->setText(*text);
    const int j = AccessoryBoxElement(box, m_view.tabSet2, m_settings);
    if (j != 0) m_settings.Kigu_Opt1[j] = *text;
}

// Asks for a name with the current one filled in. Cancel and a refused text both give nullopt, so
// callers need no second check; an empty text is a valid answer.
std::optional<QString> TFDataSort::askName(const QString& current) {
    const auto text = platform::prompt().input(u("見積・見積ソフト「トヴァネル」"), u("名称設定"), current, false);
    if (!text) return std::nullopt;
    // The settings file separates its fields with ";": a name holding one would shift every later field.
    if (text->contains(QLatin1Char(';'))) {
        // The question is not repeated after a refusal: the user has to click the name again.
        platform::beep();
        ShowConfirm(this, u("確認"), SemicolonRefusalText());
        return std::nullopt;
    }
    return text;
}

// Copies the chosen values of one box to the accessory elements of every group and system. The
// source is what the box displays, read before the loop, and the refresh at the end shows the
// result in the other boxes.
void TFDataSort::applyAccessoryToAll(int box, bool name, bool unit, bool net, bool submitted) {
    // Box numbers start at 1; anything outside the range would index past the widget arrays.
    if (box < 1 || box > datasort::kSystems) return;
    const QString n = cd[box - 1]->text();
    const QString un = cc[box - 1]->currentText();
    const Money pn = boxValue(ca[box - 1]);
    const Money ps = boxValue(cb[box - 1]);
    // Starts at 1 because 0 is the mark for a box without an element.
    for (int j = 1; j <= datasort::kAccessoryElements; ++j) {
        if (name) m_settings.Kigu_Opt1[j] = n;
        // A box without an element returns from accessoryUnitEdited before the ";" check, so its
        // text can still hold one here. The units then stay as they are, while the other chosen
        // values are applied.
        if (unit && !un.contains(QLatin1Char(';'))) m_settings.Kigu_Opt2[j] = un;
        if (net) m_settings.Kigu_Opt3[j] = pn;
        if (submitted) m_settings.Kigu_Opt4[j] = ps;
    }
    UpdateOptionStates();
}

// ---- the hand-off ----

void TFDataSort::Form_Show() {
    m_readKey = 1;
    ReadDigitSettings(platform::joinPath(DataFolderPath(), QStringLiteral("conf/digit.temp")), m_digits);
    const qint32 current = m_context.currentRow ? m_context.currentRow() : 0;
    m_panels[0]->setText(u("内訳番号=") + QString::number(current));
    // Without a current row, or without a callback to ask for it, row 1 is used, although the
    // panel shows 0.
    m_row = current == 0 ? 1 : current;
    m_exitKey = 0;
    if (m_context.systemNames) m_names.systems = m_context.systemNames();
    const QString defaults = platform::joinPath(DataFolderPath(), QStringLiteral("wz_data/DataSort_wz.conf"));
    // A row's settings never inherit pipe values from the row aggregated before it.
    m_settings.clearPipeSettings();
    // With a pickup file the row has data to aggregate: the accessory settings are cleared too,
    // and the row's own settings are tried first. Without one the defaults are read over what the
    // accessory settings already hold.
    if (QFileInfo::exists(PickupWorkPath(m_row))) {
        m_exitKey = 1;
        m_settings.clearAccessorySettings();
        const int records = static_cast<int>(ReadRecordFile<TPickupRecord>(PickupWorkPath(m_row)).size());
        m_panels[1]->setText(u("拾出DATA=") + QString::number(records));
        ReadPipeGroupNames();
        // Runs after the pipe group names have been read, so that the view is made from the new
        // names.
        ShowSystemNames(m_view, m_names);
        // The defaults step in when the row's own settings cannot be read, for example because
        // none were stored yet.
        if (!ReadSortSettings(DataSortWorkPath(m_row), m_settings)) ReadSortSettings(defaults, m_settings);
    } else {
        m_panels[1]->setText(QString());
        ReadSortSettings(defaults, m_settings);
        ShowSystemNames(m_view, m_names);
    }
    // Both pages start at their first tab for a new row; applyView passes these indexes on to the
    // tab bars.
    m_view.tabSet1 = m_view.tabSet2 = 0;
    ::UpdateOptionStates(m_settings, m_view, m_names);
    showSettings();
    m_readKey = 0;
    // Marks the row as loaded, so that showEvent does not load it a second time. done() and
    // showForSettings clear the mark.
    m_prepared = true;
}

// Clearing the mark makes showEvent load the row that is current now, even if another one was
// prepared before.
DataSortAnswer TFDataSort::showForSettings() {
    m_prepared = false;
    return exec() == 1 ? DataSortAnswer::Run : DataSortAnswer::Closed;
}

void TFDataSort::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event also arrives when a minimised window is restored. Loading again then would
    // throw away what the user has set, which m_prepared prevents.
    if (!m_prepared) Form_Show();
}

// Runs for the button and for closing alike, since QDialog's reject() ends here too. The settings
// stay in memory afterwards, so SortExeucute can use them once the dialog is gone.
void TFDataSort::done(int r) {
    // Closing the window keeps what the user set as the defaults of the next row without settings.
    WriteSortSettings(platform::joinPath(DataFolderPath(), QStringLiteral("wz_data/DataSort_wz.conf")), m_settings);
    m_prepared = false;
    QDialog::done(r);
}

// Aggregates m_row with the settings as they stand, so Form_Show must have chosen the row before.
// Without a callback the precision is 10.
bool TFDataSort::SortExeucute(QString* errorString) {
    const Money precision = m_context.quantityPrecision ? m_context.quantityPrecision() : Money::fromInt(10);
    return ::SortExeucute(m_row, m_settings, m_digits, m_names, precision, errorString);
}

void TFDataSort::ReadPipeGroupNames() {
    // The pipe price register keeps this file in the piping edition's data folder.
    const QString path = platform::joinPath(DataFolderPath(), QStringLiteral("wz_data/pelgard_p.conf"));
    bool exists = false;
    const QStringList lines = platform::readLines(path, &exists);
    // `exists` tells a missing file from an empty one: when it is missing, the names loaded by
    // ConfigRead stay.
    if (exists) ApplyPipeGroupNameLines(lines, m_names);
}

// Takes the pipe group names from one database and the accessory group names from the other. Each
// is optional: an empty path, a missing file or an empty result leaves the names as they are. For
// a row with a pickup file, ReadPipeGroupNames can replace the pipe names later.
void TFDataSort::ConfigRead() {
    if (!m_context.wzDatabase.isEmpty() && QFileInfo::exists(m_context.wzDatabase)) {
        QStringList rows;
        SqlSelectToList(rows, m_context.wzDatabase, QStringLiteral("SELECT notes FROM wzconf where conf='kanzai';"));
        // Only the first row of the result is used; its notes hold one text of several lines,
        // which is split before the names are applied.
        if (!rows.isEmpty()) ApplyPipeGroupNameLines(platform::splitLines(GetDelimitedField(rows.first(), 1)), m_names);
    }
    if (!m_context.estimateDatabase.isEmpty() && QFileInfo::exists(m_context.estimateDatabase)) {
        QStringList rows;
        SqlSelectToList(rows, m_context.estimateDatabase,
                        QStringLiteral("SELECT notes FROM estconf where conf='ESTIMATE';"));
        if (!rows.isEmpty()) ApplyAccessoryGroupNameLines(platform::splitLines(GetDelimitedField(rows.first(), 1)), m_names);
    }
}
