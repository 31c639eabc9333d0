#pragma once
// The answers of the duplicate-estimate options (Tfestcopy) as a plain value, and the new numbers they give.
// The estimate list's duplicate command reads them after 実行 and does the copying.

#include <QDate>
#include <QString>

#include <optional>

enum class CopyNumbering {
    Automatic,   // RadioButton1: the automatic estimate number of the settings
    Prefix,      // RadioButton2: addText + the copied estimate's number
    Suffix,      // RadioButton3: the copied estimate's number + addText
    Running,     // RadioButton4: header, zeros and a running number from defnumber, keta characters in all
};

struct EstimateCopyOptions {
    CopyNumbering numbering = CopyNumbering::Automatic;
    QString addText;          // ComboBox1
    QString header;           // header
    int keta = 7;             // keta
    qint64 defnumber = 1;     // defnumber
    bool rewriteUlimit = false;   // CheckBox1 + ComboBox2: 納入期日
    QString ulimit;
    bool rewriteMlimit = false;   // CheckBox2 + ComboBox3: 見積有効期限
    QString mlimit;
    bool rewriteTag = false;      // CheckBox3 + ComboBox4: タグ
    QString tag;
    bool rewriteDate = false;     // CheckBox4 + DateTimePicker1
    QDate date;

    bool operator==(const EstimateCopyOptions&) const = default;
};

// The new number of the copy of `original`, the `runningIndex`-th copy numbered with 連番 (0 for the first).
// nullopt for Automatic: the caller draws that number.
std::optional<QString> CopyNumberFor(const EstimateCopyOptions& options, const QString& original, int runningIndex);

// Whether a new number fits the head's 12-byte number field (CP932). A longer one would be stored whole in the
// table but read back cut, and the next save would go to another estimate's key.
bool FitsEstimateNumberField(const QString& number);

// Why the options cannot be run, or empty: the text added before or after the numbers, or the running header,
// holds a character that cannot be in an estimate number (a number also names the print data file).
QString CopyOptionsRefusal(const EstimateCopyOptions& options);

// The history lists temp/copy1.lst .. copy4.lst (ComboBox1 .. ComboBox4) under the data folder.
QString CopyHistoryPath(const QString& dataFolder, int k);
constexpr int kCopyHistoryMax = 30;
