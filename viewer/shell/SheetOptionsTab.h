#pragma once
// The sheet option tabs of the viewer's ribbon: "全体オプション＆一枚目位置設定" (page 0: the first page's offset
// and data rows, the print options and the consumption-tax comment) and "二枚目位置設定" (page 1: the same
// for the following pages).

#include "viewer/StyleEditor.h"
#include "viewer/shell/StyleEditHost.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class TNumberEdit;

class SheetOptionsTab : public QWidget {
    Q_OBJECT
public:
    // `askTaxComment` runs the tax-comment command (page 0 only).
    SheetOptionsTab(viewer::StyleEditor& editor, StyleEditHost host, int page, std::function<void()> askTaxComment,
                    QWidget* parent = nullptr);

    void loadFromStyle();
    void nudgeOffset(int dx, int dy);
    // The caption of Hdata16 (page 0).
    void setTaxCommentCaption(const QString& caption);
    QString taxCommentCaption() const;

private:
    void optionClicked();

    viewer::StyleEditor& m_editor;
    StyleEditHost m_host;
    int m_page;
    TNumberEdit* m_ofx = nullptr;
    TNumberEdit* m_ofy = nullptr;
    TNumberEdit* m_op[3] = {};
    QCheckBox* m_h[4] = {};
    QPushButton* m_hdata16 = nullptr;
    bool m_loading = false;
};
