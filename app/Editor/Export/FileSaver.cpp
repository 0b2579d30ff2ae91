/*
 * Turns images into files along two paths that share one encoding step, encoded(), which takes the
 * format from the file name and throws when there are no bytes. saveToDefaultLocation() names the
 * file itself, tries numbered names until one is free and throws on failure. saveAs() hands the
 * panel a callback that encodes and writes once a path arrives, and turns the same exception into
 * a SaveAsResult. removeStaleTemporaries() recognises leftovers by the prefix that
 * defaultFilename() gives.
 */
#include "app/Editor/Export/FileSaver.h"

#include "app/Settings/SettingsStore.h"
#include "support/AtomicFile.h"
#include "support/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cerrno>

namespace kelvra {

SaveSettings SaveSettings::from(const SettingsStore& settings)
{
    // The values are copied, so a later change of the settings does not reach a save already under
    // way.
    return SaveSettings{settings.saveDirectory(), settings.imageFormat(), settings.jpegQuality()};
}

} // namespace kelvra

namespace kelvra::FileSaver {

namespace {

QByteArray encoded(const QImage& image, double scale, const QString& path, double jpegQuality,
                   const EncodeImage& encode)
{
    // The extension decides the format, so the bytes match the name even when it differs from the
    // format in the settings.
    const std::optional<QByteArray> data = encode(image, scale, formatForPath(path), jpegQuality);
    if (!data)
        throw FileSaveError(QStringLiteral("the image could not be encoded"));
    return *data;
}

// "base 2.ext", "base 3.ext", ... for the second, third ... try of a name.
QString numberedName(const QString& name, qint64 number)
{
    if (number < 2)
        return name;
    // Splits at the last dot only, because the time in the name has dots too: "Kelvra 2025-03-03
    // at 14.05.09.png" with number 2 becomes "Kelvra 2025-03-03 at 14.05.09 2.png".
    const QFileInfo parts(name);
    return parts.completeBaseName() + u' ' + QString::number(number) + u'.' + parts.suffix();
}

} // namespace

QString defaultFilename(ImageFormat format, const QDateTime& date)
{
    // The quotes keep "at" as plain text; without them Qt would read the "a" as the AM/PM marker.
    const QString stamp = QLocale().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return QStringLiteral("Kelvra ") + stamp + u'.' + fileExtension(format);
}

QString failureText(const QString& reason) { return QStringLiteral("Save failed: ") + reason; }

ImageFormat formatForPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ? ImageFormat::jpeg
                                                                                   : ImageFormat::png;
}

QUrl saveToDefaultLocation(const QImage& image, double scale, const SaveSettings& settings, const EncodeImage& encode,
                           const QDateTime& date, const DiskCalls& disk)
{
    const QDir folder(settings.saveDirectory);
    // Making "." also succeeds when the folder is already there, so this stops only a save that
    // has nowhere to go, before the image is encoded.
    if (!folder.mkpath(QStringLiteral(".")))
        throw FileSaveError(QStringLiteral("the folder %1 could not be created").arg(settings.saveDirectory));
    const QString name = defaultFilename(settings.imageFormat, date);
    // Encoded once, ahead of the loop: a further number changes only the name, never the extension
    // or the bytes.
    const QByteArray data = encoded(image, scale, name, settings.jpegQuality, encode);
    const AtomicFile file(disk);
    // Each name is taken only where nothing has it, checked by the rename
    // itself: a second kelvra saving in the same second moves on to the next
    // number instead of replacing this one's file.
    for (qint64 number = 1;; ++number) {
        const QString path = folder.filePath(numberedName(name, number));
        const auto failure = file.write(path, data, AtomicFile::Mode::createNew);
        if (!failure)
            return QUrl::fromLocalFile(path);
        // Only a taken name is worth another number; any other error, such as a full disk, would
        // come back for each name and the loop would not end.
        if (failure->error != EEXIST)
            throw FileSaveError(failure->description);
    }
}

int removeStaleTemporaries(const QString& saveDirectory)
{
    int removed = 0;
    for (const StaleTemporary& stale : staleTemporaries(saveDirectory)) {
        // The prefix must stay the one defaultFilename() writes. A file that cannot be removed is
        // skipped and not counted.
        if (!stale.intendedName.startsWith(QLatin1String("Kelvra ")) || !QFile::remove(stale.path))
            continue;
        Log::info(Log::editor(), "removed %s, left unfinished by a crash", stale.path);
        ++removed;
    }
    return removed;
}

void saveAs(const QImage& image, double scale, const SaveSettings& settings, QWidget* window, SavePanel& panel,
            std::function<void(const SaveAsResult&)> completion, const EncodeImage& encode, const DiskCalls& disk)
{
    const SavePanelRequest request{settings.saveDirectory,
                                   defaultFilename(settings.imageFormat, QDateTime::currentDateTime())};
    // The panel answers after this function has returned, so the callback holds its own copies and
    // no reference to the settings or other arguments.
    panel.run(request, window,
              [image, scale, quality = settings.jpegQuality, encode, disk,
               completion = std::move(completion)](std::optional<QString> path) {
                  if (!path) {
                      completion(SaveAsResult{});
                      return;
                  }
                  try {
                      // Replaces the file the user chose to replace, whole:
                      // a failed write leaves it as it was.
                      const QByteArray data = encoded(image, scale, *path, quality, encode);
                      if (const auto failure = AtomicFile(disk).write(*path, data))
                          throw FileSaveError(failure->description);
                  } catch (const FileSaveError& error) {
                      Log::error(Log::editor(), "save failed: %s", error.reason());
                      completion(SaveAsResult{std::nullopt, error.reason()});
                      return;
                  }
                  // Called outside the try block, so that a FileSaveError thrown by the completion
                  // itself is not taken for a failed write and answered with a second call.
                  completion(SaveAsResult{QUrl::fromLocalFile(*path), {}});
              });
}

} // namespace kelvra::FileSaver
