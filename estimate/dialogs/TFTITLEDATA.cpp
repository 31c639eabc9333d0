/*
 * Lets the user pick, add, change and delete stored cover texts or addresses, and returns the pick
 * to the caller of pickText or pickAddress. The mode is kept in status panel 1 and must be set
 * before the dialog is shown, because showEvent configures the lists and the address fields from
 * it. Panel 2 holds the id of the entry in the edit fields; saving and deleting go by that id,
 * while picking goes by the grid's current row. CoverDataPicker supplies and stores the entries,
 * and the grid is rebuilt from it after each change.
 */
#include "estimate/dialogs/TFTITLEDATA.h"

#include "common/Umodule_system.h"
#include "common/module_string.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "estimate/dialogs/DialogParts.h"
#include "platform/Cp932.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QSpinBox>
#include <QStatusBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// CoverPickText holds 100 bytes of CP932.
QString cutPickText(const QString& text) {
    // The limit counts bytes, not characters: 60 full-width characters take 120 bytes in CP932, so
    // at most 50 of them remain.
    const QByteArray bytes = platform::encodeCp932Cut(text, 100);
    // Equal sizes mean nothing was cut. The original is then returned instead of the decoded
    // bytes, so a short text does not lose characters that CP932 cannot hold.
    if (bytes.size() == platform::encodeCp932(text).size()) return text;
    return platform::decodeCp932(bytes);
}

QLineEdit* lineEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

TFTITLEDATA::TFTITLEDATA(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FTITLEDATA"));
    setModal(true);
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Must come before the area choices below, as it creates the combo box they go into.
    buildForm();
    // FormCreate: the prefecture choices of the address.
    area->addItem(S("すべて"));
    area->addItems(PrefectureNames);
}

void TFTITLEDATA::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 2);
    GradPan1 = new TGradPan(this);
    GradPan1->setObjectName(QStringLiteral("GradPan1"));
    GradPan1->setMinimumHeight(28);
    auto* headingRow = new QHBoxLayout(GradPan1);
    headingRow->setContentsMargins(8, 2, 8, 2);
    DATAPL = new QLabel(GradPan1);
    DATAPL->setObjectName(QStringLiteral("DATAPL"));
    DATAPL->setStyleSheet(QStringLiteral("QLabel { color: white; font-weight: bold; }"));
    headingRow->addWidget(DATAPL);
    outer->addWidget(GradPan1);

    auto* body = new QHBoxLayout();
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(140);
    connect(ListBox1, &QListWidget::itemClicked, this, &TFTITLEDATA::ListBox1Click);
    body->addWidget(ListBox1);

    auto* right = new QVBoxLayout();
    StrColGrid1 = new QTableWidget(1, 2, this);
    StrColGrid1->setObjectName(QStringLiteral("StrColGrid1"));
    StrColGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StrColGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StrColGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StrColGrid1->verticalHeader()->hide();
    StrColGrid1->setAlternatingRowColors(true);
    QPalette p = StrColGrid1->palette();
    p.setColor(QPalette::AlternateBase, QColor(0xF0, 0xF1, 0xF4));
    p.setColor(QPalette::Highlight, QColor(0x53, 0x55, 0x6C));
    p.setColor(QPalette::HighlightedText, Qt::white);
    StrColGrid1->setPalette(p);
    StrColGrid1->setMinimumSize(480, 260);
    StrColGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(StrColGrid1, &QTableWidget::cellClicked, this, &TFTITLEDATA::StrColGrid1Click);
    // Both signals are needed: moving by keyboard changes the current cell without a click, and
    // clicking the cell that is already current changes nothing but should show its entry again. A
    // click on another row runs the slot twice, with the same result.
    connect(StrColGrid1, &QTableWidget::currentCellChanged, this, &TFTITLEDATA::StrColGrid1Click);
    connect(StrColGrid1, &QTableWidget::cellDoubleClicked, this, &TFTITLEDATA::SelectEntry);
    right->addWidget(StrColGrid1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto addItem = [this](const char* name, const char* caption, void (TFTITLEDATA::*slot)()) {
        auto* a = PopupMenu1->addAction(S(caption));
        a->setObjectName(QLatin1String(name));
        if (slot) connect(a, &QAction::triggered, this, slot);
    };
    addItem("N3", "選　択", &TFTITLEDATA::SelectEntry);
    addItem("N5", "キャンセル", &TFTITLEDATA::Button2Click);
    addItem("N2", "登　録", &TFTITLEDATA::SaveEntry);
    addItem("N1", "このタブに名称をつける", nullptr);
    // The position arrives in viewport coordinates, so it is mapped from the viewport; mapping
    // from the table itself would shift the menu by the height of the header.
    connect(StrColGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(StrColGrid1->viewport()->mapToGlobal(at)); });

    auto* fields = new QGridLayout();
    data1 = lineEdit(this, "data1");
    tagEdit = lineEdit(this, "tagEdit");
    fields->addWidget(new QLabel(S("名　称"), this), 0, 0);
    fields->addWidget(data1, 0, 1);
    fields->addWidget(new QLabel(S("分　類"), this), 1, 0);
    fields->addWidget(tagEdit, 1, 1);
    auto* Button5 = new TGradBtn(this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setText(S("登　録"));
    Button5->setMinimumSize(90, 26);
    connect(Button5, &TGradBtn::clicked, this, &TFTITLEDATA::SaveEntry);
    auto* Button1 = new TGradBtn(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setText(S("削　除"));
    Button1->setMinimumSize(90, 26);
    connect(Button1, &TGradBtn::clicked, this, &TFTITLEDATA::DeleteEntry);
    fields->addWidget(Button5, 0, 2);
    fields->addWidget(Button1, 1, 2);
    right->addLayout(fields);

    akesakipanel = new QWidget(this);
    akesakipanel->setObjectName(QStringLiteral("akesakipanel"));
    auto* a = new QGridLayout(akesakipanel);
    a->setContentsMargins(0, 0, 0, 0);
    header = lineEdit(akesakipanel, "header");
    keisyo = new QComboBox(akesakipanel);
    keisyo->setObjectName(QStringLiteral("keisyo"));
    // Editable, so that setCurrentText can show a stored title that is not among the four choices.
    // The same holds for `area`.
    keisyo->setEditable(true);
    keisyo->addItems({S("御中"), S("様"), S("係"), S("行")});
    SpinEdit1 = new QSpinBox(akesakipanel);
    SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
    // The range also limits what ShowEntry can display: a stored 12 would appear as 10, and
    // editedEntry would then pass on 10.
    SpinEdit1->setRange(0, 10);
    SpinEdit1->setToolTip(S("記号を含めた番号の文字数を設定してください(MT000001=8桁です)"));
    SpinEdit2 = new QSpinBox(akesakipanel);
    SpinEdit2->setObjectName(QStringLiteral("SpinEdit2"));
    SpinEdit2->setRange(0, 999999);
    SpinEdit2->setToolTip(S("見積番号の初期値を設定します"));
    zipcode = lineEdit(akesakipanel, "zipcode");
    area = new QComboBox(akesakipanel);
    area->setObjectName(QStringLiteral("area"));
    area->setEditable(true);
    city = lineEdit(akesakipanel, "city");
    location = lineEdit(akesakipanel, "location");
    building = lineEdit(akesakipanel, "building");
    namae2 = lineEdit(akesakipanel, "namae2");
    const std::pair<const char*, QWidget*> rows[] = {
        {"名  称2", namae2},   {"敬　称", keisyo},     {"ヘッダー", header},   {"見積番号桁", SpinEdit1},
        {"初期番号", SpinEdit2}, {"郵便番号", zipcode}, {"都道府県", area},     {"市区町村", city},
        {"番地", location},     {"ビル名等", building},
    };
    // Two caption and field pairs share a grid row. For r = 3 (SpinEdit1) that gives row 1,
    // caption in column 2 and field in column 3; the ten pairs fill five rows.
    int r = 0;
    for (const auto& [caption, widget] : rows) {
        a->addWidget(new QLabel(S(caption), akesakipanel), r / 2, (r % 2) * 2);
        a->addWidget(widget, r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    right->addWidget(akesakipanel);
    body->addLayout(right, 1);
    outer->addLayout(body, 1);

    auto* bottom = new QHBoxLayout();
    bottom->addStretch(1);
    const std::tuple<const char*, const char*, void (TFTITLEDATA::*)()> buttons[] = {
        {"Button4", "新規追加", &TFTITLEDATA::Button4Click},
        {"Button3", "選択入力", &TFTITLEDATA::SelectEntry},
        {"Button2", "キャンセル", &TFTITLEDATA::Button2Click},
    };
    for (const auto& [name, caption, slot] : buttons) {
        auto* b = new TGradBtn(this);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        b->setMinimumSize(110, 28);
        connect(b, &TGradBtn::clicked, this, slot);
        bottom->addWidget(b);
    }
    outer->addLayout(bottom);

    m_statusPanels = AddDialogStatusBar(this, outer, 3, 0);
    resize(720, 560);
}

QString TFTITLEDATA::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void TFTITLEDATA::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// Runs the dialog modally and returns the picked name, or nullopt when it closed without a pick.
// The mode and the heading are set before exec() because showing the dialog already uses the mode.
std::optional<QString> TFTITLEDATA::pickText(const QString& mode, const QString& heading, const QString& current) {
    setStatusPanelText(1, mode);
    m_logic.setMode(mode);
    DATAPL->setText(heading);
    m_pickText = cutPickText(current);
    // The dialog object can be used again, so a pick from an earlier run must not count for this
    // one.
    m_picked = false;
    m_tag = 0;
    exec();
    if (!m_picked) return std::nullopt;
    return m_pickText;
}

// SelectEntry fills m_address in address mode before it closes the dialog. The reset keeps an
// earlier address from being returned.
std::optional<AddressPick> TFTITLEDATA::pickAddress(const QString& heading, const QString& current) {
    m_address.reset();
    if (!pickText(CoverDataPicker::addressMode(), heading, current)) return std::nullopt;
    return m_address;
}

void TFTITLEDATA::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    setWindowTitle(platform::applicationTitle());
    m_logic.setMode(statusPanelText(1));
    akesakipanel->setVisible(m_logic.isAddressMode());
    RefreshLists();
    // RefreshLists selects a row with the grid's signals blocked, so the entry of that row has to
    // be shown here explicitly.
    ShowEntry(selectedId());
}

void TFTITLEDATA::reject() {
    // The close box, Esc, キャンセル and the popup's キャンセル all cancel: the caller keeps its texts.
    m_tag = 1;
    m_picked = false;
    QDialog::reject();
}

void TFTITLEDATA::Button2Click() { reject(); }

void TFTITLEDATA::ListBox1Click() { RefreshLists(); }

void TFTITLEDATA::StrColGrid1Click() { ShowEntry(selectedId()); }

// The id is the text of hidden column 0. It is empty when no row is current, when the row has no
// item, and for a row made by 新規追加; callers treat all three as no entry.
QString TFTITLEDATA::selectedId() const {
    const int row = StrColGrid1->currentRow();
    if (row < 0) return {};
    const QTableWidgetItem* item = StrColGrid1->item(row, 0);
    return item ? item->text() : QString();
}

void TFTITLEDATA::RefreshLists() {
    // Rebuilding the grid moves its current cell (a shorter list drops the row 新規追加 made), and a moved cell
    // shows its entry: the edit fields would lose what was typed, also after a save that failed.
    const QSignalBlocker gridBlock(StrColGrid1);
    // Copied before the list is cleared, since clear() deletes the items. The filter is found
    // again by its text, as its position may have changed.
    const QString remembered = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    const bool address = m_logic.isAddressMode();
    const QStringList headings = address ? QStringList{QString(), S("名       称"), S("記号"), S("桁数"), S("初期番号")}
                                         : QStringList{QString(), S("名       称")};
    StrColGrid1->setColumnCount(int(headings.size()));
    StrColGrid1->setHorizontalHeaderLabels(headings);
    StrColGrid1->setColumnHidden(0, true);
    StrColGrid1->setColumnWidth(1, address ? 260 : 450);
    StrColGrid1->clearContents();

    {
        const QSignalBlocker block(ListBox1);
        ListBox1->clear();
        ListBox1->addItems(m_logic.tags());
        const QList<QListWidgetItem*> again = ListBox1->findItems(remembered, Qt::MatchExactly);
        // If the remembered tag is gone, for example after its last entry was deleted, the first
        // tag takes over. In an empty list item(0) is null, which leaves no current item and an
        // empty tag below.
        ListBox1->setCurrentItem(again.isEmpty() ? ListBox1->item(0) : again.first());
    }
    const QString tag = ListBox1->currentItem() ? ListBox1->currentItem()->text() : QString();
    // In address mode `club`, `klass` and `sex` fill the columns headed 記号, 桁数 and 初期番号.
    const std::vector<CoverDataRow> rows = m_logic.rows(tag);
    // With no entries the grid keeps its rows, emptied.
    if (!rows.empty()) StrColGrid1->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const CoverDataRow& row = rows[size_t(i)];
        const QStringList cells = address ? QStringList{row.id, row.name, row.club, row.klass, row.sex}
                                          : QStringList{row.id, row.name};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (row.name.isEmpty()) item->setForeground(Qt::gray);
            StrColGrid1->setItem(i, c, item);
        }
    }
    // Column 1 because column 0 is hidden. With signals blocked the edit fields do not follow to
    // this row, so a caller that wants them to match calls ShowEntry itself.
    if (StrColGrid1->rowCount() > 0) StrColGrid1->setCurrentCell(0, 1);
}

void TFTITLEDATA::ClearEditFields() {
    setStatusPanelText(2, QString());
    for (QLineEdit* e : {data1, tagEdit, header, zipcode, city, location, building, namae2}) e->clear();
    keisyo->setCurrentText(QString());
    area->setCurrentText(QString());
    SpinEdit1->setValue(0);
    SpinEdit2->setValue(0);
}

// Clears first, so nothing of the previous entry remains when the id is empty or unknown, or when
// the mode has no address fields. Panel 2 is set again after the clearing because ClearEditFields
// empties it too.
void TFTITLEDATA::ShowEntry(const QString& id) {
    ClearEditFields();
    setStatusPanelText(2, id);
    const std::optional<CoverDataEntry> e = m_logic.entry(id);
    if (!e) return;
    data1->setText(e->name);
    tagEdit->setText(e->tag);
    if (!m_logic.isAddressMode()) return;
    header->setText(e->header);
    SpinEdit1->setValue(e->keta);
    SpinEdit2->setValue(e->initial);
    keisyo->setCurrentText(e->keisyo);
    namae2->setText(e->namae2);
    zipcode->setText(e->zipcode);
    area->setCurrentText(e->area);
    city->setText(e->city);
    location->setText(e->location);
    building->setText(e->building);
}

// Takes the id from panel 2, not from the grid: the current row may have moved since the fields
// were filled, and their contents belong to the entry they were loaded from. After 新規追加 the id is
// empty.
CoverDataEntry TFTITLEDATA::editedEntry() const {
    CoverDataEntry e;
    e.id = statusPanelText(2);
    e.name = data1->text();
    e.tag = tagEdit->text();
    e.header = header->text();
    e.keta = SpinEdit1->value();
    e.initial = SpinEdit2->value();
    e.keisyo = keisyo->currentText();
    e.namae2 = namae2->text();
    e.zipcode = zipcode->text();
    e.area = area->currentText();
    e.city = city->text();
    e.location = location->text();
    e.building = building->text();
    return e;
}

void TFTITLEDATA::SaveEntry() {
    CoverDataEntry e = editedEntry();
    m_logic.save(e);
    // The grid goes back to its first row, but the edit fields and panel 2 stay as they were.
    RefreshLists();
}

void TFTITLEDATA::DeleteEntry() {
    // Deletes the entry shown in the edit fields, which after a save need not be the grid's
    // current row.
    const QString id = statusPanelText(2);
    if (id.isEmpty()) return;
    QString question = S("削除していいですか");
    int icon = TD_QUESTION_ICON;
    // An address that stored estimates number from: deleting it would leave their later per-customer numbers
    // without a counter.
    if (m_logic.isAddressMode()) {
        if (const int used = m_logic.estimatesUsingAddress(id); used > 0) {
            question = S("この宛先は%1件の見積で得意先として使われています。\r\n削除すると、得意先別の見積番号が"
                         "取得できなくなります。\r\n削除していいですか")
                           .arg(used);
            icon = TD_WARNING_ICON;
        }
    }
    const int answer = ShowTaskMessage(this, platform::applicationTitle(), S("確認"), question,
                                       platform::TaskButton::Yes | platform::TaskButton::No, icon);
    // An answer other than Yes, including closing the message, keeps the entry.
    if (answer != platform::TaskResult::Yes) return;
    const bool removed = m_logic.remove(id);
    // The lists are rebuilt even if the removal failed; in that case the fields keep showing the
    // entry.
    RefreshLists();
    // The entry shown is gone: the fields show the row the list selects, so a 登録 cannot aim at a deleted id.
    if (removed) ShowEntry(selectedId());
}

void TFTITLEDATA::Button4Click() {
    StrColGrid1->setRowCount(StrColGrid1->rowCount() + 1);
    const int row = StrColGrid1->rowCount() - 1;
    {
        // Keeps the move to the new row from showing an entry by itself; ShowEntry below does it
        // once, after the row is complete.
        const QSignalBlocker block(StrColGrid1);
        StrColGrid1->setItem(row, 0, new QTableWidgetItem(QString()));
        StrColGrid1->setCurrentCell(row, 1);
    }
    StrColGrid1->setFocus();
    ShowEntry(QString());
}

// Reached from the button, the popup menu and a double click. It works on the grid's current row
// and leaves the dialog open when there is nothing to pick.
void TFTITLEDATA::SelectEntry() {
    const QString id = selectedId();
    // A row without an entry (a new row, an empty list) picks nothing.
    if (id.isEmpty()) return;
    const std::optional<CoverDataEntry> stored = m_logic.entry(id);
    if (!stored) return;
    // The edit fields show the row last clicked; a row picked otherwise shows itself first.
    if (statusPanelText(2) != id) ShowEntry(id);
    m_pickText = cutPickText(stored->name);
    if (m_logic.isAddressMode()) {
        // The address is taken from the edit fields, so changes typed but not saved go to the
        // caller with it. The pick text above comes from the stored name instead.
        const CoverDataEntry e = editedEntry();
        AddressPick a;
        a.id = id;
        a.name = e.name;
        a.keisyo = e.keisyo;
        a.namae2 = e.namae2;
        a.zipcode = e.zipcode;
        a.area = e.area;
        a.city = e.city;
        a.location = e.location;
        a.building = e.building;
        a.header = e.header;
        a.keta = e.keta;
        a.initial = e.initial;
        m_address = a;
    }
    // Set before accept(), as pickText checks it once exec() returns. accept() does not pass
    // through reject(), which would clear it again.
    m_picked = true;
    accept();
}
