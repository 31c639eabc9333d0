#pragma once
// 内訳名選択 / 特記事項選択: picks a breakdown name or a note from its library (table tanka, GROUPID 30 or 40)
// or takes one typed by hand, and puts it into the estimate through what the main window gave it at creation.
// It stays open after each pick, so several rows are named or annotated in turn, until キャンセル.
//
// Every pick goes through the window's own line entry, which tests its target row each time: a note can never
// turn a breakdown row that meanwhile holds amounts into a note line.

#include "estimate/dialogs/NameNoteSelection.h"

#include <QDialog>
#include <QList>

#include <functional>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTableWidget;
class TGradBtn;

// What the dialog needs of the main window.
struct NameNoteTarget {
    // The estimate database in force, whose table tanka holds the libraries.
    std::function<QString()> estimateDatabase;
    // The breakdown list (tab 0) is shown, not a detail sheet.
    std::function<bool()> breakdownView;
    // A note on the detail sheet: breakdown undo snapshot, the line into the cursor row, the sheet redrawn.
    std::function<void(const QString& line)> noteOnSheet;
    // A note line on the breakdown list, refused (with its message) on row 1 and on a row with amounts.
    std::function<bool(const QString& line)> noteOnBreakdown;
    // The name of the current sheet, or of the selected breakdown row (the cursor then moves down).
    std::function<void(const QString& line)> name;
    // The name of the breakdown row now selected (empty beyond the list): the next proposal of 手入力.
    std::function<QString()> selectedBreakdownName;
};

class TfDATASELECT_Dlg : public QDialog {
    Q_OBJECT
public:
    explicit TfDATASELECT_Dlg(NameNoteTarget target, QWidget* parent = nullptr);
    ~TfDATASELECT_Dlg() override;

    NameNoteLibrary& library() { return m_library; }
    void setDatabase(const QString& estimateDatabase) { m_library.setDatabase(estimateDatabase); }

    // The openings of the main window. 内訳名: panels 0 "", 1 "0", 2 "0", 3 "30", 4 "WM_KEITO", 5 the current
    // name, title "内訳名選択". 特記事項: panels 3 "40" and 4 "WM_ITEMNOTE" (panel 5 emptied when asked).
    void openNames(const QString& currentName);
    void openNotes(bool clearProposal);

    // Status panels 0..5 (3 the library, 4 the reply command, 5 the proposal of 手入力).
    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);
    SelectionMode mode() const;

public slots:
    void GradBtn4Click();   // 選択入力, a double click, 選　択
    void GradBtn1Click();   // 手入力
    void GradBtn2Click();   // 新規追加
    void GradBtn5Click();   // 修正登録
    void GradBtn3Click();   // 削除

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;

private:
    void buildForm();
    void RefreshNames();
    QString selectedId() const;
    QString selectedName() const;
    SelectionChoices choices() const;
    void ApplySelection(const QString& line);

    NameNoteTarget m_target;
    NameNoteLibrary m_library;
    QLabel* title = nullptr;
    QTableWidget* StrColGrid1 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QWidget* m_noteGroups = nullptr;
    QComboBox *Edata1 = nullptr, *X_Ci = nullptr, *x_opt3 = nullptr;
    QMenu* m_popup = nullptr;
    QList<QLabel*> m_statusPanels;
};
