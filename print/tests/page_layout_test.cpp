// The printing resolution a configuration gives: its own within reason,
// else the printer's.
#include "print/page_layout.h"

#include <gtest/gtest.h>

#include "print/print_config.h"

namespace {

TEST(PageLayout, ResolutionWithinReason) {
  struct Case {
    int32_t stored, used;
  } cases[] = {{72, 72},   {600, 600},   {10000, 10000},  {0, 300},
               {-72, 300}, {10001, 300}, {INT32_MAX, 300}};
  for (const Case &c : cases) {
    PrintConfig config{};
    config.resolution_h = c.stored;
    config.resolution_v = c.stored;
    EXPECT_EQ(print_resolution(&config, 0), c.used) << c.stored;
    EXPECT_EQ(print_resolution(&config, 1), c.used) << c.stored;
  }
  EXPECT_EQ(print_resolution(nullptr, 0), 300);
}

}  // namespace
