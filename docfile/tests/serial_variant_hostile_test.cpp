// Hostile input to the variant codes: counts, lengths and capacities read
// from a file are checked before they size anything, and mutated or cut
// records of every kind fail cleanly (the sanitizers watch).
// VORLA_FUZZ_SECONDS runs the mutation loop longer; VORLA_FUZZ_ROUNDS sets
// its rounds (3000 by default).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>

#include "docfile/native_writer.h"
#include "docfile/tests/variant_fixture.h"
#include "foundation/mem_fault.h"
#include "objects/control_items.h"
#include "objects/control_variants.h"
#include "objects/listbox.h"
#include "testsupport/fuzz_rounds.h"

namespace {

using namespace variant_test;

// Where a control's type fields begin: behind its head.
size_t tail_offset(ControlRecord *c, int version) {
  uint8_t type = c->type;
  c->type = CONTROL_PUSH_BUTTON;
  size_t at = static_cast<size_t>(object_record_size(c, version));
  c->type = type;
  return at;
}

void put16(Bytes *b, size_t at, int16_t v) {
  (*b)[at] = static_cast<uint8_t>(v);
  (*b)[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(Bytes *b, size_t at, int32_t v) {
  for (int i = 0; i < 4; i++) (*b)[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A version-9 radio group skips twelve structure bytes (nothing stored)
// where version 10 stores two more 16-bit values and the source range;
// read back, they take their "none" values.
TEST(VariantControls, OldRadioGroupsSkipTwelveBytes) {
  MemoryMedium medium;
  ControlRecord *group = make_control(CONTROL_RADIO_GROUP, 10);
  int ok = 0;
  const Bytes v10 = write_control(&medium, group, 10, &ok);
  const Bytes v9 = write_control(&medium, group, 9, &ok);
  const size_t at10 = tail_offset(group, 10) + 4, at9 = tail_offset(group, 9) + 4;
  EXPECT_EQ(v10.size() - at10, v9.size() - at9 + 12);
  EXPECT_EQ(v10[at10], 4);       // tail[2]
  EXPECT_EQ(v10[at10 + 4], 10);  // the range's first row
  ControlRecord *back = read_control(&medium, v9, 9);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->tail_rect[0], -2);
  EXPECT_EQ(back->tail[3], -1);
  EXPECT_EQ(back->tail[1], 3);  // the items follow unchanged
  control_free(&back);
  control_free(&group);
}

TEST(VariantHostile, TextBoxLengthsCapacitiesAndCounts) {
  MemoryMedium medium;
  ControlRecord *box = make_control(CONTROL_TEXT_BOX, 10);
  int ok = 0;
  Bytes good = write_control(&medium, box, 10, &ok);
  ASSERT_EQ(ok, 1);
  const size_t tail = tail_offset(box, 10);
  // The alignment, the selection, length and capacity, then the flags and
  // the counts of styles, rulers, runs and references.
  const size_t length_at = tail + 10, capacity_at = tail + 14, counts_at = tail + 20;
  struct Case {
    const char *what;
    size_t at;
    int32_t value;
    bool wide;
  } cases[] = {
      {"negative length", length_at, -1, true},
      {"capacity equal to the length", capacity_at, box->text.length, true},
      {"capacity beyond a growth step", capacity_at, box->text.length + TEXT_GROWTH_STEP + 1, true},
      {"capacity beyond the limit", capacity_at, TEXT_CAPACITY_LIMIT + 1, true},
      {"negative capacity", capacity_at, -5, true},
      {"no style", counts_at, 0, false},
      {"negative ruler count", counts_at + 2, -1, false},
      {"no run", counts_at + 4, 0, false},
      {"negative reference count", counts_at + 6, -32768, false},
      {"negative maximum length", counts_at + 8, -3, false},
      {"more styles than the input holds", counts_at, 32767, false},
      {"more runs than the input holds", counts_at + 4, 30000, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Bytes bad = good;
    if (c.wide) {
      put32(&bad, c.at, c.value);
    } else {
      put16(&bad, c.at, static_cast<int16_t>(c.value));
    }
    EXPECT_EQ(read_control(&medium, bad, 10), nullptr);
  }
  // A length and capacity the file cannot hold: fails when the input ends.
  Bytes huge = good;
  put32(&huge, length_at, 10000000);
  put32(&huge, capacity_at, 10000001);
  EXPECT_EQ(read_control(&medium, huge, 10), nullptr);
  control_free(&box);
}

TEST(VariantHostile, ItemCounts) {
  MemoryMedium medium;
  struct Case {
    int type;
    int version;
    int count_field;  // index among the tail's 16-bit fields
    int16_t count;
  } cases[] = {
      {CONTROL_CHECK_GROUP, 10, 0, -1}, {CONTROL_RADIO_GROUP, 10, 1, -3},
      {CONTROL_LIST_BOX, 3, 0, -1},     {CONTROL_POPUP_BUTTON, 2, 0, -32768},
      {CONTROL_TEXT_FIELD, 10, 0, -1},  {CONTROL_ITEM_PICKER, 10, 2, -1},
      {CONTROL_LIST_BOX, 10, 0, 32767}, {CONTROL_ITEM_PICKER, 3, 2, 32000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type * 100 + c.version);
    ControlRecord *control = make_control(c.type, c.version);
    int ok = 0;
    Bytes bytes = write_control(&medium, control, c.version, &ok);
    ASSERT_EQ(ok, 1);
    size_t at = tail_offset(control, c.version) + 2 * c.count_field;
    if (c.type == CONTROL_ITEM_PICKER) at += 8;  // behind its two raw values
    put16(&bytes, at, c.count);
    EXPECT_EQ(read_control(&medium, bytes, c.version), nullptr);
    control_free(&control);
  }
}

// Records of every type and version cut at every length fail cleanly.
TEST(VariantHostile, CutRecordsFail) {
  MemoryMedium medium;
  for (int version : {2, 3, 10}) {
    for (int type = 0; type <= CONTROL_LAST_TYPE; type++) {
      ControlRecord *control = make_control(type, version);
      int ok = 0;
      Bytes bytes = write_control(&medium, control, version, &ok);
      for (size_t cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64) {
        Bytes part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        ControlRecord *back = read_control(&medium, part, version);
        EXPECT_EQ(back, nullptr) << type << " " << version << " cut " << cut;
        control_free(&back);
      }
      control_free(&control);
    }
  }
}

bool keep_going(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

// What a read control may be trusted with: a stored type, indexes inside
// its items, links and ranges inside the sheet, its attached parts.
void expect_settled(ControlRecord *c) {
  ASSERT_LE(c->type, 15);
  EXPECT_EQ(c->active_state, 0);
  int count = 0;
  if (int16_t *n = control_item_count(c)) count = *n;
  if (int16_t *n = control_width_count(c)) count = *n + 1;
  if (int16_t *selected = ctl_selected_slot(c)) {
    EXPECT_GE(*selected, -1);
    EXPECT_LT(*selected, std::max(count, 0));
  }
  if (c->type == CONTROL_LIST_BOX) {
    EXPECT_GE(c->tail[LISTBOX_TOP], 0);
    EXPECT_LE(c->tail[LISTBOX_TOP], std::max(count - 1, 0));
    EXPECT_EQ(c->part != nullptr, (listbox_flags(c) & LISTBOX_HAS_BAR) != 0);
  }
  if (c->type == CONTROL_EMBEDDED_TEXT) {
    EXPECT_NE(c->part, nullptr);
  }
  if (c->link_flags & CONTROL_LINK_CELL) {
    EXPECT_GE(c->linked_row, 0);
    EXPECT_GE(c->linked_column, 0);
  }
}

// Mutated controls: whatever is read is settled, writes again and is
// freed whole; nothing reads past the input.
TEST(VariantHostile, MutatedControlsReadCleanly) {
  MemoryMedium medium(1664, 512);
  std::mt19937 random(12345);
  std::vector<std::pair<int, Bytes>> seeds;
  for (int version : {2, 3, 9, 10}) {
    for (int type = 0; type <= 15; type++) {
      ControlRecord *control = make_control(type, version);
      int ok = 0;
      seeds.emplace_back(version, write_control(&medium, control, version, &ok));
      control_free(&control);
    }
  }
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; keep_going(round, fuzz_rounds(3000), start); round++) {
    const auto &[version, seed] = seeds[random() % seeds.size()];
    Bytes bytes = seed;
    int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes && !bytes.empty(); i++) {
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    }
    if (random() % 4 == 0) bytes.resize(random() % (bytes.size() + 1));
    ControlRecord *back = read_control(&medium, bytes, version);
    if (back != nullptr) {
      expect_settled(back);
      int ok = 0;
      write_control(&medium, back, version, &ok);
    }
    control_free(&back);
  }
}

// Records that lie: the reader refuses or mends each.
TEST(VariantHostile, UntrustedFieldsAreSettled) {
  MemoryMedium medium;
  struct Case {
    int type;
    void (*spoil)(ControlRecord *);
    void (*check)(const ControlRecord *);
  };
  const Case cases[] = {
      {CONTROL_RADIO_GROUP, [](ControlRecord *c) { c->tail[0] = 40; },
       [](const ControlRecord *c) {
         EXPECT_EQ(c->tail[0], 0);
         EXPECT_EQ(c->items[0].flags & ITEM_ON, ITEM_ON);
         EXPECT_EQ(c->items[1].flags & ITEM_ON, 0);
       }},
      {CONTROL_POPUP_BUTTON, [](ControlRecord *c) { c->tail[2] = -7; },
       [](const ControlRecord *c) { EXPECT_EQ(c->tail[2], 0); }},
      {CONTROL_LIST_BOX, [](ControlRecord *c) { c->tail[LISTBOX_TOP] = 500; },
       [](const ControlRecord *c) {
         EXPECT_EQ(c->tail[LISTBOX_TOP], 11);
         EXPECT_NE(c->part, nullptr);  // the scroll bar its flags ask for
       }},
      {CONTROL_CHECK_GROUP,
       [](ControlRecord *c) {
         c->link_flags = 0x03;
         c->linked_row = -5;
       },
       [](const ControlRecord *c) {
         EXPECT_EQ(c->link_flags & 7, 0);
         EXPECT_EQ(c->linked_row, -2);
       }},
      {CONTROL_POPUP_BUTTON,
       [](ControlRecord *c) {
         c->link_flags = 0x08;
         c->tail_rect[0] = 9;
         c->tail_rect[1] = 3;
       },
       [](const ControlRecord *c) {
         EXPECT_EQ(c->link_flags & 8, 0);
         EXPECT_EQ(c->tail_rect[0], -2);
       }},
      {CONTROL_EMBEDDED_TEXT, [](ControlRecord *c) { c->reals[0] = 12.5; },
       [](const ControlRecord *c) {
         ASSERT_NE(c->part, nullptr);
         EXPECT_EQ(c->part->type, CONTROL_TEXT_BOX);
         EXPECT_NE(c->part->text.flags2 & TEXTF2_NUMBER_FIELD, 0);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.type);
    ControlRecord *control = make_control(c.type, 10);
    c.spoil(control);
    int ok = 0;
    Bytes bytes = write_control(&medium, control, 10, &ok);
    ASSERT_EQ(ok, 1);
    ControlRecord *back = read_control(&medium, bytes, 10);
    ASSERT_NE(back, nullptr);
    c.check(back);
    control_free(&back);
    control_free(&control);
  }
  for (int type = 16; type <= CONTROL_LAST_TYPE; type++) {
    ControlRecord *control = make_control(type, 10);
    int ok = 0;
    Bytes bytes = write_control(&medium, control, 10, &ok);
    EXPECT_EQ(read_control(&medium, bytes, 10), nullptr) << type;
    control_free(&control);
  }
}

// Failing each allocation in turn while reading gives a clean failure
// (error 21) without a leak.
TEST(VariantHostile, AllocationFailuresWhileReading) {
  MemoryMedium medium;
  for (int type : {CONTROL_TEXT_BOX, CONTROL_LIST_BOX, CONTROL_ITEM_PICKER}) {
    ControlRecord *control = make_control(type, 10);
    int ok = 0;
    Bytes bytes = write_control(&medium, control, 10, &ok);
    for (long nth = 1;; nth++) {
      mem_fault_arm(nth, false);
      ControlRecord *back = read_control(&medium, bytes, 10);
      const bool failed = mem_fault_disarm() > 0;
      if (!failed) {
        ASSERT_NE(back, nullptr);
        control_free(&back);
        break;
      }
      // Only the text box's scroll bar may fail alone: the box comes back
      // without it, its flag kept.
      if (back != nullptr) {
        EXPECT_EQ(type, CONTROL_TEXT_BOX) << " allocation " << nth;
        EXPECT_EQ(back->text.scroll_bar, nullptr) << " allocation " << nth;
        EXPECT_TRUE(back->text.flags & TEXTF_SCROLLBAR) << " allocation " << nth;
      }
      control_free(&back);
    }
    control_free(&control);
  }
}

}  // namespace
