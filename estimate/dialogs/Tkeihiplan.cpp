/*
 * Edits a fixed number of expense pattern rows that are kept in a file whose path is the text of
 * status panel 1. Each showing reads the file into the row widgets; the register button collects
 * the widgets back into rows, has them checked and writes them to the same path. The caller
 * therefore has to set panel 1 before showing the dialog. It closes as accepted only after a
 * successful write, and cancelling leaves the file as it was.
 */
#include "estimate/dialogs/Tkeihiplan.h"

#include "common/Umodule_system.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/dialogs/DialogParts.h"
#include "estimate/editing/RowTextFile.h"
#include "platform/Prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// Returns the pointer with its own type, so a widget can be created, named and stored in a typed
// member in one expression.
template <typename W>
W* named(W* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

}  // namespace

Tkeihiplan::Tkeihiplan(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("keihiplan"));
    setModal(true);
    setWindowTitle(S("トヴァネル-経費類パターン設定-"));
    buildForm();
    resize(782, 458);
}

void Tkeihiplan::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 4, 8, 0);
    AddDialogTitle(this, outer, S("経費類パターン設定"));

    auto* grid = new QGridLayout();
    // The captions are placed by position and must follow the column numbers used for the row
    // widgets below, where F stands in column 3, ahead of D and E.
    const char* captions[] = {"名      称", "短縮名", "単  位", "計算対象", "原   価(%)", "提   出(%)"};
    for (int c = 0; c < 6; ++c) grid->addWidget(new QLabel(S(captions[c]), this), 0, c);
    // The order is part of the stored data: the index plus 81 is the kind that rows() returns, so
    // the first entry is 81 and the fourth 84. Inserting or reordering entries would change the
    // meaning of patterns already saved.
    const QStringList kinds = {S("経費対象内(端数処理無)"), S("経費対象外(端数処理無)"), S("経費全て含(端数処理有)"),
                               S("経費外抜(端数処理有)")};
    for (int i = 0; i < kExpensePatternRows; ++i) {
        // Object names count from 1 while the arrays count from 0. Grid row 0 holds the captions,
        // so array element 0 sits in grid row 1.
        const QString n = QString::number(i + 1);
        const size_t k = size_t(i);
        A[k] = named(new QLineEdit(this), QStringLiteral("A") + n);
        A[k]->setMinimumWidth(200);
        B[k] = named(new QLineEdit(this), QStringLiteral("B") + n);
        C[k] = named(new QComboBox(this), QStringLiteral("C") + n);
        // Being editable, the combo can take a unit other than the two offered, and showRows() can
        // display such a unit from the file.
        C[k]->setEditable(true);
        C[k]->addItems({S("式"), S("％")});
        F[k] = named(new QComboBox(this), QStringLiteral("F") + n);
        F[k]->addItems(kinds);
        D[k] = named(new TNumberEdit(this), QStringLiteral("D") + n);
        E[k] = named(new TNumberEdit(this), QStringLiteral("E") + n);
        for (TNumberEdit* box : {D[k], E[k]}) {
            box->setZeroVisible(false);
            box->setTextAlignment(TAlignment::taRightJustify);
        }
        grid->addWidget(A[k], i + 1, 0);
        grid->addWidget(B[k], i + 1, 1);
        grid->addWidget(C[k], i + 1, 2);
        grid->addWidget(F[k], i + 1, 3);
        grid->addWidget(D[k], i + 1, 4);
        grid->addWidget(E[k], i + 1, 5);
    }
    outer->addLayout(grid);
    outer->addStretch(1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* Button2 = named(new QPushButton(S("登　録"), this), QStringLiteral("Button2"));
    auto* Button1 = named(new QPushButton(S("キャンセル"), this), QStringLiteral("Button1"));
    connect(Button2, &QPushButton::clicked, this, &Tkeihiplan::Button2Click);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    outer->addLayout(buttons);

    auto* status = named(new QStatusBar(this), QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) {
        auto* panel = named(new QLabel(status), QStringLiteral("StatusPanel%1").arg(i));
        // Panel 1 gets the stretch, which gives the file path the width left over by panel 0.
        status->addWidget(panel, i == 0 ? 0 : 1);
        m_statusPanels << panel;
    }
    outer->addWidget(status);
}

QString Tkeihiplan::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void Tkeihiplan::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

void Tkeihiplan::showRows(const std::array<ExpensePatternRow, kExpensePatternRows>& rows) {
    for (size_t k = 0; k < rows.size(); ++k) {
        const ExpensePatternRow& r = rows[k];
        A[k]->setText(r.name);
        B[k]->setText(r.shortName);
        C[k]->setCurrentText(r.unit);
        // Kind 83 selects index 2. A kind outside 81 to 84 falls back to index 0, and registering
        // the pattern afterwards stores it as 81.
        F[k]->setCurrentIndex(r.kind >= 81 && r.kind <= 84 ? r.kind - 81 : 0);
        // A zero rate is shown as an empty box, for the net and the submitted rate alike.
        D[k]->setText(r.netRate.isZero() ? QString() : r.netRate.toPlainString());
        E[k]->setText(r.presentRate.isZero() ? QString() : r.presentRate.toPlainString());
    }
}

// The file is read again at each showing, so rows typed and then cancelled do not come back the
// next time.
void Tkeihiplan::showEvent(QShowEvent* e) {
    showRows(ReadExpensePattern(statusPanelText(1)));
    QDialog::showEvent(e);
}

// Collects the rows from top to bottom, the net rate before the submitted one, and gives up at the
// first box without a usable value. The caller gets the whole set or nothing, so a half-read
// pattern cannot reach the file.
std::optional<std::array<ExpensePatternRow, kExpensePatternRows>> Tkeihiplan::rows() {
    std::array<ExpensePatternRow, kExpensePatternRows> rows{};
    for (size_t k = 0; k < rows.size(); ++k) {
        ExpensePatternRow& r = rows[k];
        r.name = A[k]->text();
        r.shortName = B[k]->text();
        r.unit = C[k]->currentText();
        // currentIndex() is -1 when nothing is selected; the max() turns that into 0, so the kind
        // never drops below 81.
        r.kind = 81 + std::max(0, F[k]->currentIndex());
        const std::optional<Money> net = RateBoxValue(D[k]);
        if (!net) return std::nullopt;
        const std::optional<Money> present = RateBoxValue(E[k]);
        if (!present) return std::nullopt;
        r.netRate = *net;
        r.presentRate = *present;
    }
    return rows;
}

// Conversion, check and write follow in this order, and a failure at one step returns before the
// next. The file is thus not touched until the rows have been read in full and
// ExpensePatternRefusal() has raised no objection.
void Tkeihiplan::Button2Click() {
    const auto r = rows();
    if (!r) return;
    if (const QString refusal = ExpensePatternRefusal(*r); !refusal.isEmpty()) {
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    // A pattern that could not be written is said, and the editor stays open with the rows typed.
    QString error;
    if (!WriteExpensePattern(statusPanelText(1), *r, &error)) {
        platform::prompt().errorBox(S("経費類パターンを保存できませんでした。") + QStringLiteral("\r\n") + error);
        return;
    }
    // Reached only once the write has succeeded, so an accepted result tells the caller that the
    // file holds the new pattern.
    accept();
}
