#pragma once
// The status menu of the estimate list: sets column `status` of every marked estimate of table `estimate`.
// The list itself (its grid, marks and reload) belongs to the estimate list page, which passes what is marked
// and a hook that reloads the list and clears the marks.

#include <QString>
#include <QStringList>

#include <functional>

// Sets the status of the estimates `checkedNumbers` (the estimate numbers of the marked rows, in grid order) in
// the estimate database at `databasePath`.
//   - `cursorNumber` is the estimate number of the grid's selected row; when it is empty the list shows no
//     estimate and nothing happens.
//   - No marked row: ShowConfirm "確認" / "変更するデータが選択されていません。" and nothing else.
//   - Otherwise one UPDATE per marked estimate with the status and the number as bound values; a statement
//     that fails is reported by the access layer ("ERROR") and the remaining estimates are still updated.
//     Then `reloadList` runs (the list page re-reads the list and clears every mark).
// Returns the number of estimates whose statement was committed.
int SetCheckedEstimatesStatus(const QString& databasePath, const QString& cursorNumber,
                              const QStringList& checkedNumbers, qint32 status,
                              const std::function<void()>& reloadList = {});
