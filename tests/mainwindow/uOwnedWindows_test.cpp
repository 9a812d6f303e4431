// Where a secondary window's frame goes so that it lies wholly on its screen.
#include "mainwindow/uOwnedWindows.h"

#include <gtest/gtest.h>

namespace {

// Worked examples. In "past the bottom goes up", the bottom edge is 497+560=1057, past 1000, so
// the top becomes 1000-560=440. On the second screen, the left edge 1500 is pulled to 1600 and the
// top becomes 1024-520=504.
TEST(KeptOnScreen, MovesAndShrinksTheFrameIntoTheScreen) {
  const QRect screen(0, 0, 1600, 1000);
  // A panel takes the first 40 pixels on the left and 30 at the top, so a frame at 0,0 must move
  // to 40,30.
  const QRect besideTaskBar(40, 30, 1560, 970);
  const struct {
    const char* Case;
    QRect Available;
    QRect Frame;
    QRect Kept;
  } cases[] = {
      {"inside stays", screen, {100, 200, 900, 560}, {100, 200, 900, 560}},
      {"past the bottom goes up", screen, {300, 497, 900, 560}, {300, 440, 900, 560}},
      {"past the right goes left", screen, {1200, 100, 560, 520}, {1040, 100, 560, 520}},
      {"above and left go down and right", screen, {-50, -20, 400, 300}, {0, 0, 400, 300}},
      {"taller than the screen is shortened", screen, {10, 300, 400, 1200}, {10, 0, 400, 1000}},
      {"larger on both axes fills the screen", screen, {-10, -10, 2000, 1400}, screen},
      {"a panel's edges count", besideTaskBar, {0, 0, 560, 520}, {40, 30, 560, 520}},
      {"second screen right of the first", {1600, 0, 1280, 1024}, {1500, 900, 560, 520}, {1600, 504, 560, 520}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeptOnScreen(c.Frame, c.Available), c.Kept) << c.Case;
}

}  // namespace
