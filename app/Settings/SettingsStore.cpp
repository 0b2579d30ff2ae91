/*
 * Translates between the raw values in the user defaults and the typed settings the program works
 * with. Readers fetch on each call and put a fallback in place of what they cannot use, leaving
 * the stored value alone. Setters turn a value into a storable form and finish in set(), which
 * counts the write and signals it. The two migrations write to the defaults directly instead, so
 * they belong before anything observes the store. Shortcuts and the JSON settings can still be
 * read in their older form, as a migration leaves behind what it cannot convert.
 */
#include "app/Settings/SettingsStore.h"

#include "core/Settings/SettingsKeys.h"
#include "support/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra {

namespace {

// Just a bare "~" or one followed by a slash is expanded: "~/Shots" becomes the home path plus
// "/Shots", while "~other/x" stays as it is.
QString expandingTilde(const QString& path)
{
    if (path == u"~")
        return QDir::homePath();
    if (path.startsWith(u"~/"))
        return QDir::homePath() + path.mid(1);
    return path;
}

// Where images go when the user chose no folder: the Desktop; on desktops
// without one, Pictures; else home.
QString defaultSaveFolder()
{
    for (const auto location : {QStandardPaths::DesktopLocation, QStandardPaths::PicturesLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        // writableLocation() may name a folder that does not exist, hence the check on disk.
        if (!folder.isEmpty() && QFileInfo(folder).isDir())
            return QDir::cleanPath(folder);
    }
    return QDir::homePath();
}

} // namespace

SettingsStore::SettingsStore(std::unique_ptr<UserDefaults> defaults, QObject* parent)
    : QObject(parent), m_defaults(std::move(defaults))
{
}

SettingsStore::~SettingsStore() = default;

void SettingsStore::set(const QVariant& value, const QString& key)
{
    m_defaults->setObject(value, key);
    // The value and the revision are written before the signal, so an observer that reads in its
    // slot gets the new state.
    ++m_revision;
    emit changed();
}

void SettingsStore::migrateColorFormat()
{
    const QString stored = m_defaults->stringForKey(SettingsKeys::colorFormat).value_or(QString());
    // The presence of this key marks the conversion as done. With it there are just names to bring
    // up to date; without it the steps below run and create it.
    if (m_defaults->exists(SettingsKeys::extraColorFormats)) {
        renameColorFormats();
        return;
    }
    if (stored == u"hexLower")
        m_defaults->setObject(true, SettingsKeys::lowercaseHex);
    const ColorFormat format = colorFormatFromStored(stored).value_or(ColorFormat::hex);
    // An optional format chosen before formats could be enabled stays enabled.
    const QStringList extras = isOptional(format) ? QStringList{rawValue(format)} : QStringList{};
    // Written even when the list is empty, since its presence is what sends the next launch down
    // the rename branch above.
    m_defaults->setObject(extras, SettingsKeys::extraColorFormats);
    m_defaults->setObject(rawValue(format), SettingsKeys::colorFormat);
}

void SettingsStore::renameColorFormats()
{
    // A renamed format reads as its successor; writing the successor's name
    // keeps the file in the names this version writes. Anything else, an
    // unknown name included, stays as the user left it.
    const auto renamed = [](const QString& name, std::optional<ColorFormat> format) -> std::optional<QString> {
        if (!format || rawValue(*format) == name)
            return std::nullopt;
        return rawValue(*format);
    };
    if (const std::optional<QString> stored = m_defaults->stringForKey(SettingsKeys::colorFormat))
        if (const std::optional<QString> name = renamed(*stored, colorFormatFromStored(*stored)))
            m_defaults->setObject(*name, SettingsKeys::colorFormat);
    const std::optional<QStringList> extras = m_defaults->stringArrayForKey(SettingsKeys::extraColorFormats);
    if (!extras)
        return;
    QStringList current = *extras;
    // Names are replaced in place, so the order, unknown names and duplicates all survive.
    for (QString& name : current)
        name = renamed(name, colorFormatFromStoredExtra(name)).value_or(name);
    if (current != *extras)
        m_defaults->setObject(current, SettingsKeys::extraColorFormats);
}

// The number is read as 64 bits so that one past the 32-bit range is refused instead of wrapping:
// 4294967296 gives none, where a bare cast would give 0.
std::optional<std::uint32_t> SettingsStore::storedUInt32(const QString& key) const
{
    const std::int64_t value = m_defaults->integerForKey(key);
    if (value < 0 || value > std::numeric_limits<std::uint32_t>::max())
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

double SettingsStore::finiteDouble(QLatin1StringView key) const
{
    const double value = m_defaults->doubleForKey(key);
    if (std::isfinite(value))
        return value;
    // Only a program can store such a number (JSON holds none): its registered value.
    return SettingsKeys::defaults().value(key).toDouble();
}

std::optional<HotkeySpec> SettingsStore::numberedShortcut(const ShortcutKeys& keys) const
{
    const auto keyCode = storedUInt32(keys.oldKeyCode);
    const auto modifiers = storedUInt32(keys.oldModifiers);
    if (!keyCode || !modifiers)
        return std::nullopt;
    return HotkeySpec{*keyCode, *modifiers};
}

// The old key code decides which form is read. When it exists the text is not looked at, even if
// the numbers are unusable and the fallback results. That is why setShortcut() and the migration
// must remove the numbers when they store a text.
std::optional<HotkeySpec> SettingsStore::shortcut(const ShortcutKeys& keys, std::optional<HotkeySpec> fallback) const
{
    // Numbers are stored only by older versions, or for a key no text can
    // name: they are the shortcut whenever they are there.
    if (m_defaults->exists(keys.oldKeyCode))
        return numberedShortcut(keys) ? numberedShortcut(keys) : fallback;
    const std::optional<QString> text = m_defaults->stringForKey(keys.text);
    if (!text)
        return fallback;
    const std::optional<HotkeySpec> spec = HotkeySpec::fromPortableText(*text);
    return spec ? spec : fallback;
}

// Stores the text if portableText() gives one, the numbers if it does not, and nothing when there
// is no spec. The form not used is removed in the same call, since an invalid QVariant deletes its
// key. The numbers go straight to the defaults and the text goes last through set(), so observers
// hear of the write once and find all three keys settled.
void SettingsStore::setShortcut(const ShortcutKeys& keys, std::optional<HotkeySpec> spec)
{
    const std::optional<QString> text = spec ? spec->portableText() : std::nullopt;
    const bool numbered = spec && !text;
    m_defaults->setObject(numbered ? QVariant(qint64(spec->modifiers)) : QVariant(), keys.oldModifiers);
    m_defaults->setObject(numbered ? QVariant(qint64(spec->keyCode)) : QVariant(), keys.oldKeyCode);
    set(text ? QVariant(*text) : QVariant(), keys.text);
}

// Both shortcuts share the code above and differ in these key sets. migrateToReadableForms() also
// compares against the address of this one to tell them apart.
const SettingsStore::ShortcutKeys SettingsStore::captureShortcutKeys{
    SettingsKeys::hotkey, SettingsKeys::oldHotkeyKeyCode, SettingsKeys::oldHotkeyModifiers};
const SettingsStore::ShortcutKeys SettingsStore::textShortcutKeys{
    SettingsKeys::textHotkey, SettingsKeys::oldTextHotkeyKeyCode, SettingsKeys::oldTextHotkeyModifiers};

HotkeySpec SettingsStore::hotkey() const
{
    // The dereference holds because the fallback is a value: shortcut() returns none only when its
    // fallback is none.
    return *shortcut(captureShortcutKeys, HotkeySpec::defaultSpec());
}

void SettingsStore::setHotkey(HotkeySpec spec) { setShortcut(captureShortcutKeys, spec); }

std::optional<HotkeySpec> SettingsStore::textHotkey() const { return shortcut(textShortcutKeys, std::nullopt); }

void SettingsStore::setTextHotkey(std::optional<HotkeySpec> spec) { setShortcut(textShortcutKeys, spec); }

void SettingsStore::migrateToReadableForms()
{
    for (const ShortcutKeys* keys : {&captureShortcutKeys, &textShortcutKeys}) {
        if (m_defaults->exists(keys->oldKeyCode)) {
            // Numbers that name a key the text form can hold move to it;
            // others stay, as they still read.
            const std::optional<HotkeySpec> spec = numberedShortcut(*keys);
            const std::optional<QString> text = spec ? spec->portableText() : std::nullopt;
            if (text) {
                // The text is written before the numbers are removed, so the shortcut is present
                // in one form or the other at each step.
                m_defaults->setObject(*text, keys->text);
                m_defaults->removeObject(keys->oldKeyCode);
                m_defaults->removeObject(keys->oldModifiers);
            }
            continue;
        }
        const std::optional<QString> text = m_defaults->stringForKey(keys->text);
        if (text && !HotkeySpec::fromPortableText(*text)) {
            // The log names what the readers will use: the default for the capture shortcut, no
            // shortcut at all for the text one.
            const QString fallback =
                keys == &captureShortcutKeys ? HotkeySpec::defaultSpec().displayString() : QStringLiteral("none");
            Log::error(Log::app(), "settings: shortcut \"%s\" under \"%s\" is no key Kelvra can read; using %s",
                       *text, QString(keys->text), fallback);
        }
    }
    for (const QLatin1StringView key : {SettingsKeys::strokeColor, SettingsKeys::backdropStyle}) {
        const QVariant value = m_defaults->objectForKey(key);
        // Raw bytes are the older form. A value already converted to an object has another type
        // and is skipped, so running this again changes nothing.
        if (value.typeId() != QMetaType::QByteArray)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(value.toByteArray());
        if (document.isObject())
            m_defaults->setObject(document.object().toVariantMap(), key);
    }
}

// Hands out both forms as JSON bytes, so that the decoders deal with one kind of input: a stored
// map is serialised again, and anything else is asked for as data.
std::optional<QByteArray> SettingsStore::storedJson(const QString& key) const
{
    const QVariant value = m_defaults->objectForKey(key);
    if (value.typeId() == QMetaType::QVariantMap)
        return QJsonDocument(QJsonObject::fromVariantMap(value.toMap())).toJson(QJsonDocument::Compact);
    return m_defaults->dataForKey(key);
}

AfterCaptureAction SettingsStore::afterCapture() const
{
    const QString raw = m_defaults->stringForKey(SettingsKeys::afterCapture).value_or(QString());
    return afterCaptureActionFromRawValue(raw).value_or(AfterCaptureAction::openEditor);
}

void SettingsStore::setAfterCapture(AfterCaptureAction action) { set(rawValue(action), SettingsKeys::afterCapture); }

bool SettingsStore::showCursor() const { return m_defaults->boolForKey(SettingsKeys::showCursor); }
void SettingsStore::setShowCursor(bool on) { set(on, SettingsKeys::showCursor); }
bool SettingsStore::playSound() const { return m_defaults->boolForKey(SettingsKeys::playSound); }
void SettingsStore::setPlaySound(bool on) { set(on, SettingsKeys::playSound); }
bool SettingsStore::closeAfterCopy() const { return m_defaults->boolForKey(SettingsKeys::closeAfterCopy); }
void SettingsStore::setCloseAfterCopy(bool on) { set(on, SettingsKeys::closeAfterCopy); }
bool SettingsStore::closeAfterSave() const { return m_defaults->boolForKey(SettingsKeys::closeAfterSave); }
void SettingsStore::setCloseAfterSave(bool on) { set(on, SettingsKeys::closeAfterSave); }
bool SettingsStore::lowercaseHex() const { return m_defaults->boolForKey(SettingsKeys::lowercaseHex); }
void SettingsStore::setLowercaseHex(bool on) { set(on, SettingsKeys::lowercaseHex); }
bool SettingsStore::mergeTextLines() const { return m_defaults->boolForKey(SettingsKeys::mergeTextLines); }
void SettingsStore::setMergeTextLines(bool on) { set(on, SettingsKeys::mergeTextLines); }

ColorFormat SettingsStore::colorFormat() const
{
    const QString stored = m_defaults->stringForKey(SettingsKeys::colorFormat).value_or(QString());
    const ColorFormat format = colorFormatFromStored(stored).value_or(ColorFormat::hex);
    // The extras are read afresh here, so the result can change through setExtraColorFormats()
    // alone.
    const std::vector<ColorFormat> offered = enabledColorFormats(extraColorFormats());
    return std::ranges::find(offered, format) != offered.end() ? format : ColorFormat::hex;
}

void SettingsStore::setColorFormat(ColorFormat format) { set(rawValue(format), SettingsKeys::colorFormat); }

// Collecting into a set makes a name stored twice, or an older and a current name of the same
// format, count once.
std::set<ColorFormat> SettingsStore::extraColorFormats() const
{
    std::set<ColorFormat> formats;
    for (const QString& raw : m_defaults->stringArrayForKey(SettingsKeys::extraColorFormats).value_or(QStringList())) {
        if (const auto format = colorFormatFromStoredExtra(raw))
            formats.insert(*format);
    }
    return formats;
}

void SettingsStore::setExtraColorFormats(const std::set<ColorFormat>& formats)
{
    QStringList raw;
    for (ColorFormat format : formats)
        raw.append(rawValue(format));
    std::ranges::sort(raw); // by string, so the stored list does not depend on the enumeration's order
    set(raw, SettingsKeys::extraColorFormats);
}

MeasurementUnit SettingsStore::measureUnit() const
{
    const QString raw = m_defaults->stringForKey(SettingsKeys::measureUnit).value_or(QString());
    return measurementUnitFromRawValue(raw).value_or(MeasurementUnit::points);
}

void SettingsStore::setMeasureUnit(MeasurementUnit unit) { set(rawValue(unit), SettingsKeys::measureUnit); }

ImageFormat SettingsStore::imageFormat() const
{
    const QString raw = m_defaults->stringForKey(SettingsKeys::imageFormat).value_or(QString());
    return imageFormatFromRawValue(raw).value_or(ImageFormat::png);
}

void SettingsStore::setImageFormat(ImageFormat format) { set(rawValue(format), SettingsKeys::imageFormat); }

double SettingsStore::jpegQuality() const
{
    // Non-finite values must be replaced before the clamp: NaN compares false with both ends, so
    // clamp would return it unchanged.
    const double quality = finiteDouble(SettingsKeys::jpegQuality);
    return std::clamp(quality, 0.0, 1.0);
}

void SettingsStore::setJpegQuality(double quality) { set(quality, SettingsKeys::jpegQuality); }

QString SettingsStore::saveDirectory() const
{
    const QString stored = m_defaults->stringForKey(SettingsKeys::saveDirectory).value_or(QString());
    if (stored.isEmpty())
        return defaultSaveFolder();
    // The tilde goes first, as absoluteFilePath() would take "~" for a folder under the working
    // directory. cleanPath() then resolves what is left: "~/Shots/../Pics" ends as the home path
    // plus "/Pics".
    return QDir::cleanPath(QFileInfo(expandingTilde(stored)).absoluteFilePath());
}

void SettingsStore::setSaveDirectory(const QString& path) { set(path, SettingsKeys::saveDirectory); }

int SettingsStore::thumbnailTimeout() const
{
    // Clamped as 64 bits before the cast, so 3000000000 becomes 2147483647. A bare cast would wrap
    // it to a negative number, which means never.
    const std::int64_t seconds = m_defaults->integerForKey(SettingsKeys::thumbnailTimeout);
    return static_cast<int>(
        std::clamp<std::int64_t>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void SettingsStore::setThumbnailTimeout(int seconds) { set(seconds, SettingsKeys::thumbnailTimeout); }

int SettingsStore::historyLimit() const
{
    // A stored 0 reads as 1 and a stored 500 as 100; the setter itself stores the number as given.
    const std::int64_t limit = m_defaults->integerForKey(SettingsKeys::historyLimit);
    return static_cast<int>(std::clamp<std::int64_t>(limit, minimumHistoryLimit, maximumHistoryLimit));
}

void SettingsStore::setHistoryLimit(int limit) { set(limit, SettingsKeys::historyLimit); }

BackdropStyle SettingsStore::backdropStyle() const
{
    const std::optional<QByteArray> data = storedJson(SettingsKeys::backdropStyle);
    if (!data)
        return BackdropStyle::defaultStyle();
    return BackdropStyle::fromJsonData(*data).value_or(BackdropStyle::defaultStyle());
}

// Going through JSON text and back yields a map, so the defaults hold a nested object and not a
// block of bytes. storedJson() goes the other way when reading.
void SettingsStore::setBackdropStyle(const BackdropStyle& style)
{
    set(QJsonDocument::fromJson(style.toJsonData()).object().toVariantMap(), SettingsKeys::backdropStyle);
}

RGBA8 SettingsStore::strokeColor() const
{
    const std::optional<QByteArray> data = storedJson(SettingsKeys::strokeColor);
    // Missing bytes, bytes that do not parse and JSON that is no object all give an empty object()
    // here, so fromJson() needs no separate check for them.
    const QJsonDocument document = QJsonDocument::fromJson(data.value_or(QByteArray()));
    return RGBA8::fromJson(document.object()).value_or(AnnotationStyle::defaultStyle().strokeColor);
}

void SettingsStore::setStrokeColor(RGBA8 color)
{
    set(color.toJson().toVariantMap(), SettingsKeys::strokeColor);
}

// Colour, width and font size come from the defaults, while fill and opacity are constants that no
// stored value can change. The caller gets a copy and must ask again after changed() to see newer
// settings.
AnnotationStyle SettingsStore::defaultStyle() const
{
    AnnotationStyle style;
    style.strokeColor = strokeColor();
    style.strokeWidth = finiteDouble(SettingsKeys::strokeWidth);
    style.fillColor = std::nullopt;
    style.fontSize = finiteDouble(SettingsKeys::fontSize);
    style.opacity = 1;
    return style;
}

} // namespace kelvra
