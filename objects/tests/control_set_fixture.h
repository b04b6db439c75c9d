// Loose controls for the value and attribute tests: made without a window
// or device (nothing is drawn), with items where asked, and destroyed when
// the test ends; the pending error is cleared around each test.
#ifndef VORLA_OBJECTS_TESTS_CONTROL_SET_FIXTURE_H
#define VORLA_OBJECTS_TESTS_CONTROL_SET_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>

#include "foundation/errors.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_ops.h"
#include "objects/control_pickers.h"

class ControlSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    saved_ops_ = dev_ops;
    dev_ops = nullptr;
    ctl_init_palette();
  }
  void TearDown() override {
    for (int i = 0; i < count_; i++) ctl_destroy(nullptr, &made_[i]);
    dev_ops = saved_ops_;
    pending_error = PendingError{};
  }
  ControlRecord *keep(ControlRecord *c) {
    made_[count_++] = c;
    return c;
  }
  ControlRecord *with_items(ControlRecord *c, std::initializer_list<const char *> items) {
    keep(c);
    for (const char *item : items) {
      LenString p[256];
      EXPECT_EQ(ctl_add_item(c, c_to_pstr(item, p), ITEM_GROWTH), 1);
    }
    return c;
  }
  int error() const { return pending_error.pending_code; }

 private:
  DeviceOps *saved_ops_ = nullptr;
  ControlRecord *made_[16] = {};
  int count_ = 0;
};

#endif
