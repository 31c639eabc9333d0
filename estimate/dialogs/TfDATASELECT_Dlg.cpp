/*
 * Runs a modal picker that takes a breakdown name or a note from a library grid, or a typed text,
 * and hands it to the estimate as one line. openNames and openNotes write the status panels and
 * then block in exec; showEvent reads panel 4 through mode() to choose the visible fields and the
 * library. A picked or typed text passes SelectionRefusal, becomes a line in BuildSelectionLine
 * and leaves through the callbacks of m_target in ApplySelection. The dialog stays open after
 * that, until reject. The add, rename and delete buttons change m_library and then reload the
 * grid.
 */
#include "estimate/dialogs/TfDATASELECT_Dlg.h"

#include "common/HistoryList.h"
#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "estimate/dialogs/DialogParts.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString commentListPath() { return platform::joinPath(DataFolderPath(), QStringLiteral("conf/comment.lst")); }

QStringList prefixItems() {
    QStringList items;
    for (int i = 1; i <= 10; ++i) items << QString::number(i) + QLatin1Char('.');
    for (char c = 'A'; c <= 'Z'; ++c) items << QString(QLatin1Char(c)) + (c == 'I' ? QStringLiteral("..") : QStringLiteral("."));
    return items;
}

}  // namespace

// buildForm ends with its own resize, so the stored position is applied after it. A stored Height
// of 0 counts as no position, and the default size stays.
TfDATASELECT_Dlg::TfDATASELECT_Dlg(NameNoteTarget target, QWidget* parent)
    : QDialog(parent), m_target(std::move(target)) {
    setObjectName(QStringLiteral("fDATASELECT_Dlg"));
    setModal(true);
    buildForm();
    const FormPosition pos = LoadFormPosition(DataFolderPath(), QStringLiteral("Data_Select"));
    if (pos.Height > 0) {
        move(pos.Left, pos.Top);
        resize(pos.Width, pos.Height);
    }
    setWindowTitle(platform::applicationTitle());
}

// The combo is still usable here because Qt deletes child widgets in the base class destructor,
// after this body. An empty list is not written, which leaves the existing file as it is.
TfDATASELECT_Dlg::~TfDATASELECT_Dlg() {
    QStringList texts;
    for (int i = 0; i < x_opt3->count(); ++i) texts << x_opt3->itemText(i);
    if (!texts.isEmpty()) platform::writeLines(commentListPath(), texts);
}

void TfDATASELECT_Dlg::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 2);
    auto* strip = new TGradPan(this);
    strip->setObjectName(QStringLiteral("GradPan1"));
    strip->setMinimumHeight(28);
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(8, 2, 8, 2);
    title = new QLabel(strip);
    title->setObjectName(QStringLiteral("title"));
    title->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    stripRow->addWidget(title);
    outer->addWidget(strip);

    StrColGrid1 = new QTableWidget(1, 3, this);
    StrColGrid1->setObjectName(QStringLiteral("StrColGrid1"));
    StrColGrid1->setHorizontalHeaderLabels({QString(), QStringLiteral("No"), S("名       称")});
    StrColGrid1->setColumnHidden(0, true);   // the entry's ID
    StrColGrid1->setColumnWidth(1, 40);
    StrColGrid1->setColumnWidth(2, 313);
    StrColGrid1->horizontalHeader()->setStretchLastSection(true);
    StrColGrid1->verticalHeader()->hide();
    StrColGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrColGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StrColGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrColGrid1->setAlternatingRowColors(true);
    StrColGrid1->setToolTip(S("ダブルクリックで選択、登録は左下の登録・修正アイコン"));
    QPalette p = StrColGrid1->palette();
    p.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF1, 0xF4));
    p.setColor(QPalette::Highlight, QColor(0x53, 0x55, 0x6C));
    p.setColor(QPalette::HighlightedText, Qt::white);
    StrColGrid1->setPalette(p);
    connect(StrColGrid1, &QTableWidget::cellDoubleClicked, this, &TfDATASELECT_Dlg::GradBtn4Click);
    outer->addWidget(StrColGrid1, 1);

    GroupBox1 = new QGroupBox(S("内訳番号"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* g1 = new QHBoxLayout(GroupBox1);
    ComboBox1 = new QComboBox(GroupBox1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->addItems(prefixItems());
    // addItems on an empty combo selects its first entry, so without this line a name would start
    // with the prefix "1.".
    ComboBox1->setCurrentText(QString());
    g1->addWidget(ComboBox1);
    outer->addWidget(GroupBox1);

    m_noteGroups = new QWidget(this);
    auto* notes = new QHBoxLayout(m_noteGroups);
    notes->setContentsMargins(0, 0, 0, 0);
    // box is a reference to the member pointer, so one call both builds the combo and stores it in
    // Edata1, X_Ci or x_opt3.
    auto group = [&](const char* caption, QComboBox*& box, const char* name, const QStringList& items, bool editable) {
        auto* g = new QGroupBox(S(caption), m_noteGroups);
        auto* l = new QHBoxLayout(g);
        box = new QComboBox(g);
        box->setObjectName(QLatin1String(name));
        box->setEditable(editable);
        box->addItems(items);
        l->addWidget(box);
        notes->addWidget(g);
    };
    group("数量", Edata1, "Edata1", {S("数量1"), S("数量なし")}, false);
    group("単位", X_Ci, "X_Ci",
          {S("ｍ"), S("ケ"), S("式"), S("%"), S("％"), S("本"), S("人"), S("kg"), S("㌧"), S("台"), S("ｾｯﾄ"), S("枚"), S("束")},
          true);
    X_Ci->setCurrentText(S("式"));
    group("金額欄摘要", x_opt3, "x_opt3", AmountTextDefaults(), true);
    x_opt3->setCurrentText(S("別途工事"));
    outer->addWidget(m_noteGroups);

    auto* buttons = new QHBoxLayout();
    const std::tuple<const char*, const char*, void (TfDATASELECT_Dlg::*)()> list[] = {
        {"GradBtn2", "新規追加", &TfDATASELECT_Dlg::GradBtn2Click},
        {"GradBtn5", "修正登録", &TfDATASELECT_Dlg::GradBtn5Click},
        {"GradBtn3", "削除", &TfDATASELECT_Dlg::GradBtn3Click},
        {"GradBtn4", "選択入力", &TfDATASELECT_Dlg::GradBtn4Click},
        {"GradBtn1", "手入力", &TfDATASELECT_Dlg::GradBtn1Click},
        {"GradBtn8", "キャンセル", nullptr},
    };
    for (const auto& [name, caption, slot] : list) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        b->setMinimumSize(80, 28);
        if (slot) connect(b, &TGradBtn::clicked, this, slot);
        else connect(b, &TGradBtn::clicked, this, &QDialog::reject);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    m_popup->addAction(S("選　択"), this, &TfDATASELECT_Dlg::GradBtn4Click);
    m_popup->addAction(S("キャンセル"), this, &QDialog::reject);
    m_popup->addAction(S("登　録"));
    m_popup->addAction(S("このタブに名称をつける"));
    for (QWidget* w : std::initializer_list<QWidget*>{StrColGrid1, ComboBox1, x_opt3}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& at) { m_popup->popup(w->mapToGlobal(at)); });
    }

    // Six panels, indices 0 to 5. Panels 4 and 5 are working state, not mere display: mode() reads
    // the first, and GradBtn1Click takes its proposal from the second.
    m_statusPanels = AddDialogStatusBar(this, outer, 6, 0);
    resize(420, 530);
}

QString TfDATASELECT_Dlg::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void TfDATASELECT_Dlg::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// The mode lives in the text of panel 4, not in a field. Any text other than "WM_KEITO", an empty
// one included, means notes, so the panel must be set before showEvent or a library command runs.
SelectionMode TfDATASELECT_Dlg::mode() const {
    return statusPanelText(4) == QLatin1String("WM_KEITO") ? SelectionMode::BreakdownName : SelectionMode::Note;
}

// The panels are filled before exec because showEvent, which runs inside it, derives the mode from
// them.
void TfDATASELECT_Dlg::openNames(const QString& currentName) {
    const QStringList panels = {QString(), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("30"),
                                QStringLiteral("WM_KEITO"), currentName};
    for (int i = 0; i < panels.size(); ++i) setStatusPanelText(i, panels[i]);
    title->setText(S("内訳名選択"));
    exec();
}

void TfDATASELECT_Dlg::openNotes(bool clearProposal) {
    setStatusPanelText(3, QStringLiteral("40"));
    setStatusPanelText(4, QStringLiteral("WM_ITEMNOTE"));
    // Without clearProposal, panel 5 keeps the text of an earlier opening, which GradBtn1Click
    // then offers as its start value.
    if (clearProposal) setStatusPanelText(5, QString());
    exec();
}

void TfDATASELECT_Dlg::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // This has to come before RefreshNames, which reads from the library. Without the callback the
    // library keeps the database it has.
    if (m_target.estimateDatabase) m_library.setDatabase(m_target.estimateDatabase());
    if (mode() == SelectionMode::BreakdownName) {
        GroupBox1->show();
        m_noteGroups->hide();
        resize(width(), 530);
        title->setText(S("内訳名選択"));
        if (!statusPanelText(5).isEmpty()) ComboBox1->setCurrentText(QString());
    } else {
        GroupBox1->hide();
        m_noteGroups->show();
        title->setText(S("特記事項選択"));
    }
    RefreshNames();
    if (QFileInfo::exists(commentListPath())) {
        // clear() empties the edit text too, and addItems then selects the first item, so the
        // shown text is saved and put back. The file's lines replace the built-in defaults rather
        // than joining them.
        const QString shown = x_opt3->currentText();
        x_opt3->clear();
        x_opt3->addItems(platform::readLines(commentListPath()));
        x_opt3->setCurrentText(shown);
    }
}

// Reject and closing the window both end here, so either way stores the position. The top edge is
// passed before the left one.
void TfDATASELECT_Dlg::done(int r) {
    SaveFormPosition(DataFolderPath(), QStringLiteral("Data_Select"), y(), x(), width(), height());
    QDialog::done(r);
}

// Reloads the grid from the library of the current mode. Columns 0 and 1 both get the ID: the
// hidden one serves selectedId, the other is the visible number.
void TfDATASELECT_Dlg::RefreshNames() {
    const std::vector<LibraryEntry> entries = m_library.entries(mode());
    StrColGrid1->clearContents();
    // An empty library keeps the rows, emptied.
    if (!entries.empty()) StrColGrid1->setRowCount(int(entries.size()));
    for (int i = 0; i < int(entries.size()); ++i) {
        StrColGrid1->setItem(i, 0, new QTableWidgetItem(entries[size_t(i)].id));
        StrColGrid1->setItem(i, 1, new QTableWidgetItem(entries[size_t(i)].id));
        StrColGrid1->setItem(i, 2, new QTableWidgetItem(entries[size_t(i)].name));
    }
    // The first row is chosen just when none is current, so a reload after a rename keeps the
    // user's row. Column 2 is used because column 0 is hidden.
    if (StrColGrid1->rowCount() > 0 && StrColGrid1->currentRow() < 0) StrColGrid1->setCurrentCell(0, 2);
}

// Gives an empty string when no row is current or the row has no item, as with an empty library.
// The callers test for that before they go on.
QString TfDATASELECT_Dlg::selectedId() const {
    const int row = StrColGrid1->currentRow();
    const QTableWidgetItem* item = row >= 0 ? StrColGrid1->item(row, 0) : nullptr;
    return item ? item->text() : QString();
}

QString TfDATASELECT_Dlg::selectedName() const {
    const int row = StrColGrid1->currentRow();
    const QTableWidgetItem* item = row >= 0 ? StrColGrid1->item(row, 2) : nullptr;
    return item ? item->text() : QString();
}

// Reads the fields of both modes, hidden ones included. Anything but index 1 of Edata1, the second
// text, counts as with quantity.
SelectionChoices TfDATASELECT_Dlg::choices() const {
    SelectionChoices c;
    c.prefix = ComboBox1->currentText();
    c.withQuantity = Edata1->currentIndex() != 1;
    c.unit = X_Ci->currentText();
    c.amountText = x_opt3->currentText();
    return c;
}

void TfDATASELECT_Dlg::GradBtn4Click() {
    // A row without an entry (an empty library) picks nothing.
    if (selectedId().isEmpty()) return;
    // The texts become fields of a ";"-separated line: a ";" in one would shift every field after it.
    if (const QString refusal = SelectionRefusal(selectedName(), choices()); !refusal.isEmpty()) {
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    const QString line = BuildSelectionLine(mode(), selectedName(), choices());
    if (mode() == SelectionMode::Note) {
        const QString text = x_opt3->currentText().trimmed();
        if (!text.isEmpty()) {
            QStringList items;
            for (int i = 0; i < x_opt3->count(); ++i) items << x_opt3->itemText(i);
            // PushHistoryEntry works on the copy in items, with kAmountTextMax as its limit.
            // Refilling the combo loses the edit text, so the returned text is set again.
            const QString shown = PushHistoryEntry(items, text, kAmountTextMax);
            x_opt3->clear();
            x_opt3->addItems(items);
            x_opt3->setCurrentText(shown);
        }
    }
    ApplySelection(line);
}

// The typed text takes the place of the grid's name but shares the prefix, quantity, unit and
// amount fields with a pick. An absent result ends the command, while an empty text still goes on
// to SelectionRefusal.
void TfDATASELECT_Dlg::GradBtn1Click() {
    const std::optional<QString> typed =
        platform::prompt().input(QStringLiteral("Sorvane"), platform::applicationTitle(), statusPanelText(5), false);
    if (!typed) return;
    if (const QString refusal = SelectionRefusal(*typed, choices()); !refusal.isEmpty()) {
        ShowConfirm(this, S("確認"), refusal);
        return;
    }
    ApplySelection(BuildSelectionLine(mode(), *typed, choices()));
}

// A note goes to the breakdown list or to the sheet, depending on which is shown. With the list
// shown and no noteOnBreakdown set, nothing is written and the sheet is not tried.
void TfDATASELECT_Dlg::ApplySelection(const QString& line) {
    if (mode() == SelectionMode::Note) {
        if (m_target.breakdownView && m_target.breakdownView()) {
            if (m_target.noteOnBreakdown) m_target.noteOnBreakdown(line);
        } else if (m_target.noteOnSheet) {
            m_target.noteOnSheet(line);
        }
        return;
    }
    // The view is read before name() runs and the next proposal after it, because that call may
    // move the selection. If row 3 was named and row 4 is selected afterwards, panel 5 gets the
    // name of row 4.
    const bool breakdown = m_target.breakdownView && m_target.breakdownView();
    if (m_target.name) m_target.name(line);
    if (breakdown && m_target.selectedBreakdownName) setStatusPanelText(5, m_target.selectedBreakdownName());
}

void TfDATASELECT_Dlg::GradBtn2Click() {
    const std::optional<QString> typed =
        platform::prompt().input(platform::applicationTitle(), S("名称を入力してください。"), QString(), false);
    if (!typed) return;
    // The grid is reloaded from the library rather than patched, so the new row carries the ID
    // that the library reports.
    m_library.add(mode(), *typed);
    RefreshNames();
}

void TfDATASELECT_Dlg::GradBtn5Click() {
    const QString id = selectedId();
    if (id.isEmpty()) return;
    const std::optional<QString> typed =
        platform::prompt().input(platform::applicationTitle(), S("名称を入力してください。"), selectedName(), false);
    if (!typed) return;
    // The ID, read before the prompt opened, decides which entry changes; the old name was just
    // the start text.
    m_library.rename(id, *typed);
    RefreshNames();
}

void TfDATASELECT_Dlg::GradBtn3Click() {
    const QString id = selectedId();
    if (id.isEmpty()) return;
    const int answer = ShowTaskMessage(this, platform::applicationTitle(), S("確認"), S("削除していいですか"),
                                       platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
    // Any answer but Yes leaves the entry in place.
    if (answer != platform::TaskResult::Yes) return;
    m_library.remove(mode(), id);
    RefreshNames();
}
