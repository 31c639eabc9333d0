#pragma once
// 経費類パターン設定: edits one expense pattern, up to ten expense lines that the expenses dialog writes onto a
// detail sheet in one go. Status panel 1 holds the pattern file; 登　録 rewrites it with ten lines.

#include "estimate/dialogs/ExpenseEntry.h"

#include <QDialog>
#include <QList>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class TNumberEdit;

class Tkeihiplan : public QDialog {
    Q_OBJECT
public:
    explicit Tkeihiplan(QWidget* parent = nullptr);

    QString statusPanelText(int panel) const;
    void setStatusPanelText(int panel, const QString& text);

    // The ten rows as the controls hold them; a rate box whose text is no number gives nullopt (the conversion
    // error shown).
    std::optional<std::array<ExpensePatternRow, kExpensePatternRows>> rows();

public slots:
    void Button2Click();   // 登　録

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildForm();
    void showRows(const std::array<ExpensePatternRow, kExpensePatternRows>& rows);

    std::array<QLineEdit*, kExpensePatternRows> A{}, B{};
    std::array<QComboBox*, kExpensePatternRows> C{}, F{};
    std::array<TNumberEdit*, kExpensePatternRows> D{}, E{};
    QList<QLabel*> m_statusPanels;
};
