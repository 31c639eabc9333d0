/*
 * Collects the settings for totalling duct take-off data and runs the aggregation for one
 * breakdown row. Each showing picks the sheet from the current breakdown row, loads its take-off
 * records and fills the controls from the row's own settings file or else from the defaults. The
 * controls are the only store of the settings: settings() reads them and setSettings() writes
 * them, and loading, saving and aggregating all go through that pair. ShowModal() only reports the
 * user's choice; SortExeucute() does the work and relies on the sheet and records left by the
 * preceding showing.
 */
#include "estimate/dialogs/TFKq_DataSort.h"

#include "common/Udactcalc.h"
#include "common/Umodule_system.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/aggregation/DuctAggregation.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/DialogParts.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

// A caption that renames itself when clicked.
class ClickLabel : public QLabel {
public:
    // The callback receives the label that was clicked, so one function can serve every caption in
    // the grid.
    ClickLabel(const QString& text, QWidget* parent, std::function<void(QLabel*)> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setFrameShape(QFrame::StyledPanel);
        setStyleSheet(QStringLiteral("QLabel { background: white; padding: 1px 4px; }"));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        // The base handler still runs after the callback, so the callback must not delete the
        // label.
        if (e->button() == Qt::LeftButton && m_onClick) m_onClick(this);
        QLabel::mousePressEvent(e);
    }

private:
    std::function<void(QLabel*)> m_onClick;
};

// Full-width and half-width spellings are separate entries, since the text itself is what the
// settings keep.
const char* const kUnitItems[] = {"式", "ｍ", "m", "㎡", "％", "%", "ケ", "ｹ", "ｍ・ケ", "m･ｹ"};

// An item's position is the number stored in the settings, so items may be added at the end but
// not reordered. The table needs one entry for each key in kDuctOptionKeys, because buildOptions()
// indexes it by key.
struct OptionGroup {
    const char* caption;
    std::vector<const char*> items;
};
// In the order of kDuctOptionKeys.
const OptionGroup kOptionGroups[] = {
    {"取付費・消耗品の集計方法", {"すべてまとめる", "カテゴリーごと"}},
    {"集計途中の数量有効桁　", {"整数", "小数第1位", "小数第2位", "小数第3位"}},
    {"処理方法", {"四捨五入", "切り上げ", "切り捨て"}},
    {"集計後の数量有効桁", {"整数", "小数第1位", "小数第2位", "小数第3位"}},
    {"処理方法", {"四捨五入", "切り上げ", "切り捨て"}},
    {"単価有効桁", {"1", "10", "100", "1000", "10000", "有効2桁", "有効3桁", "有効4桁"}},
    {"金額処理", {"四捨五入", "切り上げ", "切り捨て"}},
};

QString indexedName(const char* prefix, int k) { return QString::fromLatin1(prefix) + QString::number(k); }

// Editable, so units outside the list can be typed, and setCurrentText() can show a loaded unit
// that the list lacks.
QComboBox* unitBox(QWidget* parent, const QString& name) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setEditable(true);
    for (const char* item : kUnitItems) c->addItem(S(item));
    c->setMinimumWidth(90);
    return c;
}

TNumberEdit* percentBox(QWidget* parent, const QString& name) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(name);
    e->setMinimumWidth(90);
    e->setMaximumWidth(110);
    return e;
}

// A number box's text as the settings keep it: the plain decimal form, 0 for a box that holds no number.
Money boxValue(const TNumberEdit* e) { return Money::parse(e->text().remove(QLatin1Char(','))).value_or(Money()); }

}  // namespace

// `currentBreakdownRow` may be empty; Form_Show() then works as if row 0 were current.
TFKq_DataSort::TFKq_DataSort(std::function<qint32()> currentBreakdownRow, QWidget* parent)
    : QDialog(parent), m_currentBreakdownRow(std::move(currentBreakdownRow)) {
    setObjectName(QStringLiteral("FKq_DataSort"));
    setModal(true);
    setWindowTitle(S("数量調書集計"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f = font();
    f.setFamily(S("メイリオ"));
    setFont(f);
    buildForm();
    // Has to follow buildForm(), because it writes straight into the category controls. It also
    // gives every option group a starting choice where the default matches a button.
    setSettings(DuctAggregationSettings());
    setFixedSize(1330, 673);
}

// Builds title bar, settings page, context menu, command buttons and status bar from top to
// bottom. The grid and the option column must exist before settings() or setSettings() is called.
void TFKq_DataSort::buildForm() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);

    auto* GradPan2 = new TGradPan(this);
    GradPan2->setObjectName(QStringLiteral("GradPan2"));
    GradPan2->setCaption(S("数量調書集計"));
    GradPan2->setMinimumHeight(44);
    auto* titleRow = new QHBoxLayout(GradPan2);
    titleRow->setContentsMargins(12, 6, 12, 6);
    titleRow->addStretch(1);
    // Takes the slot as a member pointer, so title bar and bottom row share one way of creating
    // buttons.
    auto commandButton = [this](QWidget* parent, const char* name, const char* caption, void (TFKq_DataSort::*slot)()) {
        auto* b = new TGradBtn(parent);
        b->setObjectName(QLatin1String(name));
        b->setText(S(caption));
        b->setMinimumSize(130, 30);
        connect(b, &TGradBtn::clicked, this, slot);
        return b;
    };
    titleRow->addWidget(commandButton(GradPan2, "GradBtn1", "初期設定読込", &TFKq_DataSort::GradBtn1Click));
    titleRow->addWidget(commandButton(GradPan2, "GradBtn2", "初期設定保存", &TFKq_DataSort::GradBtn2Click));
    outer->addWidget(GradPan2);

    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* page = new QWidget(pages);
    page->setObjectName(QStringLiteral("TabSheet1"));
    auto* pageRow = new QHBoxLayout(page);
    pageRow->addWidget(buildCategoryGrid(page), 1);
    pageRow->addWidget(buildOptions(page));
    pages->addTab(page, S("取付費・消耗品名称"));
    outer->addWidget(pages, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto* N1 = new QAction(S("終　了"), this);
    N1->setObjectName(QStringLiteral("N1"));
    N1->setShortcut(QKeySequence(Qt::Key_End));
    connect(N1, &QAction::triggered, this, &TFKq_DataSort::N1Click);
    PopupMenu1->addAction(N1);
    // An action that sits only in a popup menu does not answer its shortcut while the menu is
    // closed; adding it to the dialog as well makes the End key work at any time.
    addAction(N1);
    // The requested position is relative to the widget that was clicked, so each connection keeps
    // its own `w` to convert it to screen coordinates.
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(pages)}) {
        w->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(w, &QWidget::customContextMenuRequested, this,
                [this, w](const QPoint& pos) { PopupMenu1->popup(w->mapToGlobal(pos)); });
    }

    auto* bottom = new QHBoxLayout();
    bottom->setContentsMargins(12, 4, 12, 4);
    bottom->addStretch(1);
    bottom->addWidget(commandButton(this, "Button11", "積算転記", &TFKq_DataSort::Button11Click));
    bottom->addWidget(commandButton(this, "Button12", "キャンセル", &TFKq_DataSort::Button12Click));
    outer->addLayout(bottom);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    const int widths[] = {100, 100, 50};
    for (int i = 0; i < 3; ++i) {
        auto* panel = new QLabel(status);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setMinimumWidth(widths[i]);
        // Only the last panel stretches: it shows the data folder, whose path can be long.
        status->addWidget(panel, i == 2 ? 1 : 0);
        m_statusPanels << panel;
    }
    outer->addWidget(status);
}

// Row 0 holds the headings and row k the category k, whose controls are kept in m_rows[k - 1]. The
// order of `cells` has to match `headings`; the empty headings stand over the category names and
// the unit boxes.
QWidget* TFKq_DataSort::buildCategoryGrid(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    const char* headings[] = {"", "消耗品費名称", "", "取付費名称", "", "数量割増(%)", "単価割増(%)", "消耗品費", "取付費"};
    for (int c = 0; c < static_cast<int>(std::size(headings)); ++c) {
        auto* h = new QLabel(S(headings[c]), box);
        h->setAlignment(Qt::AlignCenter);
        h->setStyleSheet(QStringLiteral("QLabel { font-weight: bold; }"));
        grid->addWidget(h, 0, c);
    }
    auto rename = [this](QLabel* l) { renameLabel(l); };
    for (int k = 1; k <= kDuctCategoryRows; ++k) {
        CategoryControls& r = m_rows[static_cast<size_t>(k - 1)];
        // Supplies only the first label texts; setSettings() overwrites them at the end of the
        // constructor.
        const DuctCategorySettings defaults;
        auto* caption = new QLabel(DuctWorkCategories.value(k - 1), box);
        caption->setObjectName(indexedName("CategoryLabel", k));
        r.TN = new ClickLabel(defaults.TN, box, rename);
        r.TN->setObjectName(indexedName("TN", k));
        r.tc = unitBox(box, indexedName("tc", k));
        r.NN = new ClickLabel(defaults.NN, box, rename);
        r.NN->setObjectName(indexedName("NN", k));
        r.NI = unitBox(box, indexedName("NI", k));
        r.adnum = percentBox(box, indexedName("adnum", k));
        r.adtanka = percentBox(box, indexedName("adtanka", k));
        r.cutcb = new QCheckBox(S("不要"), box);
        r.cutcb->setObjectName(indexedName("cutcb", k));
        r.cuttn = new QCheckBox(S("不要"), box);
        r.cuttn->setObjectName(indexedName("cuttn", k));
        QWidget* cells[] = {caption, r.TN, r.tc, r.NN, r.NI, r.adnum, r.adtanka, r.cutcb, r.cuttn};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) grid->addWidget(cells[c], k, c);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // An empty row below the last category takes the spare height and keeps the rows packed at the
    // top.
    grid->setRowStretch(kDuctCategoryRows + 1, 1);
    return box;
}

// Creates one radio group per entry of kDuctOptionKeys and stores it under the same index, which
// is how settings() and setSettings() find the field belonging to a group.
QWidget* TFKq_DataSort::buildOptions(QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(330);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    for (size_t g = 0; g < kDuctOptionKeys.size(); ++g) {
        const OptionGroup& og = kOptionGroups[g];
        auto* group = new QGroupBox(S(og.caption), box);
        // Drops the first and last character of the settings key, so a key needs at least two
        // characters.
        group->setObjectName(QLatin1String(kDuctOptionKeys[g].key).mid(1).chopped(1));
        auto* buttons = new QButtonGroup(group);
        auto* grid = new QGridLayout(group);
        grid->setContentsMargins(8, 4, 8, 4);
        // Groups of up to four items fit on one line, longer ones wrap after four: in the
        // eight-item group, item 5 goes to row 1, column 1.
        const int perRow = og.items.size() > 4 ? 4 : static_cast<int>(og.items.size());
        for (size_t i = 0; i < og.items.size(); ++i) {
            auto* b = new QRadioButton(S(og.items[i]), group);
            b->setObjectName(group->objectName() + QLatin1Char('_') + QString::number(i));
            // The explicit id equals the item's position. Without it Qt would assign negative ids,
            // and checkedId() could not be stored as the setting.
            buttons->addButton(b, static_cast<int>(i));
            grid->addWidget(b, static_cast<int>(i) / perRow, static_cast<int>(i) % perRow);
        }
        m_options[g] = buttons;
        column->addWidget(group);
    }
    column->addStretch(1);
    return box;
}

// Takes a snapshot of the controls. A group with nothing checked yields -1, the value checkedId()
// gives in that case.
DuctAggregationSettings TFKq_DataSort::settings() const {
    DuctAggregationSettings s;
    for (size_t g = 0; g < kDuctOptionKeys.size(); ++g) s.*(kDuctOptionKeys[g].field) = m_options[g]->checkedId();
    for (int k = 1; k <= kDuctCategoryRows; ++k) {
        const CategoryControls& c = m_rows[static_cast<size_t>(k - 1)];
        DuctCategorySettings& r = s.row(k);
        r.TN = c.TN->text();
        r.tc = c.tc->currentText();
        r.NN = c.NN->text();
        r.NI = c.NI->currentText();
        r.adnum = boxValue(c.adnum);
        r.adtanka = boxValue(c.adtanka);
        r.cutcb = c.cutcb->isChecked();
        r.cuttn = c.cuttn->isChecked();
    }
    return s;
}

// Writes all values into the controls. An option number without a button, such as 9 in a
// three-item group, leaves that group's present choice as it is.
void TFKq_DataSort::setSettings(const DuctAggregationSettings& s) {
    for (size_t g = 0; g < kDuctOptionKeys.size(); ++g) {
        if (QAbstractButton* b = m_options[g] ? m_options[g]->button(s.*(kDuctOptionKeys[g].field)) : nullptr)
            b->setChecked(true);
    }
    for (int k = 1; k <= kDuctCategoryRows; ++k) {
        CategoryControls& c = m_rows[static_cast<size_t>(k - 1)];
        const DuctCategorySettings& r = s.row(k);
        c.TN->setText(r.TN);
        c.tc->setCurrentText(r.tc);
        c.NN->setText(r.NN);
        c.NI->setCurrentText(r.NI);
        c.adnum->setText(r.adnum.toPlainString());
        c.adtanka->setText(r.adtanka.toPlainString());
        c.cutcb->setChecked(r.cutcb);
        c.cuttn->setChecked(r.cuttn);
    }
}

QString TFKq_DataSort::statusPanelText(int panel) const { return StatusPanelText(m_statusPanels, panel); }

void TFKq_DataSort::setStatusPanelText(int panel, const QString& text) { SetStatusPanelText(m_statusPanels, panel, text); }

// Offers the present caption for editing. The test is whether an answer came back, not whether it
// has text; without an answer the label stays unchanged.
void TFKq_DataSort::renameLabel(QLabel* label) {
    const auto text = platform::prompt().input(S("トヴァネル"), QStringLiteral("ESTIMATE"), label->text(), false);
    if (text) label->setText(*text);
}

// Reads the records of m_sheet, so the sheet has to be set first. The count goes to panel 1 for
// the user to check.
void TFKq_DataSort::loadTakeoff() {
    m_takeoff = ReadRecordFile<TPickupRecord>(PickupWorkPath(m_sheet));
    setStatusPanelText(1, S("拾出DATA=") + QString::number(m_takeoff.size()));
}

// Prepares the dialog for the current breakdown row. The order matters: the sheet number decides
// which take-off file and which settings file are looked up.
void TFKq_DataSort::Form_Show() {
    setWindowTitle(S("数量調書集計"));
    const QString data = DataFolderPath();
    const QString shared = DuctSharedFolder(data);
    setStatusPanelText(2, data);
    const qint32 row = m_currentBreakdownRow ? m_currentBreakdownRow() : 0;
    setStatusPanelText(0, S("内訳番号=") + QString::number(row));
    // Row 0 works on sheet 1, although the panel above still shows 0; row 3 works on sheet 3.
    m_sheet = row == 0 ? 1 : row;
    m_hasTakeoff = QFile::exists(PickupWorkPath(m_sheet));
    if (!m_hasTakeoff) {
        // Drops the records of an earlier showing, so that they cannot be aggregated into this
        // sheet. The controls keep their values, as no settings are read on this path.
        m_takeoff.clear();
        ShowConfirm(this, S("確認"), S("集計するデータがありません。"));
        return;
    }
    loadTakeoff();
    // Settings stored for this row win over the defaults.
    const QString rowSettings = DataSortWorkPath(m_sheet);
    if (QFile::exists(rowSettings)) {
        Data_Read(rowSettings);
    } else {
        QDir().mkpath(shared + QStringLiteral("/kq_data"));
        Data_Read(DuctDefaultsPath(shared));
    }
}

// Every way out other than 積算転記 counts as cancelled: the button, the End key or closing the
// window. The caller has to start the aggregation itself after Transfer.
KqDataSortResult TFKq_DataSort::ShowModal() {
    return exec() == QDialog::Accepted ? KqDataSortResult::Transfer : KqDataSortResult::Cancelled;
}

// The settings handed to the reader start from what the controls show, so a value it does not
// touch keeps its present state. An empty result means nothing was read, and the controls are left
// alone.
void TFKq_DataSort::Data_Read(const QString& Fs) {
    DuctAggregationSettings s = settings();
    if (!ReadDuctSettingsWithFallback(Fs, DataFolderPath(), s).isEmpty()) setSettings(s);
}

// Shows no message on failure; the caller has to look at the result.
bool TFKq_DataSort::WriteDuctSettings(const QString& file) { return WriteDuctSettingsFile(file, settings()); }

// Aggregates the records from the last showing with the settings now in the controls, and returns
// whether the sheet was written.
bool TFKq_DataSort::SortExeucute() {
    QString error;
    const bool written = RunDuctAggregation(m_sheet, m_takeoff, settings(), &error);
    // Comes before the error box because this window stays on top of others and could cover the
    // message.
    close();
    // The sheet keeps its rows; saying nothing would let the user take the old sheet for the aggregated one.
    if (!written) platform::prompt().errorBox(error);
    return written;
}

void TFKq_DataSort::GradBtn1Click() { Data_Read(DuctDefaultsPath(DataFolderPath())); }

// Saves what the controls show at this moment, including changes not yet used for an aggregation.
// The confirmation appears only once the file is written.
void TFKq_DataSort::GradBtn2Click() {
    QString error;
    if (!WriteDuctSettingsFile(DuctDefaultsPath(DataFolderPath()), settings(), &error)) {
        platform::prompt().errorBox(error);
        return;
    }
    ShowConfirm(this, S("確認"), S("初期設定として保存しました。"));
}

// Ends the modal loop with Accepted, which ShowModal() turns into Transfer; no aggregation has run
// at this point.
void TFKq_DataSort::Button11Click() { done(QDialog::Accepted); }

void TFKq_DataSort::Button12Click() { reject(); }

void TFKq_DataSort::N1Click() { reject(); }

// The base class goes first, since Form_Show() may stop in a confirmation box. As it runs on each
// showing, edits from a cancelled one are replaced by the stored settings whenever the sheet has
// take-off data and a settings file can be read.
void TFKq_DataSort::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    Form_Show();
}
