#pragma once
// The image tabs of the style editor: "画像(ロゴ・会社印)" with slots 1 and 2, "画像(印鑑)" with slots 3 and
// 4. Each slot places one picture on the first page.

#include "viewer/StyleEditor.h"
#include "viewer/shell/StyleEditHost.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class TNumberEdit;

class ImageSlotsTab : public QWidget {
    Q_OBJECT
public:
    // `firstSlot` 0 for slots 1 and 2, 2 for slots 3 and 4.
    ImageSlotsTab(viewer::StyleEditor& editor, StyleEditHost host, int firstSlot, QWidget* parent = nullptr);

    // The slots' controls from the style (after a style is loaded).
    void loadFromStyle();
    // The image edit step: the boxes into the slots, then the edit cycle.
    void imageEditStep();
    // `slot` 0..3 of the whole style.
    void choosePicture(int slot);
    void clearSlot(int slot);
    void moveSlot(int slot, int dx, int dy);
    // The picture box of a slot (for the tests: what it shows).
    QLabel* pictureBox(int slot) const;

private:
    struct SlotControls {
        TNumberEdit* x = nullptr;
        TNumberEdit* y = nullptr;
        TNumberEdit* width = nullptr;
        TNumberEdit* height = nullptr;
        QLabel* path = nullptr;       // Imwh: the full path of the picture, hidden
        QCheckBox* previewOnly = nullptr;
        QLabel* picture = nullptr;
        QPushButton* edit = nullptr;  // Im: its hint holds the image element
    };
    bool hasSlot(int slot) const { return slot >= m_first && slot < m_first + 2; }
    SlotControls& controls(int slot) { return m_slots[slot - m_first]; }
    void showPicture(int slot);
    void boxesToStyle();

    viewer::StyleEditor& m_editor;
    StyleEditHost m_host;
    int m_first;
    SlotControls m_slots[2];
};
