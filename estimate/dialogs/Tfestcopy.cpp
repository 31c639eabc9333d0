/*
 * Lays out the duplicate command's form, keeps its four drop-down histories on disk and turns the
 * controls into one EstimateCopyOptions. execute() runs the modal loop: showEvent first refills
 * the drop-downs from their files, then 実行 tests the answers and accepts only when
 * CopyOptionsRefusal returns an empty text. Accepting and cancelling both pass through done(),
 * which saves the histories before the dialog closes. The controls are the only state, so what was
 * typed or ticked is still there when the same dialog object is executed again.
 */
#include "estimate/dialogs/Tfestcopy.h"

#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "platform/Prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// An editable QComboBox by default also appends its text to the list when Enter is pressed, so
// saveHistories can find entries that came from no file.
QComboBox* historyBox(QWidget* parent, const char* name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setMinimumWidth(220);
    return c;
}

// Both bounds are inclusive settings on the control itself: 0 to 12 for keta and 0 to 999999999
// for defnumber, with no decimals.
TNumberEdit* wholeNumber(QWidget* parent, const char* name, long double max) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMin(0);
    e->setMax(max);
    e->setLimitOptions(true, true);
    e->setLimit(true);
    e->setFigure(0);
    return e;
}

}  // namespace

Tfestcopy::Tfestcopy(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("festcopy"));
    setModal(true);
    setWindowTitle(S("見積複製"));
    buildForm();
    // Today is set only here. A dialog object that is shown a second time keeps the date picked
    // before, because showEvent leaves it alone.
    DateTimePicker1->setDate(QDate::currentDate());   // FormCreate
}

void Tfestcopy::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 6);
    auto* strip = new TGradPan(this);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(28);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 2, 8, 2);
    auto* editname = new QLabel(S("見積複製"), strip);
    editname->setObjectName(QStringLiteral("editname"));
    editname->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    stripRow->addWidget(editname);
    outer->addWidget(strip);

    auto radio = [this](const char* name, const char* caption) {
        auto* r = new QRadioButton(S(caption), this);
        r->setObjectName(QLatin1String(name));
        return r;
    };
    RadioButton1 = radio("RadioButton1", "環境設定で使用されている自動見積番号を使用する");
    RadioButton2 = radio("RadioButton2", "見積番号の前に指定文字を追加する");
    RadioButton3 = radio("RadioButton3", "見積番号の後ろに指定文字を追加する");
    RadioButton4 = radio("RadioButton4", "連番で新番号を発行");
    // The four buttons share the dialog as parent, so Qt makes them exclusive by itself. Checking
    // one at the start means there is always an answer.
    RadioButton1->setChecked(true);
    // Slot k holds ComboBox k+1, and the same k+1 picks its history file. Slot 0 is the added
    // text, 1 to 3 belong to CheckBox1 to CheckBox3; changing the order would attach the saved
    // lists to the wrong boxes.
    for (int k = 0; k < 4; ++k) m_combos[size_t(k)] = historyBox(this, QStringLiteral("ComboBox%1").arg(k + 1).toLatin1().constData());

    auto* numbering = new QGridLayout();
    numbering->addWidget(RadioButton1, 0, 0, 1, 3);
    numbering->addWidget(RadioButton2, 1, 0, 1, 3);
    numbering->addWidget(RadioButton3, 2, 0, 1, 3);
    numbering->addWidget(new QLabel(S("指定文字"), this), 3, 0);
    numbering->addWidget(m_combos[0], 3, 1, 1, 2);
    numbering->addWidget(RadioButton4, 4, 0, 1, 3);
    header = new QComboBox(this);
    header->setObjectName(QStringLiteral("header"));
    header->setEditable(true);
    keta = wholeNumber(this, "keta", 12);
    defnumber = wholeNumber(this, "defnumber", 999999999);
    auto* running = new QHBoxLayout();
    running->addWidget(new QLabel(S("ヘッダー"), this));
    running->addWidget(header);
    running->addWidget(new QLabel(S("桁数"), this));
    running->addWidget(keta);
    running->addWidget(new QLabel(S("初期値"), this));
    running->addWidget(defnumber);
    numbering->addLayout(running, 5, 0, 1, 3);
    outer->addLayout(numbering);

    auto* rewrite = new QGridLayout();
    auto check = [this](const char* name, const char* caption) {
        auto* c = new QCheckBox(S(caption), this);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    // The check boxes are not wired to the fields beside them: a text or date can be entered
    // without its tick and is still returned, with its rewrite flag false.
    CheckBox1 = check("CheckBox1", "納入期日(請求月)を書き換える");
    CheckBox2 = check("CheckBox2", "見積有効期限(支払期限)を書き換える");
    CheckBox3 = check("CheckBox3", "タグを書き換える");
    CheckBox4 = check("CheckBox4", "日付を書き換える");
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    rewrite->addWidget(CheckBox1, 0, 0);
    rewrite->addWidget(m_combos[1], 0, 1);
    rewrite->addWidget(CheckBox2, 1, 0);
    rewrite->addWidget(m_combos[2], 1, 1);
    rewrite->addWidget(CheckBox3, 2, 0);
    rewrite->addWidget(m_combos[3], 2, 1);
    rewrite->addWidget(CheckBox4, 3, 0);
    rewrite->addWidget(DateTimePicker1, 3, 1);
    outer->addLayout(rewrite);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* Button1 = new TGradBtn(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(S("実行"));
    Button1->setMinimumSize(110, 28);
    connect(Button1, &TGradBtn::clicked, this, &Tfestcopy::Button1Click);
    auto* Button2 = new TGradBtn(this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setText(S("キャンセル"));
    Button2->setMinimumSize(110, 28);
    connect(Button2, &TGradBtn::clicked, this, &QDialog::reject);
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    outer->addLayout(buttons);
}

// Fills the three running-number fields without selecting RadioButton4, so the chosen numbering
// method stays as it was.
void Tfestcopy::setRunningNumber(const QString& headerText, int ketaValue, qint64 defnumberValue) {
    header->setCurrentText(headerText);
    keta->setAsInteger(ketaValue);
    defnumber->setAsInt64(defnumberValue);
}

EstimateCopyOptions Tfestcopy::options() const {
    EstimateCopyOptions o;
    // RadioButton1 is not tested: Automatic is what remains when none of the other three is
    // checked.
    o.numbering = RadioButton2->isChecked()   ? CopyNumbering::Prefix
                  : RadioButton3->isChecked() ? CopyNumbering::Suffix
                  : RadioButton4->isChecked() ? CopyNumbering::Running
                                              : CopyNumbering::Automatic;
    // Every value is copied whatever the choice above, so a reader must look at numbering or the
    // matching rewrite flag first. With Automatic, for example, addText may still hold a text that
    // does not apply.
    o.addText = m_combos[0]->currentText();
    o.header = header->currentText();
    o.keta = keta->intValue();
    o.defnumber = defnumber->asInt64();
    o.rewriteUlimit = CheckBox1->isChecked();
    o.ulimit = m_combos[1]->currentText();
    o.rewriteMlimit = CheckBox2->isChecked();
    o.mlimit = m_combos[2]->currentText();
    o.rewriteTag = CheckBox3->isChecked();
    o.tag = m_combos[3]->currentText();
    o.rewriteDate = CheckBox4->isChecked();
    o.date = DateTimePicker1->date();
    return o;
}

std::optional<EstimateCopyOptions> Tfestcopy::execute() {
    // By the time exec() returns, done() has rebuilt the drop-downs, so options() reads the texts
    // that saveHistories put back; that step must therefore restore them.
    if (exec() != QDialog::Accepted) return std::nullopt;
    return options();
}

void Tfestcopy::Button1Click() {
    // The added text becomes part of every new number, and a number names the copy's print data file.
    if (const QString refusal = CopyOptionsRefusal(options()); !refusal.isEmpty()) {
        // A refusal leaves the dialog open with all entries intact, and no history is written yet.
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    accept();
}

void Tfestcopy::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    for (int k = 0; k < 4; ++k) {
        QComboBox* box = m_combos[size_t(k)];
        // clear() also empties the edit field, and adding items to an empty combo box selects the
        // first one. Without saving and restoring the text, the newest history entry would appear
        // as if the user had typed it.
        const QString shown = box->currentText();
        box->clear();
        const QString path = CopyHistoryPath(DataFolderPath(), k + 1);
        if (QFileInfo::exists(path)) box->addItems(ReadHistoryList(path));
        box->setCurrentText(shown);
    }
}

// QDialog routes accept(), reject(), Esc and the close box through this virtual method, which
// makes it the one place that catches every way of closing.
void Tfestcopy::done(int r) {
    saveHistories();
    QDialog::done(r);
}

void Tfestcopy::saveHistories() {
    for (int k = 0; k < 4; ++k) {
        QComboBox* box = m_combos[size_t(k)];
        QStringList items;
        // The list is taken from the box, not reread from the file, so it is the one loaded by the
        // last showEvent.
        for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
        const QString text = box->currentText();
        if (!text.isEmpty()) {
            // PushHistoryEntry changes items in place and returns the text to show. With A, C in
            // the list and B typed, items becomes B, A, C, and both the box and the file get that
            // order.
            const QString shown = PushHistoryEntry(items, text, kCopyHistoryMax);
            box->clear();
            box->addItems(items);
            box->setCurrentText(shown);
        }
        // With no text typed the existing list is written back unchanged; with no entries either,
        // no file is created or touched.
        if (!items.isEmpty()) WriteHistoryList(CopyHistoryPath(DataFolderPath(), k + 1), items);
    }
}
