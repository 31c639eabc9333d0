#pragma once
// The folder browser of the forms: a title, options, and the chosen folder's path after execute(). The browser
// itself is the program's prompt (platform::prompt().chooseFolder), so tests answer it with a scripted prompt.

#include <QObject>
#include <QString>

enum class TFolderDlgOption {
    bifBrowseForComputer = 4096,
    bifBrowseForPrinter = 8192,
    bifDontGoBelowDomain = 2,
    bifReturnFSAncestors = 8,
    bifReturnOnlyFSDirs = 1,
    bifStatusText = 4,
};

class TFolderDialog : public QObject {
    Q_OBJECT
public:
    explicit TFolderDialog(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& t) { m_title = t; }
    // Flags of TFolderDlgOption; bifReturnOnlyFSDirs by default.
    int option() const { return m_option; }
    void setOption(int flags) { m_option = flags; }
    bool hasOption(TFolderDlgOption o) const { return m_option & int(o); }
    // The folder the browser starts from (empty: the browser's own choice).
    void setRootID(const QString& folder) { m_rootID = folder; }
    qintptr param() const { return m_param; }
    void setParam(qintptr p) { m_param = p; }
    int image() const { return m_image; }
    QString folderName() const { return m_folderName; }

    // Shows the browser. True when a folder was chosen: folderName() holds its full path (no length limit).
    // Cancelled, or (with bifReturnOnlyFSDirs) a choice that is no folder on disk: false, and folderName(),
    // param() and image() keep their values.
    bool execute();

private:
    QString m_title;
    int m_option = int(TFolderDlgOption::bifReturnOnlyFSDirs);
    QString m_rootID;
    qintptr m_param = 0;
    int m_image = 0;
    QString m_folderName;
};
