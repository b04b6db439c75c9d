/*
 * Runs the PostScript device on a private port and hands its text to the tests; SetUp and TearDown
 * bracket each test because the device's state is global.
 */
#include "print/tests/ps_capture.h"

#include "foundation/memory.h"
#include "print/ps_device.h"
#include "print/ps_output.h"
#include "print/ps_text.h"

const char *const standard_faces[13] = {
    "Courier",
    "Courier-Bold",
    "Courier-BoldOblique",
    "Courier-Oblique",
    "Helvetica",
    "Helvetica-Bold",
    "Helvetica-BoldOblique",
    "Helvetica-Oblique",
    "Symbol",
    "Times-Roman",
    "Times-Bold",
    "Times-BoldItalic",
    "Times-Italic",
};

// The taken buffer is freed here after copying; an abandoned document gives null, read as "".
std::string ps_taken() {
  int32_t length = 0;
  char *text = ps_out_take(&length);
  std::string s = text != nullptr ? std::string(text, size_t(length)) : std::string();
  mem_free_and_null(&text);
  return s;
}

// The search resumes one character after each hit, so overlaps count: "aa" stands twice in "aaa".
int count_of(const std::string &text, const std::string &word) {
  int n = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) n++;
  return n;
}

// The resets follow open_port, so text written while opening is not in a test's first capture.
void PsPortTest::SetUp() {
  saved_ops_ = dev_ops;
  saved_port_ = current_port;
  ps_install_device();
  port_.resolution_x = port_.resolution_y = 72;
  port_.view = Rect{0, 0, 791, 611};
  dev_select(DEVICE_POSTSCRIPT);
  ASSERT_EQ(dev_ops->open_port(&port_), 1);
  ps_out_reset();
  ps_tracker_reset();
  ps_text_page_end();
  ps_device()->clip_depth = 0;
  ps_device()->written_depth = 0;
}

void PsPortTest::TearDown() {
  ps_out_reset();
  ps_text_page_end();
  mem_free_and_null(&port_.font_name);
  dev_ops = saved_ops_;
  current_port = saved_port_;
}
