// Text boxes made by their creator: an empty text owned by the control,
// the text font given (or the default), the text box frame.
#include <gtest/gtest.h>

#include <string>

#include "foundation/mem_fault.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/text_host.h"
#include "testsupport/fixed_metric_device.h"

namespace {

TEST(TextBoxCreate, AnEmptyTextOwnedByItsControlInTheTextBoxFrame) {
  FixedMetricDevice device;
  LenString name[256];
  c_to_pstr("Courier", name);
  const TextStyle font{{1, 2, 3, 1}, 12, 0, 1, name};
  ControlRecord in_place{};
  struct Case {
    ControlRecord *record;
    const TextStyle *font;
  } cases[] = {{nullptr, nullptr}, {nullptr, &font}, {&in_place, &font}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.record != nullptr ? "in place" : "new");
    ControlRecord *box = create_text_box(c.record, c.font);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box, c.record != nullptr ? c.record : box);
    EXPECT_EQ(box->type, CONTROL_TEXT_BOX);
    EXPECT_EQ(box->frame_style.fill_background.flag, 0x18);
    const TextEditState &text = box->text;
    EXPECT_EQ(text.owner, box);
    EXPECT_EQ(text.length, 0);
    EXPECT_STREQ(text.text, "");
    EXPECT_EQ(text.sel_start, 0);
    EXPECT_EQ(text.sel_end, 0);
    ASSERT_EQ(text.style_count, 1);
    if (c.font != nullptr) {
      // The box holds its own copy of the font name; the text starts in it.
      EXPECT_NE(text_host_font(box).font_name, name);
      const LenString *used = text.styles[0].font_name;
      ASSERT_NE(used, nullptr);
      EXPECT_EQ(std::string(reinterpret_cast<const char *>(used + 1), used[0]), "Courier");
      EXPECT_EQ(text.styles[0].size, 12);
      EXPECT_EQ(text.styles[0].style_bits, 1);
    }
    if (c.record == nullptr) {
      ctl_destroy(nullptr, &box);
    } else {
      control_free_parts(box);
    }
  }
}

// Out of memory at any step gives null and leaves nothing taken.
TEST(TextBoxCreate, AllocationFailuresGiveNull) {
  FixedMetricDevice device;
  LenString name[256];
  c_to_pstr("Courier", name);
  const TextStyle font{{0, 0, 0, 1}, 10, 0, 0, name};
  for (long nth = 1;; nth++) {
    mem_fault_arm(nth, false);
    ControlRecord *box = create_text_box(nullptr, &font);
    const bool failed = mem_fault_disarm() > 0;
    if (!failed) {
      ASSERT_NE(box, nullptr);
      ctl_destroy(nullptr, &box);
      break;
    }
    EXPECT_EQ(box, nullptr) << "allocation " << nth;
  }
}

}  // namespace
