#pragma once
// Form fgantrel: the outlet, inlet and damper dialog. It holds the controls, turns them into the entries of
// GantrelLogic, shows the logic's messages and writes the results back. It writes no file.

#include "entry/EntryFrame.h"
#include "entry/gantrel/GantrelLogic.h"
#include "entry/ui/EntryWidgets.h"

#include <QMainWindow>

#include <optional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabBar;
class QWidget;
class TGradBtn;
class TNumberEdit;

class Tfgantrel : public QMainWindow {
    Q_OBJECT
public:
    // `args`: the dialog arguments; `databasePath` empty: the duct database at its fixed place.
    explicit Tfgantrel(const entry::DialogArguments& args, const QString& databasePath = QString(),
                       QWidget* parent = nullptr);

    entry::GantrelLogic& logic() { return m_logic; }

    // The handlers, public so the tests can call them as the controls do.
    void TabControl1Change(int tab);
    void ListBox1Click(int row);
    void Size_bt_1Click(TGradBtn* button);
    void GradBtn31Click(const QString& caption);
    void GradBtn34Click();
    void GradBtn43Click();
    void GradBtn44Click();
    void GradBtn45Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // The size keypad's target: 1 W, 2 H (the Tag of judgepanel).
    int sizeTarget() const;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    QWidget* buildItemPane();
    QWidget* buildSizePane();
    QWidget* buildKeypadPane();
    void FormShow();
    void LoadItemList();
    void SendOutletLine();
    void showItem(const entry::GantrelItem& item);
    void setSizeTarget(int target);
    void refreshPanels();
    void clearQuantities();

    entry::GantrelLogic m_logic;
    entry::QuantityKeys m_keys;
    std::vector<entry::GantrelItem> m_items;       // the items of the shown tab, in list order
    std::optional<entry::GantrelItem> m_clicked;   // the last clicked item whose row was found
    bool m_shown = false;

    QLabel* keito = nullptr;
    QTabBar* TabControl1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLabel* stx_ci = nullptr;
    QLabel* stx_notes = nullptr;
    QLabel* toritsuke_id = nullptr;
    QLabel* toritsuke_no = nullptr;
    TNumberEdit* nval_W = nullptr;
    TNumberEdit* NVal_H = nullptr;
    QLabel* judgepanel = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QGroupBox* CheckGroupBox1 = nullptr;
    QComboBox* x_opt3 = nullptr;
    TNumberEdit* nmanyin = nullptr;
    TNumberEdit* gmanyin = nullptr;
    QList<QLabel*> m_panels;
};
