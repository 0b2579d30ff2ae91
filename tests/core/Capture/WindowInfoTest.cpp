/*
 * Checks three stages of picking a window to capture: reading window-list dictionaries, filtering
 * out windows that should not be offered, and finding the window under a point. The parsing tests
 * start from one complete map and alter single keys, so a dropped or defaulted entry points at the
 * key that caused it. The filter and point tests skip parsing and build their windows directly.
 * List order carries meaning throughout: parsing and filtering must keep it, because the point
 * lookup returns the first match.
 */
#include "core/Capture/WindowInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kelvra;

namespace {

// The parameters are QVariant so that the caller's type survives into the map: an int, a double or
// a bool reaches the parser as exactly that.
QVariantMap boundsMap(QVariant x, QVariant y, QVariant width, QVariant height)
{
    return {{"X", x}, {"Y", y}, {"Width", width}, {"Height", height}};
}

// A complete entry as the window list gives it, numbers stored as integers.
QVariantMap entry(qint64 number = 42, int pid = 300)
{
    // Each call builds a fresh map, so a test can remove or overwrite keys without touching
    // another test's entry.
    return {
        {"kCGWindowNumber", number},
        {"kCGWindowOwnerPID", pid},
        {"kCGWindowOwnerName", QStringLiteral("Terminal")},
        {"kCGWindowName", QStringLiteral("bash")},
        {"kCGWindowBounds", boundsMap(10, 20, 300, 200)},
        {"kCGWindowLayer", 0},
        {"kCGWindowAlpha", 1.0},
    };
}

// The defaults pass the candidate filter as the tests call it, so a test needs to spell out only
// the value it is about. The title stays empty, which also shows that an untitled window can be a
// candidate.
WindowInfo window(std::int64_t id, Rect bounds, QString owner = QStringLiteral("App"), std::int64_t layer = 0,
                  double alpha = 1, std::int32_t pid = 100)
{
    return WindowInfo{id, pid, std::move(owner), QString(), bounds, layer, alpha};
}

// Reducing windows to their ids in list order lets one comparison check both which windows
// survived and that none changed places.
std::vector<std::int64_t> ids(const std::vector<WindowInfo>& windows)
{
    std::vector<std::int64_t> result;
    for (const WindowInfo& w : windows)
        result.push_back(w.id);
    return result;
}

} // namespace

TEST(WindowInfoParse, ReadsEveryFieldAndKeepsOrder)
{
    QVariantMap floating = entry(7, 301);
    // The 7 given to entry() is overwritten here, so the expected id of 42 can only come from the
    // floating-point value.
    floating["kCGWindowNumber"] = 42.0; // stored as floating point: still 42
    floating["kCGWindowOwnerPID"] = 301.0;
    floating["kCGWindowBounds"] = boundsMap(1.5, -2.0, 30.25, 40);
    floating["kCGWindowLayer"] = 3.0;
    // A float, not a double, so this second floating-point type must be accepted too. 0.5 is exact
    // in both, which allows comparison with EXPECT_EQ.
    floating["kCGWindowAlpha"] = 0.5f;
    const auto windows = WindowInfo::parse({entry(9, 300), floating});
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (WindowInfo{9, 300, "Terminal", "bash", Rect(10, 20, 300, 200), 0, 1.0}));
    EXPECT_EQ(windows[1], (WindowInfo{42, 301, "Terminal", "bash", Rect(1.5, -2, 30.25, 40), 3, 0.5}));
    // A window's own dictionary reads back as the window.
    EXPECT_EQ(WindowInfo::parse({windows[1].dictionary()}), std::vector<WindowInfo>{windows[1]});
}

TEST(WindowInfoParse, OptionalKeysFallBackToDefaults)
{
    QVariantMap bare = entry();
    bare.remove("kCGWindowOwnerName");
    bare.remove("kCGWindowName");
    bare.remove("kCGWindowLayer");
    bare.remove("kCGWindowAlpha");
    // A wrong type must act like a missing key. QVariant could convert "3", "0.5" and the byte
    // array by itself, so these values show that the parser looks at the stored type instead of
    // converting.
    QVariantMap wrongTypes = entry();
    wrongTypes["kCGWindowOwnerName"] = 5;
    wrongTypes["kCGWindowName"] = QByteArray("bash");
    wrongTypes["kCGWindowLayer"] = QStringLiteral("3");
    wrongTypes["kCGWindowAlpha"] = QStringLiteral("0.5");
    for (const QVariantMap& map : {bare, wrongTypes}) {
        const auto windows = WindowInfo::parse({map});
        ASSERT_EQ(windows.size(), 1u);
        // QString compares a null and an empty string as equal, so this does not tell the two
        // apart.
        EXPECT_EQ(windows[0].ownerName, QString());
        EXPECT_EQ(windows[0].title, QString());
        EXPECT_EQ(windows[0].layer, 0);
        EXPECT_EQ(windows[0].alpha, 1.0);
        // A default layer and alpha pass the filter.
        EXPECT_EQ(WindowInfo::captureCandidates(windows, -1, 20, 4).size(), 1u);
    }
}

TEST(WindowInfoParse, DropsEntriesWithoutRequiredNumbers)
{
    QVariantMap noBounds = entry();
    noBounds.remove("kCGWindowBounds");
    QVariantMap noHeight = entry();
    // Three of the four bounds numbers are present; the missing height still drops the entry, as
    // bounds have no defaults.
    noHeight["kCGWindowBounds"] = QVariantMap{{"X", 0}, {"Y", 0}, {"Width", 10}};
    QVariantMap boundsNotDictionary = entry();
    boundsNotDictionary["kCGWindowBounds"] = QVariantList{0, 0, 10, 10};
    QVariantMap noNumber = entry();
    noNumber.remove("kCGWindowNumber");
    QVariantMap noPid = entry();
    noPid.remove("kCGWindowOwnerPID");
    QVariantMap numberAsText = entry();
    // QVariant would turn this text into 42 if asked, so dropping the entry depends on a type
    // check. The same holds for the bool width below, which would convert to 1.
    numberAsText["kCGWindowNumber"] = QStringLiteral("42");
    QVariantMap widthAsBool = entry();
    widthAsBool["kCGWindowBounds"] = boundsMap(0, 0, true, 10);
    const QList<QVariantMap> broken{noBounds, noHeight,     boundsNotDictionary, noNumber,
                                    noPid,    numberAsText, widthAsBool};
    // Each map differs from a complete entry in one place. The joined keys in the failure message
    // show a removed key, but not a changed value.
    for (const QVariantMap& map : broken)
        EXPECT_TRUE(WindowInfo::parse({map}).empty()) << map.keys().join(',').toStdString();
    // Broken entries leave the readable ones in order.
    EXPECT_EQ(ids(WindowInfo::parse({entry(1), noBounds, entry(2), noPid, entry(3)})),
              (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_TRUE(WindowInfo::parse({}).empty());
}

TEST(WindowInfoParse, IntegerRangesAndTruncation)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* key;
        double value;
        std::optional<std::int64_t> expected; // none: the entry is dropped
    };
    // Fractions are cut toward zero before the range counts: 2147483647.9 becomes 2147483647 and
    // fits 32 bits, while 2147483648.0 does not. The 64-bit limits are uneven as doubles: -2^63 is
    // exact and valid, but the largest int64, 2^63 - 1, rounds up to 2^63, so a "<=" comparison
    // with it would let 2^63 through.
    const Case cases[] = {
        {"kCGWindowOwnerPID", 2147483647.9, 2147483647},
        {"kCGWindowOwnerPID", -2147483648.9, -2147483648LL},
        {"kCGWindowOwnerPID", 2147483648.0, std::nullopt},
        {"kCGWindowOwnerPID", -2147483649.0, std::nullopt},
        {"kCGWindowOwnerPID", nan, std::nullopt},
        {"kCGWindowOwnerPID", -7.9, -7},
        {"kCGWindowNumber", 9223372036854775808.0, std::nullopt}, // 2^63
        {"kCGWindowNumber", -9223372036854775808.0, std::numeric_limits<std::int64_t>::min()},
        {"kCGWindowNumber", inf, std::nullopt},
        {"kCGWindowNumber", 12.7, 12},
        {"kCGWindowLayer", -inf, std::nullopt},
        {"kCGWindowLayer", 1e19, std::nullopt},
        {"kCGWindowLayer", -0.5, 0},
        {"kCGWindowLayer", 3.99, 3},
    };
    for (const Case& c : cases) {
        QVariantMap map = entry();
        map[c.key] = c.value;
        const auto windows = WindowInfo::parse({map});
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.value));
        if (!c.expected) {
            // This holds for the layer as well, although that key is optional: a missing or
            // non-numeric layer falls back to 0, but a number that cannot be represented drops the
            // whole entry.
            EXPECT_TRUE(windows.empty());
            continue;
        }
        ASSERT_EQ(windows.size(), 1u);
        // Made a std::string so that == compares the text; two const char pointers would compare
        // addresses.
        const std::string key = c.key;
        const std::int64_t read = key == "kCGWindowOwnerPID" ? windows[0].ownerPID
                                  : key == "kCGWindowNumber" ? windows[0].id
                                                             : windows[0].layer;
        EXPECT_EQ(read, *c.expected);
    }
}

TEST(WindowInfoCandidates, FiltersInOrder)
{
    const Rect normal(0, 0, 100, 100);
    // Each rejected window breaks one rule and is otherwise acceptable, so a rule that stops
    // working lets its own id through. The NaN alpha matters because each ordered comparison with
    // NaN is false: "alpha > 0.01" rejects it, whereas dropping on "alpha <= 0.01" would keep it.
    // Window 9 has negative sizes but measures 30 x 40 once normalized.
    const std::vector<WindowInfo> windows{
        window(1, normal, "App", -1),                                          // below the normal layer
        window(2, normal, "App", 5),                                           // above maxLayer
        window(3, normal, "App", 4),                                           // kept: maxLayer itself
        window(4, normal, "App", 0, 0.01),                                     // alpha not above 0.01
        window(5, normal, "App", 0, std::numeric_limits<double>::quiet_NaN()), // alpha not a number
        window(6, Rect(0, 0, 20, 20), "App", 0, 0.02),                         // kept: smallest offered
        window(7, Rect(0, 0, 19.5, 300)),                                      // too narrow
        window(8, Rect(0, 0, 300, 19.99)),                                     // too low
        window(9, Rect(50, 50, -30, -40)),                                     // kept: measured normalized
        window(10, normal, "Dock"),                                            // system owner
        window(11, normal, "dock"),                                            // kept: names match exactly
        window(12, normal, "App", 0, 1, 777),                                  // excluded process
        window(13, normal, "Window Server"),
        window(14, normal, "Control Center"),
        window(15, normal, "Notification Center"),
        window(16, normal, "SystemUIServer"),
    };
    // The arguments are the process to exclude, the smallest side and the highest layer.
    EXPECT_EQ(ids(WindowInfo::captureCandidates(windows, 777, 20, 4)), (std::vector<std::int64_t>{3, 6, 9, 11}));
    // -1 excludes no process.
    EXPECT_EQ(ids(WindowInfo::captureCandidates({window(12, normal, "App", 0, 1, 777)}, -1, 20, 4)),
              (std::vector<std::int64_t>{12}));
    EXPECT_TRUE(WindowInfo::captureCandidates({}, -1, 20, 4).empty());
    // Matches the five owner names rejected above (ids 10 and 13 to 16). A name added to the list
    // needs a window there as well as a new count here.
    EXPECT_EQ(WindowInfo::ownerDenylist().size(), 5);
}

TEST(WindowInfoTopmost, FirstContainingWindowWithHalfOpenEdges)
{
    // The small front window lies wholly inside the larger one, so a point just past its edge must
    // fall through to window 2 instead of finding nothing.
    const std::vector<WindowInfo> windows{window(1, Rect(100, 100, 50, 50)), window(2, Rect(0, 0, 200, 200))};
    EXPECT_EQ(WindowInfo::topmost(Point{120, 120}, windows)->id, 1); // both contain it: the front one
    EXPECT_EQ(WindowInfo::topmost(Point{100, 100}, windows)->id, 1); // min edges are inside
    EXPECT_EQ(WindowInfo::topmost(Point{150, 120}, windows)->id, 2); // right edge of 1 is outside
    EXPECT_EQ(WindowInfo::topmost(Point{120, 150}, windows)->id, 2); // bottom edge too
    // Window 2 spans x from 0 up to but not including 200, so 200 is already outside.
    EXPECT_FALSE(WindowInfo::topmost(Point{200, 10}, windows));
    EXPECT_FALSE(WindowInfo::topmost(Point{-1, 10}, windows));
    EXPECT_FALSE(WindowInfo::topmost(Point{1, 1}, {}));
}
