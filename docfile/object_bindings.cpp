/*
 * Tells the record serializer where the fields of a drawing object sit in memory. A binding joins
 * a key, a list of slots (offset, element size, count) and the size of the struct the offsets
 * refer to. Heads pass through ObjectHeadFile: object_head_to_file fills it for a save,
 * object_head_from_file copies it back after a read, and the version picks its slots. Kind
 * bindings address the DrawObject itself, with the head as their first slot. The tables are
 * constant, so lookups share no changing state.
 */
#include "docfile/object_bindings.h"

#include <cstddef>
#include <cstring>

#include "sheet/draw_object.h"

namespace {

// The head pair of every kind's template: the whole object, handed to the
// head code, which stores the head through object_head_binding.
constexpr RecSlot HEAD{0, sizeof(DrawObject), 1};

// The five slots every head layout starts with. The last covers words[0] alone, so a layout that
// stores more words goes on from words[1] itself.
#define HEAD_COMMON                                                                    \
  REC_ARRAY(ObjectHeadFile, bytes), REC_FIELD(ObjectHeadFile, id),                     \
      REC_ARRAY(ObjectHeadFile, fractions), REC_FIELD(ObjectHeadFile, rect), RecSlot { \
    offsetof(ObjectHeadFile, words), sizeof(int16_t), 1                                \
  }

// No slot for words[1] to words[3] or the script: ten filler bytes follow the common part instead.
constexpr RecSlot head1_slots[] = {HEAD_COMMON, RecSlot{offsetof(ObjectHeadFile, unstored), 1, 10}};
// words[1] gets a slot and the filler shrinks to match: 2 + 8 bytes here against 10 in version 1.
constexpr RecSlot head2_slots[] = {HEAD_COMMON,
                                   RecSlot{offsetof(ObjectHeadFile, words) + 2, sizeof(int16_t), 1},
                                   RecSlot{offsetof(ObjectHeadFile, unstored), 1, 8}};
// The + 2 steps over words[0], which the common part covers; the count of 3 then takes words[1] to
// words[3].
constexpr RecSlot head10_slots[] = {
    HEAD_COMMON, RecSlot{offsetof(ObjectHeadFile, words) + 2, sizeof(int16_t), 3},
    REC_FIELD(ObjectHeadFile, script)};
#undef HEAD_COMMON

// The slot count comes from sizeof, so `slots` must be a real array, not a pointer. For
// head1_slots it gives 5 + 1 = 6.
#define BINDING(key, slots, Type) \
  RecBinding { key, slots, sizeof(slots) / sizeof(slots[0]), sizeof(Type) }

constexpr RecBinding head1_binding = BINDING("object-head-1", head1_slots, ObjectHeadFile);
constexpr RecBinding head2_binding = BINDING("object-head-2", head2_slots, ObjectHeadFile);
constexpr RecBinding head10_binding = BINDING("object-head-10", head10_slots, ObjectHeadFile);

constexpr RecSlot PEN_RAW = REC_FIELD(DrawObject, pen_raw);
constexpr RecSlot PEN = REC_FIELD(DrawObject, pen);
// `n` counts two-byte words, not pairs: two_words(3) covers words[0] to words[2], 6 bytes.
constexpr RecSlot two_words(int n) { return RecSlot{offsetof(DrawObject, words), 2, uint16_t(n)}; }

// Shared by kinds 2 and 11, so a slot added for one changes the other as well.
constexpr RecSlot host_slots[] = {HEAD};
constexpr RecSlot chart_slots[] = {HEAD, two_words(1), REC_FIELD(DrawObject, data)};
// Also the slots of any_binding: a change made for lines alters how objects of other kinds are
// read.
constexpr RecSlot line_slots[] = {HEAD, PEN_RAW, PEN, two_words(2)};
constexpr RecSlot arc_slots[] = {HEAD, PEN_RAW, PEN, REC_FIELD(DrawObject, arc_point),
                                 two_words(2)};
constexpr RecSlot kind7_slots[] = {HEAD, PEN_RAW, PEN};
constexpr RecSlot kind8_slots[] = {HEAD, REC_FIELD(DrawObject, fill)};
constexpr RecSlot polygon_slots[] = {HEAD, PEN_RAW, PEN, two_words(3),
                                     REC_FIELD(DrawObject, points)};
constexpr RecSlot picture_slots[] = {HEAD, REC_FIELD(DrawObject, picture)};

constexpr RecBinding host_binding = BINDING("object-kind-2", host_slots, DrawObject);
constexpr RecBinding chart_binding = BINDING("object-kind-4", chart_slots, DrawObject);
constexpr RecBinding line_binding = BINDING("object-kind-5", line_slots, DrawObject);
constexpr RecBinding arc_binding = BINDING("object-kind-6", arc_slots, DrawObject);
constexpr RecBinding kind7_binding = BINDING("object-kind-7", kind7_slots, DrawObject);
constexpr RecBinding kind8_binding = BINDING("object-kind-8", kind8_slots, DrawObject);
constexpr RecBinding polygon_binding = BINDING("object-kind-9", polygon_slots, DrawObject);
constexpr RecBinding picture_binding = BINDING("object-kind-10", picture_slots, DrawObject);
constexpr RecBinding group_binding = BINDING("object-kind-11", host_slots, DrawObject);
constexpr RecBinding any_binding = BINDING("object-any", line_slots, DrawObject);

// By kind 0 to 11; kinds 0, 1 and 3 have no template.
const RecBinding *const kind_bindings[] = {nullptr,          nullptr,          &host_binding,
                                           nullptr,          &chart_binding,   &line_binding,
                                           &arc_binding,     &kind7_binding,   &kind8_binding,
                                           &polygon_binding, &picture_binding, &group_binding};

}  // namespace

// Versions 0 and below fall in with 1, version 3 shares the layout of 2, and anything from 10 up
// gets the newest.
const RecBinding *object_head_binding(int version) {
  if (version <= 1) return &head1_binding;
  return version <= 9 ? &head2_binding : &head10_binding;
}

// The range is checked before indexing, so -1 gives null. OBJECT_LAST_KIND must stay within the
// table's 12 entries.
const RecBinding *object_kind_binding(int kind) {
  return kind >= 0 && kind <= OBJECT_LAST_KIND ? kind_bindings[kind] : nullptr;
}

const RecBinding *object_any_binding() { return &any_binding; }

// The head is zeroed first, so the filler bytes of old layouts go out as 0. The casts to int16_t
// keep the bits: a type of 0x8002 becomes -32766 and turns back into 0x8002 on reading.
void object_head_to_file(const DrawObject *object, ObjectHeadFile *head) {
  *head = ObjectHeadFile{};
  std::memcpy(head->bytes, object->head_bytes, sizeof head->bytes);
  head->id = object->id;
  std::memcpy(head->fractions, object->fractions, sizeof head->fractions);
  head->rect[0] = object->first_row;
  head->rect[1] = object->first_column;
  head->rect[2] = object->last_row;
  head->rect[3] = object->last_column;
  head->words[0] = static_cast<int16_t>(object->type);
  head->words[1] = static_cast<int16_t>(object->flags);
  head->words[2] = object->head_words[0];
  head->words[3] = object->head_words[1];
  head->script = object->script;
}

// Overwrites every head field, so those a version does not store must already be 0 in `head`. The
// script pointer is replaced without freeing the one before.
void object_head_from_file(const ObjectHeadFile *head, DrawObject *object) {
  std::memcpy(object->head_bytes, head->bytes, sizeof head->bytes);
  // The name lives in these bytes: a damaged length past them is no name.
  if (object->head_bytes[0] >= sizeof object->head_bytes) object->head_bytes[0] = 0;
  object->id = head->id;
  std::memcpy(object->fractions, head->fractions, sizeof head->fractions);
  object->first_row = head->rect[0];
  object->first_column = head->rect[1];
  object->last_row = head->rect[2];
  object->last_column = head->rect[3];
  object->type = static_cast<uint16_t>(head->words[0]);
  object->flags = static_cast<uint16_t>(head->words[1]);
  object->head_words[0] = head->words[2];
  object->head_words[1] = head->words[3];
  object->script = head->script;
}

// A new binding must be added before the closing null, or a walk over this list misses it.
const RecBinding *const object_all_bindings[] = {
    &head1_binding,   &head2_binding, &head10_binding, &host_binding,  &chart_binding,
    &line_binding,    &arc_binding,   &kind7_binding,  &kind8_binding, &polygon_binding,
    &picture_binding, &group_binding, &any_binding,    nullptr};
