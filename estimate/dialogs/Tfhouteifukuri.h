#pragma once
// 法定福利費: adds the statutory welfare costs to the estimate in work as a single row (積算転記), one row per
// insurance with a mid-total (福利費を展開して転記) or one row framed by notes that spell out the formula
// (式形式で転記); on a detail sheet through Data_in, on the breakdown list as breakdown rows. Each command asks
// the window for the page shown at the moment it runs. conf/houteifukuri.conf is read at every showing and
// written at every closing, whichever way the dialog closes.

#include "estimate/dialogs/WelfareEntry.h"

#include <QDialog>
#include <QList>

#include <array>
#include <optional>

class EstimateEntryWindow;
class QCheckBox;
class QComboBox;
class QLabel;
class TNumberEdit;

class Tfhouteifukuri : public QDialog {
    Q_OBJECT
public:
    // `window` is not owned and must outlive the dialog.
    explicit Tfhouteifukuri(EstimateEntryWindow* window, QWidget* parent = nullptr);

    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The controls as settings; nullopt (the conversion error shown) when a box holds no number.
    std::optional<WelfareSettings> settings();

public slots:
    void Button1Click();    // 比率取得
    void GradBtn1Click();   // 積算転記
    void GradBtn2Click();   // 福利費を展開して転記
    void GradBtn3Click();   // 式形式で転記
    void renameLabel(QLabel* label);   // a double click on one of the seven captions

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    void showSettings(const WelfareSettings& s);
    void showSum();
    void run(WelfareForm form);

    EstimateEntryWindow* m_window;
    QComboBox* ComboBox1 = nullptr;
    TNumberEdit* fukuri1 = nullptr;
    std::array<QLabel*, 6> itemname{};
    std::array<TNumberEdit*, 6> itemValue{};
    QLabel* sumname = nullptr;
    QLabel* valuesum = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QList<QLabel*> m_statusPanels;
};
