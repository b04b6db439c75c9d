// Boundaries of the database layer's interval values: a part of exactly
// one half rounds the last field up, a part just under it does not.
#include <gtest/gtest.h>

#include "db/db_datetime.h"

namespace {

TEST(DbIntervalBoundary, HalfASecondRoundsTheSecondsUp) {
  const struct {
    double seconds;
    int32_t rounded;
  } cases[] = {{0.5, 1}, {0.49, 0}, {2.5, 3}, {2.49, 2}};
  for (const auto &c : cases) {
    DbInterval v{};
    v.first_field = DB_FIELD_MINUTE;
    v.last_field = DB_FIELD_SECOND;
    db_days_to_interval(c.seconds / 86400, &v);
    EXPECT_EQ(v.minute, 0) << c.seconds;
    EXPECT_EQ(v.second, c.rounded) << c.seconds;
    EXPECT_EQ(v.fraction, 0) << c.seconds;
  }
}

}  // namespace
