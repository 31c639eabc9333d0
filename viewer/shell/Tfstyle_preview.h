#pragma once
// The style chooser: portrait styles on one tab, landscape styles on the other, each listed by its thumbnail
// (<name>.jpg1 / <name>.jpg2 beside <name>.sle), or any style file through a file dialog.

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TFolderDialog;

class Tfstyle_preview : public QDialog {
    Q_OBJECT
public:
    explicit Tfstyle_preview(QWidget* parent = nullptr);

    // Panel 3 of the status bar: the folder whose thumbnails are listed.
    void setStyleFolder(const QString& folder);
    QString styleFolder() const;
    // The caption of dir_name: the style file the dialog answers with.
    void setChosenPath(const QString& path);
    QString chosenPath() const;

    void ListStyleFolder();
    void LoadStyleThumbnails(int tab);  // 0 portrait, 1 landscape

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pickName(const QString& name);
    void pickFromList(QListWidget* list, bool andClose);
    void chooseFolder();
    void openFromFile();

    QLabel* m_dirName = nullptr;
    QLabel* m_panels[4] = {};
    QTabWidget* m_pages = nullptr;
    QListWidget* m_names[2] = {};
    QListWidget* m_views[2] = {};
    QProgressBar* m_progress[2] = {};
    QPushButton* m_open = nullptr;
    TFolderDialog* m_folderDialog = nullptr;
};
