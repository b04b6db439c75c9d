// Named pictures: names compared without regard to case, a picture read
// from its file on first use (the bar icons as the build copies them),
// and the errors of a file that is missing or not an image.
#include "sheet/picture_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "sheet/tests/model_fixture.h"

namespace {

const std::string kIcons = VORLA_BUILD_DATA_DIR "/icons/";

class PictureNamesTest : public BuiltCommandsTest {
 protected:
  void SetUp() override { pending_error = PendingError{}; }
  void TearDown() override {
    for (const char *name : {"PIC", "PICM", "GONE", "JUNK"})
      while (picture_unregister(pstr_temp(name))) {
      }
    std::remove(junk_.c_str());
    pending_error = PendingError{};
  }

  std::string junk_ = ::testing::TempDir() + "picture_junk.xpm";
};

TEST_F(PictureNamesTest, NamesAreFoundWithoutRegardToCase) {
  ASSERT_EQ(picture_register(nullptr, pstr_temp("PIC"), pstr_temp(kIcons + "eqlsicon.xpm")), 1);
  NamedPicture *entry = picture_find_entry(pstr_temp("pic"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, picture_find_entry(pstr_temp("Pic")));
  EXPECT_EQ(picture_find(pstr_temp("PIC")), entry->picture);
  EXPECT_EQ(entry->picture->width, 16);
  EXPECT_EQ(entry->picture->height, 16);
  EXPECT_EQ(picture_find(pstr_temp("PI")), nullptr);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(PictureNamesTest, AMaskIsAOneBitBitmap) {
  ASSERT_EQ(picture_register(nullptr, pstr_temp("PICM"), pstr_temp(kIcons + "eqlsiconm.xbm")), 1);
  const PictRecord *mask = picture_find(pstr_temp("picm"));
  ASSERT_NE(mask, nullptr);
  const PictElement *bitmap = pict_find_kind(mask, PICT_KIND_BITMAP);
  ASSERT_NE(bitmap, nullptr);
  const auto *image = static_cast<const ImageRecord *>(bitmap->data);
  EXPECT_EQ(image->mode, IMG_MODE_BITMAP);
  EXPECT_EQ(image->width, 16);
}

TEST_F(PictureNamesTest, UnregisteringTwiceFindsNothingTheSecondTime) {
  ASSERT_EQ(picture_register(nullptr, pstr_temp("PIC"), pstr_temp(kIcons + "plusicon.xpm")), 1);
  ASSERT_NE(picture_find(pstr_temp("PIC")), nullptr);
  EXPECT_EQ(picture_unregister(pstr_temp("pic")), 1);
  EXPECT_EQ(picture_unregister(pstr_temp("pic")), 0);
  EXPECT_EQ(picture_find(pstr_temp("PIC")), nullptr);
}

TEST_F(PictureNamesTest, UnreadableFilesPostTheirErrorsAndStayRegistered) {
  struct Case {
    const char *name;
    std::string path;
    int error;
  };
  FILE *f = std::fopen(junk_.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs("not an image at all\n", f);
  std::fclose(f);
  const Case cases[] = {{"GONE", kIcons + "no-such-icon.xpm", 1554}, {"JUNK", junk_, 1552}};
  for (const Case &c : cases) {
    pending_error = PendingError{};
    ASSERT_EQ(picture_register(nullptr, pstr_temp(c.name), pstr_temp(c.path)), 1);
    EXPECT_EQ(picture_find(pstr_temp(c.name)), nullptr) << c.name;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.name;
    EXPECT_NE(
        std::string(reinterpret_cast<const char *>(pending_error.text + 1), pending_error.text[0])
            .find(c.path),
        std::string::npos);
    // A later look-up tries again.
    pending_error = PendingError{};
    EXPECT_EQ(picture_find(pstr_temp(c.name)), nullptr);
    EXPECT_EQ(pending_error.pending_code, c.error);
  }
}

}  // namespace
