#pragma once
// The check an estimate file passes before it is opened (直接ファイルを開く, the command line, "WM_FILESELECT",
// バックアップファイルを読み込む). Opening starts by emptying the work files of the estimate that is open, so a file
// that cannot become an estimate must be turned away before that, or the user is left with an empty estimate.

#include <QString>

struct EstimateFileCheck {
    enum class Problem {
        None,
        Missing,        // no such file
        NotAFile,       // a folder or some other thing that is not a regular file
        Unreadable,     // the file cannot be opened for reading
        Empty,          // no bytes
        NotAnEstimate,  // no section of the est2 text, or shorter than a first-version head
        CutOff,         // est2 text without its closing "</EOF>": the end of the file is missing
        NotCp932,       // est2 text with bytes that are no CP932 (Shift_JIS) character, or UTF-8 text: another
                        // encoding
        BadContent,     // the est2 or first-version reader refuses a field
    };
    Problem problem = Problem::None;
    // The text to show: the file's path and why, or the reader's own message for a bad field.
    QString message;

    bool ok() const { return problem == Problem::None; }
};

// Whether `path` is opened by the first-version reader: its extension is exactly ".EST" or ".est" (any other
// spelling is est2 text).
bool IsVersion1EstimatePath(const QString& path);

// Reads the file at `path` whole and checks it as its extension says. est2: at least one section tag
// ("<TITLE>" .. "<DAIKA>" or "</TITLE>") and the closing "</EOF>" the writer always puts last, every byte part of
// a CP932 character (the first line that holds one that is not is named) and the text no UTF-8 text with
// characters beyond ASCII (named by the first line holding one), then the full est2 read. First
// version: at least its 464-byte head, then the first-version reader's own checks.
// `text`, when given, gets the bytes of an est2 that passed, for its import (ImportEst2 with the text) to read
// no second time.
EstimateFileCheck CheckEstimateFile(const QString& path, QByteArray* text = nullptr);
