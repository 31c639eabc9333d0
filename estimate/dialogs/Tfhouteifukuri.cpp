/*
 * Edits the welfare rates and their captions, and enters the resulting expense into the estimate
 * of the window it was given. The controls hold the working values: showSettings() fills them and
 * settings() reads them back, giving nothing if a rate cannot be read. Each show loads the
 * settings file over the current values and takes fresh totals from the window's data set; each
 * close writes the settings back. The three transfer buttons meet in run(), which closes the
 * dialog only when EnterWelfare succeeds.
 */
#include "estimate/dialogs/Tfhouteifukuri.h"

#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/dialogs/DialogParts.h"
#include "estimate/dialogs/EstimateEntryWindow.h"
#include "estimate/dialogs/ExpenseEntry.h"
#include "estimate/editing/RowTextFile.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A rate of zero is shown as a blank box, not as 0.
QString boxText(Money m) { return m.isZero() ? QString() : m.toPlainString(); }

}  // namespace

Tfhouteifukuri::Tfhouteifukuri(EstimateEntryWindow* window, QWidget* parent) : QDialog(parent), m_window(window) {
    setObjectName(QStringLiteral("fhouteifukuri"));
    setModal(true);
    setWindowTitle(S("法定福利費"));
    buildForm();
    // Puts the default settings into the controls before the first show, because showEvent uses
    // the controls' contents as the starting point for reading the file.
    showSettings(WelfareSettings());
    resize(760, 517);
}

void Tfhouteifukuri::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 0);
    AddDialogTitle(this, outer, S("法定福利費"));

    auto* top = new QGridLayout();
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setMinimumWidth(320);
    top->addWidget(new QLabel(S("名　称"), this), 0, 0);
    top->addWidget(ComboBox1, 0, 1, 1, 3);
    fukuri1 = RateBox(this, QStringLiteral("fukuri1"));
    auto* Button1 = new QPushButton(S("比率取得"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    connect(Button1, &QPushButton::clicked, this, &Tfhouteifukuri::Button1Click);
    top->addWidget(new QLabel(S("労務費率"), this), 1, 0);
    top->addWidget(fukuri1, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("%"), this), 1, 2);
    top->addWidget(Button1, 1, 3);
    outer->addLayout(top);

    auto* insurances = new QGroupBox(S("法定福利費事業主負担"), this);
    insurances->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(insurances);
    for (int i = 0; i < 6; ++i) {
        auto* label = new QLabel(insurances);
        label->setObjectName(QStringLiteral("itemname%1").arg(i + 1));
        // A QLabel has no double-click signal, so the captions are watched through eventFilter;
        // sumname gets the same treatment below.
        label->installEventFilter(this);
        itemname[size_t(i)] = label;
        itemValue[size_t(i)] = RateBox(insurances, QStringLiteral("itemValue%1").arg(i + 1));
    }
    // Only the first five rates are laid out above the sum and connected to it. The sixth pair is
    // created in the loop above but placed under the sum row, and typing in it does not change the
    // total.
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(itemname[size_t(i)], i, 0);
        grid->addWidget(itemValue[size_t(i)], i, 1);
        grid->addWidget(new QLabel(QStringLiteral("%"), insurances), i, 2);
        connect(itemValue[size_t(i)], &QLineEdit::textChanged, this, &Tfhouteifukuri::showSum);
    }
    sumname = new QLabel(insurances);
    sumname->setObjectName(QStringLiteral("sumname"));
    sumname->installEventFilter(this);
    valuesum = new QLabel(insurances);
    valuesum->setObjectName(QStringLiteral("valuesum"));
    valuesum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valuesum->setFrameShape(QFrame::Panel);
    valuesum->setFrameShadow(QFrame::Sunken);
    grid->addWidget(sumname, 5, 0);
    grid->addWidget(valuesum, 5, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), insurances), 5, 2);
    grid->addWidget(itemname[5], 6, 0);
    grid->addWidget(itemValue[5], 6, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), insurances), 6, 2);
    outer->addWidget(insurances);

    CheckBox1 = new QCheckBox(S("計算式を仕様に記載"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    outer->addWidget(CheckBox1);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout();
    // The three transfer buttons differ only in caption and slot; each slot passes its own
    // WelfareForm to run().
    auto command = [this, buttons](const char* name, const char* caption, void (Tfhouteifukuri::*slot)()) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        b->setMinimumSize(150, 30);
        connect(b, &TGradBtn::clicked, this, slot);
        buttons->addWidget(b);
    };
    command("GradBtn2", "福利費を展開して転記", &Tfhouteifukuri::GradBtn2Click);
    command("GradBtn3", "式形式で転記", &Tfhouteifukuri::GradBtn3Click);
    command("GradBtn1", "積算転記", &Tfhouteifukuri::GradBtn1Click);
    auto* Button4 = new QPushButton(S("キャンセル"), this);
    Button4->setObjectName(QStringLiteral("Button4"));
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Button4);
    outer->addLayout(buttons);

    m_statusPanels = AddDialogStatusBar(this, outer, 3, 1);
}

QString Tfhouteifukuri::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void Tfhouteifukuri::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

void Tfhouteifukuri::showSettings(const WelfareSettings& s) {
    ComboBox1->setEditText(s.name);
    for (size_t i = 0; i < 6; ++i) {
        itemname[i]->setText(s.itemName[i]);
        // For the first five boxes a changed text already fires showSum through textChanged, so
        // the sum passes through intermediate values while this loop runs.
        itemValue[i]->setText(boxText(s.itemValue[i]));
    }
    sumname->setText(s.sumName);
    fukuri1->setText(boxText(s.labourRatio));
    CheckBox1->setChecked(s.formulaInSpecification);
    // Needed even with the connections: setText emits nothing when the text stays the same, so
    // boxes that were blank and remain blank would leave valuesum without a figure.
    showSum();
}

// Runs on every keystroke, so a half-typed or blank box simply counts as 0 here, whereas
// settings() rejects what RateBoxValue cannot read. Boxes holding 1, 2, 3, blank and 4 give 10; a
// sixth rate of 0.5 leaves it at 10.
void Tfhouteifukuri::showSum() {
    Money sum;
    for (int i = 0; i < 5; ++i) sum += Money::parseOr0(itemValue[size_t(i)]->text().trimmed());
    valuesum->setText(sum.toPlainString());
}

// All or nothing: the first rate that cannot be read ends it with nullopt, and callers then
// neither save nor transfer. The captions come from the labels, since renaming changes only the
// label text.
std::optional<WelfareSettings> Tfhouteifukuri::settings() {
    WelfareSettings s;
    s.name = ComboBox1->currentText();
    for (size_t i = 0; i < 6; ++i) {
        s.itemName[i] = itemname[i]->text();
        const std::optional<Money> v = RateBoxValue(itemValue[i]);
        if (!v) return std::nullopt;
        s.itemValue[i] = *v;
    }
    s.sumName = sumname->text();
    const std::optional<Money> labour = RateBoxValue(fukuri1);
    if (!labour) return std::nullopt;
    s.labourRatio = *labour;
    s.formulaInSpecification = CheckBox1->isChecked();
    return s;
}

void Tfhouteifukuri::showEvent(QShowEvent* e) {
    // The current values seed s, so anything the read does not assign keeps what the controls
    // show. If a rate box cannot be read, the file is not loaded and the boxes stay as they are.
    if (auto current = settings()) {
        WelfareSettings s = *current;
        QString error;
        if (!ReadWelfareSettings(WelfareSettingsPath(DataFolderPath()), s, &error))
            platform::prompt().errorBox(error);
        // Runs after a failed read too, once the message is closed, showing s as the read left it.
        showSettings(s);
    }
    // The totals are computed at each show and not while the dialog is open; without a window the
    // panels keep their previous text.
    if (m_window) {
        const WelfareFigures f = WelfareFiguresOf(m_window->dataSet());
        setStatusPanelText(0, S("労務費:") + f.labourTotal.toPlainString());
        setStatusPanelText(1, S("税抜計:") + f.pretaxTotal.toPlainString());
        setStatusPanelText(2, S("消費税:") + f.tax.toPlainString());
    }
    QDialog::showEvent(e);
}

void Tfhouteifukuri::done(int r) {
    // Cancelling saves as well, so edited rates and captions survive without a transfer. If a rate
    // cannot be read, the file keeps its earlier contents and the dialog still closes.
    if (auto s = settings()) WriteWelfareSettings(WelfareSettingsPath(DataFolderPath()), *s);
    QDialog::done(r);
}

bool Tfhouteifukuri::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick) {
        if (auto* label = qobject_cast<QLabel*>(watched); label && (label == sumname ||
                                                                    std::find(itemname.begin(), itemname.end(), label) != itemname.end())) {
            renameLabel(label);
            // Returning true ends the handling of the double-click here; all other events go on to
            // the base class.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void Tfhouteifukuri::renameLabel(QLabel* label) {
    const std::optional<QString> text = platform::prompt().input(QStringLiteral("ESTIMATE"), S("名称設定"), label->text(), false);
    // No answer from the prompt leaves the caption alone, and so does a refused text below; the
    // prompt is not reopened. An accepted caption reaches the file when the dialog closes.
    if (!text) return;
    // The captions name rows of the estimate.
    if (const QString refusal = ExpenseTextRefusal(*text); !refusal.isEmpty()) {
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    label->setText(*text);
}

void Tfhouteifukuri::Button1Click() {
    if (!m_window) return;
    // Replaces whatever was typed in the labour rate with the ratio from the present estimate
    // figures. This happens only on the button, so a stored or typed rate otherwise stands; a
    // ratio of zero blanks the box.
    fukuri1->setText(boxText(WelfareLabourRatio(WelfareFiguresOf(m_window->dataSet()))));
}

void Tfhouteifukuri::run(WelfareForm form) {
    if (!m_window) return;
    const std::optional<WelfareSettings> s = settings();
    if (!s) return;
    // When EnterWelfare returns false the dialog stays open with its values. accept() leads to
    // done(), so a successful transfer also saves the settings.
    if (EnterWelfare(*m_window, *s, form)) accept();
}

// The button numbers do not follow the order on the form, which is GradBtn2, GradBtn3, GradBtn1;
// the form passed here decides what is entered.
void Tfhouteifukuri::GradBtn1Click() { run(WelfareForm::Single); }
void Tfhouteifukuri::GradBtn2Click() { run(WelfareForm::Expanded); }
void Tfhouteifukuri::GradBtn3Click() { run(WelfareForm::Formula); }
