// What the tests of the PostScript device share: the text written since
// the last look, counting a word in it, and the standard faces.
#ifndef VORLA_PRINT_TESTS_PS_CAPTURE_H
#define VORLA_PRINT_TESTS_PS_CAPTURE_H

#include <gtest/gtest.h>

#include <string>

#include "graphics/device.h"
#include "graphics/port.h"

// The thirteen standard faces, as the built-in font set names them.
extern const char *const standard_faces[13];

// The device's text so far; the device is left empty.
std::string ps_taken();
// How often `word` stands in `text`.
int count_of(const std::string &text, const std::string &word);

// A 72-dpi Letter port made current on the PostScript table, with an empty
// text and a page start's tracked state.
class PsPortTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  Port port_{};
  DeviceOps *saved_ops_ = nullptr;
  Port *saved_port_ = nullptr;
};

#endif
