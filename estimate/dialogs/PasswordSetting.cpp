/*
 * Changes the stored password EDIT_OPT5 and the request flag EDIT_OPT4 through masked prompts,
 * editing the passed settings in memory and leaving their saving to the caller.
 */
#include "estimate/dialogs/PasswordSetting.h"

#include "common/Umodule_system.h"
#include "estimate/dialogs/UserPassword.h"
#include "platform/Prompt.h"

namespace passwordsetting {

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

void tell(const char* text) { ShowConfirm(nullptr, S("確認"), S(text)); }

std::optional<QString> ask(const char* label) {
    return platform::prompt().input(QStringLiteral("ESTIMATE"), S(label), QString(), /*masked=*/true);
}

// True when no password is set, or the current one is typed correctly.
bool currentPasswordGiven(const EstimateSettings& s) {
    if (s.EDIT_OPT5.isEmpty()) return true;
    const auto typed = ask("現在のパスワードを入力してください。");
    // Cancel ends silently; a wrong password gets a message.
    if (!typed) return false;
    if (userpassword::VerifyUserPassword(s.EDIT_OPT5, *typed)) return true;
    tell("パスワードが違います。");
    return false;
}

}  // namespace

bool EditPassword(EstimateSettings& s) {
    if (!currentPasswordGiven(s)) return false;
    const auto first = ask("新しいパスワードを入力してください。(空欄でパスワードを解除します)");
    if (!first) return false;
    if (first->isEmpty()) {
        if (s.EDIT_OPT5.isEmpty()) return false;
        // Clearing while the request is on would leave a request with no password to check
        // against.
        if (s.EDIT_OPT4) {
            tell("パスワードの入力を要求する設定になっています。\r先に要求を解除してください。");
            return false;
        }
        s.EDIT_OPT5.clear();
        return true;
    }
    const auto second = ask("確認のため、もう一度入力してください。");
    if (!second) return false;
    if (*second != *first) {
        tell("パスワードが一致しません。");
        return false;
    }
    // The settings take the hash, the form VerifyUserPassword compares a typed password with.
    s.EDIT_OPT5 = userpassword::HashUserPassword(*first);
    return true;
}

bool SwitchPasswordRequest(EstimateSettings& s, bool wanted) {
    if (wanted == s.EDIT_OPT4) return s.EDIT_OPT4;
    if (wanted) {
        if (s.EDIT_OPT5.isEmpty()) {
            tell("ユーザーパスワードが設定されていません。\r先にパスワードを設定してください。");
            return false;
        }
        s.EDIT_OPT4 = true;
        return true;
    }
    if (currentPasswordGiven(s)) s.EDIT_OPT4 = false;
    // The flag is returned instead of `wanted`: after a cancelled or wrong password it is still
    // true, and the box has to go back to checked.
    return s.EDIT_OPT4;
}

}  // namespace passwordsetting
