#include "estimate/window/StartupPassword.h"

#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/Prompt.h"

#include <QDir>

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
    if (!check.passed) {
        // A request switched on by hand with no password behind it can never be answered: say how to get back in
        // instead of ending without a word at every start.
        QString stored;
        GetEstimateConfValue(QStringLiteral("[EDIT_OPT5]"), stored);
        if (stored.isEmpty())
            prompt.errorBox(QString::fromUtf8("パスワード要求が設定されていますが、パスワードが登録されていません。\n"
                                              "%1 の [EDIT_OPT4] を FALSE にしてから起動してください。")
                                .arg(QDir::toNativeSeparators(EstimateConfPath())));
    }
    return check.passed;
}
