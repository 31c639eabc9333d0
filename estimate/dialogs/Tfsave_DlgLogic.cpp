#include "estimate/dialogs/Tfsave_DlgLogic.h"

#include "common/ConfFile.h"
#include "common/EraDate.h"
#include "common/SqliteAccess.h"
#include "common/Umodule_system.h"
#include "common/master_estimate.h"
#include "estimate/data/EstimateDataSet.h"
#include "estimate/data/PrintDataName.h"
#include "estimate/data/RecordCodec.h"
#include "estimate/data/WorkFiles.h"
#include "platform/Cp932.h"
#include "platform/LineFile.h"
#include "platform/Prompt.h"

namespace {

QString S(const char* utf8) { return QString::fromUtf8(utf8); }

int tell(const QString& text, int buttons, int icon) {
    return ShowTaskMessage(nullptr, platform::applicationTitle(), S("確認"), text, buttons, icon);
}

QString joined(const QString& a, const QString& b) { return a + QLatin1Char(' ') + b; }

}  // namespace

Tfsave_DlgLogic::Tfsave_DlgLogic(EstimateDataSet& ds, std::function<void()> headWrite)
    : m_ds(ds), m_headWrite(std::move(headWrite)) {}

void Tfsave_DlgLogic::show() {
    m_newNumberEnabled = true;
    bool exists = false;
    const QByteArray bytes = platform::readAllBytes(HeadWorkPath(), &exists);
    if (exists && bytes.size() >= THeadRecord::RecordSize) {
        RecordCodec::decode(bytes, m_ds.Head);
        fillLabels();
    }
    const QStringList conf = platform::readLines(EstimateConfPath());
    m_title1 = FirstConfValue(conf, QStringLiteral("[TITLE1]")).value_or(QString());
    m_title2 = FirstConfValue(conf, QStringLiteral("[TITLE2]")).value_or(QString());
    m_result = SaveResult::Cancelled;
}

void Tfsave_DlgLogic::fillLabels() {
    const THeadRecord& h = m_ds.Head;
    m_labels.DATA7 = h.NUMBER;
    // The stored year is the Gregorian year minus 1988; the date reads as an era date, as on the cover.
    const EraDate era = EraDateOfStored(h.DY, h.DM, h.DD);
    m_labels.DATA5 = era.era + QString::number(era.era.isEmpty() ? h.DY : era.year) + QLatin1Char('/') +
                     QString::number(h.DM) + QLatin1Char('/') + QString::number(h.DD);
    m_labels.DATA1 = joined(h.ATESAKI_1, h.ATESAKI_2);
    m_labels.DATA2 = joined(h.CONSTRACT_1, h.CONSTRACT_2);
    m_labels.DATA3 = h.WHERE;
    m_labels.DATA6 = h.ULIMIT;
    m_labels.DATA4 = h.TRADE;
    m_labels.DATA8 = h.MLIMIT;
    m_labels.DATA9 = h.OUTTANTO;
    m_labels.DATA10 = h.INTANTO;
    m_labels.tag1 = h.Opt1Str;
}

void Tfsave_DlgLogic::setNumber(const QString& number) {
    // The record holds 12 bytes; the cut never splits a double-byte character, and the label shows what is
    // stored, so the user sees the number the estimate is saved under.
    m_ds.Head.NUMBER = platform::decodeCp932(platform::encodeCp932Cut(number, 12));
    m_labels.DATA7 = m_ds.Head.NUMBER;
    if (m_headWrite) m_headWrite();
}

bool Tfsave_DlgLogic::issueNumberUnchecked() {
    QString number;
    if (!NextEstimateNumber(m_settings.numbering, m_ds.Head.NUMBER_ID, number)) return false;
    setNumber(number);
    return true;
}

bool Tfsave_DlgLogic::issueNumber() {
    if (!m_newNumberEnabled) return false;
    if (m_settings.autoNumbering && m_settings.numbering.perCustomer && m_ds.Head.NUMBER_ID.isEmpty()) {
        tell(S("得意先が選択されていません。"), platform::TaskButton::Yes, TD_INFORMATION_ICON);
        return false;
    }
    if (!issueNumberUnchecked()) return false;
    // One number per showing from this button; the number the save button issues leaves it usable.
    m_newNumberEnabled = false;
    return true;
}

bool Tfsave_DlgLogic::takeTypedNumber(const QString& typed) {
    if (!IsUsableEstimateNumber(typed)) {
        tell(S("見積番号に使用できない文字が含まれています。"), platform::TaskButton::Yes, TD_INFORMATION_ICON);
        return false;
    }
    setNumber(typed);
    return true;
}

bool Tfsave_DlgLogic::save() {
    if (m_ds.Head.NUMBER.isEmpty()) {
        if (m_settings.autoNumbering && m_settings.numbering.perCustomer && m_ds.Head.NUMBER_ID.isEmpty()) {
            tell(S("保存には見積番号が必要です。\r\n得意先が選択されていません。"), platform::TaskButton::Yes,
                 TD_INFORMATION_ICON);
        } else if (m_settings.autoNumbering) {
            const int answer = tell(S("保存には見積番号が必要です。見積番号を取得しますか？"),
                                    platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
            if (answer == platform::TaskResult::Yes) issueNumberUnchecked();
        } else {
            tell(S("保存には見積番号が必要です。見積番号を入力してください。"), platform::TaskButton::Yes,
                 TD_INFORMATION_ICON);
        }
        return false;
    }

    const SqliteResult count = SqlQuery(m_settings.estimateDatabase,
                                        QStringLiteral("SELECT COUNT(*) FROM estimate WHERE estnumber = ?"),
                                        {m_ds.Head.NUMBER});
    if (!count.isOk()) return false;   // the access layer has shown the error
    bool ok = false;
    const qint64 stored = count.text(0, 0).toLongLong(&ok);
    if (ok && stored >= 1) {
        const int answer = tell(m_ds.Head.NUMBER + QStringLiteral("\r\n") + S("データは既に存在します。上書き保存しますか？"),
                                platform::TaskButton::Yes | platform::TaskButton::No, TD_QUESTION_ICON);
        if (answer != platform::TaskResult::Yes) return false;
    }

    // The stored-state snapshot is replaced only after the row is committed, so a failed save leaves the
    // estimate unsaved and closing the program still asks about it.
    m_result = SaveEstimateToDb(m_ds, m_settings.estimateDatabase) ? SaveResult::Saved : SaveResult::Failed;
    return true;
}
