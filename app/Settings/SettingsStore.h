#pragma once

#include "core/Annotations/AnnotationStyle.h"
#include "core/Color/ColorFormat.h"
#include "core/Color/RGBA8.h"
#include "core/Measurement/MeasurementUnit.h"
#include "core/Rendering/BackdropStyle.h"
#include "core/Settings/AfterCaptureAction.h"
#include "core/Settings/HotkeySpec.h"
#include "core/Settings/ImageFormat.h"
#include "platform/UserDefaults/UserDefaults.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>

namespace kelvra {

// The one object through which the program reads and writes its settings.
// It keeps no copy: every read goes to the user defaults and every write
// straight to them, so there is nothing to apply or invalidate.
//
// Every write through the store adds 1 to revision() and emits changed()
// once; observers of any setting re-read what they need. Writes made on
// defaults() directly (the colour-format migration, "onboarding.done")
// notify nobody.
//
// Values that are missing, of the wrong type or out of range read as a
// fallback (see each reader); nothing is rewritten by reading. Main thread
// only.
class SettingsStore final : public QObject {
    Q_OBJECT
public:
    explicit SettingsStore(std::unique_ptr<UserDefaults> defaults, QObject* parent = nullptr);
    ~SettingsStore() override;

    UserDefaults& defaults() const { return *m_defaults; }
    std::int64_t revision() const { return m_revision; }

    // The single notifying write: stores the value under the key (an invalid
    // QVariant removes the key), then adds 1 to the revision.
    void set(const QVariant& value, const QString& key);

    // Brings colour-format settings of earlier versions into the current form
    // ("color.extraFormats" present, formats under their current names).
    // Once per launch, right after the defaults are registered; writes
    // directly, notifying nobody.
    void migrateColorFormat();

    // Brings settings kept in an older, unreadable form into the one a
    // person can read and edit: shortcuts as text ("Ctrl+Shift+X"), the
    // style and backdrop as JSON objects instead of base64. Reports a
    // shortcut text that names no key in the "app" log. Once per launch,
    // right after the defaults are registered; writes directly, notifying
    // nobody.
    void migrateToReadableForms();

    // The capture shortcut, stored as text Qt reads ("Ctrl+Shift+X"). A
    // text that names no key reads as HotkeySpec::defaultSpec(); so do
    // numbers of the older form outside 0...2^32-1. Writing stores the text
    // (numbers only for a key no text can name), notifying once.
    HotkeySpec hotkey() const;
    void setHotkey(HotkeySpec spec);
    // The text-capture shortcut, stored as the capture shortcut is; absent
    // when nothing is stored or what is stored names no key. Of the older
    // form, missing modifiers read 0.
    std::optional<HotkeySpec> textHotkey() const;
    void setTextHotkey(std::optional<HotkeySpec> spec);

    AfterCaptureAction afterCapture() const; // anything unknown: openEditor
    void setAfterCapture(AfterCaptureAction action);

    bool showCursor() const;
    void setShowCursor(bool on);
    bool playSound() const;
    void setPlaySound(bool on);
    bool closeAfterCopy() const;
    void setCloseAfterCopy(bool on);
    bool closeAfterSave() const;
    void setCloseAfterSave(bool on);
    bool lowercaseHex() const;
    void setLowercaseHex(bool on);
    bool mergeTextLines() const;
    void setMergeTextLines(bool on);

    // The stored format (legacy names included) when it is offered with the
    // enabled extras; hex otherwise. The stored value is kept either way, so
    // enabling its format again brings it back.
    ColorFormat colorFormat() const;
    void setColorFormat(ColorFormat format);
    // Unknown names are skipped. Stored as raw values in ascending order.
    std::set<ColorFormat> extraColorFormats() const;
    void setExtraColorFormats(const std::set<ColorFormat>& formats);

    MeasurementUnit measureUnit() const; // anything unknown: points
    void setMeasureUnit(MeasurementUnit unit);
    ImageFormat imageFormat() const; // anything unknown: png
    void setImageFormat(ImageFormat format);

    // 0...1; a stored value beyond reads as the nearer end, a non-finite one
    // as the registered default.
    double jpegQuality() const;
    void setJpegQuality(double quality);

    // The folder for saved images, as an absolute path: the stored path with
    // a leading "~" expanded; when none is stored (or an empty one), the
    // Desktop, else Pictures, else the home folder, the first that exists.
    QString saveDirectory() const;
    void setSaveDirectory(const QString& path);

    // Seconds; below 1 means never. Saturates at the int range.
    int thumbnailTimeout() const;
    void setThumbnailTimeout(int seconds);

    // Kept within 1...100: the history keeps at least one capture, and
    // the settings window offers no more than 100.
    static constexpr int minimumHistoryLimit = 1;
    static constexpr int maximumHistoryLimit = 100;
    int historyLimit() const;
    void setHistoryLimit(int limit);

    // The editor's backdrop. Absent or undecodable data read as the default
    // backdrop and stay stored until the next write.
    BackdropStyle backdropStyle() const;
    void setBackdropStyle(const BackdropStyle& style);

    // Absent or undecodable data read the default style's colour.
    RGBA8 strokeColor() const;
    void setStrokeColor(RGBA8 color);

    // The style new annotations start with: strokeColor(), the stored stroke
    // width and font size (not clamped; non-finite ones read the defaults),
    // no fill, opaque.
    AnnotationStyle defaultStyle() const;

signals:
    void changed();

private:
    // Where a shortcut is kept: its text, and the two numbers of the older
    // form.
    struct ShortcutKeys {
        QLatin1StringView text;
        QLatin1StringView oldKeyCode;
        QLatin1StringView oldModifiers;
    };
    static const ShortcutKeys captureShortcutKeys;
    static const ShortcutKeys textShortcutKeys;

    std::optional<HotkeySpec> numberedShortcut(const ShortcutKeys& keys) const;
    std::optional<HotkeySpec> shortcut(const ShortcutKeys& keys, std::optional<HotkeySpec> fallback) const;
    void setShortcut(const ShortcutKeys& keys, std::optional<HotkeySpec> spec);
    // A JSON object as stored now, or as JSON text of the older form.
    std::optional<QByteArray> storedJson(const QString& key) const;
    void renameColorFormats();
    std::optional<std::uint32_t> storedUInt32(const QString& key) const;
    // The stored number, or the key's registered value when it is not finite.
    double finiteDouble(QLatin1StringView key) const;

    std::unique_ptr<UserDefaults> m_defaults;
    std::int64_t m_revision = 0;
};

} // namespace kelvra
