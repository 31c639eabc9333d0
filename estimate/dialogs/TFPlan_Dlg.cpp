/*
 * Shows the calculation settings of the window's data set as ten radio groups and hands the chosen
 * items back when 設定実行 is pressed. A group is known by one index, its position in CalcPlanGroups;
 * the button groups, the boxes and the choices passed to and from the data set all follow that
 * order. The form is built once, but each showing reads the data set again, so picks abandoned
 * with 閉じる are replaced at the next opening wherever the stored value has an item. Without a
 * window the dialog still opens and closes but reads and applies nothing.
 */
#include "estimate/dialogs/TFPlan_Dlg.h"

#include "controls/TGradPan.h"
#include "estimate/data/EstimateCalcSettings.h"
#include "estimate/dialogs/DialogParts.h"
#include "estimate/dialogs/EstimateEntryWindow.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QStringList cutItems() { return {S("四捨五入"), S("切り上げ"), S("切り捨て")}; }

// The position of a group in CalcPlanGroups.
size_t indexOf(const char* name) {
    for (size_t i = 0; i < CalcPlanGroups().size(); ++i)
        if (qstrcmp(CalcPlanGroups()[i].name, name) == 0) return i;
    // The comparison is case-sensitive, and the name has to be in the table: a missing one gives
    // 0, the same answer as the first group.
    return 0;
}

}  // namespace

TFPlan_Dlg::TFPlan_Dlg(EstimateEntryWindow* window, QWidget* parent) : QDialog(parent), m_window(window) {
    setObjectName(QStringLiteral("FPlan_Dlg"));
    setModal(true);
    setWindowTitle(S("トヴァネル-計算処理設定-"));
    buildForm();
    resize(836, 384);
}

// Fills both slots of `index`, the box and its button group. buildForm must do this for all ten
// positions, because choices() and showEvent walk the full arrays.
QGroupBox* TFPlan_Dlg::group(size_t index, const QStringList& items, int columns) {
    const CalcPlanGroup& g = CalcPlanGroups()[index];
    m_boxes[index] = RadioGroupBox(this, QLatin1String(g.name), S(g.caption), items, columns, &m_groups[index]);
    return m_boxes[index];
}

void TFPlan_Dlg::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 0);
    AddDialogTitle(this, outer, S("計算処理設定"));

    auto* h = new QHBoxLayout();
    auto* sheet = new QGroupBox(S("見積書作成時の設定"), this);
    sheet->setObjectName(QStringLiteral("GroupBox1"));
    auto* sg = new QGridLayout(sheet);
    sg->addWidget(group(indexOf("ba1"), {S("第1位まで"), S("第2位まで"), S("第3位まで")}, 1), 0, 0);
    sg->addWidget(group(indexOf("aa1"), cutItems(), 1), 1, 0);
    sg->addWidget(group(indexOf("be1"), cutItems(), 1), 2, 0);
    // Row span 2: the digit choices take rows 0 and 1 of the middle column, which is why bf1
    // starts at row 2, beside be1.
    sg->addWidget(group(indexOf("bd1"), DigitChoiceTexts(), 2), 0, 1, 2, 1);
    sg->addWidget(group(indexOf("bf1"), cutItems(), 1), 2, 1);
    sg->addWidget(group(indexOf("bc1"), cutItems(), 1), 0, 2);
    h->addWidget(sheet, 3);

    auto* breakdown = new QGroupBox(S("内訳一覧表時の設定"), this);
    breakdown->setObjectName(QStringLiteral("GroupBox2"));
    auto* bg = new QVBoxLayout(breakdown);
    bg->addWidget(group(indexOf("aCalc_Opt3"), DigitChoiceTexts(), 2));
    bg->addWidget(group(indexOf("aCALC_OPT7"), cutItems(), 1));
    bg->addWidget(group(indexOf("ac1"), cutItems(), 1));
    h->addWidget(breakdown, 2);

    auto* common = new QGroupBox(S("共通設定"), this);
    common->setObjectName(QStringLiteral("GroupBox3"));
    auto* cg = new QVBoxLayout(common);
    cg->addWidget(group(indexOf("tax_opt_1"), cutItems(), 1));
    cg->addStretch(1);
    h->addWidget(common, 1);
    outer->addLayout(h, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* Button1 = new QPushButton(S("設定実行"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* Button2 = new QPushButton(S("閉じる"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    connect(Button1, &QPushButton::clicked, this, &TFPlan_Dlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);

    m_statusPanels = AddDialogStatusBar(this, outer, 3, 1);
}

QString TFPlan_Dlg::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void TFPlan_Dlg::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

CalcPlanChoices TFPlan_Dlg::choices() const {
    // The button id is the setting value itself: showEvent looks a button up by the same number,
    // so both directions must use one numbering. Disabled groups are read as well.
    CalcPlanChoices c{};
    for (size_t i = 0; i < m_groups.size(); ++i) c[i] = m_groups[i]->checkedId();
    return c;
}

void TFPlan_Dlg::showEvent(QShowEvent* e) {
    setWindowTitle(platform::applicationTitle());
    if (m_window) {
        const bool breakdownList = m_window->breakdownView();
        const CalcPlanChoices shown = CalcPlanChoicesOf(m_window->dataSet());
        for (size_t i = 0; i < m_groups.size(); ++i) {
            // A value none of the group's items stands for leaves the group as it was.
            if (QAbstractButton* b = m_groups[i]->button(shown[i])) b->setChecked(true);
            // Disabling keeps the checked item visible and readable; it only stops the user from
            // changing a setting of the other page.
            m_boxes[i]->setEnabled(CalcPlanGroupApplies(CalcPlanGroups()[i], breakdownList));
        }
    }
    QDialog::showEvent(e);
}

void TFPlan_Dlg::Button1Click() {
    // The page is passed along because choices() also holds the groups disabled on it. The data
    // set is updated before accept(), so the opener finds the new settings when the dialog
    // returns.
    if (m_window) ApplyCalcPlan(m_window->dataSet(), choices(), m_window->breakdownView());
    accept();
}
