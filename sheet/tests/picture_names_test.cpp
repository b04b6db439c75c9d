// Named pictures: names compared without regard to case, a picture read
// from its file on first use (the bar icons as the build copies them),
// and the errors of a file that is missing or not an image.
#include "sheet/picture_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "graphics/img_record.h"
#include "graphics/pict_record.h"
#include "sheet/tests/picture_fixture.h"

namespace {

using PictureNamesTest = PictureTest;

// The picture is read from its file on first use, so the size checks come after picture_find has
// filled entry->picture.
TEST_F(PictureNamesTest, NamesAreFoundWithoutRegardToCase) {
  ASSERT_EQ(picture_register(nullptr, pstr_temp("PIC"), pstr_temp(icons_ + "eqlsicon.xpm")), 1);
  NamedPicture *entry = picture_find_entry(pstr_temp("pic"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry, picture_find_entry(pstr_temp("Pic")));
  EXPECT_EQ(picture_find(pstr_temp("PIC")), entry->picture);
  EXPECT_EQ(entry->picture->width, 16);
  EXPECT_EQ(entry->picture->height, 16);
  // A name matches at its full length: "PI" is a prefix of the registered "PIC" and is not found.
  // Such a miss posts no error, as the check of the pending code below shows.
  EXPECT_EQ(picture_find(pstr_temp("PI")), nullptr);
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(PictureNamesTest, AMaskIsAOneBitBitmap) {
  ASSERT_EQ(picture_register(nullptr, pstr_temp("PICM"), pstr_temp(icons_ + "eqlsiconm.xbm")), 1);
  const PictRecord *mask = picture_find(pstr_temp("picm"));
  ASSERT_NE(mask, nullptr);
  // A picture is a list of elements, each with untyped data. The element has to be found by its
  // kind before its data may be cast to ImageRecord.
  const PictElement *bitmap = pict_find_kind(mask, PICT_KIND_BITMAP);
  ASSERT_NE(bitmap, nullptr);
  const auto *image = static_cast<const ImageRecord *>(bitmap->data);
  EXPECT_EQ(image->mode, IMG_MODE_BITMAP);
  EXPECT_EQ(image->width, 16);
}

TEST_F(PictureNamesTest, UnregisteringTwiceFindsNothingTheSecondTime) {
  ASSERT_EQ(picture_register(nullptr, pstr_temp("PIC"), pstr_temp(icons_ + "plusicon.xpm")), 1);
  // This look-up reads the file, so the entry being unregistered already holds its picture.
  ASSERT_NE(picture_find(pstr_temp("PIC")), nullptr);
  EXPECT_EQ(picture_unregister(pstr_temp("pic")), 1);
  // The result 0 for an unknown name is also what ends the unregister loop in the fixture's
  // TearDown.
  EXPECT_EQ(picture_unregister(pstr_temp("pic")), 0);
  EXPECT_EQ(picture_find(pstr_temp("PIC")), nullptr);
}

TEST_F(PictureNamesTest, UnreadableFilesPostTheirErrorsAndStayRegistered) {
  struct Case {
    const char *name;
    std::string path;
    int error;
  };
  write_junk();
  // A path that does not exist gives 1554; a file that exists but cannot be decoded gives 1552.
  const Case cases[] = {{"GONE", icons_ + "no-such-icon.xpm", 1554}, {"JUNK", junk_, 1552}};
  for (const Case &c : cases) {
    pending_error = PendingError{};
    // Registering succeeds for both paths, because the file is not opened until the name is looked
    // up.
    ASSERT_EQ(picture_register(nullptr, pstr_temp(c.name), pstr_temp(c.path)), 1);
    EXPECT_EQ(picture_find(pstr_temp(c.name)), nullptr) << c.name;
    EXPECT_EQ(pending_error.pending_code, c.error) << c.name;
    EXPECT_NE(error_text().find(c.path), std::string::npos);
    EXPECT_EQ(error_text().find("Picture"), 0u) << error_text();
    // A later look-up tries again.
    pending_error = PendingError{};
    // The error was cleared just before, so finding the same code again shows that the failure was
    // not remembered in place of a new attempt.
    EXPECT_EQ(picture_find(pstr_temp(c.name)), nullptr);
    EXPECT_EQ(pending_error.pending_code, c.error);
    // picture_lookup still finds the name after picture_find has returned null twice: a failed
    // read does not drop the registration.
    EXPECT_NE(picture_lookup(pstr_temp(c.name)), nullptr);
  }
}

TEST_F(PictureNamesTest, TheListHoldsEveryRegisteredName) {
  int count = -2;
  const LenString **names = picture_list_names(&count);
  ASSERT_NE(names, nullptr);
  // The list may already hold names that this test did not register, so the later count is
  // compared with this one and not with a fixed number.
  const int before = count;
  // The caller frees the returned array. The names it points to are not freed here.
  mem_free_and_null(&names);
  for (const char *name : {"PIC", "PICM", "Second"})
    ASSERT_EQ(picture_register(nullptr, pstr_temp(name), pstr_temp(icons_ + "plusicon.xpm")), 1);
  ASSERT_EQ(picture_unregister(pstr_temp("picm")), 1);
  names = picture_list_names(&count);
  ASSERT_NE(names, nullptr);
  // Three names were added and one was taken away again, hence two more than before.
  ASSERT_EQ(count, before + 2);
  std::vector<std::string> listed;
  // A name is a length byte followed by its text. The names are copied into strings before the
  // array is freed.
  for (int i = 0; i < count; i++)
    listed.emplace_back(reinterpret_cast<const char *>(names[i] + 1), names[i][0]);
  mem_free_and_null(&names);
  for (const char *name : {"PIC", "Second"})
    EXPECT_NE(std::find(listed.begin(), listed.end(), name), listed.end()) << name;
  EXPECT_EQ(std::find(listed.begin(), listed.end(), "PICM"), listed.end());
}

}  // namespace
