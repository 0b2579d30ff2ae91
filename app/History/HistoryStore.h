#pragma once

#include "app/Editor/Export/EncodeImage.h"
#include "app/History/HistoryEntry.h"
#include "support/AtomicFile.h"
#include "core/Rendering/ImageExporter.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace kelvra {

// The captures kept for the status menu: one PNG per capture in a folder,
// named by the capture's milliseconds since 1970, and "index.json" listing
// them newest first with their scale and date, trimmed to `limit`.
//
// The index is the user's file and may be damaged or hand-edited: an index
// that cannot be read is rebuilt from the PNG names (no file is deleted), and
// an entry that names anything but a plain file inside the folder, or has a
// scale that is not a positive number, is left out and its file never opened
// or deleted. An index that is a link or not a regular file is not read.
// PNGs of the folder that the index does not list (a crash or a full disk
// came between the PNG and the index) are adopted by the time in their name,
// and so is a whole PNG a crash left under AtomicFile's hidden temporary
// name. Records are read newest first by capture time; captures added later
// go ahead of them whatever their dates. The limit holds from loading on:
// records whose files are gone are trimmed before any capture, and the
// newest capture never is. Files are deleted only when trimming to the
// limit, and hidden temporaries left unfinished by a crash when loading.
// Every file is written whole through AtomicFile, a PNG only under a name
// nothing has.
//
// Main thread only; encoding and writing a PNG happen on a background
// thread, which touches nothing of the store but a hand-over queue.
class HistoryStore final : public QObject {
    Q_OBJECT
public:
    // One entry of the index: the PNG's name in the folder, the capture's
    // pixels per point and the time it entered the history.
    struct Record {
        QString file;
        double scale = 2;
        QDateTime date;

        friend bool operator==(const Record&, const Record&) = default;
    };
    using Clock = std::function<QDateTime()>;

    // What the menu shows for a file it does not know, and what a record
    // rebuilt from a file name gets.
    static constexpr double fallbackScale = 2;

    // Reads the index of the folder (created with its parents when missing).
    // A limit below 1 is taken as 1. The encoder is called on a background
    // thread, so it must keep no state.
    // `disk` is how files reach the disk; tests act out a full one.
    HistoryStore(int limit, QString directory, EncodePng encodePng = ImageExporter::encodePng, Clock clock = {},
                 DiskCalls disk = DiskCalls::system(), QObject* parent = nullptr);
    // Waits for PNGs still being written and records them.
    ~HistoryStore() override;

    // $XDG_DATA_HOME/Kelvra/History.
    static QString defaultDirectory();

    const QString& dir() const { return m_dir; }
    QString indexPath() const;
    const QList<Record>& records() const { return m_records; }

    int limit() const { return m_limit; }
    // Below 1 is taken as 1. A lower limit takes effect at the next addition.
    void setLimit(int limit);

    // Keeps a capture: returns at once; the PNG is written in the background
    // and the capture is recorded (and the index written) afterwards, back on
    // the main thread. An image that cannot be encoded or written is not
    // kept (and the failure logged): it records nothing and trims nothing.
    void add(const QImage& image, double scale);

    // The captures whose files exist, newest first. Thumbnails are made once
    // per file and kept while the file is unchanged.
    QList<HistoryEntry> entries();
    // Drops the record of a capture whose file is gone (deleted or moved
    // since the menu listed it) and writes the index. A file still there,
    // or one outside the folder, is left alone.
    void forgetMissing(const QUrl& url);

    // The recorded scale of a history file, matched by file name only;
    // fallbackScale when no record has that name.
    double scale(const QUrl& url) const;

    // The index file's bytes for these records, and the records of an
    // index's bytes: none when the bytes are not an array of objects that
    // each have "file" (a string), "scale" (a number) and "date" (an ISO
    // 8601 time in UTC, "2025-03-01T12:00:00.500Z"). Older versions wrote
    // the date as seconds since 1 January 2001 UTC; such dates still read,
    // and `olderForm`, when given, tells whether any was met.
    static QByteArray encodeIndex(const QList<Record>& records);
    static std::optional<QList<Record>> decodeIndex(const QByteArray& json, bool* olderForm = nullptr);

    // The display title of a capture date: the short date and the time with
    // seconds, in the user's locale and time zone.
    static QString title(const QDateTime& date);

private:
    // Identifies one version of a file, to know when a thumbnail is stale.
    struct FileStamp {
        qint64 size = -1;
        QDateTime modified;
        friend bool operator==(const FileStamp&, const FileStamp&) = default;
    };
    struct Thumbnail {
        FileStamp stamp;
        std::optional<QImage> image;
    };
    // What a background write hands back to the main thread.
    struct FinishedWrite {
        QString reserved; // the name add() chose
        QString file;     // the name the PNG took
        double scale = 2;
        QDateTime date;
        std::optional<Thumbnail> thumbnail; // set when the file is on disk
    };
    // An index larger than this is not read (it lists 100 captures at most).
    static constexpr std::int64_t maximumIndexBytes = 1024 * 1024;

    // Keeps what a crash left of a capture written whole; removes the rest.
    void recoverTemporaries();
    void load();
    QList<Record> recordsFromFileNames() const;
    QString filePath(const QString& file) const;
    // True for a plain file name naming no link inside the folder.
    bool isUsableFileName(const QString& file) const;
    QString nextFreeFileName(const QDateTime& date) const;
    void writePng(const QImage& image, double scale, const QString& file, const QDateTime& date);
    void sortNewestFirst();
    void recordFinishedWrites();
    void insertCapture(const Record& record);
    void trimToLimit();
    void removeRecord(qsizetype index);
    void writeIndex();
    std::optional<QImage> thumbnail(const QString& file, const FileStamp& stamp);

    static FileStamp stampOf(const QString& path);
    static QImage makeThumbnail(const QImage& image);

    QString m_dir;
    EncodePng m_encodePng;
    Clock m_clock;
    AtomicFile m_file;
    int m_limit = 1;
    QList<Record> m_records;
    qsizetype m_capturesThisRun = 0; // the first records, added since loading
    QSet<QString> m_pendingFiles; // names given to PNGs not yet recorded
    QHash<QString, Thumbnail> m_thumbnails;

    std::mutex m_finishedMutex;
    std::vector<FinishedWrite> m_finished; // guarded by m_finishedMutex
    QThreadPool m_writers;                 // last, so it is waited for first
};

} // namespace kelvra
