/*
 * Runs the viewer window that previews and prints quotations in a chosen style and hosts the style
 * editor tabs. The constructor builds widgets and menus; style and print data are read at the
 * first show, which then draws the first page. Drawing follows one path: the style is composed,
 * then RedrawPreview scales the sheet, lets m_renderer paint into an image and hands that to the
 * PreviewBox. The tabs reach the same path through the callbacks in StyleEditHost. Reading another
 * style, starting a new one and closing first ask about unsaved edits, and closing deletes the
 * listed print data.
 */
#include "viewer/shell/Tfprintview.h"

#include "common/Umodule_system.h"
#include "common/module_file.h"
#include "common/ui/WindowFit.h"
#include "controls/TGradPan.h"
#include "platform/Folders.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "viewer/PainterCanvas.h"
#include "viewer/PrintJob.h"
#include "viewer/StyleLookups.h"
#include "viewer/shell/FieldPositionTab.h"
#include "viewer/shell/ImageSlotsTab.h"
#include "viewer/shell/LineElementTab.h"
#include "viewer/shell/SheetOptionsTab.h"
#include "viewer/shell/TextElementTab.h"
#include "viewer/shell/Tfstyle_preview.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// The online manual opened by F1. Its address is an installation setting (CMake ESTIMATE_MANUAL_URL), never a
// path or command taken from a file; only https addresses are opened, so an edited setting cannot launch a local
// program.
const char* const kManualUrl = ESTIMATE_MANUAL_URL;

// Lets viewer::printDocument draw on a printer page by page. The printer is held by reference and
// must outlive the sink; printAll() begins the painter before it builds one. QPrinter has one
// resolution, which serves both directions.
class PrinterSink : public viewer::PageSink {
public:
    PrinterSink(QPainter& painter, QPrinter& printer) : m_canvas(painter, true), m_printer(printer) {}
    viewer::PageCanvas& canvas() override { return m_canvas; }
    int resolutionX() const override { return m_printer.resolution(); }
    int resolutionY() const override { return m_printer.resolution(); }
    bool newPage() override { return m_printer.newPage(); }

private:
    viewer::PainterCanvas m_canvas;
    QPrinter& m_printer;
};

}  // namespace

// update() just schedules the paint: paintEvent() runs later from the event loop and draws the
// kept image.
void PreviewBox::setImage(const QImage& image) {
    m_image = image;
    update();
}

void PreviewBox::paintEvent(QPaintEvent*) {
    ++m_paints;
    QPainter p(this);
    // The white ground stays visible where the image is missing or smaller than the box.
    p.fillRect(rect(), Qt::white);
    if (!m_image.isNull()) p.drawImage(QPoint(0, 0), m_image);
}

// The order matters: the arguments give the folders and the style path, and the renderer has to
// exist before the menus, whose handlers reach into it. No style is loaded here; onFirstShow()
// does that once the window is shown.
Tfprintview::Tfprintview(const QString& argument, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("fprintview"));
    platform::setApplicationTitle(u("トヴァネル-見積書印刷"));
    m_args = viewer::ViewerArguments::parse(argument, ProgramFolderPath());
    m_stylePath = m_args.stylePath;
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_renderer = std::make_unique<viewer::PageRenderer>(m_style, m_data, viewer::RenderSettings{});
    buildWindow();
    buildMenus();
    m_label16->setText(m_args.versionText);
    const FormPosition pos = LoadFormPosition(m_args.dataFolder, QStringLiteral("fprintview"));
    // A height of 0 is taken as no stored position. Either way the window is then fitted into the
    // screen.
    if (pos.Height > 0) setGeometry(pos.Left, pos.Top, pos.Width, pos.Height);
    else resize(1280, 900);
    FitWindowIntoScreen(*this);
    m_renderer->savedPosition = m_renderer->position;
    m_panels[1]->setText(m_stylePath);
}

// Defaulted here, where QPrinter and PageRenderer are complete types, as the unique_ptr members
// need for deleting them.
Tfprintview::~Tfprintview() = default;

QString Tfprintview::statusPanel(int i) const { return (i >= 0 && i < 5) ? m_panels[i]->text() : QString(); }

// Signals are connected at the end, after the slider has got its range and value, so building the
// window does not set off a redraw before there is a style, a sheet size or a list.
void Tfprintview::buildWindow() {
    auto* central = new QWidget(this);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(0, 0, 0, 0);

    auto* ribbon = new QTabWidget(central);
    ribbon->setObjectName(QStringLiteral("PageControl7"));
    auto* sheet30 = new QWidget(ribbon);
    sheet30->setObjectName(QStringLiteral("TabSheet30"));
    auto* sheetRow = new QHBoxLayout(sheet30);
    const auto button = [&](const char* name, const char* caption) {
        auto* b = new QToolButton(sheet30);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(u(caption));
        b->setAutoRaise(true);
        sheetRow->addWidget(b);
        return b;
    };
    auto* setupButton = button("SpeedButton234", "印刷設定");
    auto* printButton = button("SpeedButton235", "印刷実行");
    auto* exitButton = button("SpeedButton222", "EXIT");
    auto* title = new QLabel(u("見積書印刷"), sheet30);
    auto* label4 = new QLabel(sheet30);
    label4->setObjectName(QStringLiteral("Label4"));
    auto* label7 = new QLabel(sheet30);
    label7->setObjectName(QStringLiteral("Label7"));
    m_label16 = new QLabel(sheet30);
    m_label16->setObjectName(QStringLiteral("Label16"));
    sheetRow->addWidget(title);
    sheetRow->addStretch(1);
    sheetRow->addWidget(label4);
    sheetRow->addWidget(label7);
    sheetRow->addWidget(m_label16);
    ribbon->addTab(sheet30, u("見積書作成"));
    ribbon->setMaximumHeight(150);
    m_pageControl7 = ribbon;
    root->addWidget(ribbon);

    auto* bar = new TGradPan(central);
    bar->setObjectName(QStringLiteral("GradPan4"));
    bar->setMinimumHeight(36);
    auto* barRow = new QHBoxLayout(bar);
    auto* readButton = new QPushButton(u("スタイル読込"), bar);
    readButton->setObjectName(QStringLiteral("Button3"));
    auto* left = new QPushButton(u("←"), bar);
    left->setObjectName(QStringLiteral("PictButton33"));
    auto* right = new QPushButton(u("→"), bar);
    right->setObjectName(QStringLiteral("PictButton34"));
    m_trackBar = new QSlider(Qt::Horizontal, bar);
    m_trackBar->setObjectName(QStringLiteral("TrackBar1"));
    // The slider holds the zoom in percent; its range also bounds the values passed to setZoom()
    // and typed into ZoomByNumber().
    m_trackBar->setRange(5, 200);
    m_trackBar->setValue(100);
    m_trackBar->setTickPosition(QSlider::NoTicks);
    barRow->addWidget(readButton);
    barRow->addWidget(left);
    barRow->addWidget(right);
    barRow->addWidget(m_trackBar, 1);
    root->addWidget(bar);

    auto* split = new QSplitter(central);
    m_scrollBox = new QScrollArea(split);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setStyleSheet(QStringLiteral("QScrollArea { background: white; }"));
    m_panel1 = new QWidget;
    m_panel1->setObjectName(QStringLiteral("Panel1"));
    m_panel1->setAutoFillBackground(true);
    QPalette pal = m_panel1->palette();
    pal.setColor(QPalette::Window, Qt::white);
    m_panel1->setPalette(pal);
    m_paintBox = new PreviewBox(m_panel1);
    m_paintBox->setObjectName(QStringLiteral("PaintBox1"));
    // The scroll area does not resize its widget by itself, so ScalePreview() sets the size of the
    // sheet and of the paint box on it.
    m_scrollBox->setWidget(m_panel1);
    m_pageControl1 = new QTabWidget(split);
    m_pageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* sheet8 = new QWidget(m_pageControl1);
    sheet8->setObjectName(QStringLiteral("TabSheet8"));
    auto* sheet8Layout = new QVBoxLayout(sheet8);
    m_listBox = new QListWidget(sheet8);
    m_listBox->setObjectName(QStringLiteral("ListBox1"));
    sheet8Layout->addWidget(m_listBox);
    m_pageControl1->addTab(sheet8, u("印刷リスト"));
    // Needs m_pageControl1 and m_pageControl7 to exist, since it adds tabs to both.
    buildEditorTabs(ribbon);
    // The preview takes the room; the print list and the editor tabs keep a side column.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 0);
    split->setCollapsible(0, false);
    split->setSizes({880, 400});
    root->addWidget(split, 1);
    setCentralWidget(central);

    auto* status = statusBar();
    status->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[5] = {150, 500, 200, 50, 50};
    // Panel 1 shows the style path, 2 the print data name, 3 and 4 texts of the renderer;
    // statusPanel() reads them by the same index.
    for (int i = 0; i < 5; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        m_panels[i]->setMinimumWidth(widths[i]);
        status->addWidget(m_panels[i]);
    }

    connect(setupButton, &QToolButton::clicked, this, &Tfprintview::ActionPrinterSetUP);
    connect(printButton, &QToolButton::clicked, this, &Tfprintview::ActionPrintExecute);
    connect(exitButton, &QToolButton::clicked, this, &QWidget::close);
    connect(readButton, &QPushButton::clicked, this, &Tfprintview::ActionStyleRead);
    connect(left, &QPushButton::clicked, this, &Tfprintview::TopPage);
    connect(right, &QPushButton::clicked, this, &Tfprintview::NextPage);
    // Mode 1 is passed where the page shown stays the same, as after a zoom or an edit; mode 0
    // where a page is opened or turned.
    connect(m_trackBar, &QSlider::valueChanged, this, [this] {
        RedrawPreview(1);
    });
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, [this] { selectPrintData(m_listBox->currentRow()); });
}

void Tfprintview::buildMenus() {
    const auto action = [this](QMenu* menu, const char* name, const char* caption) {
        auto* a = menu->addAction(u(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    QMenu* file = menuBar()->addMenu(u("ファイル(&F)"));
    connect(action(file, "N15", "スタイルを読み込む"), &QAction::triggered, this, &Tfprintview::ActionStyleRead);
    connect(action(file, "N16", "印刷設定"), &QAction::triggered, this, &Tfprintview::ActionPrinterSetUP);
    connect(action(file, "Eyxz1", "印刷実行"), &QAction::triggered, this, &Tfprintview::ActionPrintExecute);
    connect(action(file, "K3", "終了(&X)"), &QAction::triggered, this, &QWidget::close);

    QMenu* view = menuBar()->addMenu(u("表　示(&W)"));
    m_statusBarAction = action(view, "Status_bar", "ステータスバーを表示する");
    m_statusBarAction->setCheckable(true);
    m_statusBarAction->setChecked(true);
    connect(m_statusBarAction, &QAction::triggered, this, [this] {
        statusBar()->setVisible(m_statusBarAction->isChecked());
        RedrawPreview(1);
    });
    auto* top = action(view, "TopPage1", "Top Page");
    // PageUp goes back to the first page, not to the one before.
    top->setShortcut(QKeySequence(Qt::Key_PageUp));
    connect(top, &QAction::triggered, this, &Tfprintview::TopPage);
    auto* next = action(view, "NextPage1", "Next Page");
    next->setShortcut(QKeySequence(Qt::Key_PageDown));
    connect(next, &QAction::triggered, this, &Tfprintview::NextPage);
    connect(action(view, "N18", "スライダーバーの位置を入力値で設定"), &QAction::triggered, this, &Tfprintview::ZoomByNumber);

    QMenu* paper = menuBar()->addMenu(u("用紙作成(&M)"));
    connect(action(paper, "New1", "新規スタイル作成"), &QAction::triggered, this, &Tfprintview::ActionNewStyle);
    auto* save = action(paper, "N5", "現在の書式を保存");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { SaveStyleAs(m_stylePath); });
    auto* saveAs = action(paper, "N6", "現在の書式に名前をつけて保存");
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(saveAs, &QAction::triggered, this, [this] { SaveStyleAs(QString()); });
    paper->addSeparator();
    m_n11 = action(paper, "N11", "プレビューのみの要素もプレビューする");
    m_n12 = action(paper, "N12", "実際に印刷されるものだけをプレビューする");
    m_n14 = action(paper, "N14", "選択中の線を赤で表示する");
    // N11 and N12 act as a pair without an action group: setPreviewMode() sets both marks, so
    // clicking the one already checked leaves it checked.
    for (QAction* a : {m_n11, m_n12, m_n14}) a->setCheckable(true);
    m_n11->setChecked(true);
    connect(m_n11, &QAction::triggered, this, [this] { setPreviewMode(0); });
    connect(m_n12, &QAction::triggered, this, [this] { setPreviewMode(1); });
    // Checking it draws nothing by itself: the selected shapes turn red with the next redraw.
    connect(m_n14, &QAction::toggled, this, [this](bool on) { m_renderer->settings().highlightSelected = on; });

    QMenu* help = menuBar()->addMenu(u("ヘルプ(&H)"));
    auto* manual = action(help, "N1", "取扱説明書(ヘルプ)");
    manual->setShortcut(QKeySequence(Qt::Key_F1));
    connect(manual, &QAction::triggered, this, [] {
        const QUrl url(QString::fromUtf8(kManualUrl));
        if (url.isValid() && url.scheme() == QStringLiteral("https")) platform::shellOpen(url);
    });
    connect(action(help, "N25", "作業フォルダーを表示"), &QAction::triggered, this,
            [this] { ShowConfirm(this, u("確認"), m_args.dataFolder); });
    connect(action(help, "N23", "バージョン情報"), &QAction::triggered, this, [this] {
        ShowConfirm(this, u("確認"), platform::applicationTitle() + QStringLiteral("\r\n") + m_label16->text());
    });
}

// Makes a complete new set of settings. selectedLines is not filled, so assigning the result to
// the renderer drops a selection made before.
viewer::RenderSettings Tfprintview::renderSettings() const {
    viewer::RenderSettings s;
    s.reductionMark = m_args.reductionMark;
    s.company = m_company;
    s.previewMode = m_previewMode;
    s.screenResX = m_screenResX;
    s.screenResY = m_screenResY;
    s.styleFolders = {m_args.dataFolder + QStringLiteral("/style"), ProgramFolderPath() + QStringLiteral("/style")};
    // m_n14 is null until buildMenus() has run.
    s.highlightSelected = m_n14 && m_n14->isChecked();
    return s;
}

void Tfprintview::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Qt sends a show event again when a hidden or minimised window comes back; running
    // onFirstShow() then would reload the style and lose edits.
    if (m_shown) return;
    m_shown = true;
    onFirstShow();
}

void Tfprintview::onFirstShow() {
    setWindowTitle(u("積算・見積ソフト「トヴァネル」"));
    // These labels are found by the object names given in buildWindow(); a name changed there
    // alone would make findChild() return null.
    findChild<QLabel*>(QStringLiteral("Label4"))->setText(QStringLiteral("Version 5.5.5.1"));
    findChild<QLabel*>(QStringLiteral("Label7"))->setText(QStringLiteral("Version 5.5.5.1"));

    m_printDataList = viewer::listPrintData(m_args.dataFolder);
    m_listBox->clear();
    m_listBox->addItems(m_printDataList);
    if (!m_printDataList.isEmpty()) setCurrentPrintData(m_printDataList.first());

    const viewer::ViewerConf conf = viewer::readViewerConf(m_args.dataFolder + QStringLiteral("/conf/fprintview.conf"));
    if (conf.statusBar) m_statusBarAction->setChecked(*conf.statusBar);
    // With the last style missing and the start style present, the start style stays; with both
    // missing, the last path is taken all the same.
    if (conf.lastFile) {
        const QString last = platform::normalizeSeparators(*conf.lastFile);
        // A style used last that has gone since (deleted, or on a share not mounted now) would leave nothing to
        // preview or print; the style the viewer was started with stands then.
        if (QFileInfo(last).isFile() || !hasStyleFile()) m_stylePath = last;
    }
    m_panels[1]->setText(m_stylePath);
    statusBar()->setVisible(m_statusBarAction->isChecked());

    // Values that hold until loadStyleAndShowFirstPage() reads a style, and that stay if there is
    // no style file.
    m_style.paperSize = 9;
    m_style.landscape = 0;
    m_renderer->resetToFirstPage();
    m_renderer->savedPosition = m_renderer->position;

    // The steps below build on each other: the company data and screen resolution go into
    // renderSettings(), and the name separator is used by both print data readers.
    m_company = viewer::readCompanyData(m_args.sharedFolder + QStringLiteral("/conf/USER_DATA.conf"));
    m_nameSeparator = viewer::readNameSeparator(m_args.dataFolder + QStringLiteral("/conf/Estimate.conf"));
    m_fieldTab->setTitles(viewer::readFieldTitles(m_args.dataFolder + QStringLiteral("/conf/Estimate.conf")));
    keepListedPrintData();
    readPrintDataHeader();
    if (m_chooser) m_chooser->setStyleFolder(styleFolder());
    m_previewMode = 0;
    readPrinterMetrics();
    m_renderer->settings() = renderSettings();
    // The style is read from disk here and after the explicit style commands only: reading it again on every
    // activation would throw away edits each time a dialog closes.
    loadStyleAndShowFirstPage();
}

QString Tfprintview::styleFolder() const {
    const QString shared = m_args.sharedFolder + QStringLiteral("/style");
    // Until the main program has run once the data folder has no style folder; the styles shipped with the
    // program are the ones to choose from then.
    return QFileInfo(shared).isDir() ? shared : ProgramFolderPath() + QStringLiteral("/style");
}

bool Tfprintview::hasStyleFile() const { return !m_stylePath.isEmpty() && QFileInfo(m_stylePath).isFile(); }

// The paper size travels from the style to the printer, and the sheet and printable area are read
// back after that, as RedrawPreview() scales by them. A load error is reported but the steps go
// on. The snapshot comes last, after compose().
void Tfprintview::loadStyleAndShowFirstPage() {
    if (!hasStyleFile()) return;
    if (!m_style.loadFile(m_stylePath)) platform::prompt().errorBox(m_style.errorString());
    loadEditorFromStyle();
    m_renderer->resetToFirstPage();
    applyPaperToPrinter();
    readPrinterMetrics();
    m_style.compose();
    RedrawPreview(0);
    m_style.takeSnapshot();
}

// Changes the name and the status bar; the document itself is read by readPrintDataHeader(), which
// callers run afterwards.
void Tfprintview::setCurrentPrintData(const QString& name) {
    m_currentFile = name;
    m_panels[2]->setText(name);
}

QString Tfprintview::printDataPath(const QString& name) const {
    // An empty name gives an empty path, not the path of the folder.
    return name.isEmpty() ? QString() : m_args.dataFolder + QStringLiteral("/printdata/") + name;
}

void Tfprintview::keepListedPrintData() {
    m_keptData.clear();
    for (const QString& name : m_printDataList) {
        viewer::PrintDataDocument doc;
        doc.load(printDataPath(name), m_args.eraName, m_nameSeparator);
        m_keptData.insert(name, doc);
    }
}

void Tfprintview::readPrintDataHeader() {
    const QString path = printDataPath(m_currentFile);
    // A second viewer started on the same print data deletes the file when it closes. The copy kept from
    // when this viewer started then still prints this client's quotation, never an empty one.
    const auto kept = m_keptData.constFind(m_currentFile);
    // The copy is used only when the file has gone and one was kept; in the other cases the file
    // is loaded and an error is shown.
    if (!m_currentFile.isEmpty() && !QFileInfo(path).isFile() && kept != m_keptData.constEnd()) {
        m_data = *kept;
        return;
    }
    if (!m_data.load(path, m_args.eraName, m_nameSeparator)) platform::prompt().errorBox(m_data.errorString());
    // The kept copy is renewed with what was just read, so a later fallback shows the newest state
    // seen.
    if (!m_currentFile.isEmpty() && QFileInfo(path).isFile()) m_keptData.insert(m_currentFile, m_data);
}

void Tfprintview::applyPaperToPrinter() {
    m_printer->setPageSize(viewer::PaperSizeFromCode(m_style.paperSize));
    // Any landscape value but 1 counts as portrait; ActionPrinterSetUP() writes 1 or 0 back.
    m_printer->setPageOrientation(m_style.landscape == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// Sizes are rounded to whole millimetres: a left margin of 4.23 mm becomes 4. The screen
// resolution also goes to the renderer, because its settings hold a copy.
void Tfprintview::readPrinterMetrics() {
    m_screenResX = logicalDpiX();
    m_screenResY = logicalDpiY();
    const QPageLayout layout = m_printer->pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    m_paperMm = QSizeF(qRound(full.width()), qRound(full.height()));
    m_printableOffsetMm = QPointF(qRound(paint.left()), qRound(paint.top()));
    m_printableMm = QSizeF(qRound(paint.width()), qRound(paint.height()));
    m_renderer->settings().screenResX = m_screenResX;
    m_renderer->settings().screenResY = m_screenResY;
}

// At 96 dpi and a slider value of 50, the renderer gets 48 dpi and fx is about 1.89 pixels per
// millimetre, so a sheet 210 mm wide becomes 397 pixels. The paint box covers just the printable
// area and is set in from the sheet's edge by the printer's margins.
void Tfprintview::ScalePreview() {
    const int pos = m_trackBar->value();
    m_zoomedResX = m_screenResX * pos / 100;
    m_zoomedResY = m_screenResY * pos / 100;
    const double fx = m_screenResX / 25.4 * pos / 100.0;
    const double fy = m_screenResY / 25.4 * pos / 100.0;
    m_panel1->resize(qRound(m_paperMm.width() * fx), qRound(m_paperMm.height() * fy));
    m_paintBox->setGeometry(qRound(m_printableOffsetMm.x() * fx), qRound(m_printableOffsetMm.y() * fy),
                            int(m_printableMm.width() * fx), int(m_printableMm.height() * fy));
}

// Draws with the style as last composed, so callers run compose() first when values have changed.
// With no style file the old picture stays and m_renders is not counted up.
void Tfprintview::RedrawPreview(int mode) {
    if (!hasStyleFile()) return;
    ScalePreview();
    // An empty size would give a null image, on which no painter can begin, hence at least one
    // pixel each way.
    QImage image(m_paintBox->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    viewer::PainterCanvas canvas(painter, false);
    const bool ok = m_renderer->drawPreviewPage(canvas, mode, m_zoomedResX, m_zoomedResY);
    painter.end();
    m_paintBox->setImage(image);
    ++m_renders;
    m_panels[3]->setText(m_renderer->panel3());
    m_panels[4]->setText(m_renderer->panel4());
    // Reported last, so the page as far as it was drawn is already in place behind the message.
    if (!ok) platform::prompt().errorBox(m_renderer->errorString());
}

void Tfprintview::TopPage() {
    if (m_stylePath.isEmpty()) return;
    m_renderer->resetToFirstPage();
    m_style.compose();
    RedrawPreview(0);
}

// Leaves the renderer's position as it is, so mode 0 goes on from the page drawn last.
void Tfprintview::NextPage() {
    if (m_stylePath.isEmpty()) return;
    m_style.compose();
    RedrawPreview(0);
}

// Redraws through the slider's valueChanged; a value equal to the present one sends no signal and
// draws nothing.
void Tfprintview::setZoom(int position) { m_trackBar->setValue(position); }

void Tfprintview::ZoomByNumber() {
    const auto text = platform::prompt().input(platform::applicationTitle(),
                                               u("スライダ－バ－の位置を入力してください(1-100)"),
                                               QString::number(m_trackBar->value()), false);
    if (text) {
        bool ok = false;
        const int v = text->trimmed().toInt(&ok);
        // The slider cuts numbers to its range: 3 becomes 5 and 250 becomes 200. Text that is no
        // whole number gives 100.
        m_trackBar->setValue(ok ? v : 100);
    }
    m_paintBox->update();
}

void Tfprintview::setPreviewMode(int mode) {
    m_previewMode = mode;
    m_n11->setChecked(mode == 0);
    m_n12->setChecked(mode == 1);
    m_renderer->settings().previewMode = mode;
    RedrawPreview(1);
}

void Tfprintview::selectPrintData(int row) {
    // A double click with nothing selected changes nothing.
    if (row < 0 || row >= m_printDataList.size()) return;
    setCurrentPrintData(m_printDataList.at(row));
    readPrintDataHeader();
    m_renderer->resetToFirstPage();
    m_style.compose();
    RedrawPreview(0);
}

// Returns true when the caller may go on. Answer 7 goes on without saving; 6 goes on only if
// SaveStyleAs() succeeds, so a cancelled file dialog or a failed write stops the caller too;
// anything else stops it.
bool Tfprintview::askToSaveEdits() {
    if (!m_style.hasUnsavedEdits()) return true;
    const int answer = ShowTaskMessage(this, platform::applicationTitle(), u("確認"),
                                       u("編集中のスタイルデータを保存しますか?"), 2 | 4 | 8, TD_QUESTION_ICON);
    if (answer == 7) return true;
    if (answer == 6) return SaveStyleAs(m_stylePath);
    return false;
}

void Tfprintview::ActionStyleRead() {
    if (!m_chooser) return;
    // Asked before the chooser opens, since accepting a file replaces the style in memory.
    if (!askToSaveEdits()) return;
    m_chooser->setStyleFolder(styleFolder());
    m_chooser->setChosenPath(m_stylePath);
    if (m_chooser->exec() != QDialog::Accepted) return;
    const QString chosen = m_chooser->chosenPath();
    // Only a style file is taken: a folder or a missing file leaves the current style in place.
    if (!QFileInfo(chosen).isFile()) return;
    m_stylePath = chosen;
    m_panels[1]->setText(m_stylePath);
    m_panels[0]->setText(QFileInfo(m_stylePath).fileName());
    loadStyleAndShowFirstPage();
}

void Tfprintview::ActionPrinterSetUP() {
    QPageSetupDialog dialog(m_printer.get(), this);
    dialog.exec();
    readPrinterMetrics();
    if (!m_stylePath.isEmpty()) RedrawPreview(1);
    // The reverse of applyPaperToPrinter(): here the style takes over the paper and orientation
    // that the printer has after the dialog.
    m_style.paperSize = viewer::PaperCodeFromSize(m_printer->pageLayout().pageSize());
    m_style.landscape = m_printer->pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
    m_paintBox->update();
}

void Tfprintview::ActionPrintExecute() {
    if (m_stylePath.isEmpty()) {
        ShowTaskMessage(this, platform::applicationTitle(), u("確認"), u("用紙を選択して下さい"), 1, TD_INFORMATION_ICON);
        return;
    }
    if (!hasStyleFile()) return;
    QPrintDialog dialog(m_printer.get(), this);
    if (dialog.exec() != QDialog::Accepted) return;
    printAll(*m_printer);
}

// Prints the listed documents as one print job and returns the number of pages, or 0 when there is
// no style file, no print data or the painter cannot begin.
int Tfprintview::printAll(QPrinter& printer) {
    if (!hasStyleFile() || m_printDataList.isEmpty()) return 0;
    QPainter painter;
    int pages = 0;
    for (int i = 0; i < m_printDataList.size(); ++i) {
        setCurrentPrintData(m_printDataList.at(i));
        readPrintDataHeader();
        m_renderer->resetToFirstPage();
        m_style.compose();
        RedrawPreview(0);
        // The preview above has moved the renderer on, so it is set back before printing;
        // otherwise the print would start after the first page.
        m_renderer->resetToFirstPage();
        // The painter begins once, with the first document, and stays open for the rest.
        if (i == 0 && !painter.begin(&printer)) {
            platform::prompt().errorBox(u("印刷を開始できませんでした。"));
            return 0;
        }
        PrinterSink sink(painter, printer);
        const viewer::DocumentResult result = viewer::printDocument(*m_renderer, sink);
        pages += result.pages;
        if (!result.error.isEmpty()) platform::prompt().errorBox(result.error);
        // Breaks go between documents: three documents get two breaks here, and the last has no
        // blank page after it.
        if (i + 1 < m_printDataList.size()) printer.newPage();
    }
    painter.end();
    return pages;
}

// The path is taken by value because it may be emptied or replaced below. True means written and
// reloaded; cancelling, an empty style text or a failed write gives false, on which
// askToSaveEdits() relies.
bool Tfprintview::SaveStyleAs(QString path) {
    if (m_style.styleText.isEmpty()) {
        ShowConfirm(this, u("確認"), u("保存するデータがありません") + QStringLiteral("\r\n") + path);
        return false;
    }
    const QString templatePath = m_args.dataFolder + QStringLiteral("/style/newstyle.nsl");
    const auto cleaned = [](const QString& p) { return QDir::cleanPath(QFileInfo(platform::normalizeSeparators(p)).absoluteFilePath()); };
    // Saving over the new-style template is turned into a question for a name. Both paths are made
    // absolute and cleaned first, so style/../style/newstyle.nsl is recognised too.
    if (!path.isEmpty() && cleaned(path) == cleaned(templatePath)) path.clear();
    if (path.isEmpty()) {
        const QFileInfo current(m_stylePath);
        const auto chosen = platform::prompt().saveFile(QString(), current.absolutePath(), current.fileName(),
                                                        u("トヴァネルスタイルデ－タ (*.sle)"));
        if (!chosen) return false;
        path = *chosen;
        // A chosen name without a suffix gets one, quote becoming quote.sle; quote.txt is left as
        // it is.
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".sle");
    }
    if (!writeStyleFile(path)) return false;
    // The file just written is read back, and the editor tabs are filled from it. m_stylePath
    // moves on after the write has succeeded, so a failed write keeps the old path.
    m_style.loadFile(path);
    m_stylePath = path;
    m_panels[1]->setText(path);
    m_panels[0]->setText(QFileInfo(path).fileName());
    loadEditorFromStyle();
    m_style.compose();
    m_style.takeSnapshot();
    RedrawPreview(1);

    const bool landscape = m_style.landscape == 1;
    const QString thumb = viewer::thumbnailPath(path, landscape);
    bool thumbOk = true;
    // An existing thumbnail is kept. A failed copy is reported after the save message and does not
    // make the save fail.
    if (!QFileInfo(thumb).isFile()) {
        const QString source = ProgramFolderPath() + QStringLiteral("/style/") +
                               (landscape ? u("横tempjog2") : u("縦temp.jpg1"));
        thumbOk = QFile::copy(source, thumb);
    }
    ShowConfirm(this, u("確認"), u("保存しました") + QStringLiteral("\r\n") + path);
    if (!thumbOk) platform::prompt().errorBox(u("サムネイルを作成できませんでした。") + QStringLiteral("\r\n") + thumb);
    return true;
}

void Tfprintview::closeEvent(QCloseEvent* e) {
    // finishClose() has already run, so a second close event neither asks again nor deletes again.
    if (m_closed) {
        e->accept();
        return;
    }
    // Saved before the question, so the position is kept even when the close is called off.
    const QRect g = geometry();
    SaveFormPosition(m_args.dataFolder, QStringLiteral("fprintview"), g.top(), g.left(), g.width(), g.height());
    if (!askToSaveEdits()) {
        e->ignore();
        return;
    }
    finishClose();
    e->accept();
}

// Deletes the print data files listed at the first show and stores the status bar state and style
// path that onFirstShow() reads next time.
void Tfprintview::finishClose() {
    m_closed = true;
    viewer::deletePrintData(m_args.dataFolder, m_printDataList);
    viewer::writeViewerConf(m_args.dataFolder + QStringLiteral("/conf/fprintview.conf"), m_statusBarAction->isChecked(),
                            m_stylePath);
}

// Composes first, so the bytes hold the latest edits. Each failure has been shown to the user
// before false is returned, and callers need no message of their own.
bool Tfprintview::writeStyleFile(const QString& path) {
    m_style.compose();
    QString lost;
    const QByteArray bytes = m_style.fileBytes(&lost);
    if (!lost.isEmpty()) {
        // Written as is, these characters would turn into "?" in the file.
        ShowConfirm(this, u("確認"),
                    u("スタイルファイルに保存できない文字が含まれています。") + QStringLiteral("\r\n") + lost);
        return false;
    }
    QString error;
    if (!platform::writeFileAtomically(path, bytes, &error)) {
        platform::prompt().errorBox(path + QStringLiteral("\r\n") + error);
        return false;
    }
    return true;
}

void Tfprintview::ActionNewStyle() {
    if (m_style.hasUnsavedEdits()) {
        // Cancel (and a cancelled file dialog) keeps the style being edited: nothing is thrown away unasked.
        const int answer = ShowTaskMessage(this, platform::applicationTitle(), u("確認"),
                                           u("編集中のスタイルデ－タを保存しますか"), 2 | 4 | 8, TD_QUESTION_ICON);
        if (answer != 6 && answer != 7) return;
        if (answer == 6) {
            const QFileInfo current(m_stylePath);
            const auto chosen = platform::prompt().saveFile(QString(), current.absolutePath(), current.fileName(),
                                                            u("トヴァネルスタイルデ－タ (*.sle)"));
            if (!chosen) return;
            QString path = *chosen;
            if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".sle");
            // Writes the file without SaveStyleAs(), which would also reload the saved style and
            // switch m_stylePath to it, though both are replaced below.
            if (!writeStyleFile(path)) return;
        }
    }
    const QString sample = m_args.dataFolder + QStringLiteral("/printdata/newstyle.est2");
    QDir().mkpath(m_args.dataFolder + QStringLiteral("/printdata"));
    // QFile::copy() does not overwrite, so an older sample has to go first.
    QFile::remove(sample);
    QFile::copy(ProgramFolderPath() + QStringLiteral("/style/newstyle.est2"), sample);
    // Shown, but never listed: it is not a quotation of the main program and is not deleted at close.
    setCurrentPrintData(QStringLiteral("newstyle.est2"));
    // This is the template path SaveStyleAs() recognises, so Ctrl+S on a new style asks for a
    // name.
    m_stylePath = m_args.dataFolder + QStringLiteral("/style/newstyle.nsl");
    m_panels[1]->setText(m_stylePath);
    m_panels[0]->setText(m_stylePath);
    readPrintDataHeader();
    m_style.loadFile(m_stylePath);
    loadEditorFromStyle();
    m_renderer->resetToFirstPage();
    applyPaperToPrinter();
    readPrinterMetrics();
    m_style.compose();
    RedrawPreview(0);
}

// The editor is loaded first, as the tabs take their contents from it. The selection is cleared at
// the end because it holds element lines of the style shown before.
void Tfprintview::loadEditorFromStyle() {
    m_editor.loadIntoEditor();
    m_editor.disableCoverStore();
    m_lineTab->refreshGrid();
    m_textTab->refreshGrid();
    for (ImageSlotsTab* t : m_imageTabs) t->loadFromStyle();
    for (SheetOptionsTab* t : m_sheetOptions) t->loadFromStyle();
    if (m_renderer) m_renderer->settings().selectedLines.clear();
}

void Tfprintview::editCycle() {
    m_style.compose();
    RedrawPreview(1);
}

void Tfprintview::buildEditorTabs(QWidget* ribbonParent) {
    // The callbacks capture this and look up the members when called, so they may name tabs that
    // are created further down.
    StyleEditHost host;
    // Tests the path alone; hasStyleFile() also wants the file to exist, so an edit step can run
    // while RedrawPreview() draws nothing.
    host.styleIsSet = [this] { return !m_stylePath.isEmpty(); };
    host.editCycle = [this] { editCycle(); };
    host.clearElementBoxes = [this] {
        m_fieldTab->clearBoxes();
        m_lineTab->clearBoxes();
        m_textTab->clearBoxes();
    };
    host.styleFolders = [this] {
        return QStringList{m_args.dataFolder + QStringLiteral("/style"), ProgramFolderPath() + QStringLiteral("/style")};
    };
    host.linesSelected = [this](const QStringList& lines) {
        // The set is kept up to date even with highlighting off, so checking N14 later has the
        // right lines at hand.
        m_renderer->settings().selectedLines = QSet<QString>(lines.begin(), lines.end());
        if (m_renderer->settings().highlightSelected) RedrawPreview(1);
    };
    host.coverStoreEnabled = [this] { m_panels[0]->setText(QStringLiteral("1")); };
    m_fieldTab = new FieldPositionTab(m_editor, host, m_pageControl1);
    m_lineTab = new LineElementTab(m_editor, host, m_pageControl1);
    m_textTab = new TextElementTab(m_editor, host, m_pageControl1);
    // The third argument is the first slot: 0 covers slots 0 and 1, 2 covers 2 and 3.
    m_imageTabs[0] = new ImageSlotsTab(m_editor, host, 0, m_pageControl1);
    m_imageTabs[1] = new ImageSlotsTab(m_editor, host, 2, m_pageControl1);
    // Each tab scrolls inside the side column, so the preview keeps the width of the window.
    const auto scrolled = [this](QWidget* tab) {
        auto* area = new QScrollArea(m_pageControl1);
        area->setObjectName(tab->objectName() + QStringLiteral("Scroll"));
        area->setWidgetResizable(true);
        area->setFrameShape(QFrame::NoFrame);
        area->setWidget(tab);
        return area;
    };
    m_pageControl1->addTab(scrolled(m_fieldTab), u("積算データ印刷位置"));
    m_pageControl1->addTab(scrolled(m_lineTab), u("線関係"));
    m_pageControl1->addTab(scrolled(m_textTab), u("文字"));
    m_pageControl1->addTab(scrolled(m_imageTabs[0]), u("画像(ロゴ・会社印)"));
    m_pageControl1->addTab(scrolled(m_imageTabs[1]), u("画像(印鑑)"));

    // The caption goes round through the field tab: it gets the present text and a callback that
    // sets a new one. m_sheetOptions[0] is read at the click, after the assignment here is done.
    m_sheetOptions[0] = new SheetOptionsTab(m_editor, host, 0, [this] {
        m_fieldTab->askTaxComment(m_sheetOptions[0]->taxCommentCaption(),
                                  [this](const QString& c) { m_sheetOptions[0]->setTaxCommentCaption(c); });
    }, ribbonParent);
    // Page 1 has no tax comment button, so an empty function will do.
    m_sheetOptions[1] = new SheetOptionsTab(m_editor, host, 1, {}, ribbonParent);
    m_pageControl7->addTab(m_sheetOptions[0], u("全体オプション＆一枚目位置設定"));
    m_pageControl7->addTab(m_sheetOptions[1], u("二枚目位置設定"));
}
