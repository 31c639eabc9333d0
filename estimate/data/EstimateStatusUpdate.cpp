#include "estimate/data/EstimateStatusUpdate.h"

#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"

int SetCheckedEstimatesStatus(const QString& databasePath, const QString& cursorNumber,
                              const QStringList& checkedNumbers, qint32 status,
                              const std::function<void()>& reloadList) {
    if (cursorNumber.isEmpty()) return 0;
    if (checkedNumbers.isEmpty()) {
        ShowConfirm(nullptr, QStringLiteral("確認"), QStringLiteral("変更するデータが選択されていません。"));
        return 0;
    }
    int updated = 0;
    for (const QString& number : checkedNumbers) {
        // One statement per estimate, so one that fails (a locked file) leaves the others' changes in place.
        if (SqlExec(databasePath, QStringLiteral("UPDATE estimate SET status = ? WHERE estnumber = ?"),
                    {status, number}))
            ++updated;
    }
    if (reloadList) reloadList();
    return updated;
}
