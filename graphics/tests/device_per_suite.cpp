// The screen device a suite of the graphics tests started ends with the
// suite: its display facts (the resolution EPS boxes are measured in, the
// colormap, the fonts) would otherwise reach the suites after it, and a
// case would pass or fail by the order the suites happen to run in.
#include <gtest/gtest.h>

#include "graphics/tests/device_fixture.h"

namespace {

class DevicePerSuite : public ::testing::EmptyTestEventListener {
  void OnTestSuiteEnd(const ::testing::TestSuite &) override { test_device_stop(); }
};

const bool device_per_suite = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new DevicePerSuite);
  return true;
}();

}  // namespace
