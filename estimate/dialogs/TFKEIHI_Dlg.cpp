#include "estimate/dialogs/TFKEIHI_Dlg.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateCalcSettings.h"
#include "estimate/dialogs/DialogParts.h"
#include "estimate/dialogs/EstimateEntryWindow.h"
#include "estimate/dialogs/Tkeihiplan.h"
#include "estimate/editing/RowTextFile.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// The position in this list is the target number kept with each registered name and sent with each
// entry, so reordering the items would change the meaning of names already stored.
const char* const kTargetItems[4] = {"経費対象内(端数処理無)", "経費対象外(端数処理無)", "経費全て含(端数処理有)",
                                     "経費外抜(端数処理有)"};

// The rate buttons row by row, as their Tags give the percentages.
constexpr int kRates[5][4] = {{1, 6, 11, 30}, {2, 7, 12, 40}, {3, 8, 15, 50}, {4, 9, 20, 75}, {5, 10, 25, 100}};

// A radio group of the entry tab: its first item is the one chosen until the user picks another.
QGroupBox* radioGroup(QWidget* parent, const char* name, const QString& caption, const QStringList& items, int columns,
                      QButtonGroup*& group) {
    // The group gets its buttons inside RadioGroupBox, and button(0) is used unchecked, so `items`
    // must hold at least one text.
    QGroupBox* box = RadioGroupBox(parent, QLatin1String(name), caption, items, columns, &group);
    group->button(0)->setChecked(true);
    return box;
}

}  // namespace

// m_names already holds the defaults from its member initialiser when buildForm() captions the
// name buttons. The registered names and the pattern captions arrive with the first showEvent,
// which also replaces this window title.
TFKEIHI_Dlg::TFKEIHI_Dlg(EstimateEntryWindow* window, QWidget* parent) : QDialog(parent), m_window(window) {
    setObjectName(QStringLiteral("FKEIHI_Dlg"));
    setModal(true);
    setWindowTitle(S("トヴァネル-経費入力-"));
    buildForm();
    resize(786, 404);
}

// The entry tab must be added first: showEvent hides the pattern tab by its index 1 and falls back
// to index 0.
void TFKEIHI_Dlg::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 0);
    AddDialogTitle(this, outer, S("諸経費"))->setObjectName(QStringLiteral("title"));

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildEntryTab(), S("経費類入力"));
    TabSheet2 = buildPatternTab();
    PageControl1->addTab(TabSheet2, S("経費類連続入力"));
    outer->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* Button1 = new QPushButton(S("計　算"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    // As the default button it answers Enter wherever the focused control does not take the key
    // itself, so a rate can be followed directly by Enter.
    Button1->setDefault(true);
    auto* Button2 = new QPushButton(S("閉じる"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TFKEIHI_Dlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);

    m_statusPanels = AddDialogStatusBar(this, outer, 3, 1);
}

// Lays out three columns: name buttons, the two radio groups, and the rates with the unit. The
// widgets kept in members are read back by Button1Click.
QWidget* TFKEIHI_Dlg::buildEntryTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet1"));
    auto* h = new QHBoxLayout(tab);

    auto* namesColumn = new QVBoxLayout();
    auto* names = new QGridLayout();
    for (int i = 0; i < 16; ++i) {
        auto* b = new TGradBtn(tab);
        b->setObjectName(QStringLiteral("kbutton_%1").arg(i + 1));
        b->setText(m_names[size_t(i)].caption);
        b->setToolTip(S("右クリックで名称の登録ができます。"));
        b->setMinimumSize(120, 26);
        // A right click never raises clicked(), so renaming has to be caught as a raw mouse press
        // in eventFilter.
        b->installEventFilter(this);
        connect(b, &TGradBtn::clicked, this, [this, i] { kbuttonClick(i); });
        // Fills downwards, eight to a column: index 9 lands in row 1 of the second column (9 % 8 =
        // 1, 9 / 8 = 1).
        names->addWidget(b, i % 8, i / 8);
        m_kbuttons[size_t(i)] = b;
    }
    namesColumn->addLayout(names);
    auto* note = new QLabel(S("右クリックで名称の登録ができます。"), tab);
    note->setObjectName(QStringLiteral("Label1"));
    namesColumn->addWidget(note);
    h->addLayout(namesColumn, 2);

    auto* choices = new QVBoxLayout();
    QStringList targets;
    for (const char* t : kTargetItems) targets << S(t);
    target = radioGroup(tab, "target", S("計算対象"), targets, 1, m_targetGroup);
    // idClicked fires for user clicks only. Code that checks a target button itself, as
    // kbuttonClick does, has to call enableCut() afterwards.
    connect(m_targetGroup, &QButtonGroup::idClicked, this, [this] { enableCut(); });
    choices->addWidget(target);
    cut = radioGroup(tab, "cut", S("計算後の有効桁"), DigitChoiceTexts(), 2, m_cutGroup);
    choices->addWidget(cut);
    h->addLayout(choices, 2);

    auto* rates = new QVBoxLayout();
    auto* rateCaption = new QLabel(S("掛 率 指 定 +Enter"), tab);
    rateCaption->setObjectName(QStringLiteral("Label2"));
    rates->addWidget(rateCaption);
    auto* rateGrid = new QGridLayout();
    int n = 0;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            const int percent = kRates[row][col];
            auto* b = new TGradBtn(tab);
            // Names count row by row from 1, so row 1, column 2 is GradBtn7, the 12% button.
            b->setObjectName(QStringLiteral("GradBtn%1").arg(++n));
            b->setText(QString::number(percent) + QLatin1Char('%'));
            b->setMinimumSize(48, 24);
            connect(b, &TGradBtn::clicked, this, [this, percent] { rateButtonClick(percent); });
            rateGrid->addWidget(b, row, col);
        }
    }
    rates->addLayout(rateGrid);
    auto* boxes = new QGridLayout();
    NBOX = RateBox(tab, QStringLiteral("NBOX"));
    GBOX = RateBox(tab, QStringLiteral("GBOX"));
    X_ci = new QComboBox(tab);
    X_ci->setObjectName(QStringLiteral("X_ci"));
    X_ci->addItems({S("％"), S("式")});
    boxes->addWidget(new QLabel(S("原 価"), tab), 0, 0);
    boxes->addWidget(NBOX, 0, 1);
    boxes->addWidget(new QLabel(S("％"), tab), 0, 2);
    boxes->addWidget(new QLabel(S("提 出"), tab), 1, 0);
    boxes->addWidget(GBOX, 1, 1);
    boxes->addWidget(new QLabel(S("％"), tab), 1, 2);
    boxes->addWidget(new QLabel(S("単　位"), tab), 2, 0);
    boxes->addWidget(X_ci, 2, 1);
    rates->addLayout(boxes);
    rates->addStretch(1);
    h->addLayout(rates, 2);
    return tab;
}

// Pattern numbers run from 1 and the button array from 0, hence n - 1. Captions stay empty here
// and are filled by refreshPatternCaptions().
QWidget* TFKEIHI_Dlg::buildPatternTab() {
    auto* tab = new QWidget(this);
    tab->setObjectName(QStringLiteral("TabSheet2"));
    auto* v = new QVBoxLayout(tab);
    for (int n = 1; n <= kExpensePatterns; ++n) {
        auto* b = new TGradBtn(tab);
        b->setObjectName(QStringLiteral("rkburron_%1").arg(n));
        b->setMinimumHeight(28);
        b->installEventFilter(this);
        connect(b, &TGradBtn::clicked, this, [this, n, b] {
            // The flag was set by eventFilter, which sees the mouse release before the button
            // turns it into a click. It is cleared after use so that a later click from the
            // keyboard counts as one without Shift.
            patternButtonClick(n, b->property("shiftClick").toBool());
            b->setProperty("shiftClick", false);
        });
        v->addWidget(b);
        m_patternButtons[size_t(n - 1)] = b;
    }
    auto* note = new QLabel(S("登録はShift＋左クリック"), tab);
    note->setObjectName(QStringLiteral("Label3"));
    v->addWidget(note);
    v->addStretch(1);
    return tab;
}

QString TFKEIHI_Dlg::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void TFKEIHI_Dlg::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// Brings the form up to date before the base class handles the event: the unit goes back to 式, and
// names and captions are reloaded. The pattern tab is offered only on a detail sheet, so the entry
// tab is brought forward when it is hidden.
void TFKEIHI_Dlg::showEvent(QShowEvent* e) {
    X_ci->setCurrentIndex(1);   // "式"
    refreshNames();
    refreshPatternCaptions();
    setWindowTitle(platform::applicationTitle());
    const bool onSheet = statusPanelText(0) != QLatin1String("1");
    PageControl1->setTabVisible(1, onSheet);
    if (!onSheet) PageControl1->setCurrentIndex(0);
    enableCut();
    QDialog::showEvent(e);
}

// Sees the presses and releases of the name and pattern buttons before they do. A right press on a
// name button is consumed; the Shift state is only noted, and the event goes on to the button.
bool TFKEIHI_Dlg::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        for (int i = 0; i < 16; ++i) {
            if (watched == m_kbuttons[size_t(i)] && me->button() == Qt::RightButton) {
                kbuttonRightClick(i);
                return true;
            }
        }
    }
    if (e->type() == QEvent::MouseButtonRelease || e->type() == QEvent::MouseButtonPress) {
        // The click signal carries no modifiers: the pattern button remembers whether Shift was held.
        for (TGradBtn* b : m_patternButtons)
            if (watched == b) b->setProperty("shiftClick", bool(static_cast<QMouseEvent*>(e)->modifiers() & Qt::ShiftModifier));
    }
    return QDialog::eventFilter(watched, e);
}

// Starts again from the defaults, so names left from an earlier showing or another data folder do
// not linger where the file gives none.
void TFKEIHI_Dlg::refreshNames() {
    m_names = DefaultExpenseNames();
    ReadExpenseNames(DataFolderPath(), m_names);
    for (size_t i = 0; i < m_names.size(); ++i) m_kbuttons[i]->setText(m_names[i].caption);
}

void TFKEIHI_Dlg::refreshPatternCaptions() {
    for (int n = 1; n <= kExpensePatterns; ++n)
        m_patternButtons[size_t(n - 1)]->setText(ExpensePatternCaption(ExpensePatternPath(DataFolderPath(), n)));
}

// checkedId() is -1 when nothing is checked; that counts as target 0.
int TFKEIHI_Dlg::targetIndex() const { return std::max(0, m_targetGroup->checkedId()); }

// The digit choice is open for targets 0 and 1 and greyed for 2 and 3. Greying keeps the checked
// button, so its number is still sent with the entry.
void TFKEIHI_Dlg::enableCut() { cut->setEnabled(targetIndex() <= 1); }

// Takes over the name and its registered target, then moves to the cost rate as the next thing to
// type. The target comes from a file, so it is clamped to an existing button: a stored 7 selects
// item 3.
void TFKEIHI_Dlg::kbuttonClick(int index) {
    const ExpenseName& n = m_names[size_t(index)];
    m_expenseName = CutToCapacity(n.caption, 40);
    m_targetGroup->button(std::clamp(n.target, 0, 3))->setChecked(true);
    enableCut();
    NBOX->setFocus();
}

// Registers the new text together with the target radio selected at that moment, so the target has
// to be chosen before the right click. Cancelling or a refused text changes nothing.
void TFKEIHI_Dlg::kbuttonRightClick(int index) {
    ExpenseName& n = m_names[size_t(index)];
    const std::optional<QString> text =
        platform::prompt().input(S("トヴァネルVer2"), S("経費名称を入力してください"), n.caption, false);
    if (!text) return;
    if (const QString refusal = ExpenseTextRefusal(*text); !refusal.isEmpty()) {
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    n = {*text, targetIndex()};
    m_kbuttons[size_t(index)]->setText(n.caption);
    // The name is kept only in the file: a write that failed is said, never taken for a registration.
    QString error;
    // Writes the whole name list, not just the changed entry.
    if (!WriteExpenseNames(DataFolderPath(), m_names, &error)) {
        platform::prompt().errorBox(S("経費名称を登録できませんでした。") + QStringLiteral("\r\n") + error);
        return;
    }
    ShowConfirm(this, S("確認"),
                S("計算対象:") + S(kTargetItems[targetIndex()]) + QStringLiteral("\r\n") + S("として登録しました。"));
}

void TFKEIHI_Dlg::rateButtonClick(int percent) {
    NBOX->setValue(percent);
    GBOX->setValue(percent);
}

// Gathers the form into one ExpenseChoice. A rate box without a usable value ends the entry before
// anything is written, the cost rate being tested first. The dialog is not closed here.
void TFKEIHI_Dlg::Button1Click() {
    if (!m_window) return;
    const std::optional<Money> net = RateBoxValue(NBOX);
    if (!net) return;
    const std::optional<Money> present = RateBoxValue(GBOX);
    if (!present) return;
    ExpenseChoice e;
    e.name = m_expenseName;
    e.target = targetIndex();
    e.cut = std::max(0, m_cutGroup->checkedId());
    e.unit = X_ci->currentText();
    e.netRate = *net;
    e.presentRate = *present;
    EnterExpense(*m_window, e);
}

// With Shift the pattern is edited, otherwise it is entered. The editor learns its file through
// status panel 1, and the captions are reread whatever way it was closed.
void TFKEIHI_Dlg::patternButtonClick(int n, bool shift) {
    const QString path = ExpensePatternPath(DataFolderPath(), n);
    if (shift) {
        Tkeihiplan editor(this);
        editor.setStatusPanelText(1, path);
        editor.exec();
        refreshPatternCaptions();
        return;
    }
    // Asks the window itself rather than relying on the hidden tab, because patterns belong to
    // detail sheets only.
    if (!m_window || m_window->breakdownView()) return;
    // Unlike a single expense, an entered pattern closes the dialog; a failed one leaves it open
    // for another try.
    if (EnterExpensePattern(*m_window, path)) accept();
}
