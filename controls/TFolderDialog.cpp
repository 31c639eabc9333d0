/*
 * Asks the program's prompt for a folder and stores the answer only once every check has passed,
 * so a refused choice leaves the earlier result intact.
 */
#include "controls/TFolderDialog.h"

#include "platform/Prompt.h"

#include <QFileInfo>

TFolderDialog::TFolderDialog(QObject* parent) : QObject(parent) {}

bool TFolderDialog::execute() {
    const std::optional<QString> chosen = platform::prompt().chooseFolder(m_title, m_rootID);
    if (!chosen || chosen->isEmpty()) return false;
    if (hasOption(TFolderDlgOption::bifReturnOnlyFSDirs) && !QFileInfo(*chosen).isDir()) return false;
    m_folderName = *chosen;
    m_image = 0;
    return true;
}
