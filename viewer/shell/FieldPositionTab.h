#pragma once
// The tab "積算データ印刷位置" of the style editor: the list of every printed value (cover, company block and
// data columns in their three position sets) and the boxes that place the selected one.

#include "viewer/StyleEditor.h"
#include "viewer/shell/StyleEditHost.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TNumberEdit;

class FieldPositionTab : public QWidget {
    Q_OBJECT
public:
    FieldPositionTab(viewer::StyleEditor& editor, StyleEditHost host, QWidget* parent = nullptr);

    // The captions of the list, with the user's titles for the construction name and the delivery place.
    void setTitles(const std::optional<viewer::FieldTitles>& titles);
    // A click on item `position` of category `category`.
    void selectField(int category, int position);
    // The field edit step (Enter in a box, an arrow, the font dialog).
    void storeField();
    // The arrows: dx/dy in steps, +1 right/down, -1 left/up.
    void nudge(int dx, int dy);
    void chooseFont();
    // The tax-comment command of the sheet options.
    void askTaxComment(const QString& current, const std::function<void(const QString&)>& setCaption);
    // Empties the boxes (numbers 0, texts empty, size "0").
    void clearBoxes();

    viewer::FieldBoxes boxes() const;
    void setBoxes(const viewer::FieldBoxes& b);

private:
    void showSelection();

    viewer::StyleEditor& m_editor;
    StyleEditHost m_host;
    std::vector<viewer::FieldCategory> m_categories;
    QTreeWidget* m_list = nullptr;
    QGroupBox* m_group7 = nullptr;
    QGroupBox* m_group10 = nullptr;
    QLabel* m_status[3] = {};
    TNumberEdit* m_gx = nullptr;
    TNumberEdit* m_gy = nullptr;
    TNumberEdit* m_gm = nullptr;
    QLabel* m_gs = nullptr;
    QLabel* m_gf = nullptr;
    QLabel* m_gb = nullptr;
    QLabel* m_gc = nullptr;
};
