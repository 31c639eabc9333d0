#pragma once
// What the viewer is started with and what it keeps between runs: the viewer arguments, its settings file
// conf/fprintview.conf, and the print data files it lists at start and deletes at close.

#include <QString>
#include <QStringList>

#include <optional>

namespace viewer {

struct ViewerArguments {
    QString reductionMark;
    QString dataFolder;
    QString sharedFolder;
    QString stylePath;
    QString versionText;
    QString eraName;

    // The one command-line argument of ";"-ended fields. Started without one (the breakdown print does
    // that), the viewer uses the data folder every program builds, so it finds the file just written there.
    static ViewerArguments parse(const QString& argument, const QString& programFolder);
};

struct ViewerConf {
    std::optional<bool> statusBar;    // "[Status_bar]=True/False"
    std::optional<QString> lastFile;  // "[LastFile]=" the style used last
};

ViewerConf readViewerConf(const QString& path);
bool writeViewerConf(const QString& path, bool statusBar, const QString& lastFile);

// The names of the print data files (*.dat) directly inside <data folder>/printdata, sorted by name.
QStringList listPrintData(const QString& dataFolder);
// Deletes the listed files. Each name is deleted only when it is still a plain *.dat file directly inside
// printdata (never a link, a folder or a path leading elsewhere); failures are left without a message.
// Returns how many were deleted.
int deletePrintData(const QString& dataFolder, const QStringList& names);

}  // namespace viewer
