#pragma once
// 登録単価: the library of registered unit prices (table tanka, GROUPID 1), browsed by category and one search
// box. An entry goes into the current sheet at once with a quantity button (the dialog stays open), or, with
// 選　択 or a double click, the dialog closes with OK and its line() holds the pre-fill line for the line entry
// dialog.

#include "estimate/dialogs/TankaLibraryDialog.h"

class QLineEdit;
class QListWidget;

class Tfcodetanka_Dlg : public TankaLibraryDialog {
    Q_OBJECT
public:
    explicit Tfcodetanka_Dlg(UnitPriceTarget target, QWidget* parent = nullptr);

    // The main window's search: the text into searchText, the data level, sheet and row into panels 2, 4
    // and 5, shown modally. True when it closed with OK (line() then holds the pre-fill line).
    bool search(const QString& text, const QString& dataLevel, int sheet, int row);

    QString selectedCategory() const override;

protected:
    void refresh() override;
    void clearBrowseSelection() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QLineEdit* searchText = nullptr;
    QListWidget* ListBox1 = nullptr;
};
