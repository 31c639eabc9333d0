#pragma once
// The print viewer's window: lists the print data files of printdata/, previews their pages with one print
// style, prints them all in one job, and deletes the listed files when it closes.

#include "viewer/PageRenderer.h"
#include "viewer/PrintData.h"
#include "viewer/PrintStyle.h"
#include "viewer/StyleEditor.h"
#include "viewer/ViewerSettings.h"

#include <QHash>
#include <QImage>
#include <QMainWindow>

#include <memory>

class QAction;
class QLabel;
class QListWidget;
class QPrinter;
class QScrollArea;
class QSlider;
class QTabWidget;
class Tfstyle_preview;
class FieldPositionTab;
class ImageSlotsTab;
class LineElementTab;
class SheetOptionsTab;
class TextElementTab;

// The paint box: shows the page image the window rendered; painting never draws a page itself.
class PreviewBox : public QWidget {
    Q_OBJECT
public:
    explicit PreviewBox(QWidget* parent = nullptr) : QWidget(parent) {}
    void setImage(const QImage& image);
    const QImage& image() const { return m_image; }
    int paintCount() const { return m_paints; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
    int m_paints = 0;
};

class Tfprintview : public QMainWindow {
    Q_OBJECT
public:
    // `argument` is the viewer's one command-line argument (may be empty).
    explicit Tfprintview(const QString& argument, QWidget* parent = nullptr);
    ~Tfprintview() override;

    void setStyleChooser(Tfstyle_preview* chooser) { m_chooser = chooser; }

    // --- the commands ---
    void TopPage();
    void NextPage();
    void setZoom(int position);
    void ZoomByNumber();
    void ActionStyleRead();
    // A new style from the template of the data folder's style folder, shown with the sample print data.
    void ActionNewStyle();
    void ActionPrinterSetUP();
    void ActionPrintExecute();
    // The print job on an already set-up printer (the print dialog's part is done by ActionPrintExecute).
    // Returns the number of pages printed.
    int printAll(QPrinter& printer);
    // The style save. An empty path (or the new-style template) asks for a file name. False when nothing was
    // saved: no style, cancelled, characters the file cannot hold, or a failed write.
    bool SaveStyleAs(QString path);
    void selectPrintData(int row);
    void setPreviewMode(int mode);

    // --- state the tests read ---
    const viewer::PageRenderer& renderer() const { return *m_renderer; }
    viewer::PrintStyle& style() { return m_style; }
    viewer::StyleEditor& editor() { return m_editor; }
    FieldPositionTab* fieldTab() const { return m_fieldTab; }
    LineElementTab* lineTab() const { return m_lineTab; }
    TextElementTab* textTab() const { return m_textTab; }
    ImageSlotsTab* imageTab(int slot) const { return slot < 2 ? m_imageTabs[0] : m_imageTabs[1]; }
    SheetOptionsTab* sheetOptions(int page) const { return m_sheetOptions[page == 0 ? 0 : 1]; }
    const QStringList& printDataList() const { return m_printDataList; }
    QString dataFolder() const { return m_args.dataFolder; }
    QString stylePath() const { return m_stylePath; }
    // The folder the style chooser lists: the shared folder's style folder, else the program's own.
    QString styleFolder() const;
    QString currentPrintData() const { return m_currentFile; }
    QString statusPanel(int i) const;
    PreviewBox* previewBox() const { return m_paintBox; }
    int renderCount() const { return m_renders; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildWindow();
    void buildMenus();
    void onFirstShow();
    void loadStyleAndShowFirstPage();
    void setCurrentPrintData(const QString& name);
    void readPrintDataHeader();
    QString printDataPath(const QString& name) const;
    void keepListedPrintData();
    void applyPaperToPrinter();
    void readPrinterMetrics();
    void ScalePreview();
    void RedrawPreview(int mode);
    bool hasStyleFile() const;
    bool askToSaveEdits();  // false: the user cancelled, or the save did not happen
    // Composes the style and writes it to `path` atomically; false (reported) when nothing was written.
    bool writeStyleFile(const QString& path);
    // The editor tabs from the style just read, saved or created.
    void loadEditorFromStyle();
    void buildEditorTabs(QWidget* ribbonParent);
    void editCycle();
    void finishClose();
    viewer::RenderSettings renderSettings() const;

    viewer::ViewerArguments m_args;
    QString m_stylePath;
    QString m_currentFile;
    QString m_nameSeparator = QStringLiteral(" ");
    QStringList m_printDataList;
    viewer::PrintStyle m_style;
    viewer::StyleEditor m_editor{m_style};
    viewer::PrintDataDocument m_data;
    QHash<QString, viewer::PrintDataDocument> m_keptData;  // each listed file as it was read last
    viewer::CompanyData m_company;
    std::unique_ptr<viewer::PageRenderer> m_renderer;
    std::unique_ptr<QPrinter> m_printer;
    Tfstyle_preview* m_chooser = nullptr;
    int m_previewMode = 0;
    bool m_shown = false;
    bool m_closed = false;
    int m_renders = 0;

    // metrics
    int m_screenResX = 96, m_screenResY = 96;
    int m_zoomedResX = 96, m_zoomedResY = 96;
    QSizeF m_paperMm{210, 297};
    QPointF m_printableOffsetMm{0, 0};
    QSizeF m_printableMm{210, 297};

    QLabel* m_panels[5] = {};
    QLabel* m_label16 = nullptr;
    QSlider* m_trackBar = nullptr;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_panel1 = nullptr;
    PreviewBox* m_paintBox = nullptr;
    QListWidget* m_listBox = nullptr;
    QTabWidget* m_pageControl1 = nullptr;
    QAction* m_statusBarAction = nullptr;
    QAction* m_n11 = nullptr;
    QAction* m_n12 = nullptr;
    QAction* m_n14 = nullptr;
    QTabWidget* m_pageControl7 = nullptr;
    FieldPositionTab* m_fieldTab = nullptr;
    LineElementTab* m_lineTab = nullptr;
    TextElementTab* m_textTab = nullptr;
    ImageSlotsTab* m_imageTabs[2] = {};
    SheetOptionsTab* m_sheetOptions[2] = {};
};
