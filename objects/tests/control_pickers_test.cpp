// The pickers through their handlers, drawn on the recording device: the
// colour choice, the line-width picker, the pattern and marker pickers
// and the picture palette.
#include "objects/control_pickers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/value.h"
#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_pickers_impl.h"
#include "sheet/tests/model_fixture.h"
#include "sheet/user_hooks.h"
#include "testsupport/recording_device.h"

namespace {

// A hook that draws at once on the current (recording) device.
int draw_now(ControlDrawFn draw, ControlRecord *control) {
  // The whole content rectangle is redrawn within the call, so a handler's drawing is already
  // recorded when it returns.
  return draw(control, control->content_rect);
}

// What the stand-in dialog answers, and how often it was asked.
struct DialogAnswer {
  // The value the runner returns; 0 plays a script that failed. A `number` of -1 plays a cancelled
  // dialog.
  int ran = 1;
  double number = 0;
  int calls = 0;
  std::string line;
} answer;

// Stands in for picker_script_runner. The answer travels through vm_result, while the return value
// only tells whether the script ran.
int answer_dialog(const char *line) {
  answer.calls++;
  answer.line = line;
  // The reset comes first, since it would otherwise wipe the number stored below.
  vm_set_result(0);
  vm_result.tag = VAL_NUMBER;
  vm_result.number = answer.number;
  return answer.ran;
}

// The pickers work through globals: both operation tables, the script runner, the palette and the
// pending error. SetUp points the tables at members of the fixture, so TearDown must put the old
// pointers back before those members die.
class PickerTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_ops_ = dev_ops;
    saved_update_ = update_ops;
    ops_ = recording_device_ops();
    update_ = recording_update_ops();
    dev_ops = &ops_;
    update_ops = &update_;
    recorded_calls.clear();
    // Saved but not replaced: a test that needs a canned answer installs answer_dialog itself, and
    // the others keep the real runner.
    saved_runner_ = picker_script_runner;
    answer = DialogAnswer{};
    // Fills choice_picker_palette, which the colour tests compare against.
    ctl_init_palette();
    pending_error = PendingError{};
  }
  void TearDown() override {
    // Destroyed while the recording tables are still installed, before the saved ones return.
    for (ControlRecord *&c : made_) ctl_destroy(nullptr, &c);
    picker_script_runner = saved_runner_;
    dev_ops = saved_ops_;
    update_ops = saved_update_;
    pending_error = PendingError{};
  }
  // Takes ownership and places the control at the origin. The height comes before the width, as in
  // the top, left, bottom, right rectangles.
  ControlRecord *keep(ControlRecord *c, int32_t height, int32_t width) {
    EXPECT_NE(c, nullptr);
    made_.push_back(c);
    ctl_set_bounds(c, 0, 0, height, width);
    return c;
  }
  // Copies the recorded calls of one device slot in the order they were made.
  static std::vector<DeviceCall> calls_of(int slot) {
    std::vector<DeviceCall> out;
    std::copy_if(recorded_calls.begin(), recorded_calls.end(), std::back_inserter(out),
                 [slot](const DeviceCall &c) { return c.slot == slot; });
    return out;
  }
  // The centre of cell `n` of a grid picker.
  static void centre(ControlRecord *c, int n, int32_t *v, int32_t *h) {
    int32_t r[4];
    // ASSERT needs a function without a return value, which is why the point comes back through
    // pointers.
    ASSERT_EQ(ctl_item_rect(c, n, r), 1);
    *v = (r[0] + r[2]) / 2;
    *h = (r[1] + r[3]) / 2;
  }
  // Press and release at the same point with no motion between them.
  static void click(CtlPointerFn press, CtlPointerFn release, ControlRecord *c, int32_t v,
                    int32_t h) {
    press(c, v, h, 0, draw_now);
    release(c, v, h, 0, draw_now);
  }

  DeviceOps ops_{}, *saved_ops_ = nullptr;
  UpdateRegionOps update_{}, *saved_update_ = nullptr;
  int (*saved_runner_)(const char *) = nullptr;
  std::vector<ControlRecord *> made_;
};

// Colour choice

TEST_F(PickerTest, ThePaletteHoldsTheNineColoursInCellOrder) {
  // The low byte is red, then green, then blue, with 1 in the top byte: cell 2, 0x01ff0000, is
  // blue. Cells 4 and 5 are both white, so a colour alone does not always name one cell.
  const uint32_t expected[CHOICE_CELL_COUNT] = {0x010000ff, 0x0100ff00, 0x01ff0000,
                                                0x01000000, 0x01ffffff, 0x01ffffff,
                                                0x01ffff00, 0x01ff00ff, 0x0100ffff};
  for (int i = 0; i < CHOICE_CELL_COUNT; i++) EXPECT_EQ(choice_picker_palette[i], expected[i]);
  ControlRecord *c = keep(create_choice_picker(0, nullptr), 200, 200);
  EXPECT_EQ(choice_colour(c), choice_picker_palette[0]);
  EXPECT_EQ(ctl_current_item(c), 0);
  // The mask singles out three bits of the flag. The form created with 1 differs from this one by
  // 0x10.
  EXPECT_EQ(c->frame_style.fill_background.flag & 0x1c, 0x04);
  ControlRecord *swatch = keep(create_choice_picker(1, nullptr), 20, 40);
  EXPECT_EQ(swatch->frame_style.fill_background.flag & 0x1c, 0x14);
}

TEST_F(PickerTest, DraggingAcrossTheColoursFollowsThePointerAndLeavingReturns) {
  ControlRecord *c = keep(create_choice_picker(0, nullptr), 200, 200);
  int32_t v, h;
  centre(c, 5, &v, &h);
  // The picker still stands on cell 0 when the press arrives, and that is the cell it returns to
  // later.
  choice_press(c, v, h, 0, draw_now);
  EXPECT_EQ(ctl_current_item(c), 5);
  centre(c, 7, &v, &h);
  choice_motion(c, v, h, 0, draw_now);
  EXPECT_EQ(ctl_current_item(c), 7);
  choice_motion(c, 1000, 1000, 0, draw_now);  // off the grid: the press's cell
  EXPECT_EQ(ctl_current_item(c), 0);
  centre(c, 8, &v, &h);
  choice_motion(c, v, h, 0x20, draw_now);  // a repeat report changes nothing
  EXPECT_EQ(ctl_current_item(c), 0);
  // The release lands on cell 8 but does not choose it: what counts is the choice the last
  // accepted motion left.
  choice_release(c, v, h, 0, draw_now);
  EXPECT_EQ(choice_colour(c), choice_picker_palette[0]);
  EXPECT_EQ(answer.calls, 0);
}

TEST_F(PickerTest, TheCentreCellAsksForAColourAndACancelKeepsIt) {
  picker_script_runner = answer_dialog;
  ControlRecord *c = keep(create_choice_picker(0, nullptr), 200, 200);
  int32_t v, h;
  centre(c, CHOICE_OTHER_CELL, &v, &h);
  // The rows run on one picker, each from the colour the last one left. 0x123456 gains the top
  // byte 1 and matches no cell, so the centre cell stays current; 0x00ff00 matches cell 1. After a
  // cancel or a failure the current cell goes back to 1, although the press was on the centre.
  struct Case {
    int ran;
    double number;
    uint32_t colour;
    int cell;
    int16_t flag;
  } cases[] = {
      {1, 0x123456, 0x01123456, CHOICE_OTHER_CELL, 1},  // outside the palette
      {1, 0x00ff00, 0x0100ff00, 1, 1},                  // the green cell
      {1, -1, 0x0100ff00, 1, 0},                        // cancelled
      {0, 0x0000ff, 0x0100ff00, 1, 0},                  // failed
  };
  for (const Case &k : cases) {
    answer.ran = k.ran;
    answer.number = k.number;
    // Neither outcome writes 7, so a 1 or 0 afterwards was set by this click.
    dialog_answer_flag = 7;
    click(choice_press, choice_release, c, v, h);
    EXPECT_EQ(choice_colour(c), k.colour) << k.number;
    EXPECT_EQ(ctl_current_item(c), k.cell) << k.number;
    EXPECT_EQ(dialog_answer_flag, k.flag) << k.number;
  }
  EXPECT_EQ(answer.calls, 4);
}

// The colour the other-colour script asked the colour dialog for.
uint32_t asked_colour;
// Packs the bytes with red lowest, like the palette but without the top byte, and returns 0 for a
// dialog that did not run.
int ask_no_colour(const uint8_t rgb[3], const LenString *) {
  asked_colour = rgb[0] | (uint32_t{rgb[1]} << 8) | (uint32_t{rgb[2]} << 16);
  return 0;
}

// The real script asks the colour dialog from the picker's colour; a
// dialog that could not run keeps it.
TEST_F(PickerTest, TheOtherColourMessageAsksTheColourDialog) {
  // The whole hook table is copied, as one entry is replaced below. It is put back ahead of the
  // checks.
  const UserHooks saved = user_hooks;
  user_hooks.choose_colour = ask_no_colour;
  asked_colour = 0;
  ControlRecord *c = keep(create_choice_picker(0, nullptr), 200, 200);
  // A colour off the palette: its bytes from the lowest are 0x10, 0x20 and 0x30, so the dialog
  // must be asked for 0x302010.
  choice_set_colour(c, 0x01302010);
  int32_t v, h;
  centre(c, CHOICE_OTHER_CELL, &v, &h);
  dialog_answer_flag = 7;
  click(choice_press, choice_release, c, v, h);
  user_hooks = saved;
  EXPECT_EQ(asked_colour, 0x302010u);
  EXPECT_EQ(dialog_answer_flag, 0);
  EXPECT_EQ(choice_colour(c), 0x01302010u);
  EXPECT_EQ(ctl_current_item(c), CHOICE_OTHER_CELL);
}

TEST_F(PickerTest, TheSwatchTakesThePopupsAnswer) {
  picker_script_runner = answer_dialog;
  answer.number = 0xff00ff;
  ControlRecord *c = keep(create_choice_picker(1, nullptr), 20, 40);
  // The top byte of the answer selects the case: 0 cancels, 1 brings a colour, and 4 asks the
  // dialog, whose 0xff00ff becomes 0x01ff00ff, cell 7.
  struct Case {
    uint32_t answer;
    uint32_t colour;
    int cell;
  } cases[] = {
      {0x00abcdef, 0x010000ff, 0},                  // cancelled: nothing
      {0x01ff0000, 0x01ff0000, 2},                  // blue
      {0x04000000, 0x01ff00ff, 7},                  // other: the dialog's magenta
      {0x01010203, 0x01010203, CHOICE_OTHER_CELL},  // a colour off the palette
  };
  for (const Case &k : cases) {
    // The popup leaves its answer in this word; the test writes it in the popup's place.
    picker_own_word(c) = static_cast<int32_t>(k.answer);
    choice_release(c, 5, 5, 0, draw_now);
    EXPECT_EQ(choice_colour(c), k.colour) << std::hex << k.answer;
    EXPECT_EQ(ctl_current_item(c), k.cell) << std::hex << k.answer;
  }
  // Only the row with 4 in the top byte reached the dialog.
  EXPECT_EQ(answer.calls, 1);
  recorded_calls.clear();
  // On the swatch a motion has no cells to follow and draws nothing.
  choice_motion(c, 5, 5, 0, draw_now);
  EXPECT_TRUE(recorded_calls.empty());
}

// Line-width picker

TEST_F(PickerTest, WidthsOfZeroOrLessAreSkippedAndTheArrayGrowsByTen) {
  ControlRecord *c = keep(create_size_picker(0), 200, 100);
  EXPECT_EQ(ctl_current_item(c), -1);
  // Two of the twelve values are skipped, and the ten left fill the first block exactly. The 220
  // added later is the one that forces the array to 20.
  const int32_t widths[] = {0, -20, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200};
  ASSERT_EQ(sizepicker_add_values(c, widths, 12), 1);
  EXPECT_EQ(ctl_item_count(c), 10);
  EXPECT_EQ(c->width_capacity, 10);
  EXPECT_EQ(c->widths[0].width, 20);
  EXPECT_EQ(ctl_current_item(c), 0);  // the first width is chosen
  const int32_t more[] = {220};
  ASSERT_EQ(sizepicker_add_values(c, more, 1), 1);
  EXPECT_EQ(c->width_capacity, 20);
  EXPECT_EQ(c->widths[10].width, 220);
}

TEST_F(PickerTest, AFullWidthListRefusesTheNextWidthAndKeepsItsEntries) {
  ControlRecord *c = keep(create_size_picker(0), 200, 100);
  // One more entry would overflow the 16-bit count. No such array exists, so the refusal has to
  // come before any entry is touched.
  c->tail[2] = INT16_MAX;  // the count, as if the list were full
  const int32_t widths[] = {20};
  EXPECT_EQ(sizepicker_add_values(c, widths, 1), 0);
  EXPECT_EQ(pending_error.pending_code, 21);
  EXPECT_EQ(c->tail[2], INT16_MAX);
  // The true count again, so that the destruction in TearDown does not work from the false one.
  c->tail[2] = 0;
}

TEST_F(PickerTest, RowsAreLaidOutInsideTheMarginsAndDrawnWithLabels) {
  ControlRecord *c = keep(create_size_picker(0), 100, 120);
  const int32_t widths[] = {10, 40, 80};
  ASSERT_EQ(sizepicker_add_values(c, widths, 3), 1);
  sizepicker_layout(c);
  const int32_t m = ctl_px(160);
  // Integer division leaves spare pixels at the bottom. If m were 10, h would be 79 / 3 = 26 and
  // the rows would start at 10, 36 and 62. Each bottom lies one pixel above the next top.
  const int32_t h = (100 - 2 * m - 1) / 3;
  for (int i = 0; i < 3; i++) {
    EXPECT_EQ(c->widths[i].rect[0], m + i * h) << i;
    EXPECT_EQ(c->widths[i].rect[2], m + i * h + h - 1) << i;
    EXPECT_EQ(c->widths[i].rect[1], m);
    EXPECT_EQ(c->widths[i].rect[3], 120 - m);
  }
  sizepicker_draw(c);
  std::vector<DeviceCall> labels = calls_of(11);
  ASSERT_EQ(labels.size(), 3u);
  // Widths are stored in twentieths of the unit shown: 10 reads 0.50 and 80 reads 4.00.
  EXPECT_EQ(labels[0].text, "0.50 ");
  EXPECT_EQ(labels[2].text, "4.00 ");
  EXPECT_EQ(labels[0].args[2], 0x22);
  EXPECT_EQ(calls_of(6).size(), 3u);  // one sample line a row
}

// A low picker gets rows lower than its labels (they overlap): rows only
// ever share the inner height, and one-pixel rows do not step down.
TEST_F(PickerTest, ALowPickerSharesItsInnerHeightWithoutAMinimumRow) {
  const int32_t m = ctl_px(160);
  struct Case {
    int32_t inner;  // content height less both margins
    int count;
    int32_t row_height;
    std::vector<int32_t> tops;  // below the top margin
  };
  // The row height is the inner height less one, divided by the count and rounded down: 13 / 2 =
  // 6, 3 / 3 = 1 and 10 / 1 = 10.
  const Case cases[] = {
      {14, 2, 6, {0, 6}},    // two rows in two sheet rows of 19 pixels
      {4, 3, 1, {0, 0, 0}},  // one-pixel rows all lie on the first
      {11, 1, 10, {0}},
  };
  const int32_t widths[] = {20, 40, 60};
  for (const Case &k : cases) {
    // Adding both margins back makes the space left for the rows exactly k.inner.
    ControlRecord *c = keep(create_size_picker(0), k.inner + 2 * m, 120);
    ASSERT_EQ(sizepicker_add_values(c, widths, k.count), 1);
    sizepicker_layout(c);
    for (int i = 0; i < k.count; i++) {
      EXPECT_EQ(c->widths[i].rect[0], m + k.tops[i]) << k.inner << " row " << i;
      // For a one-pixel row the bottom equals the top.
      EXPECT_EQ(c->widths[i].rect[2], m + k.tops[i] + k.row_height - 1) << k.inner << " row " << i;
    }
  }
}

TEST_F(PickerTest, DraggingOverTheRowsFallsBackOffThem) {
  for (bool may_be_empty : {false, true}) {
    ControlRecord *c = keep(create_size_picker(0), 100, 120);
    // Flag 0x80 allows an empty choice. Leaving the rows then gives -1; without it the picker
    // returns to row 0, which was current before the press.
    if (may_be_empty) c->flags |= 0x80;
    const int32_t widths[] = {10, 40, 80};
    ASSERT_EQ(sizepicker_add_values(c, widths, 3), 1);
    sizepicker_layout(c);
    // Points into the widths array, so it holds only as long as no added width makes that array
    // grow.
    const int32_t *row2 = c->widths[2].rect;
    sizepicker_press(c, (row2[0] + row2[2]) / 2, 50, 0, draw_now);
    EXPECT_EQ(ctl_current_item(c), 2);
    sizepicker_motion(c, 500, 50, 0, draw_now);
    EXPECT_EQ(ctl_current_item(c), may_be_empty ? -1 : 0);
  }
}

TEST_F(PickerTest, TheOtherWidthEntryChoosesAListedWidthOrKeepsItsOwn) {
  picker_script_runner = answer_dialog;
  ControlRecord *c = keep(create_size_picker(1), 20, 120);
  const int32_t widths[] = {10, 40, 80};
  ASSERT_EQ(sizepicker_add_values(c, widths, 3), 1);
  // Entry 3, one past the listed widths, is the one that asks for a number. The typed 80.9 is cut
  // to 80 and found at index 2, so no custom width is kept; 30 is not listed, so it stays in
  // tail[3] with 3 as the choice. The rows build on each other, and a flag still at 7 shows that
  // no dialog was asked.
  struct Case {
    int entry;
    double typed;
    int chosen;
    int16_t custom;
    int16_t flag;
  } cases[] = {
      {1, 0, 1, -1, 7},     // a listed width
      {3, 80.9, 2, -1, 1},  // typed, equal to a listed one
      {3, 30, 3, 30, 1},    // typed, kept as the custom width
      {3, -1, 3, 30, 0},    // cancelled
      {-1, 0, 3, 30, 7},    // the menu cancelled: nothing
  };
  for (const Case &k : cases) {
    answer.number = k.typed;
    dialog_answer_flag = 7;
    // The menu reports the chosen entry here; the test sets it directly.
    picker_hot(c) = k.entry;
    sizepicker_release(c, 5, 5, 0, draw_now);
    EXPECT_EQ(ctl_current_item(c), k.chosen) << k.typed;
    EXPECT_EQ(c->tail[3], k.custom) << k.typed;
    EXPECT_EQ(dialog_answer_flag, k.flag) << k.typed;
  }
  // The last script was asked while the custom width was 30, so 30 / 20 = 1.50 must follow
  // directly after "Q(". If neither text were found, the two sides would still differ.
  EXPECT_EQ(answer.line.find("1.50"), answer.line.find("Q(") + 2);
}

TEST_F(PickerTest, TheWidthBoxNamesACustomWidthOrNone) {
  ControlRecord *c = keep(create_size_picker(1), 20, 200);
  const int32_t widths[] = {40};
  ASSERT_EQ(sizepicker_add_values(c, widths, 1), 1);
  // With one listed width, a choice of 1 means the custom one and -1 means none. Only "None" comes
  // without a sample line.
  struct Case {
    int16_t chosen, custom;
    const char *text;
  } cases[] = {{0, -1, "2.00 "}, {1, 30, "Other"}, {-1, -1, "None"}};
  for (const Case &k : cases) {
    c->tail[0] = k.chosen;
    c->tail[3] = k.custom;
    recorded_calls.clear();
    sizepicker_draw(c);
    std::vector<DeviceCall> texts = calls_of(11);
    ASSERT_EQ(texts.size(), 1u) << k.text;
    EXPECT_EQ(texts[0].text, k.text);
    EXPECT_EQ(calls_of(6).size(), k.chosen >= 0 ? 1u : 0u) << k.text;
  }
}

// Pattern and marker pickers

TEST_F(PickerTest, APatternPickerOf130By30HasCellsOf10By10StartingAtTheirCorner) {
  ControlRecord *c = keep(create_pattern_picker(0, nullptr), 30, 130);
  gridpicker_layout(c);
  EXPECT_EQ(picker_cell_width(c), 10);
  EXPECT_EQ(picker_cell_height(c), 10);
  gridpicker_draw(c);
  std::vector<DeviceCall> origins = calls_of(42);
  // The grid has 13 by 3 cells, 39 in all, and cell 0 has no pattern to align, which leaves 38
  // pairs of calls.
  ASSERT_EQ(origins.size(), 2u * 38);  // moved to each patterned cell, and back
  int32_t r[4];
  ASSERT_EQ(ctl_item_rect(c, 14, r), 1);
  // Cell 14 is the fourteenth patterned cell, so its pair starts at index 2 * 13.
  EXPECT_EQ(origins[2 * 13].args, (std::vector<int64_t>{r[0], r[1]}));
  EXPECT_EQ(origins[2 * 13 + 1].args, (std::vector<int64_t>{0, 0}));
}

TEST_F(PickerTest, DraggingOffTheCellsReturnsToThePressTimeChoice) {
  for (bool pattern : {true, false}) {
    ControlRecord *c = pattern ? keep(create_pattern_picker(0, nullptr), 30, 130)
                               : keep(create_marker_picker(0, nullptr), 40, 160);
    // A choice other than the initial one, so that returning to 3 cannot be mistaken for a reset
    // to 0.
    ctl_set_current_item(c, 3);
    int32_t v, h;
    centre(c, 5, &v, &h);
    gridpicker_press(c, v, h, 0, draw_now);
    EXPECT_EQ(ctl_current_item(c), 5);
    gridpicker_motion(c, -50, -50, 0, draw_now);
    EXPECT_EQ(ctl_current_item(c), 3);
    centre(c, 9, &v, &h);
    // With 0x20 set the report is ignored; the same point without it is taken just below.
    gridpicker_motion(c, v, h, 0x20, draw_now);
    EXPECT_EQ(ctl_current_item(c), 3);
    gridpicker_motion(c, v, h, 0, draw_now);
    gridpicker_release(c, v, h, 0, draw_now);
    EXPECT_EQ(ctl_current_item(c), 9);
  }
}

TEST_F(PickerTest, AMarkerNeverShrinksBelow20Twips) {
  ControlRecord *c = keep(create_marker_picker(0, nullptr), 4, 16);
  gridpicker_layout(c);
  // For markers this word holds the marker's size, unlike the colour swatch, where it takes the
  // popup's answer. The size follows the cells only after a new layout.
  EXPECT_EQ(picker_own_word(c), 20);
  ctl_set_bounds(c, 0, 0, 200, 800);
  gridpicker_layout(c);
  EXPECT_GT(picker_own_word(c), 20);
}

TEST_F(PickerTest, CellZeroOfAPickerWithoutFillIsLeftToTheWindow) {
  ControlRecord *c = keep(create_marker_picker(0, nullptr), 40, 160);
  c->frame_style.fill.flag = 0;
  int32_t v, h;
  centre(c, 0, &v, &h);
  ctl_set_current_item(c, 0);
  gridpicker_press(c, v, h, 0, draw_now);
  // Drops what the press recorded, so that only the motion's calls are counted.
  recorded_calls.clear();
  centre(c, 1, &v, &h);
  gridpicker_motion(c, v, h, 0, draw_now);  // cell 0 loses its mark
  std::vector<DeviceCall> invalidated = calls_of(RECORDED_UPDATE_SLOT);
  // Just one region: cell 0 is handed over for repainting, while cell 1, which gains the mark,
  // causes no invalidation.
  ASSERT_EQ(invalidated.size(), 1u);
  int32_t r[4];
  ASSERT_EQ(ctl_item_rect(c, 0, r), 1);
  EXPECT_EQ(invalidated[0].args, (std::vector<int64_t>{r[0], r[1], r[2], r[3]}));
}

TEST_F(PickerTest, TheVariantTakesThePopupsAnswerOnRelease) {
  ControlRecord *c = keep(create_pattern_picker(1, nullptr), 20, 40);
  EXPECT_EQ(c->frame_style.fill_background.flag & 0x1c, 0x14);
  // A popup answer of -1 means cancelled and leaves the choice at 0. The release point plays no
  // part: the same 5, 5 later yields 12.
  picker_hot(c) = -1;
  gridpicker_release(c, 5, 5, 0, draw_now);
  EXPECT_EQ(ctl_current_item(c), 0);
  picker_hot(c) = 12;
  gridpicker_release(c, 5, 5, 0, draw_now);
  EXPECT_EQ(ctl_current_item(c), 12);
}

// Picture palette

LenString *dup(const char *s) {
  // The buffer ends with this function, so a duplicate is returned, which the caller must free.
  LenString buffer[PSTR_MAX_LEN + 2];
  return pstr_dup(c_to_pstr(s, buffer));
}

// The control is not owned by the fixture until the caller passes it to keep().
ControlRecord *palette_of(int count, int form) {
  ControlRecord *c = create_picture_palette(form);
  std::vector<LenString *> names;
  for (int i = 0; i < count; i++) names.push_back(dup("none"));
  EXPECT_EQ(ctl_add_items(c, names.data(), count), 1);
  // The names can go at once, as the control does not depend on them after ctl_add_items.
  for (LenString *&n : names) mem_free_and_null(&n);
  return c;
}

TEST_F(PickerTest, APaletteOfOneItemFillsTheControl) {
  ControlRecord *c = keep(palette_of(1, 0), 30, 50);
  palette_layout(c);
  int32_t r[4];
  ASSERT_EQ(ctl_item_rect(c, 0, r), 1);
  // A single item gets the full bounds, without margins or a grid.
  EXPECT_EQ(std::vector<int32_t>(r, r + 4), (std::vector<int32_t>{0, 0, 30, 50}));
  EXPECT_EQ(c->frame_style.fill_background.flag & 0x1c, 0);
  EXPECT_EQ(keep(palette_of(1, 1), 30, 50)->frame_style.fill_background.flag & 0x1c, 0x14);
}

TEST_F(PickerTest, PressingOffTheCellsKeepsTheSelectionUnlessItMayBeEmpty) {
  // Flag 0x80 again allows an empty choice: a click off the cells then clears both the selection
  // and the item's own mark. Without it, both stay on item 2.
  for (bool may_be_empty : {false, true}) {
    ControlRecord *c = keep(palette_of(4, 0), 40, 160);
    if (may_be_empty) c->flags |= 0x80;
    int32_t v, h;
    centre(c, 2, &v, &h);
    click(palette_press, palette_release, c, v, h);
    ASSERT_EQ(ctl_current_item(c), 2);
    EXPECT_EQ(c->items[2].flags, 1);
    click(palette_press, palette_release, c, -10, -10);
    EXPECT_EQ(ctl_current_item(c), may_be_empty ? -1 : 2);
    EXPECT_EQ(c->items[2].flags, may_be_empty ? 0 : 1);
  }
}

}  // namespace
