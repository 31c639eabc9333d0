#include "estimate/window/StartupPassword.h"

#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/Prompt.h"

bool StartupPasswordRequired() {
    QString value;
    GetEstimateConfValue(QStringLiteral("[EDIT_OPT4]"), value);
    return value == QLatin1String("TRUE");
}

bool CheckStartupPassword(platform::Prompt& prompt) { return CheckStartupPassword(prompt, ProgramFolderPath()); }

bool CheckStartupPassword(platform::Prompt& prompt, const QString& programFolder) {
    if (!StartupPasswordRequired()) return true;
    const std::optional<QString> answer =
        prompt.input(QString::fromUtf8("見積・見積ソフト「トヴァネル」"), QString::fromUtf8("ユ－ザ－パスワ－ド入力"),
                     QString(), /*masked=*/true);
    const userpassword::StartupCheck check = userpassword::CheckStartupPassword(
        EstimateConfPath(), answer, userpassword::InstalledMasterPasswordHash(programFolder));
    if (check.passed && !check.rewriteError.isEmpty()) prompt.errorBox(check.rewriteError);
    return check.passed;
}
