#pragma once
// The tab "文字": the fixed texts of the style, one a row, with the boxes of the selected one.

#include "viewer/shell/ElementTab.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TNumberEdit;

class TextElementTab : public ElementTab {
    Q_OBJECT
public:
    TextElementTab(viewer::StyleEditor& editor, StyleEditHost host, QWidget* parent = nullptr);

    void loadSelectedRow() override;
    void clearBoxes() override;
    // The text edit step: stores the boxes into the selected row.
    void storeText();
    void nudge(int dx, int dy);
    void chooseFont();

    viewer::TextBoxes boxes() const;
    void setBoxes(const viewer::TextBoxes& b);

private:
    QLineEdit* m_chrdata = nullptr;
    TNumberEdit* m_cx = nullptr;
    TNumberEdit* m_cy = nullptr;
    TNumberEdit* m_cm = nullptr;
    QLabel* m_cs = nullptr;
    QLabel* m_cf = nullptr;
    QLabel* m_cb = nullptr;
    QLabel* m_cc = nullptr;
    QCheckBox* m_notPrinted = nullptr;
    quint32 m_colour = 0;
};
