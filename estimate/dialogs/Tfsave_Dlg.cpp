/*
 * Shows the cover data of the estimate in a modal dialog and passes the user's choices to m_logic,
 * which holds the rules, the label texts and the outcome. Each showing calls m_logic.show() and
 * then copies its labels into the widgets; the button handlers that can change the number call
 * showLabels() again afterwards. execute() runs the dialog and returns the outcome kept by
 * m_logic, not the dialog code. The settings have to be in place before a save, because m_logic
 * takes the database from them.
 */
#include "estimate/dialogs/Tfsave_Dlg.h"

#include "common/Umodule_system.h"
#include "controls/TBoxLabel.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "estimate/dialogs/DialogParts.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The logic object keeps `ds` by reference, so the data set must outlive the dialog. The callback
// is moved into it and runs whenever the estimate number is set.
Tfsave_Dlg::Tfsave_Dlg(EstimateDataSet& ds, std::function<void()> headWrite, QWidget* parent)
    : QDialog(parent), m_logic(ds, std::move(headWrite)) {
    setObjectName(QStringLiteral("fsave_Dlg"));
    setModal(true);
    buildForm();
}

void Tfsave_Dlg::buildForm() {
    // Eleven caption rows, the title and the buttons share the form's 320 pixels: the rows are packed, and
    // each keeps the height its caption needs (a squeezed boxed label shows its text cut in half).
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 2);
    outer->setSpacing(4);
    m_title = new TGradPan(this);
    m_title->setObjectName(QStringLiteral("GradPan1"));
    m_title->setCaption(S("データ保存ダイアログ"));
    m_title->setMinimumHeight(24);
    outer->addWidget(m_title);

    auto* grid = new QGridLayout();
    grid->setVerticalSpacing(1);
    int row = 0;
    // Adds one caption and value pair and returns the value label for showLabels() to fill. `row`
    // is captured by reference and advances with each call, so the order of the calls below is the
    // order on screen: DATA7 lands in row 0, DATA5 in row 1. `captionOut` is passed just for the
    // two captions whose text is set later.
    auto addRow = [&](const QString& caption, const char* name, TBoxLabel** captionOut = nullptr) {
        auto* box = new TBoxLabel(this);
        box->setCaption(caption);
        box->setMinimumWidth(110);
        box->setMinimumHeight(box->fontMetrics().height() + 4);
        if (captionOut) *captionOut = box;
        auto* value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setMinimumHeight(value->fontMetrics().height() + 2);
        grid->addWidget(box, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
        return value;
    };
    DATA7 = addRow(S("見 積 番 号"), "DATA7");
    DATA5 = addRow(S("日  付"), "DATA5");
    DATA1 = addRow(S("宛 先 名 称"), "DATA1");
    DATA2 = addRow(S("現 場 名 称"), "DATA2", &m_title1Caption);
    DATA3 = addRow(S("工 事 名 称"), "DATA3", &m_title2Caption);
    DATA6 = addRow(S("納 入 期 日"), "DATA6");
    DATA4 = addRow(S("取 引 条 件"), "DATA4");
    DATA8 = addRow(S("見積有効期限"), "DATA8");
    DATA9 = addRow(S("御 依 頼 者"), "DATA9");
    DATA10 = addRow(S("見積作成者"), "DATA10");
    tag1 = addRow(S("タ　グ"), "tag1");
    outer->addLayout(grid);

    auto* buttons = new QHBoxLayout();
    auto addButton = [&](const QString& caption, const char* name, void (Tfsave_Dlg::*slot)()) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setMinimumSize(110, 28);
        connect(b, &TGradBtn::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    Button4 = addButton(S("保　存"), "Button4", &Tfsave_Dlg::Button4Click);
    Button5 = addButton(S("キャンセル"), "Button5", &Tfsave_Dlg::Button5Click);
    Button6 = addButton(S("新規見積番号取得"), "Button6", &Tfsave_Dlg::Button6Click);
    Button17 = addButton(S("任意の見積番号を設定"), "Button17", &Tfsave_Dlg::Button17Click);
    outer->addLayout(buttons);

    m_statusPanels = AddDialogStatusBar(this, outer, 4, 0);
    // Database mode: one row of buttons under the cover data, no file tab.
    resize(560, 320);
}

QString Tfsave_Dlg::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void Tfsave_Dlg::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// The logic must reload before showLabels() runs, or the labels would show the state of the
// previous showing. m_logic.show() also sets the result back to Cancelled, so an earlier Saved
// cannot be returned for this run.
void Tfsave_Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Button6->setEnabled(true);
    setWindowTitle(platform::applicationTitle());
    m_logic.show();
    showLabels();
}

void Tfsave_Dlg::showLabels() {
    const SaveDialogLabels& l = m_logic.labels();
    DATA7->setText(l.DATA7);
    DATA5->setText(l.DATA5);
    DATA1->setText(l.DATA1);
    DATA2->setText(l.DATA2);
    DATA3->setText(l.DATA3);
    DATA6->setText(l.DATA6);
    DATA4->setText(l.DATA4);
    DATA8->setText(l.DATA8);
    DATA9->setText(l.DATA9);
    DATA10->setText(l.DATA10);
    tag1->setText(l.tag1);
    // These two captions come from the configuration read in m_logic.show(), so they can change
    // between showings and are blank when the entry is missing.
    m_title1Caption->setCaption(m_logic.title1());
    m_title2Caption->setCaption(m_logic.title2());
    Button6->setEnabled(m_logic.newNumberEnabled());
}

// The return value of exec() is dropped because a cancelled and a failed save both end in
// reject(); only the result in the logic tells them apart.
SaveResult Tfsave_Dlg::execute(const QString& filePath) {
    setStatusPanelText(0, QStringLiteral("DB"));
    setStatusPanelText(1, filePath);
    exec();
    return m_logic.result();
}

void Tfsave_Dlg::Button4Click() {
    const bool closes = m_logic.save();
    // Needed even when the dialog stays open: with no number set, save() may issue one and still
    // return false, and the new number has to appear before the user presses the button again.
    showLabels();
    if (!closes) return;
    if (m_logic.result() == SaveResult::Saved) accept();
    else reject();
}

void Tfsave_Dlg::Button5Click() {
    m_logic.cancel();
    reject();
}

void Tfsave_Dlg::Button6Click() {
    // A successful issue turns off newNumberEnabled(), and showLabels() carries that over to the
    // button. After a refusal the button stays usable.
    m_logic.issueNumber();
    showLabels();
}

void Tfsave_Dlg::Button17Click() {
    const std::optional<QString> typed =
        platform::prompt().input(platform::applicationTitle(), S("見積番号を入力してください"), QString(), false);
    // No value means the input box was cancelled. An empty text is still a value and goes on to
    // the check in takeTypedNumber(). The label may show less than was typed, as the number is cut
    // to 12 bytes: "ABCDEFGHIJKLMN" appears as "ABCDEFGHIJKL".
    if (!typed) return;
    m_logic.takeTypedNumber(*typed);
    showLabels();
}

void Tfsave_Dlg::closeEvent(QCloseEvent* e) {
    // A close event that comes after save() has set Saved or Failed must leave that outcome alone,
    // since execute() returns it.
    if (m_logic.result() != SaveResult::Saved && m_logic.result() != SaveResult::Failed) m_logic.cancel();
    QDialog::closeEvent(e);
}

void Tfsave_Dlg::commandMessage(const QString& line) {
    const QString command = GetDelimitedField(line, 1);
    if (command == QLatin1String("WM_CLOSE")) {
        m_logic.cancel();
        reject();
    } else if (command == QLatin1String("WM_Restore")) {
        platform::beep();
        // The main window is restored and raised first and the dialog after it, so that the dialog
        // ends up in front. Without a parent only the dialog is raised.
        if (QWidget* top = parentWidget() ? parentWidget()->window() : nullptr) {
            top->showNormal();
            top->raise();
            top->activateWindow();
        }
        raise();
        activateWindow();
    }
}
