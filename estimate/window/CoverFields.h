#pragma once
// The cover sheet (積算表紙) without its widgets: the texts and numbers of the cover controls, how they are
// copied into the head record and back, the history lists of its combo boxes and the cover template.
//
// Dates: the head keeps DY as the Gregorian year minus 1988 (so stored files keep their meaning); the cover
// shows and takes an era and a year of that era. Every copy into the head converts the typed era year back and
// sets GENGOU to the era of the whole date, so the era always names the date it stands beside.

#include "estimate/data/THeadRecord.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// The cover controls by name, as plain values.
struct CoverFields {
    QString number;                                   // label `number`
    QString gengou;                                   // era shown beside the date
    qint32 eraYear = 0, month = 1, day = 1;           // yedit, MEDIT, DEDIT
    QString atesaki_1, keisyo, atesaki_2;
    QString where, CONSTEDIT_1, CONSTEDIT_2;
    QString ULIMITEDIT, TRADEEDIT, MLIMITEDIT;
    QString OUTTANTOEDIT, INTANTOEDIT;
    QString BL_headid;                                // the addressee's address-book id
    qint32 status = 0;                                // RadioGroup1 item; below 0 when none is chosen
    QString tag1;
    QString zipcode, area, city, location, building;  // the address tab

    bool operator==(const CoverFields&) const = default;
};

// Which copy: coverChange takes every control; cover_write (the copy of every work-state write) leaves the
// five address fields of the head as they are.
enum class CoverCopy { Whole, WithoutAddress };

// Copies the controls into the head, each text cut to its field's capacity in CP932 bytes. DATALEVEL becomes 0;
// no status chosen counts as 0. DY comes from the era and era year, GENGOU from the whole date; an era ICU does
// not know keeps the head's year.
void CopyCoverIntoHead(const CoverFields& fields, THeadRecord& head, CoverCopy copy);

// The three date boxes (yedit, MEDIT, DEDIT) as they read.
struct CoverDateTexts {
    QString eraYear, month, day;
};
// Why the date boxes cannot go into the head: `conversion` for a text that is no whole number of 32 bits (the
// platform's conversion error, the empty text included), else a year the shown era cannot have.
struct CoverDateProblem {
    QString text;
    bool conversion = false;
};
// Takes the date boxes into `f` (era year, month and day; month and day kept inside 1..12 and 1..31), as every
// copy into the head reads them. On a problem `f` is left as it was.
std::optional<CoverDateProblem> ReadCoverDate(const CoverDateTexts& texts, CoverFields& f);

// The controls as the head fills them (cover_read): the era and era year converted from DY, DM and DD.
CoverFields CoverFieldsOfHead(const THeadRecord& head);

// ---- history lists --------------------------------------------------------------------------------------------
// The combo boxes with a history list, in the order they are loaded and saved; each list is
// <data folder>/temp/<name>.lst.
constexpr int kCoverHistoryCount = 11;
constexpr int kCoverHistoryMax = 30;
const std::array<const char*, kCoverHistoryCount>& CoverHistoryNames();
QString CoverHistoryPath(const QString& dataFolder, const QString& name);
// The text of the history box `index` (CoverHistoryNames order) in `fields`.
QString& CoverHistoryText(CoverFields& fields, int index);

// The entries of the eleven boxes. Saving writes only the lists that changed since they were last read or
// written here: the lists are saved with every edit of the estimate, and rewriting eleven unchanged files each
// time would cost more than the edit.
class CoverHistories {
public:
    // ReadCoverLists: every list from its file (a missing file gives an empty list).
    void load(const QString& dataFolder);
    // SaveCoverLists, first half: each non-empty text goes to the top of its list (a known one, matched
    // without regard to case, moves there and is shown as the list spells it); lists keep 30 entries.
    void push(CoverFields& fields);
    // SaveCoverLists, second half: every list with entries replaces its file. False when a file could not be
    // written (reported through the default error box).
    bool save(const QString& dataFolder);

    const QStringList& entries(int index) const { return m_entries[size_t(index)]; }

private:
    std::array<QStringList, kCoverHistoryCount> m_entries;
    std::array<QStringList, kCoverHistoryCount> m_onDisk;
};

// ---- cover template -------------------------------------------------------------------------------------------
// <data folder>/conf/titlest<n>.dat.
QString CoverTemplatePath(const QString& dataFolder, int n);
// The template's lines: the ten cover texts and "[TANKALEVEL]=0".
QStringList CoverTemplateLines(const CoverFields& fields);
// Sets the texts the template's lines name (a later line for the same key wins); other lines are ignored.
void ApplyCoverTemplate(const QStringList& lines, CoverFields& fields);
