#pragma once
// The command messages between the programs (the old WM_COPYDATA to the window of class "TFESTIMATE"):
// the main program listens on a Unix socket in a per-user folder, the entry dialogs connect and send one frame
// per priced line. The main program's single-instance locks live here too: one on the data folder itself, one
// in it and one beside the socket.
//
// A frame: data value (uint32 LE), byte count N (uint32 LE), N bytes of UTF-16LE text without terminator.
// The server answers every handled frame with a uint32 LE code, which is what lets the sender block the way
// SendMessage did, until the line is written, recalculated and saved: 0 when the line was taken, one of
// CommandAnswer's other codes when it was not, so the sender keeps its entries and can say why.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace platform {

class CommandConnection;

// Largest accepted text: a frame announcing more closes the connection unhandled.
constexpr quint32 kMaxCommandBytes = 1024 * 1024;
// Connections held at once. One more closes the oldest connection that has no frame waiting, so programs that
// open connections and never use them cannot use up the main program's files.
constexpr int kMaxCommandConnections = 32;
// A connection that has not sent a complete frame this long after it connected (or after its last answer)
// is closed.
constexpr int kCommandFrameTimeoutMs = 5000;
// How often the server checks that it still listens (a failed accept closes the listening socket and
// removes its file) and that its socket is still what its path names; the main program checks its
// single-instance locks as often.
constexpr int kCommandRelistenMs = 1000;

// The answer to a frame. The values travel between programs: never renumber them.
namespace CommandAnswer {
enum : quint32 {
    Taken = 0,            // written (recalculated and saved), or the command ran
    NotACommandLine = 1,  // a data value other than 1
    NotOnThisPage = 2,    // the page or view shown does not take this command word, or the word is unknown
    BreakdownShown = 3,   // a line for a detail sheet while the breakdown list (内訳表) is shown
    Refused = 4,          // the command refused it (the main window tells its user why)
    NotWritten = 5,       // the work state could not be written; the sheet is as it was before the line
    InstanceLockLost = 6, // the program no longer holds its data folder's lock: another instance may be using the
                          // folder, so no line is written any more (the main window told its user)
};
}

// The per-user folder of the socket and the lock: $XDG_RUNTIME_DIR/estimate, else /tmp/estimate-<uid>.
// Created with mode 0700. Returns an empty text (and sets `errorString`) when the folder cannot be made
// private to us, for instance when another user owns /tmp/estimate-<uid>: listening or sending there would
// let that user read the priced lines.
QString commandFolder(QString* errorString = nullptr);

// First 12 hex digits of the SHA-256 of the canonical common application-data folder path: separate installs
// and test runs (each with its own $ESTIMATE_APPDATA) never meet.
QString installKey();

// Full path of the main program's socket ("TFESTIMATE-<key>"); empty when the folder is unusable.
QString commandServerPath();
// Full path of the single-instance lock beside the socket ("ESTIMATE-<key>.lock"); empty when the folder is
// unusable. Earlier builds lock this one alone.
QString instanceLockPath();
// Full path of the single-instance lock in the data folder ("ESTIMATE.lock"): it goes only with the data it
// guards, where the command folder may be removed under a running program (a cleaner of /tmp, for one).
// Earlier builds lock it too; what keeps a second instance out is the lock on the data folder itself.
QString dataFolderLockPath();

// The uid of the process at the other end of a connected local socket; -1 when it cannot be told (not a
// socket, closed, no credentials).
long long peerUidOf(qintptr socketDescriptor);
// True when the peer of `socketDescriptor` runs as `expectedUid`; a peer whose uid cannot be told never is.
bool isPeerOfUser(qintptr socketDescriptor, long long expectedUid);
// Both ends of the command socket check this: lines are taken only from, and sent only to, our own user.
bool isPeerOfSameUser(qintptr socketDescriptor);

// Builds the bytes of one frame.
QByteArray encodeCommandFrame(quint32 dataValue, const QString& text);

// The receiving side. Frames are handled one at a time, in arrival order, on the owner's thread; each gets
// its answer after the handler returns. While the owner holds the server (a modal dialog or a command is
// running) or while a handler is still running (a handler may open a dialog and so re-enter the event loop),
// complete frames wait in order and are handled once the server is released.
class CommandServer : public QObject {
    Q_OBJECT
public:
    // Handles one frame and returns its answer (CommandAnswer).
    using Handler = std::function<quint32(quint32 dataValue, const QString& text)>;

    explicit CommandServer(QObject* parent = nullptr);
    ~CommandServer() override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    // How long a connection may take to send a complete frame (default kCommandFrameTimeoutMs); for the
    // server's own tests, which cannot wait seconds per case.
    void setFrameTimeoutMs(int ms) { m_frameTimeoutMs = ms; }

    // Listens at `path` (default: commandServerPath()). A socket file left by a crashed run, a plain file or a
    // link of our user at the path is replaced; a socket that still answers is not. False with errorString() on
    // failure. Once listening, the server listens again by itself, until close(), whenever it stopped (a failed
    // accept) or the path no longer names the socket it made (removed, replaced, or its folder removed: the
    // folder is then made again, private to our user as commandFolder() makes it).
    bool listen(const QString& path = QString());
    void close();
    bool isListening() const;
    QString serverPath() const { return m_path; }
    QString errorString() const { return m_error; }

    // Holds are counted: every hold() needs one release(). The last release handles the waiting frames.
    void hold();
    void release();
    bool isHeld() const { return m_holds > 0; }
    int pendingCount() const { return static_cast<int>(m_pending.size()); }
    // Connections held now.
    int connectionCount() const { return static_cast<int>(m_connections.size()); }

    // Holds the server for the lifetime of the guard.
    class HoldGuard {
    public:
        explicit HoldGuard(CommandServer& s) : m_server(&s) { s.hold(); }
        ~HoldGuard() { if (m_server) m_server->release(); }
        HoldGuard(const HoldGuard&) = delete;
        HoldGuard& operator=(const HoldGuard&) = delete;
    private:
        QPointer<CommandServer> m_server;
    };

signals:
    // Emitted after a frame was handled and answered.
    void frameHandled(quint32 dataValue, const QString& text);
    // Emitted when a connection was refused (foreign peer, too many connections) or closed (oversize frame,
    // no complete frame in time).
    void connectionRejected(const QString& reason);
    // Emitted when the server found itself no longer listening and listens again.
    void listeningRestored();

private:
    struct Pending {
        QPointer<CommandConnection> socket;
        quint32 dataValue = 0;
        QString text;
    };
    bool startListening();
    void stopListening();
    void checkListening();
    bool pathNamesOurSocket() const;
    void onNewConnection();
    void onReadyRead(CommandConnection* socket);
    void onFrameTimeout(CommandConnection* socket);
    void forget(CommandConnection* socket);
    void drop(CommandConnection* socket);
    bool hasPendingFrame(const CommandConnection* socket) const;
    bool makeRoomForConnection();
    void deliverPending();

    int m_listenFd = -1;
    // The file of the listening socket: the socket's own descriptor does not tell it.
    quint64 m_socketDevice = 0;
    quint64 m_socketInode = 0;
    QSocketNotifier* m_listenNotifier = nullptr;
    QTimer* m_watch = nullptr;
    QList<QPointer<CommandConnection>> m_connections;   // oldest first
    Handler m_handler;
    QString m_path;
    QString m_error;
    QList<Pending> m_pending;
    int m_holds = 0;
    int m_handling = 0;
    int m_frameTimeoutMs = kCommandFrameTimeoutMs;
};

enum class SendResult {
    Delivered,   // the receiver handled the frame and answered that it took it
    NotTaken,    // the receiver handled the frame and answered that it did not take it (the code says why)
    NoWindow,    // no main program is listening: nothing was sent
    Failed,      // connected, but the frame could not be written or no answer came in time
};

// Sends one frame to the main program and waits for its answer (at most `timeoutMs` for the whole
// exchange). `serverPath` empty: commandServerPath(). `answer`, when given, receives the answer code
// (CommandAnswer) of a Delivered or NotTaken send.
SendResult SendCommandMessage(quint32 dataValue, const QString& text, int timeoutMs = 60000,
                              const QString& serverPath = QString(), quint32* answer = nullptr);

// A single-instance lock: a lock on the open file or folder at `path` (default: instanceLockPath()), which the
// system lets go of when its process ends however it ends, so a file left by a crashed process is simply taken
// over. A file lock keeps others out only while the path names the locked file (see keep()); a folder's lock
// holds as long as the folder does, since nothing removes a folder holding files.
class SingleInstanceLock {
public:
    enum class On { File, Folder };
    explicit SingleInstanceLock(const QString& path = QString(), On on = On::File);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    // True when this process now holds the lock; false when another running instance holds it
    // (isHeldElsewhere()) or the file or folder cannot be opened (missing, for one). A file is made when missing;
    // a folder never is.
    bool tryLock();
    // Lets go of the lock and removes its file, unless the path names another file by now. A folder stays.
    void unlock();
    // Takes the lock again when its file or folder was removed or another was put at the path since it was
    // taken (a second instance would otherwise find nothing locked there); a lock not held is tried again. True
    // when this process holds the lock on what the path names.
    bool keep();
    bool isLocked() const;
    // After a failed tryLock() or keep(): another process holds the lock on what the path names.
    bool isHeldElsewhere() const { return m_heldElsewhere; }
    QString path() const { return m_path; }

private:
    bool pathNamesLockedFile() const;

    QString m_path;
    On m_on = On::File;
    int m_fd = -1;
    bool m_heldElsewhere = false;
};

// The main program's guard against a second instance on the same data folder. The lock on the data folder
// itself is the one that counts: no removed or replaced file can take it away. The lock file in the data
// folder and the one beside the command socket are the ones earlier builds look at; while the guard lives,
// all three are checked every kCommandRelistenMs and taken again when their files were removed or replaced.
// Should another process hold one of them by then (an earlier build that started in the moment a lock file
// was gone, or another instance on a data folder put in place of ours), the guard has lost its lock: lost().
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    explicit SingleInstanceGuard(QObject* parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the locks. False, changing nothing else, when another process holds any of them or none can be
    // taken (the command folder unusable and the data folder unusable). A start refused by the data folder's
    // own lock takes no lock file, not even for a moment. The data folder is made when missing, once the lock
    // beside the socket did not refuse.
    bool acquire();
    // The guard found another process holding one of its locks; it stays lost and checks no more.
    bool isLost() const { return m_lost; }

signals:
    // Emitted once, when the guard finds it has lost its lock.
    void lost();

private:
    void keepLocks();

    // Declared first so it goes last: whoever takes it next finds the lock files let go.
    SingleInstanceLock m_dataFolder;
    SingleInstanceLock m_besideSocket;
    SingleInstanceLock m_inDataFolder;
    QTimer* m_keep = nullptr;
    bool m_lost = false;
};

}  // namespace platform
