// Test layouts of templates: a structure of one field per application of
// a template, with a binding built for it, so any template can be written
// and read without the structure it is made for.
#ifndef VORLA_DOCFILE_TESTS_SERIALIZER_LAYOUT_H
#define VORLA_DOCFILE_TESTS_SERIALIZER_LAYOUT_H

#include <vector>

#include "docfile/chart_dataref.h"
#include "docfile/serializer_core.h"
#include "foundation/memory.h"

namespace serial_test {

// The template a nested code runs, by version.
inline const char *nested_key(uint8_t code, uint16_t version) {
  switch (code) {
    case REC_STYLE:
      return "style";
    case REC_FRAMED_STYLE:
      return "framed-style";
    case REC_TWO_POINTS:
      return "two-points";
    case REC_HEADER_BLOCK:
      return version >= 3 ? "header-block" : "header-block-old";
    case REC_LITERAL_FONT:
      return "literal-font";
    case REC_REAL_LIST:
      return version >= 3 ? "four-reals" : nullptr;
    default:
      return nullptr;
  }
}

// True when no code of the template, nested ones included, is variant.
inline bool all_fixed(const uint8_t *pairs, uint16_t version) {
  for (; pairs[0] != 0; pairs += 2) {
    if (rec_code_is_variant(pairs[1])) return false;
    const char *key = nested_key(pairs[1], version);
    if (key != nullptr && !all_fixed(rec_template(key), version)) return false;
  }
  return true;
}

// True when a layout of one field each can hold every code of the
// template: fixed codes and the variant codes whose field stands alone
// (data references, named items, entries). Objects, controls, pictures,
// print configurations and item lists need their own structures.
inline bool layout_fits(const uint8_t *pairs, uint16_t version) {
  for (; pairs[0] != 0; pairs += 2) {
    switch (pairs[1]) {
      case REC_DATAREF:
      case REC_NAMED_ITEM:
      case REC_ENTRY:
      case REC_ENTRY_OLD:
        continue;
      default:
        if (rec_code_is_variant(pairs[1])) return false;
    }
    const char *key = nested_key(pairs[1], version);
    if (key != nullptr && !layout_fits(rec_template(key), version)) return false;
  }
  return true;
}

// A structure of one field per application, each 8-byte aligned.
struct Layout {
  std::vector<RecSlot> slots;
  std::vector<uint8_t> codes;
  RecBinding binding{};

  explicit Layout(const char *key) {
    uint32_t offset = 0;
    for (const uint8_t *p = rec_template(key); p[0] != 0; p += 2) {
      int size = rec_code_slot_size(p[1]);
      if (size == REC_SLOT_NONE) continue;
      if (size == REC_SLOT_ANY) size = 1;
      for (int n = 0; n < p[0]; n++) {
        slots.push_back(RecSlot{offset, static_cast<uint16_t>(size), 1});
        codes.push_back(p[1]);
        offset += (static_cast<uint32_t>(size) + 7) & ~7u;
      }
    }
    binding = {key, slots.data(), static_cast<uint16_t>(slots.size()), offset};
  }
};

// Frees what reading or filling a field allocated.
inline void free_field(uint8_t code, uint8_t *f) {
  if (code == REC_FONT) mem_free_and_null(&reinterpret_cast<FontSpec *>(f)->name);
  if (code == REC_TEXT) mem_free_and_null(reinterpret_cast<LenString **>(f));
  if (code == REC_LITERAL_FONT)
    mem_free_and_null(&reinterpret_cast<RecLiteralFont *>(f)->font.name);
  if (code == REC_REAL_LIST) mem_free_and_null(&reinterpret_cast<LightList *>(f)->lights);
  if (code == REC_DATAREF) chart_dataref_clear(reinterpret_cast<DataRef *>(f));
  if (code == REC_FRAMED_STYLE) chart_dataref_clear(&reinterpret_cast<TitleRecord *>(f)->lines);
  if (code == REC_ENTRY || code == REC_ENTRY_OLD) {
    mem_free_and_null(&reinterpret_cast<RecEntry *>(f)->name);
    mem_free_and_null(&reinterpret_cast<RecEntry *>(f)->text2);
  }
}

}  // namespace serial_test

#endif
