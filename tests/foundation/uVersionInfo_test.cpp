/*
 * Checks the version data read from the test program's own file: lookups by index and by key name,
 * the answers for a file that has no version data, and the order that CompareVersions gives to
 * version strings.
 */
#include "foundation/uVersionInfo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "foundation/u_App.h"
#include "tests/support/TestSupport.h"

TEST(VersionInfo, TheProgramFileCarriesTheTenKeys) {
  const TVersionInfo& info = VersionInfo();
  ASSERT_TRUE(info.HasResource());
  EXPECT_EQ(info.Translation().size(), 8);
  EXPECT_EQ(info.GetKeyValue(8), "1.0.10.0");
  EXPECT_EQ(info.GetKey("productversion"), "1.0.10.0");
  EXPECT_EQ(info.GetKey("NoSuchKey"), "");
  EXPECT_EQ(info.GetKeyValue(10), "");
  EXPECT_EQ(AppVersion(), "1.0.10.0");
}

TEST(VersionInfo, AnotherFileHasNoVersionData) {
  const TVersionInfo info("/bin/sh");
  EXPECT_FALSE(info.HasResource());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(info.GetKeyValue(i), "N/A");
}

TEST(VersionInfo, VersionsCompareAsVersionNumbers) {
  struct Case { const char* a; const char* b; int sign; };
  const Case cases[] = {{"1.0.10.0", "1.0.9.0", 1}, {"1.0.10.0", "1.0.10.0", 0}, {"1.0.10.0", "1.1", -1},
                        {"1.0.10.0", "2", -1},      {"N/A", "1.0", -1},           {"1.10", "1.9", 1}};
  for (const Case& c : cases) {
    const int r = CompareVersions(c.a, c.b);
    // (r > 0) - (r < 0) turns any result into -1, 0 or 1, so only its sign is checked.
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}
