#pragma once
// Form fnotregist: the non-standard parts dialog. It holds the controls, turns them into the entries of
// HalvertLogic, shows the logic's messages and writes the results back.

#include "entry/EntryFrame.h"
#include "entry/halvert/HalvertLogic.h"
#include "entry/ui/EntryWidgets.h"

#include <QList>
#include <QMainWindow>

#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;
class TGradBtn;
class TNumberEdit;

// The multi-line tab control of the categories: rows of tabs of which one is current.
class TMultiRowTabs : public QWidget {
    Q_OBJECT
public:
    TMultiRowTabs(const QStringList& captions, int perRow, QWidget* parent = nullptr);
    int currentIndex() const;
    void setCurrentIndex(int index);
    int count() const;
    QString tabText(int index) const;

signals:
    void currentChanged(int index);

private:
    QButtonGroup* m_group;
};

class Tfnotregist : public QMainWindow {
    Q_OBJECT
public:
    // `args`: the dialog arguments; `databasePath` empty: the duct database at its fixed place.
    explicit Tfnotregist(const entry::DialogArguments& args, const QString& databasePath = QString(),
                         QWidget* parent = nullptr);

    entry::HalvertLogic& logic() { return m_logic; }

    // The handlers, public so the tests can call them as the controls do.
    void namaeChange(const QString& text);
    void TabControl1Change(int tab);
    void ListBox1Click(int row);
    void ActionDateNewExecute();
    void ActionDataEditExecute();
    void ActionDataDeleteExecute();
    void execButtonClick();
    void GradBtn39Click(const QString& caption);
    void GradBtn34Click();
    void GradBtn43Click();
    void GradBtn44Click();
    void GradBtn45Click();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildForm();
    QWidget* buildEntryPane();
    QWidget* buildKeypadPane();
    void FormShow();
    void LoadPartList();
    void RememberComboTexts();
    entry::HalvertPart partFromEdits() const;
    std::optional<qint64> selectedId() const;
    void clearAfterSend();
    static QStringList comboEntries(const QComboBox* box);
    static void setComboEntries(QComboBox* box, const QStringList& entries, const QString& current);

    entry::HalvertLogic m_logic;
    entry::QuantityKeys m_keys;
    bool m_shown = false;

    TMultiRowTabs* TabControl1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBox2 = nullptr;
    QLineEdit* namae = nullptr;
    QComboBox* ci = nullptr;
    TNumberEdit* net = nullptr;
    TNumberEdit* gross = nullptr;
    TNumberEdit* N_toritsuke = nullptr;
    TNumberEdit* G_toritsuke = nullptr;
    TNumberEdit* nmanyin = nullptr;
    TNumberEdit* gmanyin = nullptr;
    QButtonGroup* RadioGroup1 = nullptr;
    QAction* ActionDateNew = nullptr;
    QAction* ActionDataEdit = nullptr;
    QAction* ActionDataDelete = nullptr;
    TGradBtn* execButton = nullptr;
    QGroupBox* CheckGroupBox1 = nullptr;
    QComboBox* x_opt3 = nullptr;
    QList<QLabel*> m_panels;
};
