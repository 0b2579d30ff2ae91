#include "app/Editor/Export/FileSaver.h"

#include "app/Settings/SettingsStore.h"
#include "support/AtomicFile.h"
#include "support/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace kelvra {

SaveSettings SaveSettings::from(const SettingsStore& settings)
{
    return SaveSettings{settings.saveDirectory(), settings.imageFormat(), settings.jpegQuality()};
}

} // namespace kelvra

namespace kelvra::FileSaver {

namespace {

// Encodes and writes atomically; throws FileSaveError.
void writeImage(const QImage& image, double scale, const QString& path, double jpegQuality, const EncodeImage& encode)
{
    const std::optional<QByteArray> data = encode(image, scale, formatForPath(path), jpegQuality);
    if (!data)
        throw FileSaveError(QStringLiteral("the image could not be encoded"));
    if (const std::optional<QString> failure = writeFileAtomically(path, *data))
        throw FileSaveError(*failure);
}

// A link counts as taken even when it leads nowhere: writing would replace it.
bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// The name itself when it is free in the folder, else the first free one of
// "base 2.ext", "base 3.ext", ...
QString freeFileName(const QDir& folder, const QString& name)
{
    if (!isTaken(folder.filePath(name)))
        return name;
    const QFileInfo parts(name);
    const QString base = parts.completeBaseName();
    const QString extension = parts.suffix();
    for (qint64 number = 2;; ++number) {
        const QString candidate = base + u' ' + QString::number(number) + u'.' + extension;
        if (!isTaken(folder.filePath(candidate)))
            return candidate;
    }
}

} // namespace

QString defaultFilename(ImageFormat format, const QDateTime& date)
{
    const QString stamp = QLocale().toString(date.toLocalTime(), QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss"));
    return QStringLiteral("Kelvra ") + stamp + u'.' + fileExtension(format);
}

ImageFormat formatForPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    return extension == QLatin1String("jpg") || extension == QLatin1String("jpeg") ? ImageFormat::jpeg
                                                                                   : ImageFormat::png;
}

QUrl saveToDefaultLocation(const QImage& image, double scale, const SaveSettings& settings, const EncodeImage& encode,
                           const QDateTime& date)
{
    const QDir folder(settings.saveDirectory);
    if (!folder.mkpath(QStringLiteral(".")))
        throw FileSaveError(QStringLiteral("the folder %1 could not be created").arg(settings.saveDirectory));
    const QString path = folder.filePath(freeFileName(folder, defaultFilename(settings.imageFormat, date)));
    writeImage(image, scale, path, settings.jpegQuality, encode);
    return QUrl::fromLocalFile(path);
}

void saveAs(const QImage& image, double scale, const SaveSettings& settings, QWidget* window, SavePanel& panel,
            std::function<void(std::optional<QUrl>)> completion, const EncodeImage& encode)
{
    const SavePanelRequest request{settings.saveDirectory,
                                   defaultFilename(settings.imageFormat, QDateTime::currentDateTime())};
    panel.run(request, window,
              [image, scale, quality = settings.jpegQuality, encode,
               completion = std::move(completion)](std::optional<QString> path) {
                  if (!path) {
                      completion(std::nullopt);
                      return;
                  }
                  try {
                      writeImage(image, scale, *path, quality, encode);
                  } catch (const FileSaveError& error) {
                      Log::error(Log::editor(), "save failed: %s", error.reason());
                      completion(std::nullopt);
                      return;
                  }
                  completion(QUrl::fromLocalFile(*path));
              });
}

} // namespace kelvra::FileSaver
