#pragma once
// Form ftorvick: the spiral duct and other categories dialog. It holds the controls, turns them into the entries
// of TorvickLogic, shows the logic's messages and writes the results back.

#include "entry/EntryFrame.h"
#include "entry/torvick/TorvickLogic.h"
#include "entry/ui/EntryWidgets.h"

#include <QList>
#include <QMainWindow>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabBar;
class QWidget;
class TGradBtn;
class TNumberEdit;

class Tftorvick : public QMainWindow {
    Q_OBJECT
public:
    // `args`: the dialog arguments; `databasePath` empty: the duct database at its fixed place.
    explicit Tftorvick(const entry::DialogArguments& args, const QString& databasePath = QString(),
                       QWidget* parent = nullptr);

    entry::TorvickLogic& logic() { return m_logic; }

    // The handlers, public so the tests can call them as the controls do.
    void ListBox1Click(int row);
    void TabControl1Change(int tab);
    void Size1Click(TGradBtn* button);
    void GradBtn31Click(const QString& caption);
    void GradBtn34Click();
    void GradBtn43Click();
    void GradBtn44Click();
    void GradBtn45Click();
    void SendAllLines();
    void Button2Click();
    void N4Click();
    void GROUP11Click(int tag);
    void Button3Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    QWidget* buildLeftPane();
    QWidget* buildSizePane();
    QWidget* buildKeypadPane();
    void FormShow();
    void LoadGroupList();
    void LoadGroupNames();
    void LoadSizeButtons(int grp);
    void ClearQuantities();
    void refreshPanels();

    entry::TorvickLogic m_logic;
    entry::QuantityKeys m_keys;
    entry::DuctGroupLists m_groupLists;
    bool m_shown = false;

    QLabel* Label108 = nullptr;
    QLabel* keito = nullptr;
    QTabBar* TabControl1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QList<TGradBtn*> m_sizeButtons;  // size1..size20
    QLabel* calclabel = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QGroupBox* RadioGroup1Box = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QGroupBox* CheckGroupBox1 = nullptr;
    QComboBox* x_opt3 = nullptr;
    TNumberEdit* nmanyin = nullptr;
    TNumberEdit* gmanyin = nullptr;
    QList<QLabel*> m_panels;
};
