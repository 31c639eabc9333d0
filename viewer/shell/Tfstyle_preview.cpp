/*
 * Builds a modal-style chooser with two tabs, portrait and landscape, and answers with the path of
 * one .sle file. Showing the dialog scans the current folder into the name lists, and the
 * thumbnail pass then walks those lists, so names must be filled before pictures. Picking an entry
 * in either kind of list, or a file through the file prompt, writes the full path into the title
 * label, which callers read back. The folder and the answer have no fields of their own: the label
 * texts are the stored state.
 */
#include "viewer/shell/Tfstyle_preview.h"

#include "common/ui/WindowFit.h"
#include "controls/TFolderDialog.h"
#include "controls/TGradPan.h"
#include "platform/Beep.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Indexed by tab, like the thumbnail sizes below: 0 is portrait, 1 is landscape. The suffix alone
// decides which tab a style appears on.
const char* const kExtensions[2] = {".jpg1", ".jpg2"};
const QSize kThumbSizes[2] = {QSize(248, 346), QSize(346, 248)};

QString u(const char* s) { return QString::fromUtf8(s); }

}  // namespace

Tfstyle_preview::Tfstyle_preview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fstyle_preview"));
    setWindowTitle(u("スタイル選択"));
    resize(1344, 755);
    FitWindowIntoScreen(*this);
    setFont(QFont(QStringLiteral("IPAGothic")));
    setStyleSheet(QStringLiteral("QDialog { background: white; }"));
    auto* root = new QVBoxLayout(this);

    auto* title = new TGradPan(this);
    title->setObjectName(QStringLiteral("GradPan1"));
    title->setMinimumHeight(48);
    auto* titleRow = new QHBoxLayout(title);
    auto* folderButton = new QPushButton(u("フォルダー指定"), title);
    folderButton->setObjectName(QStringLiteral("Button7"));
    auto* label1 = new QLabel(u("印刷スタイル選択"), title);
    label1->setObjectName(QStringLiteral("Label1"));
    m_dirName = new QLabel(title);
    m_dirName->setObjectName(QStringLiteral("dir_name"));
    m_dirName->setStyleSheet(QStringLiteral("color: white;"));
    titleRow->addWidget(folderButton);
    titleRow->addWidget(label1);
    titleRow->addWidget(m_dirName, 1);
    root->addWidget(title);

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("PageControl1"));
    const char* tabNames[2] = {"縦タイプ", "横タイプ"};
    // First index is the tab; second is 0 for the name list's tooltip and 1 for the thumbnail
    // list's.
    const char* hints[2][2] = {
        {"サムネイルのないスタイルは、下のファイルを開くにて指定してください。",
         "サムネイルのないスタイルは、下のファイルから開くで選択してください。"},
        {"サムネイルのないスタイルは、上のダイアログ選択にて指定してください。",
         "サムネイルのないスタイルは、上のダイアログ選択にて指定してください。"}};
    for (int t = 0; t < 2; ++t) {
        auto* sheet = new QWidget(m_pages);
        sheet->setObjectName(QStringLiteral("TabSheet%1").arg(t + 1));
        auto* col = new QVBoxLayout(sheet);
        auto* bar = new QHBoxLayout;
        auto* preview = new QPushButton(u("プレビュー"), sheet);
        preview->setObjectName(QStringLiteral("Button%1").arg(t + 1));
        m_progress[t] = new QProgressBar(sheet);
        m_progress[t]->setObjectName(QStringLiteral("ProgressBar%1").arg(t + 1));
        bar->addWidget(preview);
        bar->addWidget(m_progress[t], 1);
        col->addLayout(bar);
        auto* split = new QSplitter(sheet);
        m_names[t] = new QListWidget(split);
        m_names[t]->setObjectName(QStringLiteral("ListBox%1").arg(t + 1));
        m_names[t]->setStyleSheet(QStringLiteral("QListWidget { background: #53556C; color: white; }"));
        m_names[t]->setToolTip(u(hints[t][0]));
        m_views[t] = new QListWidget(split);
        m_views[t]->setObjectName(QStringLiteral("ListView%1").arg(t + 1));
        m_views[t]->setViewMode(QListView::IconMode);
        m_views[t]->setIconSize(kThumbSizes[t]);
        m_views[t]->setResizeMode(QListView::Adjust);
        m_views[t]->setMovement(QListView::Static);
        m_views[t]->setStyleSheet(QStringLiteral("QListWidget { background: #EEEEEE; }"));
        m_views[t]->setToolTip(u(hints[t][1]));
        split->setStretchFactor(1, 1);
        col->addWidget(split, 1);
        m_pages->addTab(sheet, u(tabNames[t]));
        // The tab number is captured by value because the loop variable is gone by the time the
        // button is clicked.
        connect(preview, &QPushButton::clicked, this, [this, t] { LoadStyleThumbnails(t); });
        // Names and thumbnails share one handler, which works because items in both lists carry
        // the bare style name as their text. A single click picks, a double click picks and
        // closes.
        for (QListWidget* list : {m_names[t], m_views[t]}) {
            connect(list, &QListWidget::itemClicked, this, [this, list] { pickFromList(list, false); });
            connect(list, &QListWidget::itemDoubleClicked, this, [this, list] { pickFromList(list, true); });
        }
    }
    root->addWidget(m_pages, 1);

    auto* bottom = new QHBoxLayout;
    m_open = new QPushButton(u("開く"), this);
    m_open->setObjectName(QStringLiteral("Button5"));
    auto* fromFile = new QPushButton(u("ファイルから開く"), this);
    fromFile->setObjectName(QStringLiteral("Button3"));
    auto* cancel = new QPushButton(u("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("Button4"));
    bottom->addStretch(1);
    bottom->addWidget(m_open);
    bottom->addWidget(fromFile);
    bottom->addWidget(cancel);
    root->addLayout(bottom);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);
    const int widths[4] = {50, 50, 50, 400};
    // Only the last panel stretches; it holds the folder path, which can be long.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(status);
        m_panels[i]->setMinimumWidth(widths[i]);
        status->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    root->addWidget(status);

    m_folderDialog = new TFolderDialog(this);
    m_folderDialog->setObjectName(QStringLiteral("FolderDialog1"));
    connect(folderButton, &QPushButton::clicked, this, &Tfstyle_preview::chooseFolder);
    connect(fromFile, &QPushButton::clicked, this, &Tfstyle_preview::openFromFile);
    connect(m_open, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The panel text is the only copy of the folder, and the paths built below read it back, so
// nothing else may write to this panel.
void Tfstyle_preview::setStyleFolder(const QString& folder) { m_panels[3]->setText(folder); }
QString Tfstyle_preview::styleFolder() const { return m_panels[3]->text(); }
void Tfstyle_preview::setChosenPath(const QString& path) { m_dirName->setText(path); }
QString Tfstyle_preview::chosenPath() const { return m_dirName->text(); }

// Runs on each show, so an earlier choice is replaced by the folder name. Listing comes first
// because the thumbnail pass reads the name list. Only the portrait pictures are loaded here; the
// landscape ones wait for that tab's preview button.
void Tfstyle_preview::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ListStyleFolder();
    LoadStyleThumbnails(0);
    // "開く" answers with a style only once one is picked; the folder shown until then names no style.
    m_open->setEnabled(false);
}

// Refills both name lists from the folder and puts the folder in the title label. For example,
// A4.jpg1 beside A4.sle adds "A4" to the portrait list.
void Tfstyle_preview::ListStyleFolder() {
    for (QListWidget* l : m_names) l->clear();
    m_dirName->setText(styleFolder());
    const QDir dir(styleFolder());
    for (int t = 0; t < 2; ++t) {
        const QString ext = QString::fromLatin1(kExtensions[t]);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
            if (!info.fileName().endsWith(ext, Qt::CaseInsensitive)) continue;
            const QString name = info.fileName();
            // Cuts the suffix by length, so its letter case does not matter: "A4.JPG1" has 7
            // characters, less 5 leaves "A4".
            const QString base = name.left(name.size() - ext.size());
            // A picture without its style beside it (the templates copied next to a newly saved style) names
            // nothing the viewer could open.
            if (!QFileInfo(dir.filePath(base + QStringLiteral(".sle"))).isFile()) continue;
            m_names[t]->addItem(base);
        }
    }
}

// Rebuilds one tab's pictures from its name list, not from the disk, so a name has to be listed
// before it can get a thumbnail.
void Tfstyle_preview::LoadStyleThumbnails(int tab) {
    QListWidget* view = m_views[tab];
    QProgressBar* progress = m_progress[tab];
    // Repainting is held off until the list is complete; it must be turned on again below or the
    // view stays frozen.
    view->setUpdatesEnabled(false);
    view->clear();
    progress->setValue(0);
    progress->setMaximum(m_names[tab]->count());
    for (int i = 0; i < m_names[tab]->count(); ++i) {
        const QString name = m_names[tab]->item(i)->text();
        const QString path = styleFolder() + QLatin1Char('/') + name + QString::fromLatin1(kExtensions[tab]);
        if (QFileInfo(path).isFile()) {
            // The format is given explicitly because .jpg1 and .jpg2 are not suffixes Qt
            // associates with JPEG.
            QImageReader reader(path, "jpg");
            const QImage picture = reader.read();
            // A thumbnail that cannot be read is left out; the style stays in the name list.
            if (!picture.isNull()) {
                // The new image starts with undefined pixels, so the picture is stretched over the
                // whole area, without keeping its proportions.
                QImage thumb(kThumbSizes[tab], QImage::Format_RGB32);
                QPainter p(&thumb);
                p.drawImage(QRect(QPoint(), kThumbSizes[tab]), picture);
                // Painting has to finish before the image is converted to a pixmap.
                p.end();
                view->addItem(new QListWidgetItem(QIcon(QPixmap::fromImage(thumb)), name));
            }
        }
        // Counts skipped styles too, so the bar still reaches its maximum.
        progress->setValue(i + 1);
    }
    view->setUpdatesEnabled(true);
    progress->setValue(0);
}

// Turns a bare name into the answer, so "A4" in /styles gives /styles/A4.sle, and enables the open
// button, which is disabled on show.
void Tfstyle_preview::pickName(const QString& name) {
    m_dirName->setText(styleFolder() + QLatin1Char('/') + name + QStringLiteral(".sle"));
    m_open->setEnabled(true);
}

void Tfstyle_preview::pickFromList(QListWidget* list, bool andClose) {
    QListWidgetItem* item = list->currentItem();
    // A list can have a current item that is not selected, so both are checked; without a
    // selection it beeps and leaves the answer as it was.
    if (!item || !item->isSelected()) {
        platform::beep();
        return;
    }
    pickName(item->text());
    // Closing comes after the path is stored, so the caller finds it once the dialog is accepted.
    if (andClose) accept();
}

void Tfstyle_preview::chooseFolder() {
    m_folderDialog->setTitle(u("フォルダーを指定して下さい"));
    if (!m_folderDialog->execute()) return;
    // Trailing separators are dropped because paths are built by adding a slash: "/styles//"
    // becomes "/styles".
    QString folder = m_folderDialog->folderName();
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) folder.chop(1);
    setStyleFolder(folder);
    m_dirName->setText(folder);
}

// Takes a style file from anywhere, with or without a thumbnail, and closes at once, bypassing the
// open button. Cancelling the prompt keeps the dialog open and the answer unchanged.
void Tfstyle_preview::openFromFile() {
    const auto path = platform::prompt().openFile(QString(), styleFolder(), u("トヴァネルスタイルデ－タ (*.sle)"));
    if (!path) return;
    m_dirName->setText(*path);
    accept();
}
