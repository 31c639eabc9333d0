/*
 * Edits one line of a sheet in a modal dialog and hands the finished line to the target's dataIn
 * callback. openRow stores the sheet and row number in the status panels, which serve as the
 * dialog's record of where it stands; showing the dialog then refreshes the settings and calls
 * LoadRow. Enter walks through the ticked fields by way of eventFilter and moveFrom, and can end
 * in TransferLine, which checks and corrects the input, sends it and goes on to the next row or
 * closes. The inputs are numbered 1 to 11, and the stop boxes, the Tag properties and input() must
 * agree on that numbering. A pending prefill takes the place of the stored record until it is
 * transferred or the dialog closes.
 */
#include "estimate/dialogs/TFDataedit_Dlg.h"

#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateCodes.h"
#include "estimate/dialogs/DialogParts.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Used until cilist.lst exists. The destructor writes the current list there, and from then on the
// file replaces these entries instead of adding to them.
QStringList defaultUnits() {
    return {S("ｍ"), S("ケ"), S("式"), S("%"), S("％"), S("本"), S("人"), S("kg"), S("㌧"), S("台"), S("ｾｯﾄ"), S("枚"), S("束")};
}

QString unitListPath() { return DialogConfPath(QStringLiteral("cilist.lst")); }

// Limit handed to PushHistoryEntry when a transferred unit joins the list.
constexpr int kUnitHistoryMax = 20;
// Key of the stored window position; loading and saving must use the same one.
const char* const kPosition = "FDataedit_Dlg";

}  // namespace

// buildForm has to come first, because the status panels and X_Ci used below are created there.
TFDataedit_Dlg::TFDataedit_Dlg(LineEntryDialogTarget target, QWidget* parent)
    : QDialog(parent), m_target(std::move(target)) {
    setObjectName(QStringLiteral("FDataedit_Dlg"));
    setModal(true);
    buildForm();
    setStatusPanelText(2, DataFolderPath());
    const FormPosition pos = LoadFormPosition(DataFolderPath(), QLatin1String(kPosition));
    // A height of 0 or less counts as no stored position, so the default size from buildForm
    // stays.
    if (pos.Height > 0) {
        move(pos.Left, pos.Top);
        resize(pos.Width, pos.Height);
    }
    if (QFileInfo::exists(unitListPath())) {
        X_Ci->clear();
        X_Ci->addItems(ReadHistoryList(unitListPath()));
        // Filling an empty combo box selects its first entry, so the text is blanked again to
        // start without a unit.
        X_Ci->setCurrentText(QString());
    }
    setWindowTitle(platform::applicationTitle());
}

// The child widgets are still alive here, since QDialog's own destructor deletes them after this
// body. That is why the unit list can still be read from X_Ci.
TFDataedit_Dlg::~TFDataedit_Dlg() {
    SaveFormPosition(DataFolderPath(), QLatin1String(kPosition), y(), x(), width(), height());
    QStringList units;
    for (int i = 0; i < X_Ci->count(); ++i) units << X_Ci->itemText(i);
    // An empty list is not written, so an existing file keeps its units.
    if (!units.isEmpty()) WriteHistoryList(unitListPath(), units);
    m_amountTexts.save();
}

// Creates the widgets and wires them up, without loading any row data. Captions that depend on the
// settings (unit buttons, group buttons, amount texts) stay blank until showEvent.
void TFDataedit_Dlg::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 2);

    auto* strip = new TGradPan(this);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(30);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 2, 8, 2);
    auto* title = new QLabel(S("データ編集"), strip);
    a1 = new QLabel(strip);
    a1->setObjectName(QStringLiteral("a1"));
    for (QLabel* l : {title, a1}) l->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    stripRow->addWidget(title);
    stripRow->addSpacing(16);
    stripRow->addWidget(a1);
    stripRow->addStretch(1);
    outer->addWidget(strip);

    auto* body = new QHBoxLayout();
    auto* g = new QGridLayout();
    // Makes the check box that marks a field as a stop for Enter and files it under the field's
    // number, where moveFrom looks it up.
    auto stop = [this](int field) {
        auto* box = new QCheckBox(this);
        box->setObjectName(QStringLiteral("SB%1").arg(field));
        box->setToolTip(S("チェックボックスにチェックを入れると、連続入力時にカ－ソルがその場所へ移動します"));
        m_stops[size_t(field)] = box;
        return box;
    };
    X_Appellation = new QLineEdit(this);
    X_Appellation->setObjectName(QStringLiteral("X_Appellation"));
    X_Specificaion = new QLineEdit(this);
    X_Specificaion->setObjectName(QStringLiteral("X_Specificaion"));
    X_Ci = new QComboBox(this);
    X_Ci->setObjectName(QStringLiteral("X_Ci"));
    X_Ci->setEditable(true);
    // Enter must not add typed text to the list by itself; a unit joins it in updateHistories,
    // after a transfer has passed its checks.
    X_Ci->setInsertPolicy(QComboBox::NoInsert);
    X_Ci->addItems(defaultUnits());
    X_Ci->setCurrentText(QString());
    X_Note = new QLineEdit(this);
    X_Note->setObjectName(QStringLiteral("X_Note"));
    X_Net_Quantity = AmountEdit(this, QStringLiteral("X_Net_Quantity"));
    X_Net_Price = AmountEdit(this, QStringLiteral("X_Net_Price"));
    X_Net_Additional = AmountEdit(this, QStringLiteral("X_Net_Additional"));
    X_Present_Quantity = AmountEdit(this, QStringLiteral("X_Present_Quantity"));
    X_Present_Price = AmountEdit(this, QStringLiteral("X_Present_Price"));
    X_Present_Additional = AmountEdit(this, QStringLiteral("X_Present_Additional"));
    X_Construction = AmountEdit(this, QStringLiteral("X_Construction"));
    netPrice = AmountEdit(this, QStringLiteral("netPrice"));
    grossPrice = AmountEdit(this, QStringLiteral("grossPrice"));
    // The two amounts are results, not input: they can be neither typed in nor reached by focus,
    // and they have no field number.
    for (TNumberEdit* e : {netPrice, grossPrice}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    // Only quantity and price feed the amounts, so the additional prices and X_Construction need
    // no connection.
    for (TNumberEdit* e : {X_Net_Quantity, X_Net_Price, X_Present_Quantity, X_Present_Price})
        connect(e, &TNumberEdit::changed, this, &TFDataedit_Dlg::refreshAmounts);

    auto addField = [&](int row, const char* caption, QWidget* w, int field) {
        g->addWidget(new QLabel(S(caption), this), row, 0);
        g->addWidget(w, row, 1, 1, 4);
        g->addWidget(stop(field), row, 5);
    };
    addField(0, "名 称＆品 名", X_Appellation, 1);
    addField(1, "仕 様＆型 番", X_Specificaion, 2);
    addField(2, "単位", X_Ci, 3);
    Panel4 = new QLabel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    g->addWidget(Panel4, 3, 1);
    g->addWidget(Panel3, 3, 2);
    g->addWidget(new QLabel(S("付帯単価"), this), 3, 3);
    g->addWidget(new QLabel(S("金　　額"), this), 3, 4);
    // Lays out one side of the price block. Its three inputs take consecutive field numbers from
    // first: 4, 5, 6 for the upper row and 7, 8, 9 for the lower one.
    auto addSide = [&](int row, const char* caption, TNumberEdit* q, TNumberEdit* p, TNumberEdit* a, TNumberEdit* amount,
                       int first) {
        g->addWidget(new QLabel(S(caption), this), row, 0);
        const TNumberEdit* edits[] = {q, p, a};
        for (int i = 0; i < 3; ++i) {
            auto* cell = new QHBoxLayout();
            cell->addWidget(const_cast<TNumberEdit*>(edits[i]), 1);
            cell->addWidget(stop(first + i));
            g->addLayout(cell, row, 1 + i);
        }
        g->addWidget(amount, row, 4);
    };
    addSide(4, "原　価", X_Net_Quantity, X_Net_Price, X_Net_Additional, netPrice, 4);
    addSide(5, "提　出", X_Present_Quantity, X_Present_Price, X_Present_Additional, grossPrice, 7);
    addField(6, "歩  掛", X_Construction, 10);
    addField(7, "備　　 考", X_Note, 11);
    // Spare height goes below the inputs, not between their rows.
    g->setRowStretch(8, 1);
    body->addLayout(g, 1);

    auto* side = new QVBoxLayout();
    edata = new QGroupBox(QStringLiteral("FLAG"), this);
    edata->setObjectName(QStringLiteral("edata"));
    m_flagGroup = new QButtonGroup(edata);
    auto* flags = new QVBoxLayout(edata);
    for (int i = 0; i < FlagTexts().size(); ++i) {
        auto* r = new QRadioButton(FlagTexts()[i], edata);
        r->setObjectName(QStringLiteral("edata%1").arg(i));
        // The button id is the flag's index, which values() reads back as edata and setValues uses
        // to select the button.
        m_flagGroup->addButton(r, i);
        flags->addWidget(r);
    }
    m_flagGroup->button(0)->setChecked(true);
    side->addWidget(edata);
    m_opt3Box = new QGroupBox(S("金額欄摘要文字列"), this);
    auto* opt3Row = new QHBoxLayout(m_opt3Box);
    x_opt3 = new QComboBox(m_opt3Box);
    x_opt3->setObjectName(QStringLiteral("x_opt3"));
    x_opt3->setEditable(true);
    x_opt3->setInsertPolicy(QComboBox::NoInsert);
    opt3Row->addWidget(x_opt3);
    side->addWidget(m_opt3Box);
    x_opt2 = new QGroupBox(S("単価種別"), this);
    x_opt2->setObjectName(QStringLiteral("x_opt2"));
    m_kindGroup = new QButtonGroup(x_opt2);
    auto* kinds = new QHBoxLayout(x_opt2);
    // Id 0 is the normal price kind and id 1 the labour cost; these ids are the values of x_opt2.
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(i == 0 ? S("通常") : S("労務費"), x_opt2);
        m_kindGroup->addButton(r, i);
        kinds->addWidget(r);
    }
    m_kindGroup->button(0)->setChecked(true);
    side->addWidget(x_opt2);
    body->addLayout(side);
    outer->addLayout(body, 1);

    auto* units = new QHBoxLayout();
    for (int i = 0; i < 9; ++i) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QStringLiteral("ci%1").arg(i + 1));
        b->setMinimumSize(44, 24);
        // The caption is read at the click, not captured here, because showEvent sets it from the
        // settings each time.
        connect(b, &TGradBtn::clicked, this, [this, b] { X_Ci->setCurrentText(b->text()); });
        m_ci[size_t(i)] = b;
        units->addWidget(b);
    }
    outer->addLayout(units);

    GroupBox1 = new QGroupBox(S("データグループを指定して転記"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* groups = new QHBoxLayout(GroupBox1);
    for (int i = 0; i < 6; ++i) {
        auto* b = new TGradBtn(GroupBox1);
        b->setObjectName(QStringLiteral("kb%1").arg(i + 1));
        b->setMinimumSize(80, 26);
        // Groups count from 1, so kb1 sends group 1, the same group as GradBtn1 and as Enter after
        // the last stop.
        connect(b, &TGradBtn::clicked, this, [this, i] { TransferLine(i + 1); });
        m_kb[size_t(i)] = b;
        groups->addWidget(b);
    }
    outer->addWidget(GroupBox1);

    auto* buttons = new QHBoxLayout();
    Renzoku = new QCheckBox(S("連続入力"), this);
    Renzoku->setObjectName(QStringLiteral("Renzoku"));
    Renzoku->setChecked(true);
    buttons->addWidget(Renzoku);
    const std::tuple<const char*, const char*, std::function<void()>> list[] = {
        {"Button1", "←", [this] { Button1Click(); }},
        {"Button2", "→", [this] { Button2Click(); }},
        {"Button5", "前のDATAを取得", [this] { Button5Click(); }},
        {"GradBtn1", "積算転記", [this] { TransferLine(1); }},
        {"Button4", "キャンセル", [this] { Button4Click(); }},
    };
    for (const auto& [name, caption, slot] : list) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        b->setMinimumSize(QLatin1String(name) == QLatin1String("Button5") ? 120 : 70, 28);
        connect(b, &TGradBtn::clicked, this, slot);
        buttons->addWidget(b);
        // The stretch after Button5 pushes the transfer and cancel buttons to the right edge.
        if (QLatin1String(name) == QLatin1String("Button5")) buttons->addStretch(1);
    }
    outer->addLayout(buttons);

    m_statusPanels = AddDialogStatusBar(this, outer, 3, 0);

    // Needs the inputs to exist already, as input() returns the member pointers. The Tag tells
    // eventFilter which field an Enter came from.
    for (int f = 1; f <= 11; ++f) {
        QWidget* w = input(f);
        w->setProperty("Tag", f);
        w->installEventFilter(this);
    }
    // The inner line edits are separate objects with their own events, so they need their own tag
    // and filter. x_opt3 has no field number and borrows 3, so an Enter its line edit receives
    // goes on from the unit field.
    for (QComboBox* box : {X_Ci, x_opt3}) {
        box->lineEdit()->setProperty("Tag", 3);
        box->lineEdit()->installEventFilter(this);
    }
    Panel4->setText(S("数　　 量"));
    Panel3->setText(S("単　　 価"));
    resize(820, 520);
}

// Slot 0 is a null filler so that the field number can index the array directly. Numbers outside 1
// to 11 give null, which the callers here do not test for.
QWidget* TFDataedit_Dlg::input(int field) const {
    QWidget* inputs[] = {nullptr,        X_Appellation,      X_Specificaion,     X_Ci,
                         X_Net_Quantity, X_Net_Price,        X_Net_Additional,   X_Present_Quantity,
                         X_Present_Price, X_Present_Additional, X_Construction, X_Note};
    return field >= 1 && field <= 11 ? inputs[field] : nullptr;
}

QString TFDataedit_Dlg::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

// Panel 0 holds the sheet number, panel 1 the row number and panel 2 the data folder. The first
// two are read back as data, so they must hold plain numbers.
void TFDataedit_Dlg::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// Falls back to row 1 when the panel holds no number, as before the first openRow.
int TFDataedit_Dlg::rowNumber() const {
    bool ok = false;
    const int row = statusPanelText(1).toInt(&ok);
    return ok ? row : 1;
}

// The panels must be set before exec, because showEvent takes the row to load from them. Returns
// only when the dialog has closed.
void TFDataedit_Dlg::openRow(qint32 sheet, int row) {
    setStatusPanelText(0, QString::number(sheet));
    setStatusPanelText(1, QString::number(row));
    exec();
}

// Collects the inputs as they stand. Only the unit is trimmed; the other texts go out as typed.
LineEntryValues TFDataedit_Dlg::values() const {
    LineEntryValues v;
    v.X_Appellation = X_Appellation->text();
    v.X_Specificaion = X_Specificaion->text();
    v.X_Ci = X_Ci->currentText().trimmed();
    v.X_Note = X_Note->text();
    v.x_opt3 = x_opt3->currentText();
    v.X_Net_Quantity = MoneyOfBoxValue(X_Net_Quantity->value());
    v.X_Net_Price = MoneyOfBoxValue(X_Net_Price->value());
    v.X_Net_Additional = MoneyOfBoxValue(X_Net_Additional->value());
    v.X_Present_Quantity = MoneyOfBoxValue(X_Present_Quantity->value());
    v.X_Present_Price = MoneyOfBoxValue(X_Present_Price->value());
    v.X_Present_Additional = MoneyOfBoxValue(X_Present_Additional->value());
    v.X_Construction = MoneyOfBoxValue(X_Construction->value());
    // checkedId is -1 when no button is checked; that counts as 0.
    v.edata = std::max(0, m_flagGroup->checkedId());
    v.x_opt2 = std::max(0, m_kindGroup->checkedId());
    return v;
}

// Ends by recalculating both amounts, so a caller that wants to show other amounts must write them
// afterwards, as LoadRow does.
void TFDataedit_Dlg::setValues(const LineEntryValues& v) {
    X_Appellation->setText(v.X_Appellation);
    X_Specificaion->setText(v.X_Specificaion);
    X_Ci->setCurrentText(v.X_Ci);
    X_Note->setText(v.X_Note);
    x_opt3->setCurrentText(v.x_opt3);
    X_Net_Quantity->setValue(BoxValueOf(v.X_Net_Quantity));
    X_Net_Price->setValue(BoxValueOf(v.X_Net_Price));
    X_Net_Additional->setValue(BoxValueOf(v.X_Net_Additional));
    X_Present_Quantity->setValue(BoxValueOf(v.X_Present_Quantity));
    X_Present_Price->setValue(BoxValueOf(v.X_Present_Price));
    X_Present_Additional->setValue(BoxValueOf(v.X_Present_Additional));
    X_Construction->setValue(BoxValueOf(v.X_Construction));
    // Flags outside 0 to 8 are pulled to the nearest end, so 12 selects 8 and -3 selects 0. An id
    // without a button leaves the choice as it was.
    if (QAbstractButton* b = m_flagGroup->button(qBound(0, v.edata, 8))) b->setChecked(true);
    // Anything but 1 is shown as the normal kind.
    if (QAbstractButton* b = m_kindGroup->button(v.x_opt2 == 1 ? 1 : 0)) b->setChecked(true);
    refreshAmounts();
}

namespace {
// Shows an amount, or the reason why there is none. A valid amount also clears the placeholder and
// tooltip left by an earlier failure.
void showAmount(TNumberEdit* box, const std::optional<Money>& amount) {
    box->setValue(amount ? BoxValueOf(*amount) : 0.0L);
    // The box stays empty and says why: a clamped product would read as a real amount.
    box->setPlaceholderText(amount ? QString() : AmountOutOfRangeText());
    box->setToolTip(amount ? QString() : S("金額が計算できる範囲を超えています。"));
}
}  // namespace

void TFDataedit_Dlg::refreshAmounts() {
    showAmount(netPrice, LineEntryAmount(MoneyOfBoxValue(X_Net_Quantity->value()), MoneyOfBoxValue(X_Net_Price->value())));
    showAmount(grossPrice,
               LineEntryAmount(MoneyOfBoxValue(X_Present_Quantity->value()), MoneyOfBoxValue(X_Present_Price->value())));
}

// Applies captions and enabled states. The optional parts, the group title and a1, keep their
// present text when the layout does not carry them.
void TFDataedit_Dlg::applyLayout(const LineEntryLayout& l) {
    Panel4->setText(l.Panel4);
    Panel3->setText(l.Panel3);
    for (QWidget* w : {static_cast<QWidget*>(X_Net_Price), static_cast<QWidget*>(X_Present_Price)})
        w->setEnabled(l.pricesEnabled);
    for (QWidget* w : {static_cast<QWidget*>(X_Net_Additional), static_cast<QWidget*>(X_Present_Additional),
                       static_cast<QWidget*>(X_Construction), static_cast<QWidget*>(edata),
                       static_cast<QWidget*>(x_opt3)})
        w->setEnabled(l.extrasEnabled);
    Panel3->setEnabled(l.groupsEnabled);
    for (TGradBtn* b : m_kb) b->setEnabled(l.groupsEnabled);
    // dataGroup counts from 1 and is not checked here, so it must match a group button: 2 takes
    // the caption of m_kb[1]. The captions must have been set by then.
    if (l.dataGroup)
        GroupBox1->setTitle(S("データグループ指定[") + m_kb[size_t(*l.dataGroup - 1)]->text() + QLatin1Char(']'));
    if (l.a1) a1->setText(*l.a1);
}

// Fills the inputs for a row without touching the row number in the panel, so a caller that moves
// to another row sets the panel itself. While a valid prefill is pending it is shown whatever row
// is asked for, and the record is not read.
void TFDataedit_Dlg::LoadRow(int row) {
    const qint32 sheet = statusPanelText(0).toInt();
    const bool prefill = ParsePrefillLine(m_prefill).has_value();
    const LoadedLineEntryRow loaded =
        LoadLineEntryRow(m_prefill, prefill ? std::nullopt : ReadLineEntryRecord(sheet, row), values());
    // The reset enables everything before the focus moves to the first stop.
    applyLayout(LoadLineEntryRow(QString(), std::nullopt, values()).layout);
    // 0 stands for the place before field 1, so the search begins with the first field.
    moveFrom(0);
    setValues(loaded.values);
    // Amounts that come with the loaded row replace the ones setValues has just calculated, so
    // this has to follow it.
    if (loaded.sheetAmounts) {
        showAmount(netPrice, (*loaded.sheetAmounts)[0]);
        showAmount(grossPrice, (*loaded.sheetAmounts)[1]);
    }
    // The row's own layout comes last, over the reset one above.
    applyLayout(loaded.layout);
}

// ---- showing and closing -------------------------------------------------------------------------------------

void TFDataedit_Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Fetched at each showing, so changed settings take effect the next time the dialog opens.
    // Without a settings callback the defaults apply.
    m_settings = m_target.settings ? m_target.settings() : EstimateSettings();
    for (size_t i = 0; i < m_ci.size(); ++i) m_ci[i]->setText(m_settings.CI[i]);
    // Must precede LoadRow, since applyLayout builds the group title from these captions.
    for (size_t i = 0; i < m_kb.size(); ++i) m_kb[i]->setText(m_settings.GROUP_NAME[i]);
    QStringList configured;
    for (const QString& name : m_settings.KINGAKU_NAME) configured << name;
    m_amountTexts.load(configured);
    x_opt3->clear();
    x_opt3->addItems(m_amountTexts.items());
    x_opt3->setCurrentText(QString());
    LoadRow(rowNumber());
    // The name field gets the focus first and keeps it if moveFrom finds nowhere to go. The second
    // moveFrom is needed because LoadRow moved the focus before it applied the row's final layout.
    X_Appellation->setFocus();
    moveFrom(0);
}

// accept and reject both pass through here, so the cleanup covers a finished transfer as well as a
// cancel.
void TFDataedit_Dlg::done(int r) {
    // A picked library entry belongs to this opening only.
    m_prefill.clear();
    // applyLayout sets a1 only when a layout carries a text, so an old one would otherwise still
    // show at the next opening.
    a1->clear();
    QDialog::done(r);
}

void TFDataedit_Dlg::Button4Click() { reject(); }

// Steps to the previous row and stops at row 1. The window's cursor moves along through cursorUp,
// if that callback is set.
void TFDataedit_Dlg::Button1Click() {
    const int row = rowNumber();
    if (row <= 1) return;
    setStatusPanelText(1, QString::number(row - 1));
    LoadRow(row - 1);
    if (m_target.cursorUp) m_target.cursorUp();
}

// Steps to the next row, with no upper limit here.
void TFDataedit_Dlg::Button2Click() {
    const int row = rowNumber() + 1;
    setStatusPanelText(1, QString::number(row));
    LoadRow(row);
    if (m_target.cursorDown) m_target.cursorDown();
}

// Loads the previous row's content but keeps the row number. In row 7 it shows the content of row
// 6, and a transfer then still goes on to row 8.
void TFDataedit_Dlg::Button5Click() {
    const int row = rowNumber();
    if (row > 1) LoadRow(row - 1);
}

// ---- Enter and transfer --------------------------------------------------------------------------------------

bool TFDataedit_Dlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const QVariant tag = watched->property("Tag");
        // Enter is consumed here; passed on, it could reach QDialog, which answers it by clicking
        // the default button. Objects without a Tag keep their normal handling.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && tag.isValid()) {
            moveFrom(tag.toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFDataedit_Dlg::moveFrom(int field) {
    // Indexed by field number; slot 0 stays false.
    std::array<bool, 12> stops{}, usable{};
    for (int i = 1; i <= 11; ++i) {
        stops[size_t(i)] = m_stops[size_t(i)]->isChecked();
        // isVisibleTo(this) asks whether the field would show within the dialog, so the answer
        // does not depend on the dialog being on screen already.
        usable[size_t(i)] = input(i)->isEnabled() && input(i)->isVisibleTo(this);
    }
    const EnterMove move = MoveToNextField(field, stops, usable);
    // A Focus move must name a field from 1 to 11, as the pointer is used unchecked. A move of
    // neither kind leaves the focus where it is.
    if (move.kind == EnterMove::Kind::Focus) input(move.field)->setFocus();
    else if (move.kind == EnterMove::Kind::Transfer) TransferLine(1);
}

void TFDataedit_Dlg::message(const QString& text) {
    platform::prompt().message(QStringLiteral("ESTIMATE"), text, platform::PromptIcon::None,
                               platform::PromptButtons::OkCancel, platform::PromptAnswer::Ok);
}

// Adds the transferred unit and amount text to their lists. Both combo boxes are emptied and
// refilled, which changes their text, so the text is read first and put back afterwards.
void TFDataedit_Dlg::updateHistories() {
    const QString unit = X_Ci->currentText().trimmed();
    if (!unit.isEmpty()) {
        QStringList items;
        for (int i = 0; i < X_Ci->count(); ++i) items << X_Ci->itemText(i);
        const QString shown = PushHistoryEntry(items, unit, kUnitHistoryMax);
        X_Ci->clear();
        X_Ci->addItems(items);
        X_Ci->setCurrentText(shown);
    }
    const QString amount = x_opt3->currentText();
    m_amountTexts.appendIfNew(amount);
    x_opt3->clear();
    x_opt3->addItems(m_amountTexts.items());
    x_opt3->setCurrentText(amount);
}

// Has three outcomes. Without corrections the refusal is shown and the input stays untouched; with
// corrections and a refusal the corrected values are shown but not sent; otherwise the line goes
// to dataIn.
void TFDataedit_Dlg::TransferLine(int group) {
    const LineEntryTransfer t = BuildLineEntryTransfer(values(), DataGroupSortKey(group), statusPanelText(0));
    if (!t.corrections) {
        message(t.refusal);
        return;
    }
    // Starts from the current input, so only the flag and the two prices change on screen.
    LineEntryValues shown = values();
    shown.edata = t.corrected.edata;
    shown.X_Net_Price = t.corrected.X_Net_Price;
    shown.X_Present_Price = t.corrected.X_Present_Price;
    setValues(shown);
    updateHistories();
    if (!t.refusal.isEmpty()) {
        message(t.refusal);
        return;
    }
    // Must be cleared before LoadRow(next), which would otherwise show the same prefill again
    // instead of the next row.
    m_prefill.clear();
    // A line the window could not write stays on screen, to be sent again.
    if (!m_target.dataIn || !m_target.dataIn(t.line)) return;
    // The row advances only after dataIn has reported success: from row 7 the panel goes to 8,
    // even if the dialog then closes.
    const int next = rowNumber() + 1;
    setStatusPanelText(1, QString::number(next));
    if (Renzoku->isChecked()) LoadRow(next);
    else accept();
}
