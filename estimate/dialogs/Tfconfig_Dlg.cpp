/*
 * Shows the program's settings on tabs and edits them in m_settings, the dialog's working copy.
 * While the tabs are built, most controls add a closure to m_show that copies their setting into
 * the control, and refreshControls runs these closures in the order they were added. In the other
 * direction, a user's change is written to m_settings at once, while m_refreshing keeps guarded
 * handlers from taking a refresh for such a change. The register button hands the working copy to
 * RegisterSettings. Each showing of the dialog first reloads the user data and the number counter,
 * then refreshes the controls.
 */
#include "estimate/dialogs/Tfconfig_Dlg.h"

#include "common/Umodule_system.h"
#include "controls/TBoxLabel.h"
#include "controls/TFolderDialog.h"
#include "controls/TGradBtn.h"
#include "controls/TGradPan.h"
#include "controls/TNumberEdit.h"
#include "estimate/dialogs/DialogParts.h"
#include "estimate/dialogs/EstimateSettingsStore.h"
#include "estimate/dialogs/PasswordSetting.h"
#include "platform/Prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

const QStringList& cutItems() {
    static const QStringList items = {S("四捨五入"), S("切り上げ"), S("切り捨て")};
    return items;
}

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

}  // namespace

// The form has to be built before refreshControls, because the builders fill m_show. At this point
// the controls show what m_settings was constructed with; the stored user data is loaded in
// showEvent.
Tfconfig_Dlg::Tfconfig_Dlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fconfig_Dlg"));
    setWindowTitle(S("トヴァネル-環境設定-"));
    resize(899, 477);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    buildForm();
    refreshControls();
}

// ---- Form ---------------------------------------------------------------------------------------------------------

void Tfconfig_Dlg::buildForm() {
    // Each tab builder returns a finished page and registers its own closures in m_show, so a new
    // setting needs no change in refreshControls.
    auto* root = new QVBoxLayout(this);
    auto* title = new TGradPan(this);
    title->setObjectName(QStringLiteral("GradPan1"));
    title->setCaption(S("環境設定"));
    title->setMinimumHeight(32);
    root->addWidget(title);

    // The order of the addTab calls fixes the tab numbers used below and in showEvent: 全般設定 is 0,
    // 積算関係 is 2 and 配管工事版 is 4. A tab inserted before the piping tab shifts those numbers, and
    // setTabVisible(4) would then act on another page.
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(buildGeneralTab(), S("全般設定"));
    PageControl1->addTab(buildCoverTab(), S("表紙関係"));
    PageControl1->addTab(buildCalcTab(), S("積算関係"));
    PageControl1->addTab(buildRoundingTab(), S("計算処理設定"));
    m_pipingTab = buildPipingTab();
    PageControl1->addTab(m_pipingTab, S("配管工事版"));
    PageControl1->addTab(buildLayoutTab(), S("レイアウト"));
    PageControl1->addTab(buildCompanyTab(), S("自社情報"));
    // Opens on 積算関係. The piping tab starts hidden, and showEvent decides whether it appears.
    PageControl1->setCurrentIndex(2);
    PageControl1->setTabVisible(4, false);
    root->addWidget(PageControl1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* Button1 = new QPushButton(S("登　録"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    auto* Button2 = new QPushButton(S("キャンセル"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);
    connect(Button1, &QPushButton::clicked, this, &Tfconfig_Dlg::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tfconfig_Dlg::Button2Click);

    // A QDialog has no status bar of its own, so this one is placed in the layout like any other
    // widget. Its two labels share the width equally, and the size grip is switched off.
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 2; ++i) status->addWidget(new QLabel(status), 1);
    root->addWidget(status);
}

// Makes a clickable label that stands for one text setting. The object name is the key:
// TextSettingOfLabel maps it to a field, here for showing and again in textLabelClicked for
// editing. The label starts as a child of the dialog and moves to the group box once it is put
// into that box's layout.
TBoxLabel* Tfconfig_Dlg::textLabel(const QString& name) {
    auto* label = new TBoxLabel(this);
    label->setObjectName(name);
    label->setMinimumSize(120, 20);
    label->setAlignment(TAlignment::taLeftJustify);
    label->setCursor(Qt::PointingHandCursor);
    connect(label, &TBoxLabel::clicked, this, [this, label] { textLabelClicked(label); });
    // The closure keeps a pointer into m_settings, so that object must stay in place as long as
    // the dialog lives; loading new values into it is fine. A name without a field gets no
    // closure, and its caption is left to other code.
    if (QString* field = TextSettingOfLabel(m_settings, name))
        m_show.push_back([label, field] { label->setCaption(*field); });
    return label;
}

// Ties a check box to a bool directly inside EstimateSettings through a pointer to member, so one
// function serves all such switches. Bools in a nested struct or an array can't be reached this
// way and are wired by hand in buildCalcTab and buildLayoutTab.
QCheckBox* Tfconfig_Dlg::checkBox(const QString& name, const QString& text, bool EstimateSettings::*field) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    // toggled also fires when setChecked changes the box from code, hence the test of
    // m_refreshing.
    connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
        if (!m_refreshing) m_settings.*field = on;
    });
    m_show.push_back([this, box, field] { box->setChecked(m_settings.*field); });
    return box;
}

// Makes a group of radio buttons whose ids are the positions in the list, so the stored number is
// the index of the chosen text. Reordering the items would change the meaning of values already
// stored. The caller supplies get and set, which lets the value live anywhere; columns must be at
// least 1.
QGroupBox* Tfconfig_Dlg::radioGroup(const QString& name, const QString& text, const QStringList& items,
                                    std::function<int()> get, std::function<void(int)> set, int columns) {
    auto* box = new QGroupBox(text, this);
    box->setObjectName(name);
    auto* grid = new QGridLayout(box);
    auto* group = new QButtonGroup(box);
    // Rounds up, and the buttons then fill the grid column by column. Five items in two columns
    // give (5 + 2 - 1) / 2 = 3 rows: items 0 to 2 stand in the first column, items 3 and 4 at the
    // top of the second.
    const int rows = int((items.size() + columns - 1) / columns);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        b->setObjectName(name + QLatin1Char('_') + QString::number(i));
        group->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
    }
    connect(group, &QButtonGroup::idClicked, this, [this, set](int id) {
        if (!m_refreshing) set(id);
    });
    m_show.push_back([group, get] {
        // A stored number with no matching button yields null, and the group then keeps the choice
        // it had.
        if (QAbstractButton* b = group->button(get())) b->setChecked(true);
    });
    return box;
}

// A radio group for one of the calculation choices. The key alone selects the setting; the name
// serves only as the object name, so its different capitalisation, as in Calc_Opt6 beside
// CALC_OPT6, has no effect on what is stored.
QGroupBox* Tfconfig_Dlg::calcRadioGroup(const QString& name, const QString& text, CalcChoiceKey key,
                                        const QStringList& items, int columns) {
    return radioGroup(
        name, text, items, [this, key] { return CalcChoice(m_settings, key); },
        [this, key](int i) { SetCalcChoice(m_settings, key, i); }, columns);
}

QWidget* Tfconfig_Dlg::buildGeneralTab() {
    auto* tab = new QWidget(this);
    auto* v = new QVBoxLayout(tab);

    auto* net = new QGroupBox(S("ネットワークフォルダー(データの共有フォルダー)"), tab);
    auto* netRow = new QHBoxLayout(net);
    networkFolder = new QLineEdit(net);
    networkFolder->setObjectName(QStringLiteral("networkFolder"));
    // textEdited fires for typing but not for setText, so neither a refresh nor the correction on
    // leaving the box comes back here, and no m_refreshing test is needed.
    connect(networkFolder, &QLineEdit::textEdited, this, [this](const QString& t) { m_settings.NetworkFolder = t; });
    // A typed folder is kept as a chosen one is: no trailing "/", the root "/" itself excepted.
    connect(networkFolder, &QLineEdit::editingFinished, this, [this] {
        m_settings.NetworkFolder = NormalizeChosenFolder(networkFolder->text());
        networkFolder->setText(m_settings.NetworkFolder);
    });
    m_show.push_back([this] { networkFolder->setText(m_settings.NetworkFolder); });
    auto* Button3 = new QPushButton(S("参照"), net);
    Button3->setObjectName(QStringLiteral("Button3"));
    connect(Button3, &QPushButton::clicked, this, &Tfconfig_Dlg::Button3Click);
    netRow->addWidget(networkFolder, 1);
    netRow->addWidget(Button3);
    v->addWidget(net);

    auto* style = new QGroupBox(S("デフォルトの印刷用紙スタイル"), tab);
    auto* styleRow = new QHBoxLayout(style);
    print_dir = new QLineEdit(style);
    print_dir->setObjectName(QStringLiteral("print_dir"));
    // Only 指定 sets it, so every path in force has passed the check for the viewer's argument.
    print_dir->setReadOnly(true);
    m_show.push_back([this] { print_dir->setText(m_settings.Print_Dir); });
    auto* GradBtn8 = new TGradBtn(style);
    GradBtn8->setObjectName(QStringLiteral("GradBtn8"));
    GradBtn8->setText(S("指　定"));
    connect(GradBtn8, &TGradBtn::clicked, this, &Tfconfig_Dlg::GradBtn8Click);
    styleRow->addWidget(print_dir, 1);
    styleRow->addWidget(GradBtn8);
    v->addWidget(style);

    auto* startup = new QGroupBox(S("起動時オプション"), tab);
    auto* startupRow = new QHBoxLayout(startup);
    EDIT_OPT4 = new QCheckBox(S("パスワードの入力を要求する"), startup);
    EDIT_OPT4->setObjectName(QStringLiteral("EDIT_OPT4"));
    // clicked is used instead of toggled because passwordRequestClicked sets the box itself; with
    // toggled, that call could start the handler again.
    connect(EDIT_OPT4, &QCheckBox::clicked, this, &Tfconfig_Dlg::passwordRequestClicked);
    m_show.push_back([this] { EDIT_OPT4->setChecked(m_settings.EDIT_OPT4); });
    startupRow->addWidget(EDIT_OPT4);
    v->addWidget(startup);

    auto* password = new QGroupBox(S("ユーザーパスワードの設定"), tab);
    auto* passwordRow = new QHBoxLayout(password);
    EDIT_OPT5 = textLabel(QStringLiteral("EDIT_OPT5"));
    // Added after textLabel has had its chance to add a closure, so the masked caption is the last
    // one written to this label on every refresh.
    m_show.push_back([this] { showPasswordLabel(); });
    passwordRow->addWidget(EDIT_OPT5);
    passwordRow->addStretch(1);
    v->addWidget(password);
    v->addStretch(1);
    return tab;
}

QWidget* Tfconfig_Dlg::buildCoverTab() {
    auto* tab = new QWidget(this);
    auto* grid = new QGridLayout(tab);

    auto* autoNumber = new QGroupBox(S("自動見積番号機能"), tab);
    auto* an = new QVBoxLayout(autoNumber);
    EDIT_OPT1 = checkBox(QStringLiteral("EDIT_OPT1"), S("自動見積番号を使用する"), &EstimateSettings::EDIT_OPT1);
    NUMBER_OPT4 = checkBox(QStringLiteral("NUMBER_OPT4"), S("得意先別に管理する"), &EstimateSettings::NUMBER_OPT4);
    NUMBER_OPT5 =
        checkBox(QStringLiteral("NUMBER_OPT5"), S("取得時に最新番号を更新する"), &EstimateSettings::NUMBER_OPT5);
    // The box is hidden, but it is still filled on each refresh and enabled or disabled with
    // NUMBER_OPT4.
    NUMBER_OPT5->setVisible(false);
    // Covers the user's clicks only. A refresh changes EDIT_OPT1 without a clicked signal, which
    // is why showEvent calls updateNumberingSwitches itself.
    connect(EDIT_OPT1, &QCheckBox::clicked, this, &Tfconfig_Dlg::updateNumberingSwitches);
    an->addWidget(EDIT_OPT1);
    an->addWidget(NUMBER_OPT4);
    an->addWidget(NUMBER_OPT5);
    grid->addWidget(autoNumber, 0, 0);

    auto* numbering = new QGroupBox(S("見積番号設定(一元管理)"), tab);
    auto* ng = new QGridLayout(numbering);
    auto* NUMBER_OPT1 = new QLineEdit(numbering);
    NUMBER_OPT1->setObjectName(QStringLiteral("NUMBER_OPT1"));
    NUMBER_OPT1->setMaxLength(10);   // estconf.header is declared varchar(10)
    connect(NUMBER_OPT1, &QLineEdit::textEdited, this, [this](const QString& t) { m_settings.NUMBER_OPT1 = t; });
    m_show.push_back([this, NUMBER_OPT1] { NUMBER_OPT1->setText(m_settings.NUMBER_OPT1); });
    auto* NUMBER_OPT2 = new TNumberEdit(numbering);
    NUMBER_OPT2->setObjectName(QStringLiteral("NUMBER_OPT2"));
    // An estimate number is kept in 12 bytes: a longer length would only make numbers that are cut back later.
    NUMBER_OPT2->setMaxIntLength(2);
    NUMBER_OPT2->setMin(0);
    NUMBER_OPT2->setMax(12);
    NUMBER_OPT2->setLimitOptions(true, true);
    NUMBER_OPT2->setLimit(true);
    // Unlike a line edit's textEdited, changed can also come from a value set by code, so the
    // refresh is filtered out here.
    connect(NUMBER_OPT2, &TNumberEdit::changed, this, [this, NUMBER_OPT2] {
        if (!m_refreshing) m_settings.NUMBER_OPT2 = NUMBER_OPT2->intValue();
    });
    m_show.push_back([this, NUMBER_OPT2] { NUMBER_OPT2->setAsInteger(m_settings.NUMBER_OPT2); });
    auto* NUMBER_OPT3 = new TNumberEdit(numbering);
    NUMBER_OPT3->setObjectName(QStringLiteral("NUMBER_OPT3"));
    connect(NUMBER_OPT3, &TNumberEdit::changed, this, [this, NUMBER_OPT3] {
        // A reformat on leaving the box signals too; only a different number counts as the user's change.
        if (m_refreshing || NUMBER_OPT3->asInt64() == m_settings.NUMBER_OPT3) return;
        // With 120 stored, a signal that still reads 120 has already returned above; typing 121
        // stores it and marks the counter as changed by the user. The comparison needs the old
        // value, so it has to come before this assignment.
        m_settings.NUMBER_OPT3 = NUMBER_OPT3->asInt64();
        m_settings.NumberChanged = true;
    });
    m_show.push_back([this, NUMBER_OPT3] { NUMBER_OPT3->setAsInt64(m_settings.NUMBER_OPT3); });
    ng->addWidget(caption(S("記号"), numbering), 0, 0);
    ng->addWidget(NUMBER_OPT1, 0, 1);
    ng->addWidget(caption(S("桁"), numbering), 1, 0);
    ng->addWidget(NUMBER_OPT2, 1, 1);
    ng->addWidget(caption(S("初期番号"), numbering), 2, 0);
    ng->addWidget(NUMBER_OPT3, 2, 1);
    grid->addWidget(numbering, 0, 1);

    auto* titles = new QGroupBox(S("表紙名称設定"), tab);
    auto* tg = new QGridLayout(titles);
    tg->addWidget(caption(S("表紙名称設定１"), titles), 0, 0);
    tg->addWidget(textLabel(QStringLiteral("title1")), 0, 1);
    tg->addWidget(caption(S("表紙名称設定２"), titles), 1, 0);
    tg->addWidget(textLabel(QStringLiteral("title2")), 1, 1);
    grid->addWidget(titles, 1, 0);

    // The index is stored as it is: 0 for no space before 御中, 1 for a half-width and 2 for a
    // full-width one.
    grid->addWidget(radioGroup(QStringLiteral("printopt_space"), S("御中の前のスペース"),
                               {S("なし"), S("半角スペース"), S("全角スペース")},
                               [this] { return m_settings.Print_Space; },
                               [this](int i) { m_settings.Print_Space = i; }),
                    1, 1);

    auto* era = new QGroupBox(S("新元号"), tab);
    auto* eg = new QHBoxLayout(era);
    auto* gengou = new QLineEdit(era);
    gengou->setObjectName(QStringLiteral("gengou"));
    connect(gengou, &QLineEdit::textEdited, this, [this](const QString& t) { m_settings.Gengou = t; });
    m_show.push_back([this, gengou] { gengou->setText(m_settings.Gengou); });
    eg->addWidget(caption(S("名称"), era));
    eg->addWidget(gengou, 1);
    grid->addWidget(era, 2, 0);
    grid->setRowStretch(3, 1);
    return tab;
}

QWidget* Tfconfig_Dlg::buildCalcTab() {
    auto* tab = new QWidget(this);
    auto* grid = new QGridLayout(tab);

    auto* top = new QGroupBox(tab);
    auto* tg = new QGridLayout(top);
    tg->addWidget(checkBox(QStringLiteral("CALC_OPT5"), S("原価からも減額する"), &EstimateSettings::CALC_OPT5), 0, 0, 1, 2);
    auto* GENGAKU = new QComboBox(top);
    GENGAKU->setObjectName(QStringLiteral("GENGAKU"));
    // The list is filled before the signal is connected. The first item added to an empty combo
    // box becomes current and is signalled, so with the connection made earlier "-" would
    // overwrite the setting while the form is being built.
    GENGAKU->addItems({S("-"), S("▲"), S("△"), S("－"), S("減")});
    connect(GENGAKU, &QComboBox::currentTextChanged, this, [this](const QString& t) {
        if (!m_refreshing) m_settings.GENGAKU = t;
    });
    m_show.push_back([this, GENGAKU] {
        // setCurrentText does nothing in a box that isn't editable when the text is not in the
        // list. A stored sign other than the five offered is therefore appended first, so that it
        // is shown and can be chosen again.
        if (GENGAKU->findText(m_settings.GENGAKU) < 0) GENGAKU->addItem(m_settings.GENGAKU);
        GENGAKU->setCurrentText(m_settings.GENGAKU);
    });
    tg->addWidget(caption(S("減額表示"), top), 1, 0);
    tg->addWidget(GENGAKU, 1, 1);
    auto* tax_value = new TNumberEdit(top);
    tax_value->setObjectName(QStringLiteral("tax_value"));
    tax_value->setNumberType(TNumberType::ntDecimal);
    connect(tax_value, &TNumberEdit::changed, this, [this, tax_value] {
        // The rate goes through MoneyOfBoxValue on its way into the settings and through
        // BoxValueOf on its way back to the box; the two belong together and must be changed
        // together.
        if (!m_refreshing) m_settings.Tax_Value = MoneyOfBoxValue(tax_value->value());
    });
    m_show.push_back([this, tax_value] { tax_value->setValue(BoxValueOf(m_settings.Tax_Value)); });
    tg->addWidget(caption(S("消費税率"), top), 2, 0);
    tg->addWidget(tax_value, 2, 1);
    // Wired by hand because SheetTitle lies in the nested Calc, out of reach of checkBox. Since
    // clicked ignores setChecked, no test of m_refreshing is needed.
    auto* items_opt_1 = new QCheckBox(S("自動的に内訳名称を明細書の1行目に追加する"), top);
    items_opt_1->setObjectName(QStringLiteral("items_opt_1"));
    connect(items_opt_1, &QCheckBox::clicked, this, [this](bool on) {
        m_settings.Calc.SheetTitle = on;
        updateNumberingSwitches();
    });
    m_show.push_back([this, items_opt_1] { items_opt_1->setChecked(m_settings.Calc.SheetTitle); });
    tg->addWidget(items_opt_1, 3, 0, 1, 2);
    grid->addWidget(top, 0, 0);

    auto* kingaku = new QGroupBox(S("金額欄摘要表示文字列設定"), tab);
    auto* kg = new QVBoxLayout(kingaku);
    // The names built here, as in the loops below, must match those TextSettingOfLabel knows. For
    // an unknown name the label would stay empty and a click on it would do nothing.
    for (int i = 1; i <= 4; ++i) kg->addWidget(textLabel(QStringLiteral("KINGAKU_NAME%1").arg(i)));
    grid->addWidget(kingaku, 1, 0);

    auto* groups = new QGroupBox(S("積算分類(グループ)名設定"), tab);
    auto* gg = new QGridLayout(groups);
    // Letters count from 0 and setting names from 1: row A edits GROUP_NAME1 and row F edits
    // GROUP_NAME6.
    for (int i = 0; i < 6; ++i) {
        gg->addWidget(caption(QString(QChar(u'A' + i)), groups), i, 0);
        gg->addWidget(textLabel(QStringLiteral("GROUP_NAME%1").arg(i + 1)), i, 1);
    }
    grid->addWidget(groups, 0, 1, 2, 1);

    auto* buttons = new QGroupBox(S("単価ボタン名称設定"), tab);
    auto* bg = new QVBoxLayout(buttons);
    for (int i = 1; i <= 6; ++i) bg->addWidget(textLabel(QStringLiteral("tankabtnName%1").arg(i)));
    grid->addWidget(buttons, 0, 2, 2, 1);

    auto* units = new QGroupBox(S("入力ダイアログで使用する単位"), tab);
    auto* ug = new QGridLayout(units);
    // Nine units in rows of three: i = 4 gives ci5 in row 1, column 1, the middle of the block.
    for (int i = 0; i < 9; ++i) ug->addWidget(textLabel(QStringLiteral("ci%1").arg(i + 1)), i / 3, i % 3);
    grid->addWidget(units, 2, 0);

    auto* sums = new QGroupBox(tab);
    auto* sg = new QGridLayout(sums);
    const char* const sumCaptions[3] = {"小計→", "中計→", "合計→"};
    const char* const sumNames[3] = {"smallSumName", "midSumName", "AllSumName"};
    for (int i = 0; i < 3; ++i) {
        sg->addWidget(caption(S(sumCaptions[i]), sums), i, 0);
        sg->addWidget(textLabel(QString::fromLatin1(sumNames[i])), i, 1);
    }
    grid->addWidget(sums, 2, 1);

    auto* hidden = new QGroupBox(tab);
    auto* hg = new QVBoxLayout(hidden);
    hg->addWidget(checkBox(QStringLiteral("FILE_OPT1"), S("見積番号をファイル名にする"), &EstimateSettings::FILE_OPT1));
    // The group is built but kept out of sight, so FILE_OPT1 still takes part in each refresh
    // although the user can't change it here.
    hidden->setVisible(false);
    grid->addWidget(hidden, 2, 2);
    return tab;
}

// All the choices on this page go through calcRadioGroup, so each is stored as the index of its
// text. The cutItems groups share one order, 0 for rounding half up, 1 for rounding up and 2 for
// rounding down, and that order must stay the same for all of them.
QWidget* Tfconfig_Dlg::buildRoundingTab() {
    auto* tab = new QWidget(this);
    auto* h = new QHBoxLayout(tab);

    auto* sheet = new QGroupBox(S("見積書作成時の設定"), tab);
    auto* sg = new QGridLayout(sheet);
    sg->addWidget(calcRadioGroup(QStringLiteral("CALC_OPT1"), S("数量小数有効桁"), CalcChoiceKey::CALC_OPT1,
                                 {S("第1位まで"), S("第2位まで"), S("第3位まで")}), 0, 0);
    sg->addWidget(calcRadioGroup(QStringLiteral("CALC_OPT2"), S("金額計算小数以下処理"), CalcChoiceKey::CALC_OPT2,
                                 cutItems()), 1, 0);
    sg->addWidget(calcRadioGroup(QStringLiteral("Calc_Opt6"), S("(数量×歩掛)集計小数以下処理"),
                                 CalcChoiceKey::CALC_OPT6, cutItems()), 2, 0);
    sg->addWidget(calcRadioGroup(QStringLiteral("Calc_Opt3"), S("合計有効桁計算設定"), CalcChoiceKey::CALC_OPT3,
                                 DigitChoiceTexts(), 2), 0, 1, 2, 1);
    sg->addWidget(calcRadioGroup(QStringLiteral("CALC_OPT7"), S("合計有効桁以下処理"), CalcChoiceKey::CALC_OPT7,
                                 cutItems()), 2, 1);
    sg->addWidget(calcRadioGroup(QStringLiteral("Calc_Opt4"), S("経費算出桁以下処理"), CalcChoiceKey::CALC_OPT4,
                                 cutItems()), 3, 0);
    h->addWidget(sheet, 2);

    // Offers the same digit and rounding texts as the sheet group, but under the ACALC keys, so
    // the breakdown list is set independently of the single sheets.
    auto* breakdown = new QGroupBox(S("内訳一覧表時の設定"), tab);
    auto* bg = new QVBoxLayout(breakdown);
    bg->addWidget(calcRadioGroup(QStringLiteral("aCalc_Opt3"), S("総合計有効桁計算設定"), CalcChoiceKey::ACALC_OPT3,
                                 DigitChoiceTexts(), 2));
    bg->addWidget(calcRadioGroup(QStringLiteral("aCALC_OPT7"), S("総合計有効桁以下処理"), CalcChoiceKey::ACALC_OPT7,
                                 cutItems()));
    bg->addWidget(calcRadioGroup(QStringLiteral("ACALC_OPT4"), S("総合計経費算出桁以下処理"),
                                 CalcChoiceKey::ACALC_OPT4, cutItems()));
    h->addWidget(breakdown, 1);

    auto* common = new QGroupBox(S("共通設定"), tab);
    auto* cg = new QVBoxLayout(common);
    cg->addWidget(calcRadioGroup(QStringLiteral("tax_opt_1"), S("消費税小数以下処理"), CalcChoiceKey::Tax_Opt1,
                                 cutItems()));
    cg->addStretch(1);
    h->addWidget(common, 1);
    return tab;
}

QWidget* Tfconfig_Dlg::buildPipingTab() {
    auto* tab = new QWidget(this);
    auto* v = new QVBoxLayout(tab);
    fGroupName = new QGroupBox(S("配管工事・付属品類グループ名"), tab);
    fGroupName->setObjectName(QStringLiteral("fGroupName"));
    auto* g = new QGridLayout(fGroupName);
    for (int i = 0; i < 6; ++i) {
        g->addWidget(caption(QStringLiteral("Group%1").arg(i + 1), fGroupName), i, 0);
        g->addWidget(textLabel(QStringLiteral("WZGroup%1").arg(i + 1)), i, 1);
    }
    // Hidden like its tab until showEvent applies m_pipingEdition to both. The labels exist in
    // either case, so their closures run and the names stay loaded.
    fGroupName->setVisible(false);
    v->addWidget(fGroupName);
    v->addStretch(1);
    return tab;
}

QWidget* Tfconfig_Dlg::buildLayoutTab() {
    auto* tab = new QWidget(this);
    auto* v = new QVBoxLayout(tab);
    // Mind the direction of the pairs on this page, as the index is what is stored: EDIT_OPT2 and
    // FILE_OPT2 have the separating or showing choice at 0, while EDIT_OPT10 has the alternating
    // row colours at 1.
    v->addWidget(radioGroup(QStringLiteral("EDIT_OPT2"), S("画面初期設定"),
                            {S("名称と仕様を分離する"), S("名称と仕様を分離しない")},
                            [this] { return m_settings.EDIT_OPT2; }, [this](int i) { m_settings.EDIT_OPT2 = i; }));
    v->addWidget(radioGroup(QStringLiteral("FILE_OPT2"), S("見積一覧表"), {S("宛先を表示する"), S("宛先を表示しない")},
                            [this] { return m_settings.FILE_OPT2; }, [this](int i) { m_settings.FILE_OPT2 = i; }));
    v->addWidget(radioGroup(QStringLiteral("EDIT_OPT10"), S("積算明細行"),
                            {S("行を交互に色を反転しない"), S("行を交互に色を反転する")},
                            [this] { return m_settings.EDIT_OPT10; }, [this](int i) { m_settings.EDIT_OPT10 = i; }));
    v->addWidget(checkBox(QStringLiteral("status_bar"), S("ステータスバーを表示する"), &EstimateSettings::status_bar));

    auto* entry = new QGroupBox(S("積算入力ダイアログ"), tab);
    auto* eg = new QVBoxLayout(entry);
    const char* const captions[4] = {"歩掛を使用する", "付帯単価を使用する", "原価を使用する", "グループ単価を使用する"};
    // One index serves two numberings: i = 0 is the box EDIT_OPT6 and element 0 of EDIT_OPT6_9, i
    // = 3 is EDIT_OPT9 and element 3. These are array elements, so checkBox can't bind them.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QCheckBox(S(captions[i]), entry);
        box->setObjectName(QStringLiteral("EDIT_OPT%1").arg(i + 6));
        connect(box, &QCheckBox::toggled, this, [this, i](bool on) {
            if (!m_refreshing) m_settings.EDIT_OPT6_9[size_t(i)] = on;
        });
        m_show.push_back([this, box, i] { box->setChecked(m_settings.EDIT_OPT6_9[size_t(i)]); });
        eg->addWidget(box);
    }
    entry->setVisible(false);
    v->addWidget(entry);
    v->addStretch(1);
    return tab;
}

QWidget* Tfconfig_Dlg::buildCompanyTab() {
    auto* tab = new QWidget(this);
    auto* g = new QGridLayout(tab);
    const char* const captions[10] = {"会 社 名 称 １", "会 社 名 称 ２", "業 務 内 容", "郵便番号", "住 所 １",
                                      "住 所 ２",       "電 話 番 号",    "FAX",         "URL",      "E-MAIL"};
    // The captions and the names EDATA1 to EDATA10 run in parallel, so moving a caption alone
    // would put it beside another field's text.
    for (int i = 0; i < 10; ++i) {
        g->addWidget(caption(S(captions[i]), tab), i, 0);
        auto* label = textLabel(QStringLiteral("EDATA%1").arg(i + 1));
        label->setMinimumWidth(400);
        g->addWidget(label, i, 1);
    }
    g->setColumnStretch(1, 1);
    // Row 10 is the empty one below the ten fields 0 to 9; it takes the spare height and keeps
    // them together at the top.
    g->setRowStretch(10, 1);
    return tab;
}

// ---- Showing the settings -------------------------------------------------------------------------------------------

void Tfconfig_Dlg::refreshControls() {
    // The flag covers the whole run, because the closures set values in controls whose signals
    // arrive at once, inside the call. A handler without the test would treat those values as
    // typed by the user.
    m_refreshing = true;
    for (const auto& show : m_show) show();
    m_refreshing = false;
}

// Eight asterisks are shown for a password of whatever length, so the label tells only whether one
// is set; an empty caption means there is none.
void Tfconfig_Dlg::showPasswordLabel() {
    EDIT_OPT5->setCaption(m_settings.EDIT_OPT5.isEmpty() ? QString() : QStringLiteral("********"));
}

// Both switches depend on automatic numbering and are greyed out without it. Their checked state
// is kept, so it returns when EDIT_OPT1 is ticked again. The state is read from the box, not from
// m_settings, so the box must be up to date first.
void Tfconfig_Dlg::updateNumberingSwitches() {
    NUMBER_OPT4->setEnabled(EDIT_OPT1->isChecked());
    NUMBER_OPT5->setEnabled(EDIT_OPT1->isChecked());
}

void Tfconfig_Dlg::Userread() {
    LoadUserData(m_settings, CurrentSettingsPaths());
    refreshControls();
}

// Loads the estimate settings into the working copy and shows them, as Userread does for the user
// data. The dialog doesn't call it on showing, so that is left to its users.
void Tfconfig_Dlg::Dataread() {
    LoadEstimateSettings(m_settings, CurrentSettingsPaths());
    refreshControls();
}

// The order matters: the user data comes first, then the counter and the default folder are put on
// top of it. Userread has already refreshed the controls by then, so a second refresh is needed to
// show those two.
void Tfconfig_Dlg::showEvent(QShowEvent* e) {
    Userread();
    // Numbers have been drawn since start-up: show, and later write back, the counter as it is now.
    ReloadNumberCounter(m_settings, CurrentSettingsPaths().estimateDatabase);
    // With no network folder set, the database folder is proposed and becomes part of the working
    // copy, so it goes along when the user registers.
    if (m_settings.NetworkFolder.isEmpty()) m_settings.NetworkFolder = DatabaseFolderPath();
    refreshControls();
    // Has to follow the refresh, since it reads the state of EDIT_OPT1.
    updateNumberingSwitches();
    PageControl1->setTabVisible(4, m_pipingEdition);
    fGroupName->setVisible(m_pipingEdition);
    QDialog::showEvent(e);
}

// ---- Commands -------------------------------------------------------------------------------------------------------

void Tfconfig_Dlg::textLabelClicked(TBoxLabel* label) {
    // The password is taken out first: it has its own editing routine, and the plain prompt below
    // would show the current value as its proposal.
    if (label == EDIT_OPT5) {
        passwordsetting::EditPassword(m_settings);
        showPasswordLabel();
        return;
    }
    QString* field = TextSettingOfLabel(m_settings, label->objectName());
    if (!field) return;
    const auto text = platform::prompt().input(QStringLiteral("ESTIMATE"), S("環境設定"), *field, false);
    // Tests whether the prompt returned a text at all, not whether it is empty. A cancelled prompt
    // ends here, while an empty entry goes on to the check and, if accepted, clears the setting.
    if (!text) return;
    // A refused text reaches neither the setting nor the label, so the two stay in step and the
    // old value remains.
    if (const auto refusal = RefuseTextSetting(label->objectName(), *text)) {
        ShowConfirm(this, S("確認"), *refusal);
        return;
    }
    *field = *text;
    label->setCaption(*text);
}

// The box has already flipped when this runs. SwitchPasswordRequest returns the state that is to
// hold, and writing it back reverses the tick when that differs from what the user wanted.
void Tfconfig_Dlg::passwordRequestClicked(bool wanted) {
    EDIT_OPT4->setChecked(passwordsetting::SwitchPasswordRequest(m_settings, wanted));
}

// Registers the working copy and shows the controls again before reporting, so they stand at what
// m_settings holds after the call. The dialog is not closed here.
void Tfconfig_Dlg::Button1Click() {
    const RegisterResult r = RegisterSettings(m_settings, CurrentSettingsPaths());
    refreshControls();
    if (!r.ok()) {
        // Lists the errors one to a line, below a common heading.
        platform::prompt().errorBox(S("環境設定を保存できませんでした。\n") + r.errors.join(QLatin1Char('\n')));
    } else {
        ShowConfirm(this, S("確認"), S("環境設定を登録しました。\r設定を反映するにはソフトウェアを再起動してください。"));
    }
    // Sent after either message, so a receiver must not take it as proof that everything was
    // saved.
    emit registered();
}

// Restores nothing itself: the user data is read again the next time the dialog is shown.
void Tfconfig_Dlg::Button2Click() { reject(); }

// The folder dialog starts from the current setting, and cancelling it changes nothing. A chosen
// folder gets the same normalising as a typed one. Setting and box are both written here, because
// setText doesn't trigger the textEdited handler.
void Tfconfig_Dlg::Button3Click() {
    TFolderDialog dialog;
    dialog.setTitle(S("フォルダーを指定して下さい"));
    dialog.setRootID(m_settings.NetworkFolder);
    if (!dialog.execute()) return;
    m_settings.NetworkFolder = NormalizeChosenFolder(dialog.folderName());
    networkFolder->setText(m_settings.NetworkFolder);
}

// Starts in the style folder below the program folder. A cancelled or refused choice leaves the
// earlier path in force, and the read-only box changes only together with the setting.
void Tfconfig_Dlg::GradBtn8Click() {
    const auto path = platform::prompt().openFile(QString(), ProgramFolderPath() + QStringLiteral("/style"),
                                                  S("印刷スタイル (*.sle)"));
    if (!path) return;
    if (const auto refusal = RefusePrintStylePath(*path)) {
        ShowConfirm(this, S("確認"), *refusal);
        return;
    }
    m_settings.Print_Dir = *path;
    print_dir->setText(*path);
}
