// When a document's next automatic save is due: armed only with automatic
// saving on, a backup file named and a positive interval.
#include "sheet/doc_autosave.h"

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/date_entry.h"
#include "foundation/memory.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"

namespace {

struct ArmCase {
  int16_t on;
  const char *file;  // null: none
  double interval;   // days
  bool armed;
};

const ArmCase kArm[] = {
    {1, "backup.vp", 0.5, true}, {0, "backup.vp", 0.5, false},  // automatic saving off
    {1, nullptr, 0.5, false},                                   // no backup file
    {1, "", 0.5, false},                                        // an empty name is none
    {1, "backup.vp", 0, false},                                 // no interval
    {1, "backup.vp", -1, false}, {1, "backup.vp", NAN, false},  // an interval that is not a number
};

TEST(DocAutosave, ArmsOnlyWithSavingOnAFileAndAPositiveInterval) {
  for (const ArmCase &c : kArm) {
    WorksheetDocument *d = nullptr;
    ASSERT_EQ(new_test_document("Book", 1, &d), 1);
    d->autosave_on = c.on;
    if (c.file != nullptr)
      ASSERT_EQ(pstr_assign(&d->autosave_file, pstr_temp(c.file)), 1);
    else
      mem_free_and_null(&d->autosave_file);
    d->autosave_interval = c.interval;
    d->autosave_armed = 1;
    double before = 0;
    now_as_serial(&before);
    doc_arm_autosave(d);
    EXPECT_EQ(d->autosave_armed != 0, c.armed)
        << c.on << " " << (c.file ? c.file : "-") << " " << c.interval;
    if (c.armed) {
      EXPECT_GE(d->next_autosave, before + c.interval);
    }
    doc_free(d, 1);
  }
}

}  // namespace
