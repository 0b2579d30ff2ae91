#include "support/LaunchArguments.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kelvra;

TEST(LaunchArguments, AnOptionIsPresentOnlyAsAWholeArgument)
{
    const std::vector<std::pair<QStringList, bool>> cases = {
        {{"kelvra", "--timing"}, true},
        {{"kelvra", "--capture", "--timing", "--settings"}, true},
        {{"kelvra"}, false},
        {{}, false},
        {{"kelvra", "--timingX"}, false},
        {{"kelvra", "--timing=1"}, false},
        {{"kelvra", "-timing"}, false},
        {{"kelvra", "--TIMING"}, false},
        {{"kelvra", " --timing"}, false},
    };
    for (const auto& [arguments, present] : cases)
        EXPECT_EQ(LaunchArguments(arguments).has(u"--timing"), present) << arguments.join(' ').toStdString();
}

TEST(LaunchArguments, TheValueIsTheNextArgumentAsItStands)
{
    const LaunchArguments arguments(
        {"kelvra", "--onboarding", "permission", "--debug-tooltip", "Arrow  (A)", "--settings-tab", "--float"});
    EXPECT_EQ(arguments.after(u"--onboarding"), QStringLiteral("permission"));
    EXPECT_EQ(arguments.after(u"--debug-tooltip"), QStringLiteral("Arrow  (A)"));
    // The next argument is taken even when it looks like an option.
    EXPECT_EQ(arguments.after(u"--settings-tab"), QStringLiteral("--float"));
    // Given last, an option has no value; absent, neither.
    EXPECT_EQ(arguments.after(u"--float"), std::nullopt);
    EXPECT_EQ(arguments.after(u"--capture"), std::nullopt);
    // The first occurrence counts.
    EXPECT_EQ(LaunchArguments({"kelvra", "--tool", "pen", "--tool", "arrow"}).after(u"--tool"), QStringLiteral("pen"));
}

TEST(LaunchArguments, ATestCanSetTheArgumentsForAWhile)
{
    const LaunchArguments before = LaunchArguments::current();
    EXPECT_FALSE(before.all().isEmpty()); // this test program's own path at least
    {
        const LaunchArguments::Override outer({"kelvra", "--capture"});
        EXPECT_TRUE(LaunchArguments::current().has(u"--capture"));
        {
            const LaunchArguments::Override inner({"kelvra", "--settings"});
            EXPECT_FALSE(LaunchArguments::current().has(u"--capture"));
            // Read from another thread too.
            bool seen = false;
            std::thread([&] { seen = LaunchArguments::current().has(u"--settings"); }).join();
            EXPECT_TRUE(seen);
        }
        EXPECT_TRUE(LaunchArguments::current().has(u"--capture"));
    }
    EXPECT_EQ(LaunchArguments::current().all(), before.all());
    // What the process really got is not changed by an override.
    const LaunchArguments::Override other({"kelvra", "--timing"});
    EXPECT_FALSE(LaunchArguments::process().has(u"--timing"));
}
