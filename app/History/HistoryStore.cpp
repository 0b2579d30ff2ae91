#include "app/History/HistoryStore.h"

#include "core/Geometry/Rounding.h"
#include "core/Rendering/ImageFileReader.h"
#include "support/AtomicFile.h"
#include "support/RegularFile.h"
#include "support/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <stdio.h>

namespace kelvra {

namespace {

const QString fileKey = QStringLiteral("file");
const QString scaleKey = QStringLiteral("scale");
const QString dateKey = QStringLiteral("date");

// Older indexes stored dates in seconds since 1 January 2001 00:00:00 UTC.
constexpr qint64 referenceDateMilliseconds = 978'307'200'000;
// The menu draws thumbnails at 48 x 32 points; they are made at twice that
// in pixels so that they stay sharp on a scale-2 screen.
constexpr int thumbnailWidthPoints = 48;
constexpr int thumbnailHeightPoints = 32;
constexpr int thumbnailPixelsPerPoint = 2;

QDateTime dateFromSecondsSinceReferenceDate(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(saturatingAdd(saturatingRound(seconds * 1000.0), referenceDateMilliseconds),
                                          Qt::UTC);
}

bool isPlainFileName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(u'/') &&
           !name.contains(QChar(u'\0'));
}

QDateTime systemNow() { return QDateTime::currentDateTimeUtc(); }

// The name of a capture's PNG: the milliseconds of its date.
const QRegularExpression& captureFileName()
{
    static const QRegularExpression name(QStringLiteral("^([0-9]{1,18})\\.png$"));
    return name;
}

// A PNG written to its end: the signature, an image that reads whole, and the
// closing IEND chunk as its last twelve bytes.
bool isCompletePng(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray end = QByteArray::fromHex("0000000049454e44ae426082");
    const qint64 size = file.size();
    if (size < 8 + end.size() || !file.seek(size - end.size()) || file.read(end.size()) != end)
        return false;
    file.close();
    // Read as the history reads it back: a large capture is complete too.
    return !ImageFileReader::read(path).failure;
}

// The locale's time pattern with seconds but without the time zone: the
// long time format with its zone fields ("t", outside quotes) left out.
QString timeWithSecondsFormat(const QLocale& locale)
{
    const QString longFormat = locale.timeFormat(QLocale::LongFormat);
    QString format;
    bool quoted = false;
    for (QChar c : longFormat) {
        if (c == u'\'')
            quoted = !quoted;
        if (c == u't' && !quoted)
            continue;
        format += c;
    }
    return format.trimmed();
}

} // namespace

HistoryStore::HistoryStore(int limit, QString directory, EncodePng encodePng, Clock clock, DiskCalls disk,
                           QObject* parent)
    : QObject(parent), m_dir(std::move(directory)), m_encodePng(std::move(encodePng)),
      m_clock(clock ? std::move(clock) : Clock(systemNow)), m_file(std::move(disk)), m_limit(std::max(1, limit))
{
    m_writers.setThreadPriority(QThread::LowPriority);
    QDir().mkpath(m_dir); // a failure shows later as files that cannot be written
    load();
}

HistoryStore::~HistoryStore()
{
    // A capture taken just before quitting is still kept.
    m_writers.waitForDone();
    recordFinishedWrites();
}

QString HistoryStore::defaultDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Kelvra/History");
}

QString HistoryStore::indexPath() const { return filePath(QStringLiteral("index.json")); }

QString HistoryStore::filePath(const QString& file) const { return m_dir + u'/' + file; }

void HistoryStore::setLimit(int limit) { m_limit = std::max(1, limit); }

bool HistoryStore::isUsableFileName(const QString& file) const
{
    return isPlainFileName(file) && !QFileInfo(filePath(file)).isSymLink();
}

// --- The index -------------------------------------------------------------

QByteArray HistoryStore::encodeIndex(const QList<Record>& records)
{
    QJsonArray array;
    for (const Record& record : records) {
        array.append(QJsonObject{
            {fileKey, record.file}, {scaleKey, record.scale}, {dateKey, record.date.toUTC().toString(Qt::ISODateWithMs)}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<HistoryStore::Record>> HistoryStore::decodeIndex(const QByteArray& json, bool* olderForm)
{
    if (olderForm)
        *olderForm = false;
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return std::nullopt;
    QList<Record> records;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        const QJsonValue file = object.value(fileKey);
        const QJsonValue scale = object.value(scaleKey);
        const QJsonValue date = object.value(dateKey);
        if (!value.isObject() || !file.isString() || !scale.isDouble() || !(date.isDouble() || date.isString()))
            return std::nullopt;
        QDateTime time;
        if (date.isDouble()) {
            time = dateFromSecondsSinceReferenceDate(date.toDouble());
            if (olderForm)
                *olderForm = true;
        } else {
            time = QDateTime::fromString(date.toString(), Qt::ISODateWithMs);
            if (!time.isValid())
                return std::nullopt;
        }
        records.append(Record{file.toString(), scale.toDouble(), time});
    }
    return records;
}

void HistoryStore::recoverTemporaries()
{
    // Only one kelvra runs, so at start no write of ours is under way: a
    // hidden temporary here is what a crash left. A whole capture is kept
    // under the name it was to take (unless something has that name by now)
    // and picked up below like any capture the index misses; anything else
    // is removed, so that nothing accumulates unseen.
    for (const StaleTemporary& stale : staleTemporaries(m_dir)) {
        if (captureFileName().match(stale.intendedName).hasMatch() && isCompletePng(stale.path) &&
            ::renameat2(AT_FDCWD, QFile::encodeName(stale.path).constData(), AT_FDCWD,
                        QFile::encodeName(filePath(stale.intendedName)).constData(), RENAME_NOREPLACE) == 0) {
            Log::info(Log::app(), "history: kept %s, written whole before a crash", stale.intendedName);
            continue;
        }
        if (QFile::remove(stale.path))
            Log::info(Log::app(), "history: removed %s, left unfinished by a crash", stale.path);
    }
}

void HistoryStore::load()
{
    recoverTemporaries();
    const RegularFileContents index = RegularFileContents::read(indexPath(), maximumIndexBytes);
    std::optional<QList<Record>> decoded;
    bool olderForm = false;
    if (index.outcome == RegularFileContents::Outcome::read)
        decoded = decodeIndex(index.bytes, &olderForm);
    else if (index.outcome != RegularFileContents::Outcome::missing)
        Log::error(Log::app(), "history index %s is not read (%s); the history is rebuilt from its pictures",
                   indexPath(), index.reason);
    QSet<QString> seen;
    for (const Record& record : decoded.value_or(QList<Record>())) {
        // One record per file: trimming a second record of a file would
        // delete the image the first still lists.
        if (!isUsableFileName(record.file) || !std::isfinite(record.scale) || record.scale <= 0 ||
            seen.contains(record.file))
            continue;
        seen.insert(record.file);
        m_records.append(record);
    }
    // A damaged or missing index loses no capture, and neither does a
    // capture whose index write never happened (a crash, a full disk): the
    // PNGs name their own time.
    qsizetype adopted = 0;
    for (const Record& record : recordsFromFileNames()) {
        if (seen.contains(record.file))
            continue;
        m_records.append(record);
        ++adopted;
    }
    sortNewestFirst();
    const qsizetype before = m_records.size();
    trimToLimit();
    // An index of an older version is written in the current form at once.
    if (decoded && (adopted > 0 || m_records.size() != before || olderForm))
        writeIndex();
}

void HistoryStore::sortNewestFirst()
{
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const Record& a, const Record& b) { return a.date > b.date; });
}

QList<HistoryStore::Record> HistoryStore::recordsFromFileNames() const
{
    const QRegularExpression& captureName = captureFileName();
    QList<Record> records;
    const QFileInfoList files = QDir(m_dir).entryInfoList(QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    for (const QFileInfo& info : files) {
        const QRegularExpressionMatch match = captureName.match(info.fileName());
        if (!match.hasMatch())
            continue;
        const qint64 milliseconds = match.captured(1).toLongLong();
        records.append(Record{info.fileName(), fallbackScale, QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC)});
    }
    std::sort(records.begin(), records.end(), [](const Record& a, const Record& b) { return a.date > b.date; });
    return records;
}

void HistoryStore::writeIndex()
{
    if (const auto failure = m_file.write(indexPath(), encodeIndex(m_records)))
        Log::error(Log::app(), "history write failed: %s", failure->description);
}

// --- Adding ------------------------------------------------------------------

// The capture's millisecond, or the next one that no record, pending write
// or file in the folder uses yet: two captures in one millisecond keep both.
QString HistoryStore::nextFreeFileName(const QDateTime& date) const
{
    for (qint64 milliseconds = date.toMSecsSinceEpoch();; ++milliseconds) {
        const QString file = QString::number(milliseconds) + QStringLiteral(".png");
        const bool recorded =
            std::any_of(m_records.begin(), m_records.end(), [&](const Record& record) { return record.file == file; });
        const QFileInfo info(filePath(file));
        if (!recorded && !m_pendingFiles.contains(file) && !info.exists() && !info.isSymLink())
            return file;
    }
}

void HistoryStore::add(const QImage& image, double scale)
{
    const QDateTime date = m_clock();
    const QString file = nextFreeFileName(date);
    m_pendingFiles.insert(file);
    m_writers.start([this, image, scale, file, date] { writePng(image, scale, file, date); });
}

// Runs on a background thread.
void HistoryStore::writePng(const QImage& image, double scale, const QString& file, const QDateTime& date)
{
    FinishedWrite finished;
    finished.file = file;
    finished.reserved = file;
    finished.scale = scale;
    finished.date = date;
    if (const std::optional<QByteArray> png = m_encodePng(image, scale)) {
        // The PNG takes its name only where no file has it: another kelvra
        // may have written one there since the name was chosen. Then the
        // next millisecond is tried.
        std::optional<FileWriteFailure> failure;
        for (int attempt = 0; attempt < 1000; ++attempt) {
            failure = m_file.write(filePath(finished.file), *png, AtomicFile::Mode::createNew);
            if (!failure || failure->error != EEXIST)
                break;
            finished.file = QString::number(finished.file.chopped(4).toLongLong() + 1) + QStringLiteral(".png");
        }
        if (failure)
            Log::error(Log::app(), "history write failed: %s", failure->description);
        else
            finished.thumbnail = Thumbnail{stampOf(filePath(finished.file)), makeThumbnail(image)};
    }
    {
        const std::lock_guard lock(m_finishedMutex);
        m_finished.push_back(std::move(finished));
    }
    QMetaObject::invokeMethod(this, &HistoryStore::recordFinishedWrites, Qt::QueuedConnection);
}

void HistoryStore::recordFinishedWrites()
{
    std::vector<FinishedWrite> finished;
    {
        const std::lock_guard lock(m_finishedMutex);
        finished.swap(m_finished);
    }
    if (finished.empty())
        return;
    bool recorded = false;
    for (FinishedWrite& write : finished) {
        m_pendingFiles.remove(write.reserved);
        // Only a capture whose PNG is on disk is recorded: a failed write
        // records nothing, so nothing good is trimmed for it.
        if (!write.thumbnail)
            continue;
        m_thumbnails.insert(write.file, std::move(*write.thumbnail));
        insertCapture(Record{write.file, write.scale, write.date});
        recorded = true;
    }
    if (!recorded)
        return;
    trimToLimit();
    writeIndex();
}

// The captures of this run stay ahead of every record read at start,
// newest first among themselves, whatever those records' dates: one dated
// in the future (a wrong clock, a restored backup) would otherwise sort
// ahead of each new capture and see it trimmed as the oldest.
void HistoryStore::insertCapture(const Record& record)
{
    const auto capturesThisRun = m_records.begin() + m_capturesThisRun;
    const auto at = std::find_if(m_records.begin(), capturesThisRun,
                                 [&](const Record& other) { return other.date < record.date; });
    m_records.insert(at, record);
    ++m_capturesThisRun;
}

// Records whose files are gone go first, oldest first: they hold nothing to
// keep, so they never push out a capture. Then the oldest records. The
// first record, the newest capture, is never trimmed.
void HistoryStore::trimToLimit()
{
    for (qsizetype i = m_records.size() - 1; i > 0 && m_records.size() > m_limit; --i) {
        if (!QFileInfo(filePath(m_records[i].file)).isFile())
            removeRecord(i);
    }
    while (m_records.size() > m_limit)
        removeRecord(m_records.size() - 1);
}

void HistoryStore::removeRecord(qsizetype index)
{
    const Record removed = m_records.takeAt(index);
    if (index < m_capturesThisRun)
        --m_capturesThisRun;
    m_thumbnails.remove(removed.file);
    if (isUsableFileName(removed.file) && QFileInfo(filePath(removed.file)).isFile())
        QFile::remove(filePath(removed.file)); // a failure leaves the file unlisted
}

// --- Listing -----------------------------------------------------------------

QList<HistoryEntry> HistoryStore::entries()
{
    QList<HistoryEntry> entries;
    for (const Record& record : m_records) {
        const QString path = filePath(record.file);
        const QFileInfo info(path);
        if (!isPlainFileName(record.file) || info.isSymLink() || !info.isFile())
            continue;
        entries.append(HistoryEntry{QUrl::fromLocalFile(path), title(record.date),
                                    thumbnail(record.file, FileStamp{info.size(), info.lastModified()}), record.scale});
    }
    return entries;
}

void HistoryStore::forgetMissing(const QUrl& url)
{
    const QString file = url.fileName();
    const QFileInfo info(filePath(file));
    if (!isPlainFileName(file) || url.toLocalFile() != filePath(file) || info.exists() || info.isSymLink())
        return;
    if (m_records.removeIf([&](const Record& record) { return record.file == file; }) == 0)
        return;
    m_thumbnails.remove(file);
    writeIndex();
}

double HistoryStore::scale(const QUrl& url) const
{
    const QString file = url.fileName();
    for (const Record& record : m_records) {
        if (record.file == file)
            return record.scale;
    }
    return fallbackScale;
}

QString HistoryStore::title(const QDateTime& date)
{
    const QLocale locale;
    const QDateTime local = date.toLocalTime();
    return locale.toString(local.date(), QLocale::ShortFormat) + u' ' +
           locale.toString(local.time(), timeWithSecondsFormat(locale));
}

// --- Thumbnails ------------------------------------------------------------

HistoryStore::FileStamp HistoryStore::stampOf(const QString& path)
{
    const QFileInfo info(path);
    return FileStamp{info.size(), info.lastModified()};
}

QImage HistoryStore::makeThumbnail(const QImage& image)
{
    // Stretched to the box whatever the capture's proportions, as the menu
    // lays its items out.
    QImage thumbnail = image.scaled(thumbnailWidthPoints * thumbnailPixelsPerPoint,
                                    thumbnailHeightPoints * thumbnailPixelsPerPoint, Qt::IgnoreAspectRatio,
                                    Qt::SmoothTransformation);
    thumbnail.setDevicePixelRatio(thumbnailPixelsPerPoint);
    return thumbnail;
}

std::optional<QImage> HistoryStore::thumbnail(const QString& file, const FileStamp& stamp)
{
    const auto cached = m_thumbnails.constFind(file);
    if (cached != m_thumbnails.constEnd() && cached->stamp == stamp)
        return cached->image;
    const QImage image = ImageFileReader::read(filePath(file)).image;
    std::optional<QImage> made;
    if (!image.isNull())
        made = makeThumbnail(image);
    m_thumbnails.insert(file, Thumbnail{stamp, made});
    return made;
}

} // namespace kelvra
