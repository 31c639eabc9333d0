#pragma once
// How the .WRK work files under temp/ are written. What this program last wrote to each is kept, with the
// file's status right after that write, so a write that changes nothing leaves the file alone and one that
// changes a few records changes only those on disk; anything else replaces the file whole.
//
// A change written into the file in place is one write that lies within one page of the page cache (records
// overwritten, records appended, or one truncation when records are dropped from the end). The kernel copies a
// page in one step, so a process killed at any moment leaves the old file or the new one, never a mix; a longer
// change could be cut at a page boundary by a kill and is written as a new file that takes the old one's name.

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace workfiles_detail {

enum class WorkFileWrite {
    Unchanged,   // the file held these bytes already: nothing written
    InPlace,     // the change written into the file
    Replaced,    // a new file took the old one's name
    Failed,      // nothing could be written; the file holds its old bytes or is missing
};

// Writes `bytes` as the work file at `path` (a .WRK file under temp/).
WorkFileWrite writeWorkFile(const QString& path, const QByteArray& bytes, QString* errorString);

// Makes `path` a second name of the file at `holder` (platform::replaceFileWithLink). The holder, a .WRK as this
// program last wrote it, stays known as such: the name added changes its status, not its bytes.
bool addSecondName(const QString& holder, const QString& path);

// The call that writes a change into a file in place: pwrite(2). Tests put a failing one in to see that a failed
// write is replaced by a whole new file; nullptr puts pwrite back.
using InPlaceWriteCall = ssize_t (*)(int fd, const void* data, size_t size, off_t offset);
void setInPlaceWriteCallForTest(InPlaceWriteCall call);

}  // namespace workfiles_detail
