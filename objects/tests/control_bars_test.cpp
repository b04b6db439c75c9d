// Scroll bars, sliders and number fields on the recording device, in a
// port of 96 dpi: geometry, pointer tracking with repeat reports, typing
// and the number field's attribute sub-commands.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "objects/number_field.h"
#include "objects/scrollbar.h"
#include "objects/slider.h"
#include "objects/tests/control_port_fixture.h"
#include "script/args.h"
#include "shell/tests/command_block.h"
#include "testsupport/recording_device.h"

namespace {

// Drives scroll bars, sliders and number fields through layout, press, motion and release calls
// and compares value, thumb and state bits after each step. Helpers write the range straight into
// reals and then call layout, since part_rects and travel are derived from those numbers. Press
// points are mostly taken from part_rects, so they follow the geometry. A motion report with the
// 0x20 bit is a tick of a held button, one without it is a plain move, and the two must be told
// apart. Controls made through keep() belong to the fixture, and number field commands go in as a
// block of bytes.
constexpr int REPEAT = 0x20;
constexpr int SLOT_TEXT_ALIGNED = 11;

struct Command : CommandBlock<Command> {};

// The window's notifier: the control is shown where it lies.
int notify(ControlDrawFn draw, ControlRecord *control) {
  return draw(control, control->content_rect);
}

// Rectangles are held as top, left, bottom, right, so the vertical centre uses entries 0 and 2 and
// the horizontal one entries 1 and 3. The half is cut off by integer division.
int32_t centre_v(const int32_t r[4]) { return (r[0] + r[2]) / 2; }
int32_t centre_h(const int32_t r[4]) { return (r[1] + r[3]) / 2; }

// Owns the controls a test makes: whatever passes through keep() is destroyed in TearDown, so a
// test must not destroy it as well.
class ControlBars : public ControlPortTest {
 protected:
  void SetUp() override {
    ControlPortTest::SetUp();
    // pending_error is global. Cleared on both sides of a test, it cannot carry a code from one
    // test into the checks of the next.
    pending_error.pending_code = 0;
  }
  void TearDown() override {
    // Runs before the base class is torn down, so the controls go while the port set up for them
    // still stands.
    for (ControlRecord *&c : made_) ctl_destroy(nullptr, &c);
    ControlPortTest::TearDown();
    pending_error.pending_code = 0;
  }
  ControlRecord *keep(ControlRecord *control) {
    made_.push_back(control);
    return control;
  }
  // Builds a bar with its corner at 0,0. The order in reals is value, minimum, maximum, line step,
  // page, range; the last is derived here and must be kept equal to maximum minus minimum by
  // whoever changes the limits.
  ControlRecord *bar(int32_t bottom, int32_t right, double value, double minimum, double maximum,
                     double line, double page) {
    const int32_t rect[4] = {0, 0, bottom, right};
    ControlRecord *b = keep(create_scroll_bar(rect));
    double reals[6] = {value, minimum, maximum, line, page, maximum - minimum};
    for (int i = 0; i < 6; i++) b->reals[i] = reals[i];
    // Must come after the reals are written, as the thumb's place and length follow from them.
    scrollbar_layout(b);
    return b;
  }

  std::vector<ControlRecord *> made_;
};

// --- Scroll bar ---

TEST_F(ControlBars, ASquareBarIsVerticalAndAWideOneHorizontal) {
  EXPECT_TRUE(ctl_is_vertical(bar(100, 100, 0, 0, 10, 1, 1)));
  EXPECT_FALSE(ctl_is_vertical(bar(20, 200, 0, 0, 10, 1, 1)));
}

// The bar is 40 long and 30 thick, so two square arrows would need 60. Each gets half the length
// instead: 0 to 20 and 20 to 40. Travel stays 1, not 0, although there is no thumb to move.
TEST_F(ControlBars, ABarTooThickForAThumbHasTravelOneAndHalfLengthArrows) {
  ControlRecord *b = bar(40, 30, 5, 0, 10, 1, 1);
  EXPECT_EQ(b->travel, 1);
  EXPECT_EQ(b->thumb_length, 0);
  EXPECT_EQ(b->part_rects[PART_ARROW_BACK][2], 20);
  EXPECT_EQ(b->part_rects[PART_ARROW_AHEAD][0], 20);
  // The arrows still step.
  scrollbar_press(b, 35, 15, 0, nullptr);
  EXPECT_EQ(b->reals[0], 6);
}

// The press at 195 falls on the far arrow of a bar 200 long. Without a thumb the value stays 0;
// with the list flag the same press steps it to 1, even though the page of 11 exceeds the range of
// 10.
TEST_F(ControlBars, AZeroRangeOrAPageAboveTheRangeHidesTheThumbAndIgnoresPresses) {
  struct Case {
    double maximum, page;
    uint8_t list_flag;
    int32_t thumb;
  } cases[] = {
      {0, 1, 0, 0},                      // zero range
      {10, 11, 0, 0},                    // page above the range
      {10, 11, SCROLLBAR_LIST_PAGE, 1},  // a list box's bar keeps its thumb
  };
  for (const Case &c : cases) {
    ControlRecord *b = bar(200, 20, 0, 0, c.maximum, 1, c.page);
    b->tail_byte |= c.list_flag;
    // bar() has already laid the parts out without the flag, so the layout is run again for it to
    // count.
    scrollbar_layout(b);
    EXPECT_EQ(b->thumb_length > 0, c.thumb != 0) << c.maximum << " " << c.page;
    scrollbar_press(b, 195, 10, 0, nullptr);
    scrollbar_release(b, 195, 10, 0, nullptr);
    EXPECT_EQ(b->reals[0], c.thumb ? 1 : 0) << c.maximum << " " << c.page;
  }
}

// A page of 1 in a range of 10000 would give a thumb of less than one pixel, so the thickness of
// 20 takes over. With a page of 50 in a range of 100 the thumb is half the track, rounded to the
// nearest pixel: a track of 360 would give 180.
TEST_F(ControlBars, AProportionalThumbIsNeverShorterThanTheBarIsThick) {
  ControlRecord *b = bar(400, 20, 0, 0, 10000, 1, 1);
  ASSERT_TRUE(b->tail_byte & SCROLLBAR_PROPORTIONAL);
  EXPECT_EQ(b->thumb_length, 20);
  ControlRecord *half = bar(400, 20, 0, 0, 100, 1, 50);
  const int32_t track = half->part_rects[PART_TRACK][2] - half->part_rects[PART_TRACK][0];
  EXPECT_EQ(half->thumb_length, static_cast<int32_t>(track * 0.5 + 0.5));
}

TEST_F(ControlBars, ADragFarAwayRestoresTheValueAndComingBackFollowsAgain) {
  ControlRecord *b = bar(220, 20, 50, 0, 100, 1, 10);
  const int32_t *thumb = b->part_rects[PART_THUMB];
  // Copied out before the press, because thumb points at the live rectangle, which moves with the
  // value during the drag.
  const int32_t v = centre_v(thumb), h = centre_h(thumb);
  scrollbar_press(b, v, h, 0, notify);
  ASSERT_TRUE(b->tail_byte & SCROLLBAR_DRAGGING);
  scrollbar_motion(b, v + 40, h, 0, notify);
  const double moved = b->reals[0];
  EXPECT_GT(moved, 50);
  // 400 twips are 27 pixels at 96 dpi.
  scrollbar_motion(b, v + 40, h + 20 + 28, 0, notify);
  // The pointer is now 38 pixels past the bar's right edge, more than the 27 allowed, so the value
  // of press time is shown again. The drag itself goes on, and the next motion near the bar must
  // give the same value as before.
  EXPECT_EQ(b->reals[0], 50);
  scrollbar_motion(b, v + 40, h, 0, notify);
  EXPECT_EQ(b->reals[0], moved);
  scrollbar_release(b, v + 40, h, 0, notify);
  EXPECT_FALSE(b->tail_byte & SCROLLBAR_DRAGGING);
}

// With a step of 2 the value runs 0, 2 on the press, 8 after three ticks, and 10 after the tick on
// return. The arrow's bit stays set while the pointer is away, which is what lets stepping resume;
// only the release clears it.
TEST_F(ControlBars, AHeldArrowStepsOnEachRepeatReportWhileThePointerIsOnIt) {
  ControlRecord *b = bar(200, 20, 0, 0, 100, 2, 10);
  const int32_t *down = b->part_rects[PART_ARROW_AHEAD];
  const int32_t v = centre_v(down), h = centre_h(down);
  scrollbar_press(b, v, h, 0, notify);
  EXPECT_EQ(b->reals[0], 2);
  scrollbar_motion(b, v, h, 0, notify);  // a plain motion does not step
  EXPECT_EQ(b->reals[0], 2);
  for (int tick = 1; tick <= 3; tick++) scrollbar_motion(b, v, h, REPEAT, notify);
  EXPECT_EQ(b->reals[0], 8);
  scrollbar_motion(b, 5, h, REPEAT, notify);  // off the arrow: no step
  EXPECT_EQ(b->reals[0], 8);
  EXPECT_TRUE(b->tail_byte & SCROLLBAR_SECOND_ARROW);  // re-armed on return
  scrollbar_motion(b, v, h, REPEAT, notify);
  EXPECT_EQ(b->reals[0], 10);
  scrollbar_release(b, v, h, 0, notify);
  EXPECT_FALSE(b->tail_byte & SCROLLBAR_SECOND_ARROW);
}

// The press above the thumb fixes the direction as back: 90, 80, then 70 on the tick. Once the
// pointer lies past the thumb a tick does nothing; it does not turn into paging ahead. The release
// clears both page bits.
TEST_F(ControlBars, PagingRepeatsOnlyWhileThePointerStaysBeforeTheThumb) {
  ControlRecord *b = bar(300, 20, 90, 0, 100, 1, 10);
  scrollbar_press(b, 30, 10, 0, notify);
  EXPECT_EQ(b->reals[0], 80);
  scrollbar_motion(b, 30, 10, REPEAT, notify);
  EXPECT_EQ(b->reals[0], 70);
  scrollbar_motion(b, 290 - 25, 10, REPEAT, notify);  // below the thumb now
  EXPECT_EQ(b->reals[0], 70);
  scrollbar_release(b, 30, 10, 0, notify);
  EXPECT_FALSE(b->tail_byte & (SCROLLBAR_PAGE_BACK | SCROLLBAR_PAGE_AHEAD));
}

// Both amounts overshoot, so the value ends exactly on a limit, 0 and then 10. At the maximum the
// thumb's end must meet the track's end, which shows that scrolling also lays the thumb out anew.
TEST_F(ControlBars, ScrollingByKeepsTheValueBetweenTheLimits) {
  ControlRecord *b = bar(200, 20, 5, 0, 10, 1, 1);
  scrollbar_scroll_by(b, -20, notify);
  EXPECT_EQ(b->reals[0], 0);
  scrollbar_scroll_by(b, 200, notify);
  EXPECT_EQ(b->reals[0], 10);
  EXPECT_EQ(b->part_rects[PART_THUMB][2], b->part_rects[PART_TRACK][2]);
}

// --- Slider ---

ControlRecord *slider(ControlBars *t, ControlRecord *made, double value, double minimum,
                      double maximum) {
  (void)t;
  // A slider keeps its range in reals[4], where a scroll bar has its page, so the two layouts must
  // not be mixed. The range has to be set before slider_layout places the thumb.
  made->reals[0] = value, made->reals[1] = minimum, made->reals[2] = maximum;
  made->reals[4] = maximum - minimum;
  slider_layout(made);
  return made;
}

// Four divisions give five labels, drawn from the top down: 100 first and 0 last. Device
// coordinates grow downwards, so the first label has the smaller vertical place.
TEST_F(ControlBars, AVerticalSliderShowsTheMaximumOnTop) {
  const int32_t rect[4] = {0, 0, 200, 60};
  ControlRecord *s = slider(this, keep(create_value_slider(rect)), 0, 0, 100);
  s->tail[0] = 4;  // divisions
  // Drops calls recorded before the draw, so that only its own labels are counted.
  recorded_calls.clear();
  slider_draw(s);
  std::vector<std::pair<int64_t, std::string>> labels;
  for (const DeviceCall &c : recorded_calls)
    if (c.slot == SLOT_TEXT_ALIGNED) labels.emplace_back(c.args[0], c.text);
  ASSERT_EQ(labels.size(), 5u);
  EXPECT_EQ(labels.front().second, "100");
  EXPECT_EQ(labels.back().second, "0");
  EXPECT_LT(labels.front().first, labels.back().first);
  // The thumb of the minimum rests at the bottom.
  EXPECT_EQ(s->part_rects[PART_THUMB][2], s->part_rects[PART_TRACK][2]);
}

// The travel equals the range, so one pixel is one unit. The pointer's place loses 17 before it
// becomes a value, 2 up to the track's start and 15 for half the thumb: 117 gives 100, while 229
// gives 212 and is cut to 200. Such a click places the thumb without starting a drag.
TEST_F(ControlBars, AClickBesideTheThumbCentresItOnThePointer) {
  const int32_t rect[4] = {0, 0, 30, 234};
  ControlRecord *s = slider(this, keep(create_value_slider(rect)), 0, 0, 200);
  ASSERT_EQ(s->travel, 200);
  slider_press(s, 15, 117, 0, notify);  // the thumb's centre at 115 from the track's start
  EXPECT_EQ(s->reals[0], 100);
  EXPECT_FALSE(s->tail_byte & SLIDER_DRAGGING);
  slider_press(s, 15, 229, 0, notify);  // clamped to the end
  EXPECT_EQ(s->reals[0], 200);
}

// Travel and range are both 200, so 20 pixels along turn 50 into 70. Moving 100 pixels across
// leaves the tracking zone and brings back 50. Unlike a held arrow, a drag depends on place alone,
// so a tick at the same point changes nothing.
TEST_F(ControlBars, ASliderDraggedFarAwayReturnsToItsPressTimeValue) {
  const int32_t rect[4] = {0, 0, 30, 234};
  ControlRecord *s = slider(this, keep(create_value_slider(rect)), 50, 0, 200);
  const int32_t v = centre_v(s->part_rects[PART_THUMB]), h = centre_h(s->part_rects[PART_THUMB]);
  slider_press(s, v, h, 0, notify);
  ASSERT_TRUE(s->tail_byte & SLIDER_DRAGGING);
  slider_motion(s, v, h + 20, 0, notify);
  EXPECT_EQ(s->reals[0], 70);
  slider_motion(s, v, h + 20, REPEAT, notify);  // repeat reports change nothing
  EXPECT_EQ(s->reals[0], 70);
  slider_motion(s, v + 100, h, 0, notify);
  EXPECT_EQ(s->reals[0], 50);
  slider_release(s, v, h, 0, notify);
  EXPECT_FALSE(s->tail_byte & SLIDER_DRAGGING);
}

// With no travel or no range, turning a place into a value has nothing to divide by. The thumb
// must then rest at the track's start, and neither presses nor motions may move the value from 0.
TEST_F(ControlBars, ASliderTooSmallForItsThumbOrWithoutRangeIgnoresThePointer) {
  // The short one lies across: a press past its thumb's end is off the
  // thumb and would be placed along a track with no room to move.
  const int32_t small[4] = {0, 0, 30, 20}, wide[4] = {0, 0, 30, 230},
                short_across[4] = {0, 0, 8, 14};
  struct Case {
    const int32_t *rect;
    double maximum;
  } cases[] = {{small, 100}, {wide, 0}, {short_across, 100}};
  for (const Case &c : cases) {
    ControlRecord *s = slider(this, keep(create_value_slider(c.rect)), 0, 0, c.maximum);
    s->reals[0] = 0;
    slider_layout(s);
    EXPECT_EQ(s->part_rects[PART_THUMB][1], s->part_rects[PART_TRACK][1]);
    slider_press(s, 15, 5, 0, notify);
    slider_press(s, 15, 15, 0, notify);
    slider_press(s, 4, 200, 0, notify);
    slider_motion(s, 15, 2, 0, notify);
    EXPECT_EQ(s->reals[0], 0) << c.maximum;
    // A division by zero travel or range would leave an infinity or a NaN in the value.
    EXPECT_TRUE(std::isfinite(s->reals[0]));
  }
}

// --- Number field ---

class NumberField : public ControlBars {
 protected:
  void SetUp() override {
    ControlBars::SetUp();
    const int32_t rect[4] = {0, 0, 30, 200};
    field_ = keep(create_number_field(rect));
    ASSERT_NE(field_, nullptr);
  }
  // Runs one sub-command from a block of bytes. The end of the block is passed in a global, which
  // is how a missing argument is noticed. changed starts at 1 so that the check proves the call
  // clears it, for refused commands too. The status is no plain success sign: a reversed range
  // returns 1 and stores nothing.
  int command(const Command &c) {
    const uint8_t *cursor = c.bytes.data();
    int16_t changed = 1;
    arg_block_end = c.bytes.data() + c.bytes.size();
    int status = numfield_attr_command(&cursor, field_, &changed, nullptr);
    // The bytes belong to the caller's temporary, so the global must not point at them after the
    // call.
    arg_block_end = nullptr;
    EXPECT_EQ(changed, 0);
    return status;
  }
  // The digits on screen live in the attached text box and the number in reals[0]; during typing
  // the two can differ. The text is bounded by its length, not by a terminator.
  std::string shown() const {
    const ControlRecord *box = field_->part;
    return std::string(box->text.text, static_cast<size_t>(box->text.length));
  }
  // Selects the whole text first, so the first accepted key replaces it. A refused key leaves the
  // old text in place.
  void type(const char *keys) {
    ControlRecord *box = field_->part;
    text_set_selection(&box->text, 0, box->text.length, nullptr);
    for (const char *k = keys; *k != 0; k++) numfield_key(field_, *k, 0, nullptr);
  }
  ControlRecord *field_ = nullptr;
};

TEST_F(NumberField, ANewFieldIsRightAlignedInFixedFormWithAnEntryLineTextBox) {
  EXPECT_EQ(field_->tail[0], 0x3010);
  EXPECT_TRUE(field_->part->text.flags & TEXTF_ENTRY_LINE);
  EXPECT_TRUE(field_->part->text.flags2 & TEXTF2_NUMBER_FIELD);
  EXPECT_EQ(field_->part->text.rulers[field_->part->text.cur_ruler].alignment, 3);
}

// Zero is a valid step and is stored as it is; just the negative one is replaced. The code byte
// without a number after it gives 0.
TEST_F(NumberField, TheStepTakesItsArgumentButANegativeOneBecomesOne) {
  struct Case {
    double step, stored;
  } cases[] = {{2.5, 2.5}, {0, 0}, {-3, 1}};
  for (const Case &c : cases) {
    EXPECT_EQ(command(Command{}.byte(61).number(c.step)), 1);
    EXPECT_EQ(field_->reals[3], c.stored) << c.step;
  }
  EXPECT_EQ(command(Command{}.byte(61)), 0);  // missing argument
}

// The new field's value lies below 10, so setting 10 to 20 lifts it to 10 and rewrites the text.
// The reversed pair 30, 20 sets the error and leaves the old minimum, and one number alone gives
// 0.
TEST_F(NumberField, ARangeClampsTheValueAndAReversedOneIsRefused) {
  EXPECT_EQ(command(Command{}.byte(60).number(10).number(20)), 2);
  EXPECT_EQ(field_->reals[0], 10);
  EXPECT_EQ(shown(), "10");
  EXPECT_EQ(command(Command{}.byte(60).number(10).number(20)), 2);  // the same: nothing
  EXPECT_EQ(command(Command{}.byte(60).number(30).number(20)), 1);
  EXPECT_EQ(pending_error.pending_code, ERR_NUMBER_RANGE);
  EXPECT_EQ(field_->reals[1], 10);
  EXPECT_EQ(command(Command{}.byte(60).number(1)), 0);
}

// The low four bits hold the count: -2 gives 0xB012, and 3 then gives 0x3013, so both the old
// count and bit 15 are cleared first. 16 does not fit in four bits; it is refused and the 3 stays.
TEST_F(NumberField, NegativeDecimalsAreStoredAsTheMagnitudeWithBit15) {
  EXPECT_EQ(command(Command{}.byte(63).number(-2)), 1);
  EXPECT_EQ(static_cast<uint16_t>(field_->tail[0]), 0x3010 | 0x8000 | 2);
  EXPECT_EQ(command(Command{}.byte(63).number(3)), 1);
  EXPECT_EQ(static_cast<uint16_t>(field_->tail[0]), 0x3013);
  EXPECT_EQ(command(Command{}.byte(63).number(16)), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NUMBER_DECIMALS);
  EXPECT_EQ(static_cast<uint16_t>(field_->tail[0]), 0x3013);
}

// Typing 15 has to pass through 1, so a number that is still too small is left in the text while
// the value stays 10. Return ends the entry and writes the valid value back.
TEST_F(NumberField, ATypedNumberBelowAPositiveMinimumStaysUntilReturn) {
  command(Command{}.byte(60).number(10).number(99));
  type("1");
  EXPECT_EQ(shown(), "1");
  EXPECT_EQ(field_->reals[0], 10);
  numfield_key(field_, 13, 0, nullptr);
  EXPECT_EQ(shown(), "10");
}

// Typed numbers within the limits reach the value at once, here 17, so Escape has to bring back
// both the value and the text from before the typing.
TEST_F(NumberField, EscapeRestoresTheShownValue) {
  command(Command{}.byte(60).number(0).number(99));
  command(Command{}.byte(62).number(42));
  type("17");
  EXPECT_EQ(field_->reals[0], 17);
  numfield_key(field_, 27, 0, nullptr);
  EXPECT_EQ(field_->reals[0], 42);
  EXPECT_EQ(shown(), "42");
}

// With a minimum of 0 the minus is refused, and the selected 0 survives. With -50 it is taken, and
// the 5 after it makes -5. A letter returns 0 and changes nothing.
TEST_F(NumberField, AMinusIsTypedOnlyWithANegativeMinimum) {
  command(Command{}.byte(60).number(0).number(99));
  type("-");
  EXPECT_EQ(shown(), "0");
  command(Command{}.byte(60).number(-50).number(99));
  type("-5");
  EXPECT_EQ(shown(), "-5");
  EXPECT_EQ(field_->reals[0], -5);
  EXPECT_EQ(numfield_key(field_, 'x', 0, nullptr), 0);
  EXPECT_EQ(shown(), "-5");
}

// The rows build on each other, so their order matters. With a step of 3, codes 1 and 5 go up, 3
// goes down, 9 jumps to the maximum and 10 to the minimum. The second 1 would reach 13 and is held
// at 10.
TEST_F(NumberField, ScrollCommandsStepAndJumpToTheLimits) {
  command(Command{}.byte(60).number(0).number(10));
  command(Command{}.byte(61).number(3));
  struct Case {
    int code;
    double value;
  } cases[] = {{1, 3}, {5, 6}, {3, 3}, {9, 10}, {1, 10}, {10, 0}, {7, 0}};
  for (const Case &c : cases) {
    numfield_scroll_command(field_, c.code, 0, nullptr);
    EXPECT_EQ(field_->reals[0], c.value) << c.code;
  }
}

// In a number field the back arrow raises the value, while in a scroll bar the ahead arrow does.
// The press gives 1, the plain motion nothing, two ticks 3. After the release a tick must not step
// at once, or the value would become 4.
TEST_F(NumberField, AHeldArrowStepsOnThePressAndOnEachRepeatReport) {
  command(Command{}.byte(60).number(0).number(10));
  command(Command{}.byte(61).number(1));
  ctl_sync_text_style(field_);
  const int32_t *up = field_->part_rects[PART_ARROW_BACK];
  const int32_t v = centre_v(up), h = centre_h(up);
  numfield_press(field_, v, h, 0, notify);
  EXPECT_EQ(field_->reals[0], 1);
  numfield_motion(field_, v, h, 0, notify);
  EXPECT_EQ(field_->reals[0], 1);
  numfield_motion(field_, v, h, REPEAT, notify);
  numfield_motion(field_, v, h, REPEAT, notify);
  EXPECT_EQ(field_->reals[0], 3);
  numfield_release(field_, v, h, 0, notify);
  numfield_motion(field_, v, h, REPEAT, notify);  // released: the next motion only arms
  EXPECT_EQ(field_->reals[0], 3);
  EXPECT_EQ(shown(), "3");
}

}  // namespace
