#include "platform/UserDefaults/JsonFileUserDefaults.h"

#include "support/AtomicFile.h"
#include "support/RegularFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace kelvra {

namespace {

const QString dataMember = QStringLiteral("data");

QJsonValue toJson(const QVariant& value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QJsonObject{{dataMember, QString::fromLatin1(value.toByteArray().toBase64())}};
    return QJsonValue::fromVariant(value);
}

// An invalid QVariant for what means nothing: null, and numbers JSON cannot
// hold (infinite, NaN), which it would write as null.
QVariant fromJson(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return {};
    if (value.isDouble() && !std::isfinite(value.toDouble()))
        return {};
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        const QJsonValue encoded = object.value(dataMember);
        if (object.size() == 1 && encoded.isString()) {
            const auto decoded =
                QByteArray::fromBase64Encoding(encoded.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (decoded)
                return *decoded;
        }
    }
    return value.toVariant();
}

// What the file gives back for a value. Texts, data, booleans and 64-bit
// integers come back as they are, so they skip the round trip through JSON
// values (the editor stores its style at drag rate).
QVariant storedForm(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Bool:
    case QMetaType::LongLong:
        return value;
    case QMetaType::Double: {
        const double number = value.toDouble();
        return std::isfinite(number) ? QJsonValue(number).toVariant() : QVariant();
    }
    default:
        return fromJson(toJson(value));
    }
}

// The JSON document of the bytes. A number beyond the range of a double
// (1e400) makes Qt's parser refuse the whole file, which would reset every
// setting for one bad value: such a number is read as null instead, and
// counted.
QJsonDocument parseKeepingNumbersBeyondRangeOut(QByteArray bytes, QJsonParseError& error, int& numbersBeyondRange)
{
    for (;;) {
        QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
        if (error.error != QJsonParseError::IllegalNumber || numbersBeyondRange >= 64)
            return document;
        // The parser stops just after the number.
        const auto isNumberByte = [](char c) {
            return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
        };
        const qsizetype end = std::min<qsizetype>(error.offset, bytes.size());
        qsizetype start = end;
        while (start > 0 && isNumberByte(bytes[start - 1]))
            --start;
        if (start == end)
            return document;
        bytes.replace(start, end - start, "null");
        ++numbersBeyondRange;
    }
}

} // namespace

// Writes the file from a thread of its own. A change marks the state dirty;
// the thread takes a copy of the latest state (under the lock, so the main
// thread's next change copies the map once, not at every change), writes it,
// and starts over while changes arrived in the meantime. A write starts at
// most once per interval: a slider dragged at pointer rate changes the style
// every 8 to 16 ms, about as long as one write with its fsync takes, so
// without the pause nearly every step would be a write of its own. A flush
// and the end of the store skip the pause.
class JsonFileUserDefaults::Writer {
public:
    static constexpr std::chrono::milliseconds writeInterval{200};

    Writer(const QString& filePath, const QVariantMap& stored, ProblemReport report, DiskCalls disk)
        : m_filePath(filePath), m_stored(stored), m_report(std::move(report)), m_file(std::move(disk))
    {
    }

    ~Writer()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join(); // writes what is still dirty first
    }

    // Runs the change of the stored values under the lock, and wakes the
    // thread when it waits for one: with a change already pending it is
    // waiting out the interval and writes this one too, and while it writes
    // it looks for more before it waits. A slider dragged over a setting
    // wakes it once per write, not once per step.
    template <class Change>
    void change(Change&& change)
    {
        bool wasDirty = false;
        {
            const std::lock_guard lock(m_mutex);
            change();
            wasDirty = std::exchange(m_dirty, true);
            if (!m_thread.joinable())
                m_thread = std::thread([this] { run(); });
        }
        if (!wasDirty)
            m_wake.notify_one();
    }

    void flush()
    {
        std::unique_lock lock(m_mutex);
        ++m_flushing;
        m_wake.notify_one();
        m_idle.wait(lock, [this] { return !m_dirty && !m_writing; });
        --m_flushing;
    }

    int writeCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_writeCount;
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_dirty || m_stopping; });
            if (!m_dirty)
                return;
            m_wake.wait_until(lock, m_lastWrite + writeInterval, [this] { return m_stopping || m_flushing > 0; });
            m_lastWrite = std::chrono::steady_clock::now();
            const QVariantMap state = m_stored;
            m_dirty = false;
            m_writing = true;
            lock.unlock();
            write(state);
            lock.lock();
            m_writing = false;
            ++m_writeCount;
            m_idle.notify_all();
        }
    }

    void write(const QVariantMap& state)
    {
        QJsonObject object;
        for (auto it = state.cbegin(); it != state.cend(); ++it)
            object.insert(it.key(), toJson(it.value()));
        QDir().mkpath(QFileInfo(m_filePath).absolutePath());
        const std::optional<FileWriteFailure> failure =
            m_file.write(m_filePath, QJsonDocument(object).toJson(QJsonDocument::Indented));
        // One report for a run of failures: a full disk under a dragged
        // slider would otherwise log at every step. The file on disk and
        // the values in memory stay as they are.
        if (failure && !m_failing && m_report)
            m_report(
                QStringLiteral("settings file %1 could not be written (%2)").arg(m_filePath, failure->description));
        m_failing = failure.has_value();
    }

    const QString m_filePath;
    const QVariantMap& m_stored; // guarded by m_mutex
    const ProblemReport m_report;
    const AtomicFile m_file;
    bool m_failing = false; // the writer thread's own

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_dirty = false;
    bool m_writing = false;
    bool m_stopping = false;
    int m_flushing = 0;
    int m_writeCount = 0;
    std::chrono::steady_clock::time_point m_lastWrite; // the writer thread's own
    std::thread m_thread;
};

JsonFileUserDefaults::JsonFileUserDefaults(QString filePath, ProblemReport reportProblem, DiskCalls disk)
    : m_filePath(std::move(filePath)), m_targetPath(m_filePath), m_reportProblem(std::move(reportProblem))
{
    load();
    m_writer = std::make_unique<Writer>(m_targetPath, m_stored, m_reportProblem, std::move(disk));
    // Quitting (from the menu or through a SIGTERM) writes what is pending
    // while the program still runs.
    if (QCoreApplication* application = QCoreApplication::instance())
        m_flushAtQuit = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { flush(); });
}

JsonFileUserDefaults::~JsonFileUserDefaults()
{
    QObject::disconnect(m_flushAtQuit);
    m_writer.reset();
}

void JsonFileUserDefaults::flush() { m_writer->flush(); }

int JsonFileUserDefaults::writeCount() const { return m_writer->writeCount(); }

QString JsonFileUserDefaults::standardFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kelvra/settings.json");
}

void JsonFileUserDefaults::storeObject(const QString& key, const QVariant& value)
{
    // Kept as the file will read it back, so this session and the next agree.
    const QVariant stored = storedForm(value);
    if (!stored.isValid()) {
        removeStoredObject(key);
        return;
    }
    // The same value again (a style stored whole when one of its parts
    // changed) leaves the file as it is.
    if (const auto kept = m_stored.constFind(key); kept != m_stored.cend() && *kept == stored)
        return;
    if (m_memoryOnly) {
        m_stored.insert(key, stored);
        return;
    }
    m_writer->change([&] { m_stored.insert(key, stored); });
}

void JsonFileUserDefaults::removeStoredObject(const QString& key)
{
    if (!m_stored.contains(key))
        return;
    if (m_memoryOnly) {
        m_stored.remove(key);
        return;
    }
    m_writer->change([&] { m_stored.remove(key); });
}

void JsonFileUserDefaults::load()
{
    // A link is followed to the file it names, through any chain of links;
    // what it names must be a regular file, or the link is set aside as any
    // other thing that is no settings file.
    const QFileInfo link(m_filePath);
    if (link.isSymLink()) {
        const QString target = link.canonicalFilePath();
        if (target.isEmpty()) {
            setAside(QStringLiteral("is a link to %1, which does not exist").arg(link.symLinkTarget()));
            return;
        }
        if (!QFileInfo(target).isFile()) {
            setAside(QStringLiteral("is a link to %1, which is not a regular file").arg(target));
            return;
        }
        m_targetPath = target;
    }
    const RegularFileContents file = RegularFileContents::read(m_targetPath, maximumFileBytes);
    switch (file.outcome) {
    case RegularFileContents::Outcome::read:
        break;
    case RegularFileContents::Outcome::missing:
        return; // a first launch
    case RegularFileContents::Outcome::notARegularFile:
    case RegularFileContents::Outcome::unreadable:
        setAside(QStringLiteral("cannot be read (%1)").arg(file.reason));
        return;
    case RegularFileContents::Outcome::tooLarge:
        setAside(QStringLiteral("is too large to be settings (%1)").arg(file.reason));
        return;
    }
    int numbersBeyondRange = 0;
    QJsonParseError error{};
    const QJsonDocument document = parseKeepingNumbersBeyondRangeOut(file.bytes, error, numbersBeyondRange);
    if (error.error != QJsonParseError::NoError) {
        setAside(QStringLiteral("is not valid JSON (%1 at byte %2)")
                     .arg(error.errorString(), QString::number(error.offset)));
        return;
    }
    if (!document.isObject()) {
        setAside(QStringLiteral("holds no JSON object"));
        return;
    }
    if (numbersBeyondRange > 0)
        report(QStringLiteral("settings file %1 holds %2 number(s) beyond the range of a double; "
                              "those settings read as unset")
                   .arg(m_filePath)
                   .arg(numbersBeyondRange));
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QVariant value = fromJson(it.value());
        if (value.isValid())
            m_stored.insert(it.key(), value);
    }
}

void JsonFileUserDefaults::setAside(const QString& reason)
{
    // A link is set aside as it is, the file it names left untouched; the
    // new settings then go where the link was.
    m_targetPath = m_filePath;
    const QString stem = m_filePath + QStringLiteral(".broken-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + QLatin1Char('-') + QString::number(n);
    if (QDir().rename(m_filePath, target)) {
        report(QStringLiteral("settings file %1 %2; kept as %3, using the default settings")
                   .arg(m_filePath, reason, target));
        return;
    }
    m_memoryOnly = true;
    report(QStringLiteral("settings file %1 %2 and cannot be set aside; using the default settings, "
                          "changes are not saved in this session")
               .arg(m_filePath, reason));
}

void JsonFileUserDefaults::report(const QString& problem) const
{
    if (m_reportProblem)
        m_reportProblem(problem);
}

} // namespace kelvra
