#pragma once
// データ保存ダイアログ: saves the estimate being edited into the estimate table. Created once at start-up and
// shown modally by the main window's save operation, always in database mode. Its rules live in
// Tfsave_DlgLogic; the form shows the cover data, maps the four buttons onto it and answers with a SaveResult.

#include "estimate/dialogs/Tfsave_DlgLogic.h"

#include <QDialog>
#include <QList>

class QLabel;
class TBoxLabel;
class TGradBtn;
class TGradPan;

class Tfsave_Dlg : public QDialog {
    Q_OBJECT
public:
    Tfsave_Dlg(EstimateDataSet& ds, std::function<void()> headWrite, QWidget* parent = nullptr);

    Tfsave_DlgLogic& logic() { return m_logic; }
    void setSettings(const SaveDialogSettings& settings) { m_logic.setSettings(settings); }

    // Status panels: 0 the mode ("DB"), 1 the main window's file path (unused in database mode).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The main window's call: panels 0 "DB" and 1 `filePath`, shown modally, and how it ended.
    SaveResult execute(const QString& filePath);
    SaveResult result() const { return m_logic.result(); }

    // A command message addressed to the dialog: "WM_CLOSE" closes it (nothing saved), "WM_Restore" beeps and
    // brings the program to the front; anything else is ignored.
    void commandMessage(const QString& line);

public slots:
    void Button4Click();    // 保　存
    void Button5Click();    // キャンセル
    void Button6Click();    // 新規見積番号取得
    void Button17Click();   // 任意の見積番号を設定

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    void showLabels();

    Tfsave_DlgLogic m_logic;
    TGradPan* m_title = nullptr;
    TBoxLabel* m_title1Caption = nullptr;
    TBoxLabel* m_title2Caption = nullptr;
    QLabel *DATA1 = nullptr, *DATA2 = nullptr, *DATA3 = nullptr, *DATA4 = nullptr, *DATA5 = nullptr,
           *DATA6 = nullptr, *DATA7 = nullptr, *DATA8 = nullptr, *DATA9 = nullptr, *DATA10 = nullptr,
           *tag1 = nullptr;
    TGradBtn *Button4 = nullptr, *Button5 = nullptr, *Button6 = nullptr, *Button17 = nullptr;
    QList<QLabel*> m_statusPanels;
};
