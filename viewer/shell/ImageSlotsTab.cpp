/*
 * Edits two neighbouring picture slots of a style, starting at firstSlot. loadFromStyle copies the
 * slots into the boxes and boxesToStyle copies them back; the editing commands write the boxes to
 * the style before the editor works on it, so typed values are not lost. What the editor may have
 * changed, such as the position, file name or hint, is then read back into the controls. The
 * host's edit cycle runs last, once the style is up to date.
 */
#include "viewer/shell/ImageSlotsTab.h"

#include "common/Umodule_system.h"
#include "controls/TNumberEdit.h"
#include "platform/Prompt.h"
#include "viewer/StyleImage.h"
#include "viewer/shell/StyleTabParts.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The caption of a slot and the object names of its buttons. The arrows stand here as up, left,
// down, right, but ArrowCross is called with up, left, right, down, so they are passed by field
// name.
struct SlotNames {
    const char* caption;
    const char* remove;
    const char* up;
    const char* left;
    const char* down;
    const char* right;
};
// Indexed by slot number 0 to 3, so firstSlot can be at most 2.
const SlotNames kSlots[4] = {
    {"画像1[背景・ロゴ用]", "Button27", "Button23", "Button24", "Button25", "Button26"},
    {"画像2[会社印用]", "Button30", "Button1", "Button6", "Button28", "Button29"},
    {"画像1[担当印1]", "Button31", "Button19", "Button20", "Button21", "Button22"},
    {"画像2[担当印2用]", "Button37", "Button33", "Button34", "Button35", "Button36"},
};

}  // namespace

ImageSlotsTab::ImageSlotsTab(viewer::StyleEditor& editor, StyleEditHost host, int firstSlot, QWidget* parent)
    : QWidget(parent), m_editor(editor), m_host(std::move(host)), m_first(firstSlot) {
    setObjectName(firstSlot == 0 ? QStringLiteral("TabSheet4") : QStringLiteral("TabSheet10"));
    auto* root = new QVBoxLayout(this);
    for (int k = 0; k < 2; ++k) {
        const int slot = firstSlot + k;
        // Object names count from 1: with firstSlot 2 the X boxes are Ix3 and Ix4.
        const int n = slot + 1;
        const SlotNames& names = kSlots[slot];
        SlotControls& c = m_slots[k];
        auto* group = new QGroupBox(u(names.caption), this);
        auto* grid = new QGridLayout(group);
        // The references this captures are valid because it is called only within the loop pass.
        // The Enter handler outlives the pass and therefore captures only this.
        const auto box = [&](const char* base, const char* caption, int row) {
            TNumberEdit* b = StyleNumberBox(group, QString::fromLatin1(base) + QString::number(n));
            grid->addWidget(new QLabel(u(caption), group), row, 0);
            grid->addWidget(b, row, 1);
            StepOnEnter(b, [this] { imageEditStep(); });
            return b;
        };
        c.x = box("Ix", "位置(X)", 0);
        c.y = box("Iy", "位置(Y)", 1);
        c.width = box("Isx", "サイズ横", 2);
        c.height = box("Isy", "サイズ縦", 3);
        // This hidden label is where the tab keeps the slot's file name between loading and
        // storing.
        c.path = new QLabel(group);
        c.path->setObjectName(QStringLiteral("Imwh%1").arg(n));
        c.path->hide();
        c.previewOnly = new QCheckBox(u("プレビュ－のみ"), group);
        c.previewOnly->setObjectName(QStringLiteral("Ip%1").arg(n));
        // Display only: the user cannot change the mark, yet boxesToStyle writes it back, so it
        // has to be loaded from the style first.
        c.previewOnly->setEnabled(false);
        grid->addWidget(c.previewOnly, 4, 0, 1, 2);
        c.picture = new QLabel(group);
        c.picture->setObjectName(QStringLiteral("Image%1").arg(n));
        c.picture->setFixedSize(110, 110);
        c.picture->setFrameShape(QFrame::StyledPanel);
        c.picture->setAlignment(Qt::AlignCenter);
        grid->addWidget(c.picture, 0, 2, 4, 1);
        c.edit = new QPushButton(u("編 集"), group);
        c.edit->setObjectName(QStringLiteral("Im%1").arg(n));
        auto* remove = new QPushButton(u("削 除"), group);
        remove->setObjectName(QString::fromLatin1(names.remove));
        grid->addWidget(c.edit, 4, 2);
        grid->addWidget(remove, 5, 2);
        // The handlers capture slot by value, since they run long after the loop has ended.
        QGridLayout* arrows = ArrowCross(group, {names.up, names.left, names.right, names.down},
                                         [this, slot](int dx, int dy) { moveSlot(slot, dx, dy); });
        grid->addLayout(arrows, 0, 3, 4, 1);
        connect(c.edit, &QPushButton::clicked, this, [this, slot] { choosePicture(slot); });
        connect(remove, &QPushButton::clicked, this, [this, slot] { clearSlot(slot); });
        root->addWidget(group);
    }
    root->addWidget(new QLabel(u("位置(x)=0の時、非表示"), this));
    root->addWidget(new QLabel(u("サイズ横=0の時、画像原寸大"), this));
    root->addStretch(1);
}

QLabel* ImageSlotsTab::pictureBox(int slot) const { return hasSlot(slot) ? m_slots[slot - m_first].picture : nullptr; }

// A picture that cannot be read leaves the box empty. Otherwise it is scaled to fit with its
// proportions kept: 220 by 110 pixels become 110 by 55 in the 110 pixel square.
void ImageSlotsTab::showPicture(int slot) {
    SlotControls& c = controls(slot);
    const QImage image = viewer::readStyleImage(c.path->text(), m_host.styleFolders ? m_host.styleFolders() : QStringList());
    if (image.isNull()) {
        c.picture->clear();
        return;
    }
    c.picture->setPixmap(QPixmap::fromImage(image.scaled(c.picture->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void ImageSlotsTab::loadFromStyle() {
    for (int slot = m_first; slot < m_first + 2; ++slot) {
        const viewer::StyleImageSlot& s = m_editor.style().images.at(size_t(slot));
        SlotControls& c = controls(slot);
        setMoney(c.x, s.x);
        setMoney(c.y, s.y);
        setMoney(c.width, s.width);
        setMoney(c.height, s.height);
        c.path->setText(s.fileName);
        c.previewOnly->setChecked(s.previewOnly);
        c.edit->setToolTip(s.hint);
        showPicture(slot);
    }
}

// Writes both slots, not just the one being edited. The hint is left out because it comes from the
// style and no box holds it.
void ImageSlotsTab::boxesToStyle() {
    for (int slot = m_first; slot < m_first + 2; ++slot) {
        viewer::StyleImageSlot& s = m_editor.style().images[size_t(slot)];
        const SlotControls& c = controls(slot);
        s.x = moneyOf(c.x);
        s.y = moneyOf(c.y);
        s.width = moneyOf(c.width);
        s.height = moneyOf(c.height);
        s.fileName = c.path->text();
        s.previewOnly = c.previewOnly->isChecked();
    }
}

// The boxes must reach the style before the editor's step reads it. The tooltips follow the step,
// as it may change the hints of either slot.
void ImageSlotsTab::imageEditStep() {
    if (!m_host.styleIsSet()) return;
    boxesToStyle();
    const viewer::EditResult r = m_editor.imageEditStep();
    for (int slot = m_first; slot < m_first + 2; ++slot) controls(slot).edit->setToolTip(m_editor.style().images.at(size_t(slot)).hint);
    if (r.cycle) m_host.editCycle();
}

void ImageSlotsTab::choosePicture(int slot) {
    if (!hasSlot(slot)) return;
    SlotControls& c = controls(slot);
    c.picture->clear();
    const auto chosen = platform::prompt().openFile(
        QString(), QFileInfo(c.path->text()).absolutePath(),
        u("ﾋﾞｯﾄﾏｯﾌﾟ (*.bmp);;PNG (*.png);;Jpeg(*.jpg) (*.jpeg *.jpg)"));
    if (chosen) {
        // Stores the boxes first, because X is reloaded from the style after the choice. Only X
        // and the file name are read back; the other boxes keep their values. When the editor
        // answers with a confirmation text instead, the boxes stay unchanged.
        boxesToStyle();
        const viewer::EditResult r = m_editor.chooseImage(slot, *chosen);
        if (!r.confirm.isEmpty()) {
            ShowConfirm(this, u("確認"), r.confirm);
        } else {
            const viewer::StyleImageSlot& s = m_editor.style().images.at(size_t(slot));
            c.path->setText(s.fileName);
            setMoney(c.x, s.x);
            showPicture(slot);
        }
    }
    // Also reached when the dialog is cancelled, so values typed before it opened are still
    // stored.
    imageEditStep();
}

// Empties the controls and lets the edit step carry the zeros and the empty file name into the
// style. The preview-only mark is not touched.
void ImageSlotsTab::clearSlot(int slot) {
    if (!hasSlot(slot)) return;
    SlotControls& c = controls(slot);
    for (TNumberEdit* b : {c.x, c.y, c.width, c.height}) setMoney(b, Money());
    c.path->clear();
    c.edit->setToolTip(QString());
    c.picture->clear();
    imageEditStep();
    // Asks for the cycle whatever the step returned, so a removal does not depend on the editor
    // reporting a change.
    if (m_host.styleIsSet()) m_host.editCycle();
}

// The editor moves the stored position, so the boxes are written first and X and Y read back
// afterwards. The up arrow, for instance, passes dx 0 and dy -1, which gives offsets of zero and
// minus one step.
void ImageSlotsTab::moveSlot(int slot, int dx, int dy) {
    if (!hasSlot(slot) || !m_host.styleIsSet()) return;
    boxesToStyle();
    const Money step = arrowStep();
    const viewer::EditResult r = m_editor.moveImage(slot, step * qint64(dx), step * qint64(dy));
    const viewer::StyleImageSlot& s = m_editor.style().images.at(size_t(slot));
    SlotControls& c = controls(slot);
    setMoney(c.x, s.x);
    setMoney(c.y, s.y);
    for (int k = m_first; k < m_first + 2; ++k) controls(k).edit->setToolTip(m_editor.style().images.at(size_t(k)).hint);
    if (r.cycle) m_host.editCycle();
}
