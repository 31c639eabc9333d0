#pragma once
// 仕様単価: the library of specification unit prices (table tanka, GROUPID 10), browsed by category, item name
// and entry, with a search box for the name and one for the specification. Takes entries into the sheet as the
// registered unit-price dialog does.

#include "estimate/dialogs/TankaLibraryDialog.h"

class QLineEdit;
class QListWidget;

class Tftreetanka_dlg : public TankaLibraryDialog {
    Q_OBJECT
public:
    explicit Tftreetanka_dlg(UnitPriceTarget target, QWidget* parent = nullptr);
    ~Tftreetanka_dlg() override;

    // The main window's search: the texts into SearchItem and SearchSize, the data level, sheet and row into
    // panels 2, 4 and 5, shown modally. True when it closed with OK (line() then holds the pre-fill line).
    bool search(const QString& item, const QString& size, const QString& dataLevel, int sheet, int row);

    QString selectedCategory() const override;

protected:
    void refresh() override;
    void clearBrowseSelection() override;
    void done(int r) override;

private:
    QLineEdit *SearchItem = nullptr, *SearchSize = nullptr;
    QListWidget *ListBox1 = nullptr, *ListBox2 = nullptr;
};
