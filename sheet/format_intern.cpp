#include "sheet/format_intern.h"

#include <cassert>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/table_room.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

// Font names are equal without regard to case, pictures byte for byte;
// two absent texts are equal.
bool same_font(const LenString *a, const LenString *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return pstr_compare_nocase(a, b) == 0;
}
bool same_picture(const LenString *a, const LenString *b) {
  if (a == nullptr || b == nullptr) return a == b;
  return pstr_compare(a, b) == 0;
}

// What makes two formats one: every attribute but the count and the
// translation slot.
bool same_format(const FormatEntry &a, const FormatEntry &b) {
  return a.pattern_color == b.pattern_color && a.background_color == b.background_color &&
         a.border_color == b.border_color && a.text_color == b.text_color &&
         a.font_size == b.font_size && a.style_bits == b.style_bits && a.inherit == b.inherit &&
         same_font(a.font_name, b.font_name) && same_picture(a.picture, b.picture);
}

// Enters a copy of the picture into the document's list of number formats
// unless an equal one is there.
int enter_picture(WorksheetDocument *d, const LenString *picture) {
  const int count = d->number_format_count;
  for (int i = 0; i < count; i++) {
    if (d->number_formats[i] != nullptr && pstr_compare(d->number_formats[i], picture) == 0) {
      return 1;
    }
  }
  if (count == UINT16_MAX) {
    report_error(ERR_TOO_MANY_FORMATS);
    return 0;
  }
  LenString *copy = pstr_dup(picture);
  if (copy == nullptr) return 0;
  if (!mem_reserve(&d->number_formats, count + 1, &d->number_format_room, UINT16_MAX)) {
    mem_free_and_null(&copy);
    return 0;
  }
  d->number_formats[count] = copy;
  d->number_format_count = static_cast<uint16_t>(count + 1);
  return 1;
}

// A copy of `text` (null stays null) into *out; 0 when memory is short.
int copy_text(const LenString *text, LenString **out) {
  *out = text != nullptr ? pstr_dup(text) : nullptr;
  return text == nullptr || *out != nullptr;
}

// One more entry at the end of the table: its index, or -1 (error 1099
// or 21) with the table unchanged.
int add_entry(WorksheetDocument *d) {
  const int count = d->format_count;
  if (count >= FORMAT_TABLE_MAX) {
    report_error(ERR_TOO_MANY_FORMATS);
    return -1;
  }
  if (!mem_reserve(&d->formats, count + 1, &d->format_room, FORMAT_TABLE_MAX)) return -1;
  d->format_count = static_cast<uint16_t>(count + 1);
  return count;
}

}  // namespace

int doc_format_intern(WorksheetDocument *document, const FormatEntry *format, uint16_t *out_index) {
  assert(document != nullptr && format != nullptr && out_index != nullptr);
  if (document == nullptr || format == nullptr || out_index == nullptr) return 0;
  // 1. An equal entry, remembering the first free one on the way. Entry
  // 0 is the document's default format, which new cells take: it is
  // never free for another, even when no cell holds it.
  int index = -1;
  int free_index = -1;
  for (int i = 0; i < document->format_count && index < 0; i++) {
    const FormatEntry &entry = document->formats[i];
    if (same_format(entry, *format)) index = i;
    if (free_index < 0 && i > 0 && entry.ref_count < 1) free_index = i;
  }
  // 3. None: the new entry's texts are copied before a free entry's own
  // go, as `format` may borrow them; the table may move when it grows.
  if (index < 0) {
    if (format->picture != nullptr && !enter_picture(document, format->picture)) return 0;
    FormatEntry added = *format;
    if (!copy_text(format->font_name, &added.font_name) ||
        !copy_text(format->picture, &added.picture)) {
      mem_free_and_null(&added.font_name);
      return 0;
    }
    index = free_index >= 0 ? free_index : add_entry(document);
    if (index < 0) {
      mem_free_and_null(&added.font_name);
      mem_free_and_null(&added.picture);
      return 0;
    }
    FormatEntry &slot = document->formats[index];
    mem_free_and_null(&slot.font_name);
    mem_free_and_null(&slot.picture);
    added.ref_count = 0;  // the candidate's users are not this entry's
    slot = added;
  }
  // 2, 4. The index, and one reference.
  document->formats[index].ref_count++;
  *out_index = static_cast<uint16_t>(index);
  return 1;
}
