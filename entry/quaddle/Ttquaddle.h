#pragma once
// Form tquaddle: the rectangular duct and chamber dialog. It holds the controls, turns them into the entries
// of QuaddleLogic, shows the logic's messages and writes the results back.

#include "entry/EntryFrame.h"
#include "entry/quaddle/QuaddleLogic.h"
#include "entry/ui/EntryWidgets.h"

#include <QMainWindow>

#include <functional>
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

class Ttquaddle : public QMainWindow {
    Q_OBJECT
public:
    // `args`: the dialog arguments; `databasePath` empty: the duct database at its fixed place.
    explicit Ttquaddle(const entry::DialogArguments& args, const QString& databasePath = QString(),
                       QWidget* parent = nullptr);

    entry::QuaddleLogic& logic() { return m_logic; }

    // Tests answer the size choice themselves; an empty function restores the dialog.
    void setSizeChooser(entry::QuaddleLogic::SizeChooser chooser) { m_sizeChooser = std::move(chooser); }

    // The handlers, public so the tests can call them as the controls do.
    void ListBox1Click(int row);
    void TabControl1Change(int tab);
    void Size_bt_1Click(TGradBtn* button);
    void GradBtn31Click(const QString& caption);
    void GradBtn34Click();
    void GradBtn43Click();
    void GradBtn44Click();
    void Button1Click();
    void SendAllLines();
    void Button2Click();
    void N2Click();
    void N5Click();
    void GROUP51Click(int tag);
    void Button3Click();

    // The size keypad's target: 1 W, 2 H, 3 L (the Tag of judgepanel).
    int sizeTarget() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    QWidget* buildLeftPane();
    QWidget* buildSizePane();
    QWidget* buildOptionPane();
    QWidget* buildKeypadPane();
    QGroupBox* radioGroup(const QString& name, const QString& caption, const QStringList& items,
                          QButtonGroup** group);
    void FormShow();
    void LoadGroupList();
    void LoadGroupNames();
    void ShowGroupOptions(int grp);
    void ClearQuantities();
    void setSizeTarget(int target);
    void setHeightVisible(bool visible);
    void refreshPanels();
    void readOptionFile();
    bool writeOptionFile() const;
    std::optional<int> chooseSize(const QStringList& sizes);
    Money editValue(const TNumberEdit* edit) const;
    void setEditValue(TNumberEdit* edit, Money value);
    // The figure into the quantity edits given; false (after the message) when there was none to move.
    bool figureInto(TNumberEdit* net, TNumberEdit* submitted);

    entry::QuaddleLogic m_logic;
    entry::QuantityKeys m_keys;
    entry::DuctGroupLists m_groupLists;
    entry::QuaddleLogic::SizeChooser m_sizeChooser;
    bool m_shown = false;

    QLabel* Label108 = nullptr;
    QLabel* keito = nullptr;
    QTabBar* TabControl1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox3 = nullptr;
    QListWidget* CheckListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    TNumberEdit* nval_W = nullptr;
    TNumberEdit* NVal_H = nullptr;
    TNumberEdit* NVAL_L = nullptr;
    QLabel* Lb_L = nullptr;
    QLabel* calclabel = nullptr;
    QLabel* judgepanel = nullptr;
    QLineEdit* Edit1 = nullptr;
    QButtonGroup* Many_Effective_1 = nullptr;
    QButtonGroup* Many_Process_1 = nullptr;
    QButtonGroup* Price_Effective_1 = nullptr;
    QButtonGroup* Price_Process_1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* InputOpt1 = nullptr;
    QGroupBox* CheckGroupBox1 = nullptr;
    QComboBox* X_opt3 = nullptr;
    TNumberEdit* nmanyin = nullptr;
    TNumberEdit* gmanyin = nullptr;
    QList<QLabel*> m_panels;
};
