#pragma once
// 環境設定: the main program's settings dialog, created once at start-up and kept until exit. It edits the one
// EstimateSettings value that every reader queries (settings()); its controls only show and change that value,
// so what they hold is in force whether registered or not, and キャンセル reverts nothing.

#include "estimate/dialogs/EstimateSettings.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TBoxLabel;
class TGradBtn;
class TNumberEdit;

class Tfconfig_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit Tfconfig_Dlg(QWidget* parent = nullptr);

    // The live settings. A caller that changes them (the main window filling in the default print style)
    // calls refreshControls() so the dialog shows the change.
    const EstimateSettings& settings() const { return m_settings; }
    EstimateSettings& settings() { return m_settings; }
    void refreshControls();

    // Start-up, in this order: the company data (USER_DATA.conf, created with samples when missing), then
    // Estimate.conf (written with the defaults when missing) and the numbering row.
    void Userread();
    void Dataread();

    // The piping edition shows the 配管工事版 tab and its accessory group names.
    void setPipingEdition(bool on) { m_pipingEdition = on; }

signals:
    // 登録 has written the files: the main window applies the tax cut, the three numbering switches and
    // DisplayStyleSet at once.
    void registered();

public slots:
    void Button1Click();   // 登　録
    void Button2Click();   // キャンセル
    void Button3Click();   // 参照 (database folder)
    void GradBtn8Click();  // 指　定 (print style)

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    QWidget* buildGeneralTab();
    QWidget* buildCoverTab();
    QWidget* buildCalcTab();
    QWidget* buildRoundingTab();
    QWidget* buildPipingTab();
    QWidget* buildLayoutTab();
    QWidget* buildCompanyTab();

    TBoxLabel* textLabel(const QString& name);
    QCheckBox* checkBox(const QString& name, const QString& caption, bool EstimateSettings::*field);
    QGroupBox* radioGroup(const QString& name, const QString& caption, const QStringList& items,
                          std::function<int()> get, std::function<void(int)> set, int columns = 1);
    QGroupBox* calcRadioGroup(const QString& name, const QString& caption, CalcChoiceKey key,
                              const QStringList& items, int columns = 1);

    void textLabelClicked(TBoxLabel* label);
    void passwordRequestClicked(bool wanted);
    void updateNumberingSwitches();
    void showPasswordLabel();

    EstimateSettings m_settings;
    bool m_pipingEdition = false;
    bool m_refreshing = false;
    // How each control shows the settings; run by refreshControls.
    std::vector<std::function<void()>> m_show;

    QTabWidget* PageControl1 = nullptr;
    QCheckBox* EDIT_OPT1 = nullptr;
    QCheckBox* NUMBER_OPT4 = nullptr;
    QCheckBox* NUMBER_OPT5 = nullptr;
    QCheckBox* EDIT_OPT4 = nullptr;
    TBoxLabel* EDIT_OPT5 = nullptr;
    QLineEdit* networkFolder = nullptr;
    QLineEdit* print_dir = nullptr;
    QGroupBox* fGroupName = nullptr;
    QWidget* m_pipingTab = nullptr;
};
