/*
 * Writes a state as a whole file or as a delta against the snapshot last written or read, and
 * rebuilds it on demand. write() first compares with what the path holds, then frees the deltas
 * resting on that file, and then asks makeDelta for a delta, falling back to a whole copy. read()
 * follows base names down to a whole file or the state in memory and runs applyDelta back up. Both
 * share one recent state per record size, which read() moves, so the order of calls inside write()
 * decides which base a delta gets.
 */
#include "estimate/data/SnapshotStore.h"

#include "estimate/data/WorkFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>
#include <vector>

namespace {

// Whole snapshots carry no mark of their own, so this prefix alone tells the two forms apart. If
// it changes, delta files already on disk are taken for whole states.
const QByteArray& magic() {
    static const QByteArray m = QByteArrayLiteral("\x89UNDO-DELTA-1\r\n\x1a");
    return m;
}

// A base at depth 399 still gets a delta, at depth 400; on a base at depth 400 the next snapshot
// is written whole.
constexpr int kMaxDepth = 400;

// The seed is fixed because the value is stored in the delta and compared again when applyDelta
// rebuilds the bytes.
quint64 hashOf(const QByteArray& bytes) { return quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0)); }

void putU8(QByteArray& out, quint8 v) { out.append(char(v)); }
void putU32(QByteArray& out, quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}
void putU64(QByteArray& out, quint64 v) {
    char b[8];
    qToLittleEndian(v, b);
    out.append(b, 8);
}

// Bounds-checked cursor over a delta. It keeps a reference, so the array must outlive it, and
// pointers from bytes() point into that array. take() advances first, which is why the readers
// look back from m_at.
class Reader {
public:
    explicit Reader(const QByteArray& b) : m_b(b) {}
    bool u8(quint8& v) { return take(1) && (v = quint8(m_b[m_at - 1]), true); }
    bool u32(quint32& v) {
        if (!take(4)) return false;
        v = qFromLittleEndian<quint32>(m_b.constData() + m_at - 4);
        return true;
    }
    bool u64(quint64& v) {
        if (!take(8)) return false;
        v = qFromLittleEndian<quint64>(m_b.constData() + m_at - 8);
        return true;
    }
    bool bytes(quint64 n, const char*& p) {
        // Compared unsigned before the cast, so a huge length from a damaged file cannot turn
        // negative and pass.
        if (n > quint64(m_b.size() - m_at)) return false;
        p = m_b.constData() + m_at;
        m_at += qsizetype(n);
        return true;
    }
    bool skip(qsizetype n) { return take(n); }
    bool atEnd() const { return m_at == m_b.size(); }

private:
    bool take(qsizetype n) {
        if (m_b.size() - m_at < n) return false;
        m_at += n;
        return true;
    }
    const QByteArray& m_b;
    qsizetype m_at = 0;
};

// Ops of a delta: copy a stretch of the base, or take bytes given in the delta. Adjacent ops merge.
class OpList {
public:
    explicit OpList(const QByteArray& bytes) : m_new(bytes) {}
    // Ops must be added in output order: applyDelta just appends, so the place in the new bytes is
    // never stored. A copy merges when it continues the base stretch of the op before it.
    void copy(qsizetype baseOffset, qsizetype newOffset, qsizetype len) {
        if (!m_ops.empty() && m_ops.back().copy && m_ops.back().a + m_ops.back().len == baseOffset) {
            m_ops.back().len += len;
        } else {
            m_ops.push_back({true, baseOffset, len});
        }
        Q_UNUSED(newOffset);
    }
    void literal(qsizetype newOffset, qsizetype len) {
        if (!m_ops.empty() && !m_ops.back().copy && m_ops.back().a + m_ops.back().len == newOffset) {
            m_ops.back().len += len;
        } else {
            m_ops.push_back({false, newOffset, len});
        }
        m_literalBytes += len;
    }
    qsizetype literalBytes() const { return m_literalBytes; }
    size_t size() const { return m_ops.size(); }
    // An op costs 17 bytes (kind, offset, length), plus the bytes themselves for a literal.
    void encode(QByteArray& out) const {
        putU32(out, quint32(m_ops.size()));
        for (const Op& op : m_ops) {
            putU8(out, op.copy ? 0 : 1);
            putU64(out, quint64(op.a));
            putU64(out, quint64(op.len));
            if (!op.copy) out.append(m_new.constData() + op.a, op.len);
        }
    }

private:
    struct Op {
        bool copy;
        qsizetype a;   // copy: offset in the base; literal: offset in the new bytes
        qsizetype len;
    };
    const QByteArray& m_new;
    std::vector<Op> m_ops;
    qsizetype m_literalBytes = 0;
};

bool sameBytes(const QByteArray& a, qsizetype ao, const QByteArray& b, qsizetype bo, qsizetype len) {
    return std::memcmp(a.constData() + ao, b.constData() + bo, size_t(len)) == 0;
}

}  // namespace

QByteArray SnapshotStore::makeDelta(const QByteArray& base, const QString& baseName, const QByteArray& bytes,
                                    Layout layout) {
    const qsizetype P = layout.prefix, R = layout.recordSize;
    const qsizetype N = bytes.size(), O = base.size();
    // Both states must be the prefix plus a whole number of records; otherwise the empty result
    // makes write() store a whole copy.
    if (R <= 0 || N < P || O < P || (N - P) % R != 0 || (O - P) % R != 0) return {};
    OpList ops(bytes);
    if (P > 0) {
        if (sameBytes(base, 0, bytes, 0, P)) ops.copy(0, 0, P);
        else ops.literal(0, P);
    }
    // With 5 old rows and one inserted at index 2, d is 1: rows 0 and 1 match in place, row 2 is a
    // literal, and rows 3 to 5 match old rows 2 to 4. After merging that is three ops. Removed
    // rows make d negative, so j looks further down the base.
    const qsizetype nNew = (N - P) / R, nOld = (O - P) / R, d = nNew - nOld;
    // Each row is found at its own place or at its place shifted by the rows inserted or removed, which is
    // where an edit leaves the rows below it.
    for (qsizetype i = 0; i < nNew; ++i) {
        const qsizetype at = P + i * R;
        if (i < nOld && sameBytes(base, at, bytes, at, R)) {
            ops.copy(at, at, R);
            continue;
        }
        const qsizetype j = i - d;
        if (j >= 0 && j < nOld && sameBytes(base, P + j * R, bytes, at, R)) {
            ops.copy(P + j * R, at, R);
            continue;
        }
        ops.literal(at, R);
    }
    QByteArray out = magic();
    const QByteArray name = baseName.toUtf8();
    putU32(out, quint32(name.size()));
    out += name;
    putU64(out, quint64(N));
    putU64(out, hashOf(bytes));
    ops.encode(out);
    // Not worth it when it saves less than half of the whole copy.
    if (out.size() * 2 > N) return {};
    return out;
}

bool SnapshotStore::isDelta(const QByteArray& fileBytes) { return fileBytes.startsWith(magic()); }

QString SnapshotStore::baseNameOf(const QByteArray& delta) {
    Reader r(delta);
    quint32 len = 0;
    const char* p = nullptr;
    // The prefix is skipped, not checked; callers ask isDelta first.
    if (!r.skip(magic().size()) || !r.u32(len) || !r.bytes(len, p)) return {};
    return QString::fromUtf8(p, len);
}

std::optional<QByteArray> SnapshotStore::applyDelta(const QByteArray& base, const QByteArray& delta) {
    Reader r(delta);
    quint32 nameLen = 0, opCount = 0;
    quint64 size = 0, hash = 0;
    const char* p = nullptr;
    if (!r.skip(magic().size()) || !r.u32(nameLen) || !r.bytes(nameLen, p) || !r.u64(size) || !r.u64(hash) ||
        !r.u32(opCount))
        return std::nullopt;
    // Bounds the stored size at 2^36 bytes before reserve() is asked for it.
    if (size > quint64(1) << 36) return std::nullopt;
    QByteArray out;
    out.reserve(qsizetype(size));
    for (quint32 k = 0; k < opCount; ++k) {
        quint8 kind = 0;
        quint64 a = 0, len = 0;
        if (!r.u8(kind) || !r.u64(a) || !r.u64(len)) return std::nullopt;
        // The output never exceeds size, so this subtraction cannot wrap. The base check below
        // tests the offset first for the same reason.
        if (len > size - quint64(out.size())) return std::nullopt;
        if (kind == 0) {
            if (a > quint64(base.size()) || len > quint64(base.size()) - a) return std::nullopt;
            out.append(base.constData() + a, qsizetype(len));
        } else if (kind == 1) {
            if (!r.bytes(len, p)) return std::nullopt;
            out.append(p, qsizetype(len));
        } else {
            return std::nullopt;
        }
    }
    // The hash covers the rebuilt bytes, so it also catches a base whose content changed after the
    // delta was made.
    if (!r.atEnd() || quint64(out.size()) != size || hashOf(out) != hash) return std::nullopt;
    return out;
}

void SnapshotStore::forget() {
    m_entries.clear();
    m_recent.clear();
}

bool SnapshotStore::writeFile(const QString& path, const QByteArray& fileBytes, const Entry& entry,
                              const QString& holder) {
    const bool written = holder.isEmpty() ? workfiles_detail::writeBytes(path, fileBytes, nullptr)
                                          : workfiles_detail::writeBytesHeldBy(path, fileBytes, holder);
    if (!written) {
        // Without an entry the path is not used as a base by later deltas.
        m_entries.remove(path);
        return false;
    }
    m_entries.insert(path, entry);
    return true;
}

bool SnapshotStore::write(const QString& path, const QByteArray& bytes, Layout layout, const QString& holder) {
    Recent& recent = recentFor(layout);
    if (recent.path == path && recent.bytes == bytes && workfiles_detail::exists(path)) return true;
    if (workfiles_detail::exists(path)) {
        const std::optional<QByteArray> current = read(path, layout);
        if (current && *current == bytes) return true;
    }
    // Deltas resting on this snapshot are written whole before it changes.
    bool ok = true;
    const QString baseName = QFileInfo(path).fileName();
    // This must run before the file at path is replaced, since reading a dependent still needs the
    // old bytes.
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it.value().base != baseName || it.key() == path) continue;
        const std::optional<QByteArray> whole = read(it.key(), layout);
        if (!whole) continue;   // already unreadable: nothing to keep
        const QString dependent = it.key();
        // Written directly and updated through the iterator, because writeFile may remove entries
        // from the table being walked.
        if (!workfiles_detail::writeBytes(dependent, *whole, nullptr)) ok = false;
        it.value() = Entry{};
    }
    // Nothing has touched path yet, so the dependents that could not be rewritten still have their
    // base.
    if (!ok) return false;

    // The reads above may have moved this record. If path was just read, it is path itself and the
    // new state is written whole; if a dependent was read after it, that dependent, now whole, is
    // the candidate base.
    Recent& base = recentFor(layout);
    Entry entry;
    QByteArray fileBytes;
    // A delta stores just the file name of its base, and read() looks for it in the snapshot's own
    // folder.
    if (!base.path.isEmpty() && base.path != path && QFileInfo(base.path).path() == QFileInfo(path).path()) {
        const Entry baseEntry = m_entries.value(base.path, Entry{});
        // A snapshot that was read but not written here may have no entry; its depth and chain
        // size are then unknown, so nothing is built on it.
        const bool known = m_entries.contains(base.path);
        if (known && baseEntry.depth < kMaxDepth) {
            QByteArray delta = makeDelta(base.bytes, QFileInfo(base.path).fileName(), bytes, layout);
            // For a state of 100000 bytes on a chain of 99000, a delta of 2000 would make 101000,
            // so the state is written whole.
            if (!delta.isEmpty() && baseEntry.chainBytes + delta.size() <= bytes.size()) {
                entry.base = QFileInfo(base.path).fileName();
                entry.depth = baseEntry.depth + 1;
                entry.chainBytes = baseEntry.chainBytes + delta.size();
                fileBytes = std::move(delta);
            }
        }
    }
    const bool whole = entry.base.isEmpty();
    // The holder contains the full state, so it cannot stand in for a delta.
    if (!writeFile(path, whole ? bytes : fileBytes, entry, whole ? holder : QString())) return false;
    recent.path = path;
    recent.bytes = bytes;
    return true;
}

std::optional<QByteArray> SnapshotStore::read(const QString& path, Layout layout) {
    Recent& recent = recentFor(layout);
    // Answered from memory once the file is seen to exist; its content is not compared, so
    // forget() must follow any outside replacement.
    if (recent.path == path) {
        if (workfiles_detail::exists(path)) return recent.bytes;
        recent = Recent{};
        return std::nullopt;
    }
    // Walk down to a whole snapshot (or the one in memory), then rebuild upwards.
    const QString folder = QFileInfo(path).path();
    std::vector<QByteArray> deltas;
    QString at = path;
    QByteArray bytes;
    for (int guard = 0;; ++guard) {
        // Ends the walk when damaged files name each other as bases in a circle.
        if (guard > 100000) return std::nullopt;
        if (at == recent.path && !deltas.empty() && workfiles_detail::exists(at)) {
            bytes = recent.bytes;
            break;
        }
        bool exists = false;
        QByteArray file = workfiles_detail::readBytes(at, &exists);
        if (!exists) return std::nullopt;
        if (!isDelta(file)) {
            bytes = std::move(file);
            break;
        }
        const QString baseName = baseNameOf(file);
        if (baseName.isEmpty() || baseName.contains(QLatin1Char('/'))) return std::nullopt;
        deltas.push_back(std::move(file));
        at = folder + QLatin1Char('/') + baseName;
    }
    // Deltas were collected from the requested snapshot downwards, so they are applied in reverse:
    // for c on b on a, first b's delta to a, then c's to the result.
    for (auto it = deltas.rbegin(); it != deltas.rend(); ++it) {
        std::optional<QByteArray> next = applyDelta(bytes, *it);
        if (!next) return std::nullopt;
        bytes = std::move(*next);
    }
    // Set only after a full rebuild, so a broken chain leaves the earlier recent state in place.
    recent.path = path;
    recent.bytes = bytes;
    return bytes;
}
