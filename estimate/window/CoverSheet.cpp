#include "estimate/window/CoverSheet.h"

#include "common/ConfFile.h"
#include "common/EraDate.h"
#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "common/module_string.h"
#include "controls/TBoxLabel.h"
#include "controls/TGradBtn.h"
#include "controls/TNumberEdit.h"
#include "estimate/data/EstimateDatabase.h"
#include "estimate/data/PrintDataName.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/WorkFiles.h"
#include "estimate/dialogs/TFTITLEDATA.h"
#include "estimate/window/MadeLater.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QCompleter>
#include <QFontMetricsF>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtMath>

#include <algorithm>

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

QString cut12(const QString& text) { return platform::decodeCp932(platform::encodeCp932Cut(text, 12)); }

// The picker buttons: the control each one fills (CoverHistoryNames order), the picker's mode and the fixed
// heading (empty: the button's hint, which follows the settings' captions).
struct PickerButton {
    const char* name;
    const char* caption;
    int box;
    const char* mode;
    const char* heading;
};
const PickerButton kPickerButtons[] = {
    {"title3", "", 3, "1", ""},        {"title4", "", 4, "1", ""},
    {"title5", "", 2, "2", ""},        {"GradBtn9", "納入期日", 5, "3", "納入期日"},
    {"GradBtn10", "取引条件", 6, "4", "取引条件"}, {"v1", "見積有効期限", 7, "5", "見積有効期限"},
    {"GradBtn1", "御依頼者", 8, "6", "御依頼者"},  {"GradBtn2", "見積作成者", 9, "7", "見積作成者"},
};

TGradBtn* coverButton(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new TGradBtn(parent);
    b->setObjectName(QLatin1String(name));
    b->setText(caption);
    b->setFixedSize(104, 24);
    b->setFontColor(Qt::white);
    return b;
}

// An editable combo box as setEditable(true) makes it, but for the parts few boxes ever use, made at their first
// use: the popup list (which setEditable and a size policy other than the default make at once) when the box is
// first opened, and the edit's inline completer before the box first takes the focus, a key or a typed text.
// `standIn` is a completer the edit holds while the box takes it, so that the box makes none of its own; it must
// be gone before the box is used, which leaves the edit without one.
class EditableComboBox : public QComboBox {
public:
    EditableComboBox(QWidget* parent, QCompleter* standIn) : QComboBox(parent) {
        auto* edit = new QLineEdit(this);
        edit->setPalette(palette());
        edit->setCompleter(standIn);
        setLineEdit(edit);
        edit->installEventFilter(this);
    }

    // The size policy textBox sets; until the list is made the box gives the size hints the policy gives.
    void setMinimumLengthHints() { m_minimumLengthHints = true; }

    QSize sizeHint() const override { return m_minimumLengthHints ? minimumLengthHint() : QComboBox::sizeHint(); }
    QSize minimumSizeHint() const override {
        return m_minimumLengthHints ? minimumLengthHint() : QComboBox::minimumSizeHint();
    }

    void showPopup() override {
        makeCompleter();
        if (!m_listMade) {
            m_listMade = true;
            if (m_minimumLengthHints) {
                m_minimumLengthHints = false;
                setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            }
            // The list of an editable box scrolls, where the style shows lists as popups.
            QStyleOptionComboBox opt;
            initStyleOption(&opt);
            if (style()->styleHint(QStyle::SH_ComboBox_Popup, &opt, this))
                view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        }
        QComboBox::showPopup();
    }

protected:
    bool event(QEvent* e) override {
        if (startsUse(e->type())) makeCompleter();
        return QComboBox::event(e);
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == lineEdit() && startsUse(e->type())) makeCompleter();
        return QComboBox::eventFilter(watched, e);
    }

private:
    static bool startsUse(QEvent::Type t) {
        return t == QEvent::FocusIn || t == QEvent::KeyPress || t == QEvent::ShortcutOverride ||
               t == QEvent::InputMethod || t == QEvent::InputMethodQuery;
    }

    // The completer QComboBox::setLineEdit makes.
    void makeCompleter() {
        if (m_completerMade || !lineEdit()) return;
        m_completerMade = true;
        if (lineEdit()->completer()) return;
        auto* completer = new QCompleter(model(), lineEdit());
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionMode(QCompleter::InlineCompletion);
        completer->setCompletionColumn(modelColumn());
        setCompleter(completer);
    }

    // QComboBox's hints under AdjustToMinimumContentsLengthWithIcon, with no minimum contents length and no
    // placeholder text: the text width left as an invalid size has it, the height of a line or of an icon.
    QSize minimumLengthHint() const {
        int height = std::max(qCeil(QFontMetricsF(fontMetrics()).height()), 14) + 2;
        height = std::max(height, iconSize().height() + 2);
        QStyleOptionComboBox opt;
        initStyleOption(&opt);
        return style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(-1, height), this);
    }

    bool m_listMade = false;
    bool m_completerMade = false;
    bool m_minimumLengthHints = false;
};

QComboBox* textBox(QWidget* parent, const char* name, QCompleter* standIn) {
    auto* c = new EditableComboBox(parent, standIn);
    c->setObjectName(QLatin1String(name));
    c->setInsertPolicy(QComboBox::NoInsert);
    // At the narrowest a box still shows a few words (seven full-width characters in its font); the columns
    // share the rest. A fixed 160 pixels made the window wider than a 1366-pixel screen.
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = true;
    const QFontMetrics fm = c->fontMetrics();
    const QSize text(fm.horizontalAdvance(QString(7, QChar(0x3042))), fm.height());
    c->setMinimumWidth(c->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, text, c).width());
    c->setMinimumLengthHints();
    return c;
}

TNumberEdit* dateBox(QWidget* parent, const char* name, int min, int max) {
    auto* e = new TNumberEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setFigure(0);
    e->setMin(min);
    e->setMax(max);
    e->setLimitOptions(true, true);
    e->setLimit(true);
    e->setFixedWidth(44);
    return e;
}

// The up-down beside a date box: steps the box's number within the limits.
QWidget* upDown(QWidget* parent, const char* name, TNumberEdit* box) {
    auto* w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    for (const int step : {1, -1}) {
        auto* b = new QToolButton(w);
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setFixedSize(16, 11);
        QObject::connect(b, &QToolButton::clicked, box, [box, step] { box->setAsInteger(box->intValue() + step); });
        l->addWidget(b);
    }
    return w;
}

QLineEdit* addressEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

}  // namespace

CoverSheet::CoverSheet(EstimateDataSet& ds, CoverSheetHost host, QWidget* parent)
    : QWidget(parent), m_ds(ds), m_host(std::move(host)) {
    setObjectName(QStringLiteral("CoverSheet"));
    buildForm();
    // The fixed choices of the window's initialisation.
    RadioGroup1->addItems(EstimateStatusTexts);
    // The prefecture box shows its first choice until an address is set.
    m_address[1] = S("すべて");
    gengou->addItems(ModernEraNames());
    const QDate today = QDate::currentDate();
    const EraDate era = EraDateOf(today);
    showDate(era.era, era.year, today.month(), today.day());
    setTitleCaptions(QString(), QString());
}

void CoverSheet::buildForm() {
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    outer->setSpacing(6);
    PageControl3 = new QTabWidget(this);
    PageControl3->setObjectName(QStringLiteral("PageControl3"));
    outer->addWidget(PageControl3, 1);

    auto* cover = new QWidget(PageControl3);
    cover->setObjectName(QStringLiteral("TabSheetCover"));
    auto* g = new QGridLayout(cover);
    g->setContentsMargins(4, 3, 4, 3);
    g->setHorizontalSpacing(4);
    g->setVerticalSpacing(2);

    // Held by the boxes' edits while they are made, and gone before any box is used.
    QCompleter standIn;
    for (int i = 0; i < kCoverHistoryCount; ++i)
        m_history[size_t(i)] = textBox(cover, CoverHistoryNames()[size_t(i)], &standIn);
    for (int i = 0; i < 8; ++i)
        m_pickerButtons[size_t(i)] = coverButton(cover, kPickerButtons[i].name, S(kPickerButtons[i].caption));

    // Row 0: number, date, addressee.
    Button10 = coverButton(cover, "Button10", S("見積番号"));
    number = new QLabel(cover);
    number->setObjectName(QStringLiteral("number"));
    number->setFrameShape(QFrame::Panel);
    number->setFrameShadow(QFrame::Sunken);
    number->setMinimumWidth(120);
    number->setStyleSheet(QStringLiteral("QLabel { background: white; padding: 1px 4px; }"));
    g->addWidget(Button10, 0, 0);
    g->addWidget(number, 0, 1);
    auto* date = new QHBoxLayout();
    date->setSpacing(2);
    gengou = new QComboBox(cover);
    gengou->setObjectName(QStringLiteral("gengou"));
    // The era follows the date; the box only shows it.
    gengou->setFocusPolicy(Qt::NoFocus);
    gengou->setAttribute(Qt::WA_TransparentForMouseEvents);
    yedit = dateBox(cover, "yedit", 0, 9999);
    MEDIT = dateBox(cover, "MEDIT", 1, 12);
    DEDIT = dateBox(cover, "DEDIT", 1, 31);
    date->addWidget(gengou);
    date->addWidget(yedit);
    date->addWidget(upDown(cover, "dbyear", yedit));
    date->addWidget(new QLabel(S("年"), cover));
    date->addWidget(MEDIT);
    date->addWidget(upDown(cover, "dbmonth", MEDIT));
    date->addWidget(new QLabel(S("月"), cover));
    date->addWidget(DEDIT);
    date->addWidget(upDown(cover, "dbday", DEDIT));
    date->addWidget(new QLabel(S("日"), cover));
    date->addStretch(1);
    g->addLayout(date, 0, 2, 1, 2);
    title13 = coverButton(cover, "title13", S("宛先名称1"));
    keisyo = new EditableComboBox(cover, &standIn);
    keisyo->setObjectName(QStringLiteral("keisyo"));
    keisyo->addItems({S("御中"), S("様"), S("係"), S("行")});
    keisyo->setFixedWidth(70);
    auto* addressee = new QHBoxLayout();
    addressee->addWidget(historyBox(0), 1);
    addressee->addWidget(keisyo);
    g->addWidget(title13, 0, 4);
    g->addLayout(addressee, 0, 5);
    g->addWidget(historyBox(1), 1, 5);   // atesaki_2
    BL_headid = new TBoxLabel(cover);
    BL_headid->setObjectName(QStringLiteral("BL_headid"));
    BL_headid->hide();

    // Rows 1 to 3: the name fields, delivery, trade, validity and the persons in charge.
    const int pickerPlace[8][2] = {{1, 0}, {2, 0}, {3, 0}, {1, 2}, {2, 2}, {3, 2}, {2, 4}, {3, 4}};
    for (int i = 0; i < 8; ++i) {
        TGradBtn* b = m_pickerButtons[size_t(i)];
        g->addWidget(b, pickerPlace[i][0], pickerPlace[i][1]);
        g->addWidget(historyBox(kPickerButtons[i].box), pickerPlace[i][0], pickerPlace[i][1] + 1);
        connect(b, &TGradBtn::clicked, this, [this, i] { pickerButtonClick(i); });
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    PageControl3->addTab(cover, S("積算表紙"));

    m_addressPage = new QWidget(PageControl3);
    m_addressPage->setObjectName(QStringLiteral("TabSheetAddress"));
    PageControl3->addTab(m_addressPage, S("宛先住所"));
    connect(PageControl3, &QTabWidget::currentChanged, this, [this](int index) {
        if (PageControl3->widget(index) == m_addressPage) addressPage();
    });

    // Beside the pages: the status and the tag.
    auto* side = new QGridLayout();
    side->setVerticalSpacing(2);
    RadioGroup1 = new QComboBox(this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setMinimumWidth(110);
    side->addWidget(new QLabel(S("ステータス"), this), 0, 0);
    side->addWidget(RadioGroup1, 1, 0);
    side->addWidget(new QLabel(S("タ グ"), this), 2, 0);
    side->addWidget(historyBox(10), 3, 0);   // tag1
    side->setRowStretch(4, 1);
    outer->addLayout(side);

    connect(Button10, &TGradBtn::clicked, this, &CoverSheet::Button10Click);
    connect(title13, &TGradBtn::clicked, this, &CoverSheet::title13Click);
    // Only the user's edits of the addressee copy the cover: texts set by the program (reading an estimate,
    // a pick, a template) would otherwise copy half-filled controls into the head.
    connect(historyBox(0)->lineEdit(), &QLineEdit::textEdited, this, &CoverSheet::atesaki_1Change);
    connect(historyBox(0), &QComboBox::activated, this, &CoverSheet::atesaki_1Change);
}

QWidget* CoverSheet::addressPage() {
    if (zipcode) return m_addressPage;
    QWidget* address = m_addressPage;
    auto* a = new QGridLayout(address);
    a->setContentsMargins(4, 3, 4, 3);
    zipcode = addressEdit(address, "zipcode");
    zipcode->setMaxLength(8);
    QCompleter standIn;   // held while the box is made
    area = new EditableComboBox(address, &standIn);
    area->setObjectName(QStringLiteral("area"));
    city = addressEdit(address, "city");
    location = addressEdit(address, "location");
    building = addressEdit(address, "building");
    const std::pair<const char*, QWidget*> addressRows[] = {
        {"郵便番号", zipcode}, {"都道府県", area}, {"市区町村", city}, {"番地", location}, {"ビル名等", building}};
    int r = 0;
    for (const auto& [caption, widget] : addressRows) {
        a->addWidget(new QLabel(S(caption), address), r % 3, (r / 3) * 2);
        a->addWidget(widget, r % 3, (r / 3) * 2 + 1);
        ++r;
    }
    a->setColumnStretch(1, 1);
    a->setColumnStretch(3, 1);
    // In the tab order they come before the status box, as they were made before it.
    PlaceInTabOrder(FocusableAtOrBefore(RadioGroup1->previousInFocusChain()), address);
    area->addItem(S("すべて"));
    area->addItems(PrefectureNames);
    const std::array<QString, 5> kept = m_address;
    setAddress(kept[0], kept[1], kept[2], kept[3], kept[4]);
    ShowMadeControls(address);
    return m_addressPage;
}

void CoverSheet::setAddress(const QString& zip, const QString& prefecture, const QString& cityName,
                            const QString& locationName, const QString& buildingName) {
    if (!zipcode) {
        // As the zip code's box would keep it.
        m_address = {zip.left(8), prefecture, cityName, locationName, buildingName};
        return;
    }
    zipcode->setText(zip);
    area->setEditText(prefecture);
    city->setText(cityName);
    location->setText(locationName);
    building->setText(buildingName);
}

void CoverSheet::addressInto(CoverFields& f) const {
    if (!zipcode) {
        f.zipcode = m_address[0];
        f.area = m_address[1];
        f.city = m_address[2];
        f.location = m_address[3];
        f.building = m_address[4];
        return;
    }
    f.zipcode = zipcode->text();
    f.area = area->currentText();
    f.city = city->text();
    f.location = location->text();
    f.building = building->text();
}

// ---- values -------------------------------------------------------------------------------------------------

CoverFields CoverSheet::fields() const {
    CoverFields f;
    f.number = number->text();
    f.gengou = gengou->currentText();
    // A date box that holds no number shows the head's date here (the history lists and the template take
    // these values); the copies into the head read the boxes themselves (ReadCoverDate) and refuse it.
    const CoverFields stored = CoverFieldsOfHead(m_ds.Head);
    auto read = [](const TNumberEdit* box, qint32 kept) { return box->text().trimmed().isEmpty() ? kept : box->intValue(); };
    f.eraYear = read(yedit, stored.eraYear);
    f.month = std::clamp(read(MEDIT, stored.month), 1, 12);
    f.day = std::clamp(read(DEDIT, stored.day), 1, 31);
    for (int i = 0; i < kCoverHistoryCount; ++i) CoverHistoryText(f, i) = historyBox(i)->currentText();
    f.keisyo = keisyo->currentText();
    f.BL_headid = BL_headid->caption();
    f.status = RadioGroup1->currentIndex();
    addressInto(f);
    return f;
}

void CoverSheet::setFields(const CoverFields& f) {
    number->setText(f.number);
    showDate(f.gengou, f.eraYear, f.month, f.day);
    CoverFields copy = f;
    for (int i = 0; i < kCoverHistoryCount; ++i) historyBox(i)->setEditText(CoverHistoryText(copy, i));
    keisyo->setEditText(f.keisyo);
    BL_headid->setCaption(f.BL_headid);
    RadioGroup1->setCurrentIndex(f.status >= 0 && f.status < RadioGroup1->count() ? f.status : -1);
    setAddress(f.zipcode, f.area, f.city, f.location, f.building);
}

void CoverSheet::showDate(const QString& era, qint32 eraYear, qint32 month, qint32 day) {
    int at = gengou->findText(era);
    if (at < 0 && !era.isEmpty()) {
        gengou->addItem(era);
        at = gengou->count() - 1;
    }
    gengou->setCurrentIndex(at);
    // Rewritten only when they differ, so a box being typed in keeps its cursor.
    if (yedit->intValue() != eraYear || yedit->text().isEmpty()) yedit->setAsInteger(eraYear);
    if (MEDIT->intValue() != month || MEDIT->text().isEmpty()) MEDIT->setAsInteger(month);
    if (DEDIT->intValue() != day || DEDIT->text().isEmpty()) DEDIT->setAsInteger(day);
}

void CoverSheet::setTitleCaptions(const QString& title1, const QString& title2) {
    m_pickerButtons[0]->setText(title1 + QLatin1Char('1'));
    m_pickerButtons[0]->setToolTip(title1);
    m_pickerButtons[1]->setText(title1 + QLatin1Char('2'));
    m_pickerButtons[1]->setToolTip(title1);
    m_pickerButtons[2]->setText(title2);
    m_pickerButtons[2]->setToolTip(title2);
}

void CoverSheet::applySettings() {
    const EstimateWindowSettings s = m_host.settings ? m_host.settings() : EstimateWindowSettings{};
    Button10->setText(s.autoNumbering ? S("自動見積番号") : S("見積番号"));
    if (m_host.configValues) {
        const ConfigDialogValues v = m_host.configValues();
        setTitleCaptions(v.Title1, v.Title2);
    }
}

// ---- copies -------------------------------------------------------------------------------------------------

bool CoverSheet::copyIntoHead(CoverCopy copy, bool tellAgain) {
    CoverFields f = fields();
    const QStringList dateTexts = {f.gengou, yedit->text(), MEDIT->text(), DEDIT->text()};
    if (const std::optional<CoverDateProblem> problem =
            ReadCoverDate({yedit->text(), MEDIT->text(), DEDIT->text()}, f)) {
        if (tellAgain || dateTexts != m_refusedDate) {
            if (problem->conversion)
                platform::prompt().errorBox(problem->text);
            else
                ShowTaskMessage(this, platform::applicationTitle(), S("確認"), problem->text, platform::TaskButton::Ok,
                                TD_WARNING_ICON);
        }
        m_refusedDate = dateTexts;
        return false;
    }
    m_refusedDate.clear();
    // No status chosen counts as the first, and shows it.
    if (f.status < 0) RadioGroup1->setCurrentIndex(0);
    CopyCoverIntoHead(f, m_ds.Head, copy);
    const EraDate era = EraDateOfStored(m_ds.Head.DY, m_ds.Head.DM, m_ds.Head.DD);
    showDate(era.era, era.year, m_ds.Head.DM, m_ds.Head.DD);
    return true;
}

bool CoverSheet::coverIntoHead(bool tellAgain) { return copyIntoHead(CoverCopy::WithoutAddress, tellAgain); }

bool CoverSheet::cover_write() {
    if (!coverIntoHead()) return false;
    if (m_host.HeadWrite) m_host.HeadWrite();
    return true;
}

bool CoverSheet::coverChange() {
    if (!copyIntoHead(CoverCopy::Whole, true)) return false;
    if (m_host.HeadWrite) m_host.HeadWrite();
    return true;
}

void CoverSheet::cover_read() {
    if (m_host.setStatusPanelText && m_host.commandLineArgument)
        m_host.setStatusPanelText(0, GetDelimitedField(m_host.commandLineArgument(), 1));
    const QDate today = QDate::currentDate();
    const EraDate era = EraDateOf(today);
    m_ds.Head.GENGOU = era.era;
    m_ds.Head.DY = today.year() - kEstimateYearBase;
    m_ds.Head.DM = today.month();
    m_ds.Head.DD = today.day();
    showDate(era.era, era.year, today.month(), today.day());
    ReadCoverLists();

    const QString conf = EstimateConfPath();
    QString title1, title2;
    if (QFileInfo::exists(conf)) {
        title1 = ReadLastConfValue(conf, QStringLiteral("[TITLE1]")).value_or(QString());
        title2 = ReadLastConfValue(conf, QStringLiteral("[TITLE2]")).value_or(QString());
    }
    setTitleCaptions(title1, title2);
    BL_headid->setCaption(QString());

    bool exists = false;
    const QByteArray bytes = workfiles_detail::readBytes(HeadWorkPath(), &exists);
    if (!exists || bytes.size() < THeadRecord::RecordSize) return;
    RecordCodec::decode(QByteArrayView(bytes).first(THeadRecord::RecordSize), m_ds.Head);
    const CoverFields f = CoverFieldsOfHead(m_ds.Head);
    if (m_ds.Head.GENGOU.isEmpty()) m_ds.Head.GENGOU = f.gengou;
    setFields(f);
    if (!m_ds.Head.NUMBER_ID.isEmpty() && m_host.setStatusPanelText) m_host.setStatusPanelText(3, m_ds.Head.NUMBER_ID);
}

void CoverSheet::showEmptyEstimateControls() {
    CoverFields f = CoverFieldsOfHead(m_ds.Head);
    f.status = -1;
    setFields(f);
}

void CoverSheet::showEstimateNumber(const QString& text) { number->setText(text); }

// ---- history lists ------------------------------------------------------------------------------------------

void CoverSheet::ReadCoverLists() {
    m_histories.load(DataFolderPath());
    for (int i = 0; i < kCoverHistoryCount; ++i) {
        QComboBox* box = historyBox(i);
        const QString text = box->currentText();
        box->clear();
        box->addItems(m_histories.entries(i));
        box->setEditText(text);
    }
}

void CoverSheet::SaveCoverLists() {
    CoverFields f = fields();
    m_histories.push(f);
    for (int i = 0; i < kCoverHistoryCount; ++i) {
        QComboBox* box = historyBox(i);
        const QStringList& entries = m_histories.entries(i);
        QStringList shown;
        for (int k = 0; k < box->count(); ++k) shown << box->itemText(k);
        const QString text = CoverHistoryText(f, i);
        if (shown != entries) {
            box->clear();
            box->addItems(entries);
        }
        if (box->currentText() != text) box->setEditText(text);
    }
    m_histories.save(DataFolderPath());
}

// ---- templates ----------------------------------------------------------------------------------------------

void CoverSheet::addTemplateActions(QMenu* menu) {
    auto* read = new QAction(S("表紙テンプレートを読み込む"), this);
    read->setObjectName(QStringLiteral("ActionCoverTempREad"));
    connect(read, &QAction::triggered, this, &CoverSheet::ActionCoverTempREadExecute);
    auto* save = new QAction(S("表紙テンプレートとして保存"), this);
    save->setObjectName(QStringLiteral("ActionCoverTempSave"));
    connect(save, &QAction::triggered, this, &CoverSheet::ActionCoverTempSaveExecute);
    if (menu) {
        menu->addSeparator();
        menu->addAction(read);
        menu->addAction(save);
    }
}

void CoverSheet::ActionCoverTempREadExecute() {
    const QString path = CoverTemplatePath(DataFolderPath(), 0);
    if (!QFileInfo::exists(path)) return;
    CoverFields f = fields();
    ApplyCoverTemplate(platform::readLines(path), f);
    setFields(f);
}

void CoverSheet::ActionCoverTempSaveExecute() {
    // A template that cannot be written is not reported, as before.
    WriteConfFile(CoverTemplatePath(DataFolderPath(), 0), CoverTemplateLines(fields()));
    ShowTaskMessage(this, platform::applicationTitle(), S("確認"), S("設定状態を登録しました。"),
                    platform::TaskButton::Ok, TD_INFORMATION_ICON);
}

// ---- buttons ------------------------------------------------------------------------------------------------

void CoverSheet::pickerButtonClick(int index) {
    if (!m_picker || index < 0 || index >= 8) return;
    const PickerButton& b = kPickerButtons[index];
    const DatabasePaths db = m_host.databases ? m_host.databases() : DatabasePaths{};
    m_picker->setDatabases(db.estimate, db.address);
    const QString heading = *b.heading ? S(b.heading) : m_pickerButtons[size_t(index)]->toolTip();
    QComboBox* box = historyBox(b.box);
    if (const std::optional<QString> picked = m_picker->pickText(QLatin1String(b.mode), heading, box->currentText()))
        box->setEditText(*picked);
}

bool CoverSheet::drawNumber(const QString& customerId) {
    const EstimateWindowSettings s = m_host.settings ? m_host.settings() : EstimateWindowSettings{};
    const DatabasePaths db = m_host.databases ? m_host.databases() : DatabasePaths{};
    EstimateNumbering n;
    n.estimateDatabase = db.estimate;
    n.addressDatabase = db.address;
    n.perCustomer = s.numberPerCustomer;
    QString drawn;
    if (!NextEstimateNumber(n, customerId, drawn)) return false;
    m_ds.Head.NUMBER = cut12(drawn);
    number->setText(m_ds.Head.NUMBER);
    return true;
}

void CoverSheet::title13Click() {
    if (!m_picker) return;
    const DatabasePaths db = m_host.databases ? m_host.databases() : DatabasePaths{};
    m_picker->setDatabases(db.estimate, db.address);
    const std::optional<AddressPick> pick = m_picker->pickAddress(S("宛先名称"), historyBox(0)->currentText());
    if (!pick) return;
    historyBox(0)->setEditText(pick->name);
    keisyo->setEditText(pick->keisyo);
    historyBox(1)->setEditText(pick->namae2);
    setAddress(pick->zipcode, pick->area, pick->city, pick->location, pick->building);
    BL_headid->setCaption(pick->id);

    const EstimateWindowSettings s = m_host.settings ? m_host.settings() : EstimateWindowSettings{};
    if (s.autoNumbering && m_ds.Head.NUMBER.isEmpty()) {
        if (drawNumber(pick->id) && m_host.HeadWrite) m_host.HeadWrite();
    }
    if (m_ds.Head.NUMBER.isEmpty() && number->text().isEmpty() && s.numberOpt5) {
        const int answer = ShowTaskMessage(this, platform::applicationTitle(), S("確認"), S("新規見積番号を取得しますか？"),
                                           platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
        // The number of the addressee just chosen: its own counter when numbers are kept per customer.
        if (answer == platform::TaskResult::Yes) drawNumber(pick->id);
    }
    coverChange();
}

void CoverSheet::Button10Click() {
    const EstimateWindowSettings s = m_host.settings ? m_host.settings() : EstimateWindowSettings{};
    if (s.autoNumbering) {
        if (!m_ds.Head.NUMBER.isEmpty()) return;
        if (drawNumber(m_ds.Head.NUMBER_ID) && m_host.HeadWrite) m_host.HeadWrite();
        return;
    }
    const std::optional<QString> typed = platform::prompt().input(
        platform::applicationTitle(), S("見積番号を入力してください"), number->text(), false);
    if (!typed) return;
    // The number names the estimate's row and its print data file.
    if (!IsUsableEstimateNumber(*typed)) {
        ShowTaskMessage(this, platform::applicationTitle(), S("確認"), S("見積番号に使用できない文字が含まれています。"),
                        platform::TaskButton::Ok, TD_INFORMATION_ICON);
        return;
    }
    number->setText(cut12(*typed));
    coverChange();
}

void CoverSheet::atesaki_1Change() {
    // Every key typed into the addressee copies the cover: a date problem is told once, not at every key.
    if (copyIntoHead(CoverCopy::Whole, false) && m_host.HeadWrite) m_host.HeadWrite();
}
