#pragma once
// Form fmirelon: the duct price master tool's one window. It shows the categories and price groups in a tree,
// edits one group in StrColGrid1, and runs the group commands, the backups and the Excel output. The rules
// live in MirelonLogic, DactBackup and master_excel; this class copies controls in and out and asks the
// questions.

#include "registration/mirelon/MirelonLogic.h"

#include <QMainWindow>

#include <optional>

class QAction;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class TFversionInfo;
class TStrColGrid;

class Tfmirelon : public QMainWindow {
    Q_OBJECT
public:
    // `argument`: the one command-line argument (";"-terminated fields, only shown). `databasePath` empty:
    // the duct database at its fixed place.
    explicit Tfmirelon(const QString& argument, const QString& databasePath = QString(), QWidget* parent = nullptr);
    ~Tfmirelon() override;

    enum class SaveOutcome { Unchanged, Saved, Discarded, Cancelled, Failed };

    // The operations and commands, public so tests drive them as the controls do.
    void BuildGroupTree();
    bool LoadPriceGroup(int category, int grp);
    void RecalcPriceGroup();
    SaveOutcome SavePriceGroup(bool ask);
    void TreeView1Click(QTreeWidgetItem* item);
    void ActionDataSave();
    void NewPriceGroup();
    void DeletePriceGroup();
    void ClearCalcOption(int option);
    void MovePriceGroup(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    void CopySizes();
    void PasteSizes();
    void ActionSqloutAll();
    void ActionSqlgetAll();
    void ActionSqloutParts();
    void ActionSqlGetParts();
    void ActionExcelOut();

    // State for tests.
    std::optional<QPair<int, int>> shownGroup() const { return m_shown; }
    QString panelText(int i) const;
    QTreeWidgetItem* nodeOf(int category, int grp) const;
    QString lastWorkbook() const { return m_lastWorkbook; }
    mirelon::PriceGrid gridContents() const;
    mirelon::GroupFields groupFields() const;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildForm();
    QWidget* buildHeader();
    QWidget* buildGroupControls();
    QWidget* buildRoundingBox();
    void buildMenus();
    void buildGrid();
    void setGridContents(const mirelon::PriceGrid& grid);
    void setGroupFields(const mirelon::GroupFields& g);
    void setPanel(int i, const QString& text);
    void clearShownGroup();
    void updateCommands();
    bool handleGridKey(QKeyEvent* e, bool inEditor);
    void afterKey(bool shift);
    void selectNode(int category, int grp);
    bool confirm(const QString& text, bool withCancel, bool* cancelled = nullptr);
    void report(const QString& text);
    mirelon::Rounding rounding() const;

    QString m_databasePath;
    QString m_dataFolder;
    QStringList m_argumentFields;
    bool m_shownOnce = false;
    bool m_filling = false;

    QList<mirelon::TreeNode> m_nodes;
    std::optional<QPair<int, int>> m_shown;
    QList<QStringList> m_undo;
    QStringList m_sizeClipboard;
    QString m_lastWorkbook;

    QTreeWidget* TreeView1 = nullptr;
    TStrColGrid* StrColGrid1 = nullptr;
    QLineEdit* categoryname = nullptr;
    QLineEdit* estname = nullptr;
    QComboBox* ci = nullptr;
    QButtonGroup* subkey = nullptr;
    QButtonGroup* opt1 = nullptr;
    QButtonGroup* opt2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QList<QLabel*> m_panels;
    TFversionInfo* m_versionInfo = nullptr;

    QAction* actionDataSave = nullptr;
    QAction* actionCalc1AllClear = nullptr;
    QAction* actionCalc2AllClear = nullptr;
    QAction* N11 = nullptr;
    QAction* N12 = nullptr;
    QAction* N13 = nullptr;
    QAction* N14 = nullptr;
    QAction* actionSqloutParts = nullptr;
};
