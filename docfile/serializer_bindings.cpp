// Bindings of the building blocks the core nests, and the check that ties
// any binding to its template.
#include <cstddef>
#include <cstdio>

#include "docfile/serial_variant.h"
#include "docfile/serializer_core.h"

namespace {

// The walk takes slots in array order, so each list here must follow the order of its template's
// codes. The offset in a slot, not its place in the list, finds the field.
const RecSlot style_slots[] = {
    REC_FIELD(RecStyle, raw1),   REC_FIELD(RecStyle, raw2),   REC_FIELD(RecStyle, group),
    REC_FIELD(RecStyle, value1), REC_FIELD(RecStyle, value2),
};
const RecSlot framed_style_slots[] = {
    REC_FIELD(TitleRecord, backdrop),  REC_FIELD(TitleRecord, lines),
    REC_FIELD(TitleRecord, rotation),  REC_FIELD(TitleRecord, margin_divisor),
    REC_FIELD(TitleRecord, placement),
};
const RecSlot two_points_slots[] = {
    REC_FIELD(RecTwoPoints, first),
    REC_FIELD(RecTwoPoints, second),
};
// The current header block stores six of the eight words, then the
// named-item key and the tail; the old one stores all eight words and
// zeroes the bytes of the key on reading.
const RecSlot header_block_slots[] = {
    REC_FIELD(RecHeaderBlock, rect),
    REC_FIELD(RecHeaderBlock, rect16),
    RecSlot{offsetof(RecHeaderBlock, words), sizeof(int16_t), 6},
    REC_FIELD(RecHeaderBlock, named_item),
    REC_ARRAY(RecHeaderBlock, tail),
};
const RecSlot header_block_old_slots[] = {
    REC_FIELD(RecHeaderBlock, rect),
    REC_FIELD(RecHeaderBlock, rect16),
    REC_ARRAY(RecHeaderBlock, words),
    REC_BYTES(RecHeaderBlock, named_item),
};
const RecSlot literal_font_slots[] = {
    REC_FIELD(RecLiteralFont, obsolete),
    REC_FIELD(RecLiteralFont, font),
};
// One slot of four elements, so four applications of an 8-byte code use it up.
const RecSlot four_reals_slots[] = {RecSlot{0, sizeof(double), 4}};

// N is deduced from the array type, so the slot counts below follow their lists when a slot is
// added or removed.
template <size_t N>
constexpr uint16_t count_of(const RecSlot (&)[N]) {
  return N;
}

}  // namespace

const RecBinding rec_style_binding = {"style", style_slots, count_of(style_slots),
                                      sizeof(RecStyle)};
const RecBinding rec_framed_style_binding = {"framed-style", framed_style_slots,
                                             count_of(framed_style_slots), sizeof(TitleRecord)};
const RecBinding rec_two_points_binding = {"two-points", two_points_slots,
                                           count_of(two_points_slots), sizeof(RecTwoPoints)};
// header_block_binding picks this one from version 3 on and the old one below it. Both describe
// the same structure, so callers see one layout in memory.
const RecBinding rec_header_block_binding = {"header-block", header_block_slots,
                                             count_of(header_block_slots), sizeof(RecHeaderBlock)};
const RecBinding rec_header_block_old_binding = {"header-block-old", header_block_old_slots,
                                                 count_of(header_block_old_slots),
                                                 sizeof(RecHeaderBlock)};
const RecBinding rec_literal_font_binding = {"literal-font", literal_font_slots,
                                             count_of(literal_font_slots), sizeof(RecLiteralFont)};
// The light list passes its whole array with this binding, one LightEntry per light.
const RecBinding rec_four_reals_binding = {"four-reals", four_reals_slots,
                                           count_of(four_reals_slots), sizeof(LightEntry)};

// Zero counts as variant too: it marks a variant code that takes no slot.
bool rec_code_is_variant(uint8_t code) { return rec_variant_slot_size(code) >= 0; }

// Sizes are those of one element in memory, not in the file. REC_INT32_16 takes 4 here although
// versions up to 2 store it in 2 bytes.
int rec_code_slot_size(uint8_t code) {
  switch (code) {
    case REC_BYTE:
      return 1;
    case REC_INT16:
    case REC_UINT16_8:
      return 2;
    case REC_INT32:
    case REC_INT32_B:
    case REC_INT32_16:
    case REC_SKIP4_INT32:
    case REC_RAW4:
    case REC_POINT16:
      return 4;
    case REC_REAL:
    case REC_RAW8:
    case REC_RECT16:
    case REC_RECT16_PLAIN:
    case REC_OBSOLETE8:
      return 8;
    case REC_FIVE16:
      return 10;
    case REC_THREE_INT32:
      return 12;
    case REC_NAME16:
      // The length byte and 16 text bytes.
      return 17;
    case REC_RAW8_INT16:
      return sizeof(RecRaw8Value);
    case REC_STYLE:
      return sizeof(RecStyle);
    case REC_FONT:
      return sizeof(FontSpec);
    case REC_FRAMED_STYLE:
      return sizeof(TitleRecord);
    case REC_POINT:
      return sizeof(RecPoint);
    case REC_RECT:
    case REC_RECT_OLD:
      return sizeof(RecRect);
    case REC_TEXT:
      // The slot holds only the pointer; the text is a block of its own.
      return sizeof(LenString *);
    case REC_RAW4_PAIR:
      return sizeof(RecRaw4Pair);
    case REC_TWO_POINTS:
      return sizeof(RecTwoPoints);
    case REC_HEADER_BLOCK:
      return sizeof(RecHeaderBlock);
    case REC_LITERAL_FONT:
      return sizeof(RecLiteralFont);
    case REC_REAL_LIST:
      return sizeof(LightList);
    case REC_ZERO:
      // The reader clears as many bytes as the slot's own size says, so no size can be wrong.
      return REC_SLOT_ANY;
    default: {
      // The variant codes' slot types are theirs (0: no slot).
      int32_t size = rec_variant_slot_size(code);
      return size <= 0 ? REC_SLOT_NONE : size;
    }
  }
}

// Replays the template against the slots without touching data and stops at the first mismatch.
// Gives 1 when they agree, else 0 with a message on stderr.
int rec_binding_check(const RecBinding *binding) {
  const uint8_t *pairs = rec_template(binding->key);
  if (pairs == nullptr) {
    std::fprintf(stderr, "binding check: no template \"%s\"\n", binding->key);
    return 0;
  }
  const RecSlot *slot = binding->slots;
  const RecSlot *end = binding->slots + binding->slot_count;
  int element = 0;
  // A pair is a repeat count and a code; a count of 0 ends the template.
  for (; pairs[0] != 0; pairs += 2) {
    int size = rec_code_slot_size(pairs[1]);
    // Skipped before the slot test, so a code without a slot may follow the last slot.
    if (size == REC_SLOT_NONE) continue;
    for (int n = 0; n < pairs[0]; n++) {
      // The step to the next slot waits until another element is needed. With a slot of count 6,
      // applications use elements 0 to 5; a seventh finds element 6 and moves on to element 0 of
      // the next slot.
      while (slot < end && element >= slot->count) {
        slot++;
        element = 0;
      }
      if (slot >= end) {
        std::fprintf(stderr, "binding check: \"%s\" has too few slots\n", binding->key);
        return 0;
      }
      if (size != REC_SLOT_ANY && slot->size != size) {
        std::fprintf(stderr, "binding check: \"%s\" slot %d has size %d, code %d takes %d\n",
                     binding->key, static_cast<int>(slot - binding->slots), slot->size, pairs[1],
                     size);
        return 0;
      }
      // Tests the whole slot, not just the current element: the four-reals slot needs 0 + 8 * 4 =
      // 32 bytes within the stride. Ending exactly at the stride is allowed.
      if (slot->offset + uint32_t{slot->size} * slot->count > binding->stride) {
        std::fprintf(stderr, "binding check: \"%s\" slot %d lies beyond the structure\n",
                     binding->key, static_cast<int>(slot - binding->slots));
        return 0;
      }
      element++;
    }
  }
  // The last slot used is still current here, so step past it if it is full. With only 5 of 6
  // elements used it stays current, and the test below reports it.
  while (slot < end && element >= slot->count) {
    slot++;
    element = 0;
  }
  if (slot < end) {
    std::fprintf(stderr, "binding check: \"%s\" has slots the template does not use\n",
                 binding->key);
    return 0;
  }
  return 1;
}
