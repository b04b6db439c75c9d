// The document's indexed tables, one record per entry with the entry's
// number as its index word: document links (6) and the second link table
// (21), defined names (7), formula records (8), cell formats (9), external
// modules (10), external functions (11) and font names (17).
#include <cstring>

#include "data/messages.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/links.h"

namespace {

// The name written for an entry that has none, and dropped on reading.
const LenString placeholder_name[] = {1, '@'};

// The length is tested first, so text[1] is looked at only when the text has a byte there.
bool is_placeholder(const LenString *text) {
  return text[0] == 1 && text[1] == placeholder_name[1];
}

// A new copy of a text read, or null for the empty text and the
// placeholder. 0 when memory runs out.
int take_text(const LenString *text, LenString **out) {
  *out = nullptr;
  // Null with a result of 1 is success: callers must go by the return value, since *out is null
  // after a failed copy too.
  if (text[0] == 0 || is_placeholder(text)) return 1;
  *out = pstr_dup(text);
  return *out != nullptr;
}

// Links (6, 21)

DocLink *link_table(WorksheetDocument *d, int type, int *count) {
  *count = type == NREC_LINK ? d->link_count : d->referrer_count;
  return type == NREC_LINK ? d->links : d->referrers;
}

// Fills one empty link slot. The name comes first in every version, the second text only from
// version 3; a dropped link leaves the slot as it was, with a null name.
int read_link(DocLink *link, BodyIn *in, int version) {
  LenString name[PSTR_MAX_LEN + 2];
  // Starts empty so that a file before version 3, which has no second text, gives a null path.
  LenString second[PSTR_MAX_LEN + 2] = {0};
  if (!body_get_pstr(in, name)) return 0;
  // Both texts are read before the placeholder test below: returning earlier would leave bytes in
  // the body, and nrec_read_table_entry would refuse the record.
  if (version >= NATIVE_V3 && !body_get_pstr(in, second)) return 0;
  // The writer converts the placeholder along with real names, so the name is converted back
  // before it is compared.
  if (version <= NATIVE_V2) old_text_convert(name, XLAT_KIND_FROM_OLD);
  // A placeholder link is dropped with its second text.
  if (name[0] == 0 || is_placeholder(name)) return 1;
  return take_text(name, &link->name) && take_text(second, &link->path);
}

// From version 3 a nameless link has no record at all; the index word of the others keeps their
// places. Older versions get a placeholder record for it.
int write_link(BodyOut *out, const DocLink &link, int type, int index, int version) {
  LenString name[PSTR_MAX_LEN + 2];
  if (link.name == nullptr) {
    if (version >= NATIVE_V3) return 1;
    std::memcpy(name, placeholder_name, sizeof placeholder_name);
  } else {
    std::memcpy(name, link.name, static_cast<size_t>(link.name[0]) + 1);
  }
  // Conversion comes before the length is worked out, because the length is taken from the
  // converted name[0].
  if (version <= NATIVE_V2) old_text_convert(name, XLAT_KIND_TO_OLD);
  const bool two = version >= NATIVE_V3;
  // Each text counts its length byte: a name of 5 and a path of 3 give 1 + 5 + 1 + 3 = 10 from
  // version 3, and 6 before it. A null path counts 1.
  const uint32_t length =
      1u + name[0] + (two ? 1u + (link.path != nullptr ? link.path[0] : 0u) : 0u);
  if (!body_out_check(out)) return 0;
  put_record_header(out, static_cast<uint16_t>(type), length, index);
  return body_put_pstr(out, name) && (!two || body_put_pstr(out, link.path));
}

}  // namespace

int nrec_read_table_entry(NativeReadState *state, const RecordHeader *header) {
  WorksheetDocument *d = state->target;
  const int version = state->version;
  const int index = header->index;
  BodyIn in{header->length};
  int ok = 0;
  switch (header->type) {
    case NREC_LINK:
    case NREC_SECOND_LINK: {
      int count = 0;
      DocLink *table = link_table(d, header->type, &count);
      // A second record for a slot that already has a name is refused, so no stored name is
      // overwritten and leaked.
      if (index >= count || table[index].name != nullptr) return 0;
      ok = read_link(&table[index], &in, version);
      break;
    }
    case NREC_NAME:
      ok = read_name_entry(d, index, &in, version);
      break;
    case NREC_FORMULA:
      ok = read_formula_entry(state, index, &in);
      break;
    case NREC_FORMAT:
      ok = read_format_entry(d, index, &in, version);
      break;
    case NREC_MODULE:
    case NREC_FONT_NAME:
      ok = read_text_entry(d, header->type, index, &in, version);
      break;
    default:
      ok = read_external_entry(d, index, &in);
      break;
  }
  // Every record's body is read to its end and no further.
  return ok && in.left == 0;
}

// All entries of the table go through one BodyOut. The first entry that fails ends its loop, and
// the result is then 0.
int nrec_write_table(WorksheetDocument *d, int type, int version) {
  BodyOut out;
  body_out_begin(&out);
  int ok = 1;
  switch (type) {
    case NREC_LINK:
    case NREC_SECOND_LINK: {
      if (type == NREC_SECOND_LINK && version < NATIVE_V3) return 1;
      int count = 0;
      const DocLink *table = link_table(d, type, &count);
      for (int i = 0; ok && i < count; i++) ok = write_link(&out, table[i], type, i, version);
      break;
    }
    case NREC_NAME:
      for (int i = 0; ok && i < d->name_count; i++) ok = write_name_entry(&out, d, i, version);
      break;
    case NREC_FORMULA:
      for (int i = 0; ok && i < d->formula_slot_count; i++) ok = write_formula_entry(&out, d, i);
      break;
    case NREC_FORMAT:
      for (int i = 0; ok && i < d->format_count; i++) ok = write_format_entry(&out, d, i, version);
      break;
    case NREC_MODULE:
    case NREC_FONT_NAME: {
      const int count = type == NREC_MODULE ? d->module_count : d->font_name_count;
      for (int i = 0; ok && i < count; i++) ok = write_text_entry(&out, d, type, i, version);
      break;
    }
    default:
      for (int i = 0; ok && i < d->external_count; i++) ok = write_external_entry(&out, d, i);
      break;
  }
  // The commit stands first so that it runs even after an entry has failed.
  return body_out_commit(&out) && ok;
}

// Text entries (10, 17)

namespace {

// Gives the address of the name pointer, so the reader can fill it and the writer can look through
// it; null when the index is at or past the table's count.
LenString **text_slot(WorksheetDocument *d, int type, int index) {
  if (type == NREC_MODULE) return index < d->module_count ? &d->modules[index].name : nullptr;
  return index < d->font_name_count ? &d->font_names[index] : nullptr;
}

}  // namespace

int read_text_entry(WorksheetDocument *d, int type, int index, BodyIn *in, int version) {
  LenString **slot = text_slot(d, type, index);
  LenString text[PSTR_MAX_LEN + 2];
  // An index out of range or a slot already filled fails before any of the body is read.
  if (slot == nullptr || *slot != nullptr || !body_get_pstr(in, text)) return 0;
  if (version <= NATIVE_V2) old_text_convert(text, XLAT_KIND_FROM_OLD);
  return take_text(text, slot);
}

int write_text_entry(BodyOut *out, WorksheetDocument *d, int type, int index, int version) {
  // The slot is used without a null test: the index must be below the table's count, as the loop
  // in nrec_write_table ensures.
  const LenString *name = *text_slot(d, type, index);
  LenString text[PSTR_MAX_LEN + 2];
  // Unlike links, a nameless entry is written as the placeholder in every version. The copy takes
  // the length byte too, 2 bytes for the placeholder.
  std::memcpy(text, name != nullptr ? name : placeholder_name,
              static_cast<size_t>(name != nullptr ? name[0] : 1) + 1);
  if (version <= NATIVE_V2) old_text_convert(text, XLAT_KIND_TO_OLD);
  if (!body_out_check(out)) return 0;
  put_record_header(out, static_cast<uint16_t>(type), 1u + text[0], index);
  return body_put_pstr(out, text);
}

// Record headers laid out by hand

void put_record_header(BodyOut *out, uint16_t type, uint32_t length, int index) {
  // A length of 65535 still fits the short form; 65536 takes the long one. The length counts the
  // body alone, without the index word.
  const bool long_form = length > 0xffff;
  body_put_i16(out, static_cast<int16_t>(type | NREC_HAS_INDEX | (long_form ? NREC_LONG : 0)));
  if (long_form) {
    body_put_i32(out, static_cast<int32_t>(length));
  } else {
    // The cast keeps the low 16 bits, so a length above 32767 is stored as a negative number with
    // the same bits: 40000 goes out as -25536.
    body_put_i16(out, static_cast<int16_t>(length));
  }
  body_put_i16(out, static_cast<int16_t>(index));
}
