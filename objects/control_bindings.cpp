// The control heads' and control types' bindings. The tail fields of each
// type, in the order of its template (tail[] are the 16-bit fields):
//   1 text box     the text's fields (and tail[0]), then its text and tables
//   2 radio group  tail[0..3] (tail[1] the item count), tail_rect, items;
//                  before version 10 tail[0..1] and items
//   3 check group  tail[0..1] (tail[0] the count), tail_rect, items;
//                  before version 10 tail[0] and items
//   4 scroll bar   reals[0..5], tail_byte
//   5 slider       reals[0..4], tail[0..2], tail_byte
//   6 number field reals[0..3], tail[0]
//   7 list box     tail[0..3] (count, selection, marker, fourth), items,
//                  list_block
//   8              tail[0], tail_raw4[0]
//   9 popup        tail[0..3] (tail[0] the count), tail_rect, items; before
//                  version 10 without tail_rect
//   11 static text static_text, tail[0..1]
//   12             tail_raw4[0..1], tail[0]
//   13 picker      tail_raw4[0..1], tail[0..5] (tail[2] the width count),
//                  tail_rect, widths; before version 10 tail[0..2] and the
//                  rest unstored
//   14             tail_raw4[0], tail[0]
//   15 text field  tail[0..3] (count, selection, third, fourth), items
//   0, 10, 16-18   nothing
#include <cstddef>

#include "objects/control.h"
#include "objects/control_head.h"

namespace {

// All three head layouts open with this run, so it is written once. The order of the slots is the
// stored order, and moving one here shifts every field after it in all three versions.
#define HEAD_COMMON                                                         \
  REC_ARRAY(ControlHeadFile, texts), REC_FIELD(ControlHeadFile, script),    \
      REC_FIELD(ControlHeadFile, style), REC_FIELD(ControlHeadFile, color), \
      REC_ARRAY(ControlHeadFile, fonts), REC_FIELD(ControlHeadFile, raw4),  \
      REC_FIELD(ControlHeadFile, active_state), REC_ARRAY(ControlHeadFile, bytes)

// The oldest head has no slots for help_text, color2 or words. A run of 24 single bytes at
// unstored follows the common fields instead.
constexpr RecSlot head2_slots[] = {HEAD_COMMON,
                                   RecSlot{offsetof(ControlHeadFile, unstored), 1, 24}};
// The middle head adds help_text and color2 but takes only the first of the words, as one 16-bit
// slot. Its run at unstored is 10 bytes, against 24 in the oldest head.
constexpr RecSlot head3_slots[] = {HEAD_COMMON, REC_FIELD(ControlHeadFile, help_text),
                                   REC_FIELD(ControlHeadFile, color2),
                                   RecSlot{offsetof(ControlHeadFile, words), 2, 1},
                                   RecSlot{offsetof(ControlHeadFile, unstored), 1, 10}};
// The newest head takes the whole words array and needs no slot at unstored.
constexpr RecSlot head10_slots[] = {HEAD_COMMON, REC_FIELD(ControlHeadFile, help_text),
                                    REC_FIELD(ControlHeadFile, color2),
                                    REC_ARRAY(ControlHeadFile, words)};
#undef HEAD_COMMON

// The slots argument must be a real array, because its length comes from sizeof; a pointer would
// give a wrong count. The last value is the size of the whole record, whichever of its fields have
// slots.
#define BINDING(key, slots, Type) \
  RecBinding { key, slots, sizeof(slots) / sizeof(slots[0]), sizeof(Type) }

// The three head bindings share one record type, so code that holds a ControlHeadFile need not
// know which version filled it. Only the key and the slot list differ.
constexpr RecBinding head2_binding = BINDING("control-head-2", head2_slots, ControlHeadFile);
constexpr RecBinding head3_binding = BINDING("control-head-3", head3_slots, ControlHeadFile);
constexpr RecBinding head10_binding = BINDING("control-head-10", head10_slots, ControlHeadFile);

// The head pair of every type's template: the whole control, handed to
// the head code.
constexpr RecSlot HEAD{0, sizeof(ControlRecord), 1};
// A run of 16-bit fields starting at tail[first]: tail(3, 1) is one field 6 bytes past the start
// of tail. Nothing checks the range, so first + count must stay within the array.
constexpr RecSlot tail(int first, int count) {
  // The casts are needed because first and count are not constants inside the function, and brace
  // initialisation refuses a narrowing conversion of such values.
  return RecSlot{uint32_t(offsetof(ControlRecord, tail) + 2 * first), 2, uint16_t(count)};
}
// Runs of reals start at reals[0], so a type can leave out only the last ones: reals(4) covers 32
// bytes and leaves reals[4] and reals[5] without a slot.
constexpr RecSlot reals(int count) {
  return RecSlot{offsetof(ControlRecord, reals), sizeof(double), uint16_t(count)};
}
// Like reals, this counts from the first element, so raw4s(1) is tail_raw4[0] alone.
constexpr RecSlot raw4s(int count) {
  return RecSlot{offsetof(ControlRecord, tail_raw4), 4, uint16_t(count)};
}
// Only the layouts for version 10 and later use this slot; the old radio, check, popup and picker
// lists do without it.
constexpr RecSlot RECT = REC_FIELD(ControlRecord, tail_rect);
constexpr RecSlot BYTE = REC_FIELD(ControlRecord, tail_byte);
// The item count lies in tail, so each list below puts its tail slots ahead of this one.
constexpr RecSlot ITEMS = REC_FIELD(ControlRecord, items);
// An old picker's unstored fields: tail[3..5] and the rectangle after them.
constexpr RecSlot PICKER_UNSTORED{offsetof(ControlRecord, tail) + 6, 1, 14};

constexpr RecSlot head_slots[] = {HEAD};
// The text box's tail in the order it is stored; each run of slots takes
// consecutive fields of the text.
#define TEXT_AT(member) uint32_t(offsetof(ControlRecord, text) + offsetof(TextEditState, member))
// The slots below take several fields as one run, which works only while those fields lie
// together. Each assertion pins the last field of a run: four 4-byte values from sel_start put the
// fourth at 3 * 4 = 12.
static_assert(offsetof(TextEditState, capacity) == offsetof(TextEditState, sel_start) + 12);
// Six 2-byte values from flags put the last at 5 * 2 = 10.
static_assert(offsetof(TextEditState, max_length) == offsetof(TextEditState, flags) + 10);
// Six 4-byte values from h_scroll put the last at 5 * 4 = 20.
static_assert(offsetof(TextEditState, tab_width) == offsetof(TextEditState, h_scroll) + 20);
// Four 2-byte values from cur_ruler put the last at 3 * 2 = 6.
static_assert(offsetof(TextEditState, top_line) == offsetof(TextEditState, cur_ruler) + 6);
static_assert(offsetof(TextEditState, flags2) == offsetof(TextEditState, mask_char) + 1);
// The runs follow the stored order, and tail[0] sits between two of them although it lies outside
// the text. The last slot names the text as a whole, after its plain values have had their own
// slots. A field added to TextEditState inside a run needs the run's count and its assertion
// changed together.
constexpr RecSlot text_box_slots[] = {HEAD,
                                      RecSlot{TEXT_AT(align_bits), 2, 1},
                                      RecSlot{TEXT_AT(sel_start), 4, 4},
                                      RecSlot{TEXT_AT(flags), 2, 6},
                                      RecSlot{TEXT_AT(h_scroll), 4, 6},
                                      RecSlot{TEXT_AT(cur_ruler), 2, 4},
                                      tail(0, 1),  // a fifth value the engine does not use
                                      RecSlot{TEXT_AT(mask_char), 1, 2},
                                      REC_FIELD(ControlRecord, text)};
#undef TEXT_AT
// tail[1], the item count, comes before the items here and in the old layout, which stops after
// tail[1] and has no slot for tail[2..3] or the rectangle.
constexpr RecSlot radio_slots[] = {HEAD, tail(0, 4), RECT, ITEMS};
constexpr RecSlot radio_old_slots[] = {HEAD, tail(0, 2), ITEMS};
constexpr RecSlot check_slots[] = {HEAD, tail(0, 2), RECT, ITEMS};
// Only the count and the items: tail[1] and the rectangle have no slot here.
constexpr RecSlot check_old_slots[] = {HEAD, tail(0, 1), ITEMS};
constexpr RecSlot scroll_slots[] = {HEAD, reals(6), BYTE};
// The slider takes one real fewer than the scroll bar and puts three 16-bit fields before the same
// closing byte.
constexpr RecSlot slider_slots[] = {HEAD, reals(5), tail(0, 3), BYTE};
constexpr RecSlot number_slots[] = {HEAD, reals(4), tail(0, 1)};
// tail[0..3] is split into a run of three and a run of one, where the popup has a single run of
// four. The bytes are the same but the number of slots is not, so do not merge them.
constexpr RecSlot list_slots[] = {HEAD, tail(0, 3), tail(3, 1), ITEMS,
                                  REC_FIELD(ControlRecord, list_block)};
// Here the 16-bit field comes before the 4-byte one; types 12 and 14 have them the other way
// round.
constexpr RecSlot type8_slots[] = {HEAD, tail(0, 1), raw4s(1)};
constexpr RecSlot popup_slots[] = {HEAD, tail(0, 4), RECT, ITEMS};
// Unlike the radio and check groups, the old popup has all four tail fields and lacks only the
// rectangle.
constexpr RecSlot popup_old_slots[] = {HEAD, tail(0, 4), ITEMS};
constexpr RecSlot static_slots[] = {HEAD, REC_FIELD(ControlRecord, static_text), tail(0, 2)};
constexpr RecSlot type12_slots[] = {HEAD, raw4s(2), tail(0, 1)};
constexpr RecSlot picker_slots[] = {HEAD, raw4s(2), tail(0, 6), RECT,
                                    REC_FIELD(ControlRecord, widths)};
// Three tail fields are enough to include the width count in tail[2]. The next slot then covers 14
// bytes: 6 for tail[3..5] and 8 for the rectangle.
constexpr RecSlot picker_old_slots[] = {HEAD, raw4s(2), tail(0, 3), PICKER_UNSTORED,
                                        REC_FIELD(ControlRecord, widths)};
constexpr RecSlot type14_slots[] = {HEAD, raw4s(1), tail(0, 1)};
// The tail is split as in the list box, but no list_block follows the items.
constexpr RecSlot field_slots[] = {HEAD, tail(0, 3), tail(3, 1), ITEMS};

#define TYPE(key, slots) BINDING(key, slots, ControlRecord)

// The head pair with no tail at all, the same layout that the tables give to types 0, 10 and 16 to
// 18.
constexpr RecBinding only_binding = TYPE("control-only", head_slots);

// Version 10 and later, by type.
constexpr RecBinding new_bindings[CONTROL_LAST_TYPE + 1] = {
    TYPE("control-only", head_slots),      TYPE("control-type-1", text_box_slots),
    TYPE("control-type-2", radio_slots),   TYPE("control-type-3", check_slots),
    TYPE("control-type-4", scroll_slots),  TYPE("control-type-5", slider_slots),
    TYPE("control-type-6", number_slots),  TYPE("control-type-7", list_slots),
    TYPE("control-type-8", type8_slots),   TYPE("control-type-9", popup_slots),
    TYPE("control-only", head_slots),      TYPE("control-type-11", static_slots),
    TYPE("control-type-12", type12_slots), TYPE("control-type-13", picker_slots),
    TYPE("control-type-14", type14_slots), TYPE("control-type-15", field_slots),
    TYPE("control-only", head_slots),      TYPE("control-only", head_slots),
    TYPE("control-only", head_slots)};

// Versions up to 9, by type.
constexpr RecBinding old_bindings[CONTROL_LAST_TYPE + 1] = {
    TYPE("control-only", head_slots),
    TYPE("control-type-1", text_box_slots),
    TYPE("control-type-2-old", radio_old_slots),
    TYPE("control-type-3-old", check_old_slots),
    TYPE("control-type-4", scroll_slots),
    TYPE("control-type-5", slider_slots),
    TYPE("control-type-6", number_slots),
    TYPE("control-type-7", list_slots),
    TYPE("control-type-8", type8_slots),
    TYPE("control-type-9-old", popup_old_slots),
    TYPE("control-only", head_slots),
    TYPE("control-type-11", static_slots),
    TYPE("control-type-12", type12_slots),
    TYPE("control-type-13-old", picker_old_slots),
    TYPE("control-type-14", type14_slots),
    TYPE("control-type-15", field_slots),
    TYPE("control-only", head_slots),
    TYPE("control-only", head_slots),
    TYPE("control-only", head_slots)};

}  // namespace

// Versions up to 2 take the first head, 3 to 9 the second, and 10 and later the third. There is no
// lower or upper limit, so an unknown version gets the nearest layout and the result is never
// null.
const RecBinding *control_head_binding(int version) {
  if (version <= 2) return &head2_binding;
  return version <= 9 ? &head3_binding : &head10_binding;
}

const RecBinding *control_only_binding() { return &only_binding; }

// The result points into a static table, so the caller must not free it. The head changes at
// version 3 as well as at 10, but the types change only at 10.
const RecBinding *control_type_binding(int type, int version) {
  // The type is used directly as a table index, so a value outside the table must stop here; the
  // caller has to handle the null.
  if (type < 0 || type > CONTROL_LAST_TYPE) return nullptr;
  return version >= 10 ? &new_bindings[type] : &old_bindings[type];
}

// A list ended by a null pointer, for code that walks every binding. It is kept by hand, so a new
// type needs a line for each table. Some keys occur several times, such as control-type-4 from
// both tables; equal keys have the same slots, and layouts that differ by version carry an -old
// key.
const RecBinding *const control_all_bindings[] = {&head2_binding,
                                                  &head3_binding,
                                                  &head10_binding,
                                                  &only_binding,
                                                  &new_bindings[0],
                                                  &new_bindings[1],
                                                  &new_bindings[2],
                                                  &new_bindings[3],
                                                  &new_bindings[4],
                                                  &new_bindings[5],
                                                  &new_bindings[6],
                                                  &new_bindings[7],
                                                  &new_bindings[8],
                                                  &new_bindings[9],
                                                  &new_bindings[10],
                                                  &new_bindings[11],
                                                  &new_bindings[12],
                                                  &new_bindings[13],
                                                  &new_bindings[14],
                                                  &new_bindings[15],
                                                  &new_bindings[16],
                                                  &new_bindings[17],
                                                  &new_bindings[18],
                                                  &old_bindings[0],
                                                  &old_bindings[1],
                                                  &old_bindings[2],
                                                  &old_bindings[3],
                                                  &old_bindings[4],
                                                  &old_bindings[5],
                                                  &old_bindings[6],
                                                  &old_bindings[7],
                                                  &old_bindings[8],
                                                  &old_bindings[9],
                                                  &old_bindings[10],
                                                  &old_bindings[11],
                                                  &old_bindings[12],
                                                  &old_bindings[13],
                                                  &old_bindings[14],
                                                  &old_bindings[15],
                                                  &old_bindings[16],
                                                  &old_bindings[17],
                                                  &old_bindings[18],
                                                  nullptr};
