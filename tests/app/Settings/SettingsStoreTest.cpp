/*
 * Checks how the settings store turns stored values into typed ones, and how it writes them back.
 * Tests put raw values in through the underlying user defaults, which changes neither the revision
 * nor the signal count, then read through the store's typed getters. Writes through the store's
 * setters count as one change each. The migration tests build a store, register defaults and
 * migrate, in that order, and do it again to show that a second launch alters nothing. Throughout,
 * reading a bad value yields a fallback and leaves the stored value in place.
 */
#include "app/Settings/SettingsStore.h"

#include "tests/support/EnvironmentGuard.h"
#include "tests/support/LogCatcher.h"
#include "core/Settings/SettingsKeys.h"
#include "platform/UserDefaults/JsonFileUserDefaults.h"
#include "platform/UserDefaults/MemoryUserDefaults.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

using namespace kelvra;

namespace {

// A launch over fresh, empty user defaults: defaults registered, colour
// formats migrated, as start-up does it. HOME points at an empty folder with
// a Desktop, so the save folder does not depend on the machine.
class SettingsStoreTest : public testing::Test {
protected:
    // Members are initialised in the order they are declared, so the temporary folder exists
    // before the two guards take its path, and they are destroyed before it. XDG_CONFIG_HOME is
    // set as well because a value from the machine would take precedence over the .config folder
    // under HOME.
    SettingsStoreTest()
        : m_home("HOME", QFile::encodeName(m_homeDir.path())),
          m_config("XDG_CONFIG_HOME", QFile::encodeName(m_homeDir.filePath(".config")))
    {
        QDir(m_homeDir.path()).mkdir("Desktop");
        auto memory = std::make_unique<MemoryUserDefaults>();
        // Taken before the move, after which the store owns the object. The pointer is good for as
        // long as the store lives.
        stored = memory.get();
        store = std::make_unique<SettingsStore>(std::move(memory));
        store->defaults().registerDefaults(SettingsKeys::defaults());
        store->migrateColorFormat();
    }

    QString home() const { return m_homeDir.path(); }
    // A way round the store's setters: what is written here raises no revision and sends no
    // signal, and may be of a type or range that no setter would accept.
    UserDefaults& defaults() { return store->defaults(); }

    QTemporaryDir m_homeDir;
    test::EnvironmentGuard m_home;
    test::EnvironmentGuard m_config;
    // Lets a test look at the keys and values actually held, where the store's getters would
    // already have applied fallbacks and conversions.
    MemoryUserDefaults* stored = nullptr;
    std::unique_ptr<SettingsStore> store;
};

// Key code 7 is X, and 0x300 is command (0x100) with shift (0x200), which is written as
// "Ctrl+Shift+X".
constexpr HotkeySpec captureDefault{7, 0x300};

// Counts the store's change signals while it lives.
class ChangeCounter {
public:
    explicit ChangeCounter(SettingsStore& store)
        : m_connection(QObject::connect(&store, &SettingsStore::changed, [this] { ++m_count; }))
    {
    }
    // The connected lambda captures this counter and the connection has no context object to end
    // it, so a store that outlives the counter would call into a dead object without the
    // disconnect.
    ~ChangeCounter() { QObject::disconnect(m_connection); }
    int count() const { return m_count; }

private:
    int m_count = 0;
    QMetaObject::Connection m_connection;
};

} // namespace

TEST_F(SettingsStoreTest, FreshDefaultsReadTheRegisteredSettings)
{
    EXPECT_EQ(store->hotkey(), captureDefault);
    // Unlike the capture shortcut, the text shortcut has no default: an absent value means there
    // is none.
    EXPECT_EQ(store->textHotkey(), std::nullopt);
    EXPECT_EQ(store->afterCapture(), AfterCaptureAction::openEditor);
    EXPECT_FALSE(store->showCursor());
    EXPECT_TRUE(store->playSound());
    EXPECT_TRUE(store->closeAfterCopy());
    EXPECT_TRUE(store->closeAfterSave());
    EXPECT_EQ(store->colorFormat(), ColorFormat::hex);
    EXPECT_TRUE(store->extraColorFormats().empty());
    EXPECT_FALSE(store->lowercaseHex());
    EXPECT_FALSE(store->mergeTextLines());
    EXPECT_EQ(store->measureUnit(), MeasurementUnit::points);
    EXPECT_EQ(store->imageFormat(), ImageFormat::png);
    EXPECT_EQ(store->jpegQuality(), 0.9);
    EXPECT_EQ(store->saveDirectory(), home() + "/Desktop");
    EXPECT_EQ(store->thumbnailTimeout(), 0);
    EXPECT_EQ(store->historyLimit(), 20);
    EXPECT_EQ(store->backdropStyle(), BackdropStyle::defaultStyle());
    EXPECT_EQ(store->strokeColor(), (RGBA8{0xFF, 0x5A, 0x1F, 255}));
    const AnnotationStyle style = store->defaultStyle();
    // The whole style is compared with the built-in one, then two of its numbers are pinned, so
    // that changing the registered and built-in values together still shows up here.
    EXPECT_EQ(style, AnnotationStyle::defaultStyle());
    EXPECT_EQ(style.strokeWidth, 3);
    EXPECT_EQ(style.fontSize, 18);
    EXPECT_EQ(store->revision(), 0) << "registering and migrating notify nobody";
}

// The order of the table matters. The text shortcut is set before it is removed, so the removal
// has something to take away. gdkRgba is enabled as an extra before it is chosen, since the store
// reads a format that is not enabled as hex, and the final read would fail.
TEST_F(SettingsStoreTest, EveryWriteThroughTheStoreNotifiesExactlyOnce)
{
    // clang-format off
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"hotkey", [&] { store->setHotkey({0, 0x1100}); }},
        {"text hotkey", [&] { store->setTextHotkey(HotkeySpec{17, 0x900}); }},
        {"no text hotkey", [&] { store->setTextHotkey(std::nullopt); }},
        {"after capture", [&] { store->setAfterCapture(AfterCaptureAction::showThumbnail); }},
        {"cursor", [&] { store->setShowCursor(true); }},
        {"sound", [&] { store->setPlaySound(false); }},
        {"close after copy", [&] { store->setCloseAfterCopy(false); }},
        {"close after save", [&] { store->setCloseAfterSave(false); }},
        {"lower-case hex", [&] { store->setLowercaseHex(true); }},
        {"merge lines", [&] { store->setMergeTextLines(true); }},
        {"extras", [&] { store->setExtraColorFormats({ColorFormat::gdkRgba}); }},
        {"colour format", [&] { store->setColorFormat(ColorFormat::gdkRgba); }},
        {"unit", [&] { store->setMeasureUnit(MeasurementUnit::pixels); }},
        {"image format", [&] { store->setImageFormat(ImageFormat::jpeg); }},
        {"quality", [&] { store->setJpegQuality(0.5); }},
        {"folder", [&] { store->setSaveDirectory("/srv/shots"); }},
        {"timeout", [&] { store->setThumbnailTimeout(8); }},
        {"history", [&] { store->setHistoryLimit(50); }},
        {"backdrop", [&] { store->setBackdropStyle(BackdropStyle{BackdropFill::ink, 20, 4, false}); }},
        {"stroke colour", [&] { store->setStrokeColor({1, 2, 3, 4}); }},
        {"raw set", [&] { store->set(4.5, SettingsKeys::strokeWidth); }},
        {"raw removal", [&] { store->set(QVariant(), SettingsKeys::fontSize); }},
    };
    // clang-format on
    const ChangeCounter spy(*store);
    // Both counts are read afresh before each write, so a setter that notifies twice or not at all
    // fails under its own name and does not disturb the entries after it.
    for (const auto& [name, write] : writes) {
        const std::int64_t before = store->revision();
        const int signalsBefore = spy.count();
        write();
        EXPECT_EQ(store->revision(), before + 1) << name;
        EXPECT_EQ(spy.count(), signalsBefore + 1) << name;
    }

    // These reads follow the complete run, so they also show that no later write disturbed an
    // earlier setting.
    EXPECT_EQ(store->hotkey(), (HotkeySpec{0, 0x1100}));
    EXPECT_EQ(store->textHotkey(), std::nullopt);
    // Key code 0 is A; of the modifiers 0x1100, 0x1000 is written as Meta and 0x100 as Ctrl.
    EXPECT_EQ(stored->storedObjects().value("hotkey"), "Meta+Ctrl+A");
    EXPECT_FALSE(stored->storedObjects().contains("text.hotkey"));
    EXPECT_EQ(store->afterCapture(), AfterCaptureAction::showThumbnail);
    EXPECT_TRUE(store->showCursor());
    EXPECT_FALSE(store->playSound());
    EXPECT_FALSE(store->closeAfterCopy());
    EXPECT_FALSE(store->closeAfterSave());
    EXPECT_TRUE(store->lowercaseHex());
    EXPECT_TRUE(store->mergeTextLines());
    EXPECT_EQ(store->colorFormat(), ColorFormat::gdkRgba);
    EXPECT_EQ(store->measureUnit(), MeasurementUnit::pixels);
    EXPECT_EQ(store->imageFormat(), ImageFormat::jpeg);
    EXPECT_EQ(store->jpegQuality(), 0.5);
    EXPECT_EQ(store->saveDirectory(), "/srv/shots");
    EXPECT_EQ(store->thumbnailTimeout(), 8);
    EXPECT_EQ(store->historyLimit(), 50);
    EXPECT_EQ(store->backdropStyle(), (BackdropStyle{BackdropFill::ink, 20, 4, false}));
    EXPECT_EQ(store->strokeColor(), (RGBA8{1, 2, 3, 4}));
    EXPECT_EQ(store->defaultStyle().strokeWidth, 4.5);
    EXPECT_EQ(store->defaultStyle().fontSize, 18) << "a removed key reads its registered value";
    EXPECT_EQ(store->defaultStyle().strokeColor, (RGBA8{1, 2, 3, 4}));

    // The table left the text shortcut removed, so its value is checked here with a write of its
    // own.
    store->setTextHotkey(HotkeySpec{17, 0x900});
    EXPECT_EQ(store->textHotkey(), (HotkeySpec{17, 0x900}));
}

TEST_F(SettingsStoreTest, ColorFormatIsOfferedOnlyWhenEnabledAndTheStoredValueIsKept)
{
    // The chosen format and the list of enabled extras are separate keys. With hsb chosen but the
    // list empty, the getter answers hex and the choice stays stored, so enabling hsb again below
    // brings it back without a new choice.
    defaults().setObject("hsb", SettingsKeys::colorFormat);
    defaults().setObject(QStringList{}, SettingsKeys::extraColorFormats);
    EXPECT_EQ(store->colorFormat(), ColorFormat::hex);
    EXPECT_EQ(defaults().stringForKey(SettingsKeys::colorFormat), "hsb");

    defaults().setObject(QStringList{"hsb"}, SettingsKeys::extraColorFormats);
    EXPECT_EQ(store->colorFormat(), ColorFormat::hsb);

    defaults().setObject("cgFloatTuple", SettingsKeys::colorFormat); // an older name
    defaults().setObject(QStringList{"swiftUI"}, SettingsKeys::extraColorFormats); // and its successor's old one
    // Both sides are translated before they are compared: "cgFloatTuple" and "swiftUI" each stand
    // for qColor, so the format counts as enabled although the two texts differ.
    EXPECT_EQ(store->colorFormat(), ColorFormat::qColor);

    // Names are matched exactly, so "HEX" is as unknown as "purple". It reads as hex because that
    // is the fallback, not because it was recognised.
    for (const char* other : {"purple", "", "HEX"}) {
        defaults().setObject(QString::fromUtf8(other), SettingsKeys::colorFormat);
        EXPECT_EQ(store->colorFormat(), ColorFormat::hex) << other;
    }
    defaults().setObject(7, SettingsKeys::colorFormat);
    EXPECT_EQ(store->colorFormat(), ColorFormat::hex);
}

TEST_F(SettingsStoreTest, ExtraFormatsAreStoredSortedAndUnknownNamesSkipped)
{
    store->setExtraColorFormats({ColorFormat::qml, ColorFormat::hsb, ColorFormat::gdkRgba});
    // The list is ordered by name, so the same choice gives the same stored list whatever order
    // the formats were given in.
    EXPECT_EQ(defaults().stringArrayForKey(SettingsKeys::extraColorFormats), (QStringList{"gdkRgba", "hsb", "qml"}));
    EXPECT_EQ(store->extraColorFormats(), (std::set{ColorFormat::hsb, ColorFormat::qml, ColorFormat::gdkRgba}));

    defaults().setObject(QStringList{"qml", "bogus", "hexLower", "HSB"}, SettingsKeys::extraColorFormats);
    // Each name is judged alone, so one bad entry does not cost the good ones. "hexLower" is an
    // old main format and no extra, and "HSB" fails on its capitals.
    EXPECT_EQ(store->extraColorFormats(), std::set{ColorFormat::qml});
    defaults().setObject("qml", SettingsKeys::extraColorFormats); // not a list
    EXPECT_TRUE(store->extraColorFormats().empty());
}

TEST(SettingsStoreMigration, OlderColorFormatsMoveToTheCurrentForm)
{
    // The first field is what an older launch left behind; the other three are what must be there
    // after migrating. A null variant stands for no stored value.
    struct Case {
        QVariant stored;
        QString format;
        QStringList extras;
        bool lowercase;
    };
    // "hexLower" splits into the format hex and the lower-case switch. "cgFloatTuple" becomes
    // qColor and is also added to the extras; without that the getter would find it not enabled
    // and answer hex, losing the user's choice. "rgba" and "hsl" end with an empty list of extras.
    const std::vector<Case> cases = {
        {"hexLower", "hex", {}, true},  {"cgFloatTuple", "qColor", {"qColor"}, false},
        {"rgba", "rgb", {}, false},     {"hsl", "hsl", {}, false},
        {"hsb", "hsb", {"hsb"}, false}, {"appKit", "gdkRgba", {"gdkRgba"}, false},
        {"uiKit", "qml", {"qml"}, false},
        {"nonsense", "hex", {}, false}, {QVariant(), "hex", {}, false}, // nothing stored: the registered "hex"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        // A new store for each case, so extras or the lower-case switch from one migration cannot
        // leak into the next.
        auto memory = std::make_unique<MemoryUserDefaults>();
        MemoryUserDefaults* stored = memory.get();
        SettingsStore store(std::move(memory));
        store.defaults().registerDefaults(SettingsKeys::defaults());
        store.defaults().setObject(c.stored, SettingsKeys::colorFormat);
        const ChangeCounter spy(store);
        store.migrateColorFormat();
        EXPECT_EQ(store.defaults().stringForKey(SettingsKeys::colorFormat), c.format);
        EXPECT_EQ(store.defaults().stringArrayForKey(SettingsKeys::extraColorFormats), c.extras);
        EXPECT_EQ(store.lowercaseHex(), c.lowercase);
        // Migration writes below the level that notifies: nobody watching the store sees it as a
        // change by the user.
        EXPECT_EQ(store.revision(), 0);
        EXPECT_EQ(spy.count(), 0);

        // The whole map is compared and not just the colour keys, so a second run that added a
        // stray key would be noticed.
        const QVariantMap afterFirst = stored->storedObjects();
        store.migrateColorFormat();
        EXPECT_EQ(stored->storedObjects(), afterFirst) << "a second launch changes nothing";
    }
}

// Settings of the version that named the code formats after another
// platform's toolkits: each name reads and is written back as its
// successor's, an unknown one is left alone.
TEST(SettingsStoreMigration, RenamedColorFormatsAreWrittenUnderTheirNewNames)
{
    auto memory = std::make_unique<MemoryUserDefaults>();
    MemoryUserDefaults* stored = memory.get();
    SettingsStore store(std::move(memory));
    store.defaults().registerDefaults(SettingsKeys::defaults());
    store.defaults().setObject("uiKit", SettingsKeys::colorFormat);
    // Entries are renamed where they stand and the order is kept, in contrast to the sorted list
    // that setExtraColorFormats writes. "someday" is skipped by the getter but survives here in
    // its place.
    store.defaults().setObject(QStringList{"appKit", "hsb", "someday", "uiKit", "swiftUI"},
                               SettingsKeys::extraColorFormats);
    store.migrateColorFormat();
    EXPECT_EQ(store.defaults().stringForKey(SettingsKeys::colorFormat), "qml");
    EXPECT_EQ(store.defaults().stringArrayForKey(SettingsKeys::extraColorFormats),
              (QStringList{"gdkRgba", "hsb", "someday", "qml", "qColor"}));
    // Holds because the renamed list contains qml too; had just the chosen format been renamed,
    // this would read hex.
    EXPECT_EQ(store.colorFormat(), ColorFormat::qml);

    const QVariantMap afterFirst = stored->storedObjects();
    store.migrateColorFormat();
    EXPECT_EQ(stored->storedObjects(), afterFirst) << "a second launch changes nothing";
}

// A settings file as older versions wrote it: shortcuts as numbers, the
// style and backdrop as base64. The launch reads every value and writes
// the file back in the readable form, everything else left as it was.
TEST(SettingsStoreMigration, AFileOfTheOlderFormIsReadAndWrittenBackReadable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.json");
    const RGBA8 stroke{1, 2, 3, 4};
    const BackdropStyle backdrop{BackdropFill::ink, 20, 4, false};
    // The older form nests the JSON: the colour becomes compact JSON bytes, those become base64,
    // and that text sits under "data" in an object of its own.
    const QByteArray strokeData = QJsonDocument(stroke.toJson()).toJson(QJsonDocument::Compact);
    // 2304 is 0x900, command with option, and 768 is 0x300, command with shift. The last entry is
    // a key the store does not know, there to show that it is carried over.
    QJsonObject old{
        {"hotkey.keyCode", 40},
        {"hotkey.modifiers", 2304},
        {"text.hotkey.keyCode", 17},
        {"text.hotkey.modifiers", 768},
        {"style.strokeColor", QJsonObject{{"data", QString::fromLatin1(strokeData.toBase64())}}},
        {"editor.backdrop", QJsonObject{{"data", QString::fromLatin1(backdrop.toJsonData().toBase64())}}},
        {"history.limit", 30},
        {"someday.setting", "kept"},
    };
    {
        // The inner block closes the file, and so flushes it, before the first launch opens the
        // same path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(old).toJson());
    }
    // One full start-up, with the store destroyed at the end of the lambda, so its changes must
    // have reached the file by then. The same checks serve the first launch, which reads the old
    // form, and the second, which reads what the first wrote.
    const auto launch = [&] {
        SettingsStore store(std::make_unique<JsonFileUserDefaults>(path));
        store.defaults().registerDefaults(SettingsKeys::defaults());
        store.migrateColorFormat();
        store.migrateToReadableForms();
        EXPECT_EQ(store.hotkey(), (HotkeySpec{40, CarbonModifiers::command | CarbonModifiers::option}));
        EXPECT_EQ(store.textHotkey(), (HotkeySpec{17, CarbonModifiers::command | CarbonModifiers::shift}));
        EXPECT_EQ(store.strokeColor(), stroke);
        EXPECT_EQ(store.backdropStyle(), backdrop);
        EXPECT_EQ(store.historyLimit(), 30);
    };
    launch();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    const QJsonObject now = QJsonDocument::fromJson(written).object();
    EXPECT_EQ(now.value("hotkey"), "Ctrl+Alt+K");
    EXPECT_EQ(now.value("text.hotkey"), "Ctrl+Shift+T");
    // The numbers must go once the text is written, or the file would hold two descriptions of one
    // shortcut.
    for (const char* gone : {"hotkey.keyCode", "hotkey.modifiers", "text.hotkey.keyCode", "text.hotkey.modifiers"})
        EXPECT_FALSE(now.contains(gone)) << gone;
    EXPECT_EQ(now.value("style.strokeColor").toObject(), stroke.toJson());
    EXPECT_TRUE(now.value("editor.backdrop").isObject());
    // Searches the raw bytes, so a "data" wrapper left at any depth would be found.
    EXPECT_FALSE(written.contains("\"data\"")) << "nothing in base64";
    EXPECT_EQ(now.value("history.limit"), 30);
    EXPECT_EQ(now.value("someday.setting"), "kept");
    file.close();
    launch(); // and reads back the same from the new form
}

TEST(SettingsStoreMigration, AShortcutTextThatNamesNoKeyIsLoggedAndLeftInTheFile)
{
    auto memory = std::make_unique<MemoryUserDefaults>();
    MemoryUserDefaults* stored = memory.get();
    SettingsStore store(std::move(memory));
    store.defaults().registerDefaults(SettingsKeys::defaults());
    store.defaults().setObject("Ctrl+Shft+X", SettingsKeys::hotkey);
    // A readable shortcut beside the misspelt one: with exactly one line logged, the message
    // concerns the bad text alone.
    store.defaults().setObject("Ctrl+Alt+T", SettingsKeys::textHotkey);
    const test::LogCatcher log;
    store.migrateToReadableForms();
    // An assertion, because the next check indexes the first line and must not run on an empty
    // list.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message,
              "settings: shortcut \"Ctrl+Shft+X\" under \"hotkey\" is no key Kelvra can read; using Ctrl+Shift+X");
    EXPECT_EQ(stored->storedObjects().value("hotkey"), "Ctrl+Shft+X");
    EXPECT_EQ(store.hotkey(), HotkeySpec::defaultSpec());
}

TEST(SettingsStoreMigration, ASecondLaunchLeavesTheSettingsFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("kelvra/settings.json");
    // QFile creates the file but not the folder it lies in.
    QDir().mkpath(dir.filePath("kelvra"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"color.format": "cgFloatTuple", "history.limit": 30})");
    file.close();

    const auto launch = [&] {
        // The store lives just for this call, so each launch loads the file anew instead of
        // reusing values in memory.
        SettingsStore store(std::make_unique<JsonFileUserDefaults>(path));
        store.defaults().registerDefaults(SettingsKeys::defaults());
        store.migrateColorFormat();
        EXPECT_EQ(store.colorFormat(), ColorFormat::qColor);
        EXPECT_EQ(store.historyLimit(), 30);
    };
    launch();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray afterFirst = file.readAll();
    file.close();
    // The file says 30, while 20 is the registered limit. Registered values serve as fallbacks for
    // reading; writing them out would freeze today's defaults into the user's file.
    EXPECT_FALSE(afterFirst.contains("history.limit\": 20")) << "registered values are not written";
    // Equal bytes could still come from the file being written again, so the modification time is
    // compared as well.
    const QDateTime written = QFileInfo(path).lastModified();

    launch();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), afterFirst);
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

TEST_F(SettingsStoreTest, SaveFolderExpandsTildeAndFallsBackToTheDesktop)
{
    // The path is cleaned as well as expanded: a trailing slash is dropped, and "." and ".." are
    // resolved. An empty path counts as no choice, just like the removed key further down.
    const std::vector<std::pair<QString, QString>> cases = {
        {"~", home()},
        {"~/Pictures/Kelvra", home() + "/Pictures/Kelvra"},
        {"/srv/shots/", "/srv/shots"},
        {"/srv/./shots/../shots", "/srv/shots"},
        {"", home() + "/Desktop"},
    };
    for (const auto& [storedPath, expected] : cases) {
        defaults().setObject(storedPath, SettingsKeys::saveDirectory);
        EXPECT_EQ(store->saveDirectory(), expected) << storedPath.toStdString();
    }
    defaults().removeObject(SettingsKeys::saveDirectory);
    EXPECT_EQ(store->saveDirectory(), home() + "/Desktop");

    // Without a Desktop folder: Pictures, then home.
    QDir(home()).rmdir("Desktop");
    QDir(home()).mkdir("Pictures");
    // The same store gives a new answer, so the fallback folder is looked up at each read and not
    // remembered from the start.
    EXPECT_EQ(store->saveDirectory(), home() + "/Pictures");
    QDir(home()).rmdir("Pictures");
    EXPECT_EQ(store->saveDirectory(), home());
}

TEST_F(SettingsStoreTest, ShortcutsOutsideThirtyTwoBitsReadTheirFallback)
{
    // 4294967296, one more than the largest value that fits in 32 unsigned bits. The largest
    // itself, 4294967295, is accepted in the table below.
    const qint64 tooWide = qint64(1) << 32;
    // A shortcut is taken whole or not at all. A key code of 7 with modifiers of -1 gives the full
    // default and not key 7 with some other modifiers. A conversion that wrapped would turn
    // 4294967296 into key code 0, a valid key, which is why the range has to be checked first.
    const std::vector<std::tuple<QVariant, QVariant, HotkeySpec>> captureCases = {
        {-1, 768, captureDefault},
        {tooWide, 768, captureDefault},
        {7, -1, captureDefault},
        {7, tooWide, captureDefault},
        {1e20, 768, captureDefault},
        {qint64(4294967295), 0, HotkeySpec{4294967295u, 0}},
        {"12", 2304, HotkeySpec{12, 2304}}, // a number written as text
        {"abc", 768, HotkeySpec{0, 768}},   // text that is no number reads 0
    };
    for (const auto& [keyCode, modifiers, expected] : captureCases) {
        // Written under the older number keys, which the getter falls back on because this store
        // holds no shortcut text.
        defaults().setObject(keyCode, SettingsKeys::oldHotkeyKeyCode);
        defaults().setObject(modifiers, SettingsKeys::oldHotkeyModifiers);
        EXPECT_EQ(store->hotkey(), expected)
            << keyCode.toString().toStdString() << " " << modifiers.toString().toStdString();
    }
    // The last case left "abc" there, which reads as the integer 0. Had the getter stored its
    // result, the key would hold something else or be gone.
    EXPECT_EQ(defaults().integerForKey(SettingsKeys::oldHotkeyKeyCode), 0) << "nothing is rewritten by reading";

    const std::
        vector<std::tuple<QVariant, QVariant, std::optional<HotkeySpec>>>
            textCases =
                {
                    {QVariant(), 0x900, std::nullopt},   {-1, 0x900, std::nullopt},
                    {tooWide, 0x900, std::nullopt},      {17, tooWide, std::nullopt},
                    {17, QVariant(), HotkeySpec{17, 0}}, // the shortcut manager rejects it as invalid
                    {17, 0x900, HotkeySpec{17, 0x900}},
                };
    // The same faults give no shortcut here instead of the default. The two halves differ when
    // missing: without a key code there is no shortcut, while missing modifiers count as 0.
    for (const auto& [keyCode, modifiers, expected] : textCases) {
        defaults().setObject(keyCode, SettingsKeys::oldTextHotkeyKeyCode);
        defaults().setObject(modifiers, SettingsKeys::oldTextHotkeyModifiers);
        EXPECT_EQ(store->textHotkey(), expected) << keyCode.toString().toStdString();
    }
}

TEST_F(SettingsStoreTest, ShortcutsAreStoredAsTheTextQtWrites)
{
    store->setHotkey(HotkeySpec{40, CarbonModifiers::command | CarbonModifiers::option});
    store->setTextHotkey(HotkeySpec{76, CarbonModifiers::control});
    EXPECT_EQ(stored->storedObjects().value("hotkey"), "Ctrl+Alt+K");
    // Key code 76 is Enter on the number pad. The "Num" part keeps it apart from the main Enter
    // key, so the read below gets 76 back. Control is written as Meta because Ctrl already stands
    // for command.
    EXPECT_EQ(stored->storedObjects().value("text.hotkey"), "Meta+Num+Enter");
    EXPECT_EQ(store->textHotkey(), (HotkeySpec{76, CarbonModifiers::control}));

    // Texts written by hand: Qt's reading. One that names no key reads as
    // the default, and stays in the file for the user to mend.
    struct Case {
        const char* text;
        HotkeySpec capture;
        std::optional<HotkeySpec> textShortcut;
    };
    // One text is tried under both keys. Letter case does not matter, so "ctrl+shift+4" gives key
    // code 21. A misspelt modifier, an empty text and a sequence of two shortcuts each fail,
    // giving the default for capture and nothing for text.
    for (const Case& c : {Case{"ctrl+shift+4", {21, CarbonModifiers::command | CarbonModifiers::shift},
                               HotkeySpec{21, CarbonModifiers::command | CarbonModifiers::shift}},
                          Case{"Ctrl+Shft+X", captureDefault, std::nullopt}, Case{"", captureDefault, std::nullopt},
                          Case{"Ctrl+X, Ctrl+C", captureDefault, std::nullopt}}) {
        defaults().setObject(QString::fromUtf8(c.text), SettingsKeys::hotkey);
        defaults().setObject(QString::fromUtf8(c.text), SettingsKeys::textHotkey);
        EXPECT_EQ(store->hotkey(), c.capture) << c.text;
        EXPECT_EQ(store->textHotkey(), c.textShortcut) << c.text;
        EXPECT_EQ(defaults().stringForKey(SettingsKeys::hotkey), QString::fromUtf8(c.text));
    }

    // A key no text can name keeps the numbers, and a later key the text.
    store->setHotkey(HotkeySpec{10, CarbonModifiers::command});
    EXPECT_EQ(store->hotkey(), (HotkeySpec{10, CarbonModifiers::command}));
    EXPECT_EQ(stored->storedObjects().value("hotkey.keyCode"), 10);
    EXPECT_FALSE(stored->storedObjects().contains("hotkey"));
    store->setHotkey(HotkeySpec::defaultSpec());
    EXPECT_EQ(stored->storedObjects().value("hotkey"), "Ctrl+Shift+X");
    EXPECT_FALSE(stored->storedObjects().contains("hotkey.keyCode"));
    EXPECT_FALSE(stored->storedObjects().contains("hotkey.modifiers"));
}

TEST_F(SettingsStoreTest, NumbersOutOfRangeReadTheirFallback)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // Two kinds of bad number are told apart. Infinities and NaN say nothing about the wish and
    // give the default 0.9, while finite ones are clamped to 0 to 1, so 7.0 becomes 1.0 and -1
    // becomes 0.0. A number in a text and a boolean are converted first.
    const std::vector<std::pair<QVariant, double>> qualities = {
        {nan, 0.9}, {inf, 0.9}, {-inf, 0.9}, {7.0, 1.0}, {-1, 0.0}, {"0.5", 0.5}, {true, 1.0}, {0.3, 0.3},
    };
    for (const auto& [value, expected] : qualities) {
        defaults().setObject(value, SettingsKeys::jpegQuality);
        EXPECT_EQ(store->jpegQuality(), expected) << value.toString().toStdString();
    }

    // Clamped to 1 to 100. "abc" converts to 0 and is then raised to 1, so it does not give the
    // registered 20. Huge values have to saturate on the way to int, or they could wrap to
    // something inside the range.
    const std::vector<std::pair<QVariant, int>> limits = {
        {-5, 1}, {0, 1}, {qint64(1'000'000'000'000), 100}, {1e300, 100}, {"abc", 1}, {"35", 35}, {100, 100}, {1, 1},
    };
    for (const auto& [value, expected] : limits) {
        defaults().setObject(value, SettingsKeys::historyLimit);
        EXPECT_EQ(store->historyLimit(), expected) << value.toString().toStdString();
    }

    // Limited just by what an int can hold: the huge value stops at the maximum, -3 passes through
    // as it is, and 2.9 loses its fraction.
    const std::vector<std::pair<QVariant, int>> timeouts = {
        {qint64(1'000'000'000'000), std::numeric_limits<int>::max()},
        {-3, -3},
        {"5", 5},
        {2.9, 2},
    };
    for (const auto& [value, expected] : timeouts) {
        defaults().setObject(value, SettingsKeys::thumbnailTimeout);
        EXPECT_EQ(store->thumbnailTimeout(), expected) << value.toString().toStdString();
    }

    // Neither value can be used for drawing, so each reads as its built-in number, 3 and 18.
    defaults().setObject(nan, SettingsKeys::strokeWidth);
    defaults().setObject(inf, SettingsKeys::fontSize);
    EXPECT_EQ(store->defaultStyle().strokeWidth, 3);
    EXPECT_EQ(store->defaultStyle().fontSize, 18);
    defaults().setObject(200.0, SettingsKeys::fontSize);
    EXPECT_EQ(store->defaultStyle().fontSize, 200) << "the default style does not clamp its font size";
}

TEST_F(SettingsStoreTest, UnknownNamesAndBrokenDataReadTheirFallback)
{
    // In turn: wrong capitals, a word that is no action, a number, and a list that holds a valid
    // name. The valid name on its own is read below, which shows that the list failed for its
    // type.
    for (const QVariant& value :
         {QVariant("OpenEditor"), QVariant("jpeg"), QVariant(3), QVariant(QStringList{"pinToScreen"})}) {
        defaults().setObject(value, SettingsKeys::afterCapture);
        EXPECT_EQ(store->afterCapture(), AfterCaptureAction::openEditor);
    }
    defaults().setObject("pinToScreen", SettingsKeys::afterCapture);
    EXPECT_EQ(store->afterCapture(), AfterCaptureAction::pinToScreen);

    // Close spellings are not guessed at: "jpg" and "Pixels" are unknown names and give the
    // fallbacks png and points.
    defaults().setObject("jpg", SettingsKeys::imageFormat);
    EXPECT_EQ(store->imageFormat(), ImageFormat::png);
    defaults().setObject("Pixels", SettingsKeys::measureUnit);
    EXPECT_EQ(store->measureUnit(), MeasurementUnit::points);

    const RGBA8 defaultColour = AnnotationStyle::defaultStyle().strokeColor;
    // Each breaks at a different step: no JSON at all, a channel of 300 where 255 is the most, and
    // an array in place of an object. The last is well-formed JSON but held as a text, and just
    // byte data is decoded.
    const std::vector<QVariant> brokenColours = {
        QByteArray("not json"), QByteArray(R"({"r":300,"g":0,"b":0,"a":255})"), QByteArray(R"([255, 0, 0, 255])"),
        QVariant(R"({"r":1,"g":2,"b":3,"a":4})"), // a text, not data
    };
    for (const QVariant& value : brokenColours) {
        defaults().setObject(value, SettingsKeys::strokeColor);
        EXPECT_EQ(store->strokeColor(), defaultColour) << value.toString().toStdString();
        // A getter that repaired what it read would destroy a value that the user, or another
        // version, might still make sense of.
        EXPECT_EQ(defaults().objectForKey(SettingsKeys::strokeColor), value) << "kept until the next write";
    }

    // An object without its fields, an unknown fill beside otherwise plausible values, and a
    // number. One bad field rejects the whole backdrop; the padding of 1 is not carried into the
    // result.
    const std::vector<QVariant> brokenBackdrops = {
        QByteArray("{}"),
        QByteArray(R"({"fill":"neon","padding":1,"cornerRadius":1,"shadow":true})"),
        QVariant(7),
    };
    for (const QVariant& value : brokenBackdrops) {
        defaults().setObject(value, SettingsKeys::backdropStyle);
        EXPECT_EQ(store->backdropStyle(), BackdropStyle::defaultStyle()) << value.toString().toStdString();
        EXPECT_EQ(defaults().objectForKey(SettingsKeys::backdropStyle), value) << "kept until the next write";
    }

    // Booleans are read more freely than names: the text "YES" counts as true, against a default
    // of false.
    defaults().setObject("YES", SettingsKeys::showCursor);
    EXPECT_TRUE(store->showCursor());
}
