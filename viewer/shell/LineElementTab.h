#pragma once
// The tab "線関係": straight lines, rectangles and filled rectangles of the style, one a row, with the boxes of
// the selected one.

#include "viewer/shell/ElementTab.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class TNumberEdit;

class LineElementTab : public ElementTab {
    Q_OBJECT
public:
    LineElementTab(viewer::StyleEditor& editor, StyleEditHost host, QWidget* parent = nullptr);

    void loadSelectedRow() override;
    void clearBoxes() override;
    // The line edit step: stores the boxes into the selected row (only while this tab is shown).
    void storeLine();
    // The arrows: both points move by one step.
    void nudge(int dx, int dy);
    void chooseColour();

    viewer::LineBoxes boxes() const;
    void setBoxes(const viewer::LineBoxes& b);

protected:
    void selectionChanged() override;

private:
    QButtonGroup* m_shape = nullptr;
    TNumberEdit* m_sx = nullptr;
    TNumberEdit* m_sy = nullptr;
    TNumberEdit* m_ex = nullptr;
    TNumberEdit* m_ey = nullptr;
    TNumberEdit* m_bd = nullptr;
    QComboBox* m_lineType = nullptr;
    QComboBox* m_fill = nullptr;
    QLabel* m_lc = nullptr;
    QCheckBox* m_previewOnly = nullptr;
    quint32 m_colour = 0;
    quint32 m_lastChosen = 0;  // the colour dialog starts with the colour chosen in it last
};
