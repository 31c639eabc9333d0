#pragma once
// The undo snapshots of the work state, kept small: a snapshot file holds either the whole state (the layout of
// a work file) or only what differs from another snapshot file of the same folder (its base), so the history on
// disk grows with what each step changed, not with the size of the sheet.
//
// A delta file names its base and carries the size and a hash of the bytes it stands for; a snapshot whose chain
// is broken or whose result does not match reads as missing, never as other rows. Chains stay short: a snapshot
// is written whole when the deltas it would sit on add up to more than the whole state, or are too many. A
// snapshot that other deltas rest on is never changed under them: they are written whole first.

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class SnapshotStore {
public:
    // The shape of a snapshot's bytes: a fixed part of `prefix` bytes (the head and row count of a HEAD file),
    // then records of `recordSize` bytes. Rows are compared record by record, so an inserted or removed row
    // costs one row.
    struct Layout {
        qsizetype prefix = 0;
        qsizetype recordSize = 1;
    };

    // Writes `bytes` as the snapshot at `path`, replacing what is there; nothing is written when the file already
    // holds exactly these bytes. False when a file could not be written.
    // `holder`, when given, is a file that holds exactly `bytes` now: a snapshot written whole becomes a second
    // name of it (workfiles_detail::writeBytesHeldBy) rather than a copy.
    bool write(const QString& path, const QByteArray& bytes, Layout layout, const QString& holder = QString());
    // The bytes the snapshot at `path` stands for; nullopt when it is missing or cannot be rebuilt.
    std::optional<QByteArray> read(const QString& path, Layout layout);
    // Forgets what it knows of the files (after they were deleted or replaced by others).
    void forget();

    // The delta form itself, for the tests: the bytes of a delta file rebuilding `bytes` from `base` (empty
    // when a whole copy would not be much larger), and the bytes a delta file rebuilds from its base.
    static QByteArray makeDelta(const QByteArray& base, const QString& baseName, const QByteArray& bytes,
                                Layout layout);
    static bool isDelta(const QByteArray& fileBytes);
    static std::optional<QByteArray> applyDelta(const QByteArray& base, const QByteArray& delta);
    static QString baseNameOf(const QByteArray& delta);

private:
    struct Entry {
        QString base;          // empty: written whole
        int depth = 0;         // deltas between this snapshot and a whole one
        qint64 chainBytes = 0; // bytes of those deltas
    };
    struct Recent {
        QString path;
        QByteArray bytes;
    };
    bool writeFile(const QString& path, const QByteArray& fileBytes, const Entry& entry,
                   const QString& holder = QString());
    Recent& recentFor(Layout layout) { return m_recent[layout.recordSize]; }

    QHash<QString, Entry> m_entries;
    // The snapshot last written or read, per layout: the base of the next delta, and the answer to a rewrite of
    // the same state.
    QHash<qsizetype, Recent> m_recent;
};
