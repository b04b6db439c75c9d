// Named-picture tests: the bar icons as the build copies them for files,
// the X bitmap and pixmap decoders installed as the windows install them,
// the pending error cleared before and after, and every name a test may
// register unregistered at the end.
#ifndef VORLA_SHEET_TESTS_PICTURE_FIXTURE_H
#define VORLA_SHEET_TESTS_PICTURE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/img_decode.h"
#include "sheet/picture_names.h"
#include "sheet/tests/model_fixture.h"

class PictureTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    pending_error = PendingError{};
    saved_decoders_ = img_toolkit_decoders;
    img_toolkit_decoders = {.xbm = img_decode_xbm, .xpm = img_decode_xpm};
  }
  void TearDown() override {
    img_toolkit_decoders = saved_decoders_;
    for (const char *name : {"PIC", "PICM", "GONE", "JUNK", "Second", "q\"uote"})
      while (picture_unregister(pstr_temp(name))) {
      }
    std::remove(junk_.c_str());
    pending_error = PendingError{};
  }

  // Writes a file that is no image.
  void write_junk() {
    FILE *f = std::fopen(junk_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not an image at all\n", f);
    std::fclose(f);
  }
  // The text posted with the pending error.
  static std::string error_text() {
    return std::string(reinterpret_cast<const char *>(pending_error.text + 1),
                       pending_error.text[0]);
  }

  const std::string icons_ = VORLA_BUILD_DATA_DIR "/icons/";
  ImgToolkitDecoders saved_decoders_{};
  const std::string junk_ = ::testing::TempDir() + "picture_junk.xpm";
};

#endif
