#pragma once
// 積算表紙: the cover sheet of the estimate page. Its controls are a view of the head record's cover fields;
// what they mean and how they are copied lives in CoverFields.h. The main window makes it and gives it what it
// needs (CoverSheetHost); the work state reaches it through the window's cover calls.

#include "estimate/data/EstimateDataSet.h"
#include "estimate/window/CoverFields.h"
#include "estimate/window/EstimateWindowConf.h"
#include "estimate/window/StartupFiles.h"
#include "estimate/window/WindowHooks.h"

#include <QWidget>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTabWidget;
class TBoxLabel;
class TFTITLEDATA;
class TGradBtn;
class TNumberEdit;

// What the cover needs of the main window.
struct CoverSheetHost {
    // The work state's HeadWrite: the head into temp/HEAD.WRK; it shows the number again afterwards.
    std::function<void()> HeadWrite;
    std::function<QString(int panel)> statusPanelText;
    std::function<void(int panel, const QString& text)> setStatusPanelText;
    // The program's own command-line argument (field 1 is shown in status panel 0).
    std::function<QString()> commandLineArgument;
    // The settings dialog's live values (the cover captions) and the window's settings (numbering switches).
    std::function<ConfigDialogValues()> configValues;
    std::function<EstimateWindowSettings()> settings;
    std::function<DatabasePaths()> databases;
};

class CoverSheet : public QWidget {
    Q_OBJECT
public:
    CoverSheet(EstimateDataSet& ds, CoverSheetHost host, QWidget* parent = nullptr);

    // The picker the buttons open (created with the program's dialogs; without it the buttons do nothing).
    void setPicker(TFTITLEDATA* picker) { m_picker = picker; }

    // ---- the three copies ----
    // A date box that holds no whole number, or a year the shown era cannot have, ends a copy with its message
    // before anything is copied: the head keeps every field and is not written, and the copy answers false.
    // coverChange: every control into the head, then HeadWrite.
    bool coverChange();
    // cover_write without its HeadWrite (the work state writes the head next): the controls but the address.
    // The work state copies before and after every command: without `tellAgain` a date problem already told
    // is not told again until the boxes change.
    bool coverIntoHead(bool tellAgain = true);
    bool cover_write();
    // cover_read: the controls from temp/HEAD.WRK (today's date when it is missing).
    void cover_read();

    // ---- history lists ----
    void ReadCoverLists();
    void SaveCoverLists();

    // A new, empty estimate: the controls from the head, the status without choice.
    void showEmptyEstimateControls();
    // The label `number` after a head write.
    void showEstimateNumber(const QString& number);
    // The number button's caption by the numbering switch and the title buttons' captions by the settings.
    void applySettings();

    // ---- commands ----
    // Adds 表紙テンプレートを読み込む and 表紙テンプレートとして保存 to `menu`.
    void addTemplateActions(QMenu* menu);
    void ActionCoverTempREadExecute();
    void ActionCoverTempSaveExecute();
    // The picker buttons title3, title4, title5, GradBtn9, GradBtn10, v1, GradBtn1, GradBtn2 (index 0..7).
    void pickerButtonClick(int index);
    void title13Click();
    void Button10Click();
    void atesaki_1Change();

    // The controls as values, and back.
    CoverFields fields() const;
    void setFields(const CoverFields& f);

    // 宛先住所, the page behind the cover: made at its first showing, or here for whoever reaches into it first.
    QWidget* addressPage();

private:
    void buildForm();
    bool copyIntoHead(CoverCopy copy, bool tellAgain);
    void showDate(const QString& era, qint32 eraYear, qint32 month, qint32 day);
    void setTitleCaptions(const QString& title1, const QString& title2);
    QComboBox* historyBox(int index) const { return m_history[size_t(index)]; }
    // The address fields of `f` into the address page's controls, or kept until they are made, as they would
    // hold them; and back.
    void setAddress(const QString& zip, const QString& prefecture, const QString& cityName,
                    const QString& locationName, const QString& buildingName);
    void addressInto(CoverFields& f) const;
    bool drawNumber(const QString& customerId);

    EstimateDataSet& m_ds;
    CoverSheetHost m_host;
    TFTITLEDATA* m_picker = nullptr;
    CoverHistories m_histories;
    // The date texts of the last copy that could not take them (era, year, month, day); empty after a good copy.
    QStringList m_refusedDate;

    QTabWidget* PageControl3 = nullptr;
    TGradBtn* Button10 = nullptr;
    QLabel* number = nullptr;
    QComboBox* gengou = nullptr;
    TNumberEdit *yedit = nullptr, *MEDIT = nullptr, *DEDIT = nullptr;
    QComboBox* keisyo = nullptr;
    std::array<QComboBox*, kCoverHistoryCount> m_history{};   // in CoverHistoryNames() order
    std::array<TGradBtn*, 8> m_pickerButtons{};               // title3 .. GradBtn2
    TGradBtn* title13 = nullptr;
    TBoxLabel* BL_headid = nullptr;
    QComboBox* RadioGroup1 = nullptr;
    QWidget* m_addressPage = nullptr;
    QLineEdit *zipcode = nullptr, *city = nullptr, *location = nullptr, *building = nullptr;
    QComboBox* area = nullptr;
    // The address while its controls are not made (zipcode, area, city, location, building).
    std::array<QString, 5> m_address;
};
