#pragma once

#include "app/Editor/Export/EncodeImage.h"
#include "app/Editor/Export/SavePanel.h"
#include "support/AtomicFile.h"
#include "core/Settings/ImageFormat.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <stdexcept>

class QWidget;

namespace kelvra {
class SettingsStore;
}

namespace kelvra {

// The settings a save reads: the folder for saved images (an absolute path,
// "~" already expanded), the format of default names and the JPEG quality.
struct SaveSettings {
    QString saveDirectory;
    ImageFormat imageFormat = ImageFormat::png;
    double jpegQuality = defaultJpegQuality;

    // What the settings hold now.
    static SaveSettings from(const SettingsStore& settings);
};

// Why a save to the default folder failed, in words for the log.
class FileSaveError : public std::runtime_error {
public:
    explicit FileSaveError(const QString& reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    const QString& reason() const { return m_reason; }

private:
    QString m_reason;
};

// How a save through the save panel ended: the file written; or nothing,
// with why the write failed, or no reason when the user cancelled.
struct SaveAsResult {
    std::optional<QUrl> file;
    // The system's reason, as FileSaveError gives it; empty unless failed.
    QString failure;

    bool failed() const { return !file && !failure.isEmpty(); }
    friend bool operator==(const SaveAsResult&, const SaveAsResult&) = default;
};

// The one way an image becomes a file, so that the capture flow, the
// editor, pins and thumbnails write the same names and formats.
namespace FileSaver {

// "Kelvra yyyy-MM-dd 'at' HH.mm.ss" in the user's locale and time zone, then
// "." and the format's extension, e.g. "Kelvra 2025-03-03 at 14.05.09.png".
QString defaultFilename(ImageFormat format, const QDateTime& date);

// What the user reads of a failed save: "Save failed: " and the reason.
QString failureText(const QString& reason);

// JPEG for the extensions "jpg" and "jpeg" in any case, PNG for anything
// else (the user may type any name in the save panel).
ImageFormat formatForPath(const QString& path);

// Writes the image to the save folder without asking, creating the folder
// and its parents when missing, and returns the written file. The name is
// defaultFilename() for `date`; when that file exists, " 2", " 3" ... go
// before the extension, so two saves within one second keep both images,
// from this process or another: a name is taken only where nothing has it.
// The file appears whole or not at all, and the call returns only once its
// bytes are on disk. `disk` is how the file reaches the disk (tests act out a
// full one). Throws FileSaveError when the folder cannot be made, the image
// cannot be encoded or the file cannot be written (with the system's reason).
QUrl saveToDefaultLocation(const QImage& image, double scale, const SaveSettings& settings,
                           const EncodeImage& encode = encodeForExport,
                           const QDateTime& date = QDateTime::currentDateTime(),
                           const DiskCalls& disk = DiskCalls::system());

// Removes from the save folder the hidden temporaries of kelvra's own saves
// ("Kelvra ..." names) that a crash left where the file system cannot write
// a file without a name. Call at start, before any save; returns how many
// went.
int removeStaleTemporaries(const QString& saveDirectory);

// Lets the user choose a place and a name, then writes the file (replacing
// one the user chose to replace). `completion` is called exactly once: with
// the written file, with nothing when the user cancelled, or with the reason
// the write failed, for the caller to show where the user looks; a failure
// is also logged here ("save failed: ..."), never thrown.
void saveAs(const QImage& image, double scale, const SaveSettings& settings, QWidget* window, SavePanel& panel,
            std::function<void(const SaveAsResult&)> completion, const EncodeImage& encode = encodeForExport,
            const DiskCalls& disk = DiskCalls::system());

} // namespace FileSaver

} // namespace kelvra
