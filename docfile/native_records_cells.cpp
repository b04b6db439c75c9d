// The cells of a sheet, one record 12 per row, laid out by hand cell by
// cell (the largest part of most files): reading a row into the sheet's
// row table and writing every row of a sheet behind its sheet selector
// (record 33).
#include <cstring>

#include "data/messages.h"
#include "docfile/docio_poll.h"
#include "docfile/native_reader.h"
#include "docfile/native_reader_impl.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/datum.h"
#include "sheet/document.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"

namespace {

// Flags-word bits of a stored cell: the list number, registered in a
// cell list, the extra value follows (version 10). Stored in documents:
// do not renumber.
enum : uint16_t { LINK_LIST_MASK = 0x0003, LINK_LISTED = 0x0004, LINK_EXTRA_STORED = 0x0008 };
constexpr uint16_t LIST_KEPT_WITHOUT_EXTRA = 2;
// Below version 10 a short text is written with at most 7 characters and
// a long one of at most 8 is read back as short.
constexpr int OLD_WRITTEN_SHORT_MAX = 7;
constexpr int OLD_READ_SHORT_MAX = 8;
// Datums (kind 6) exist from version 4.
constexpr int DATUM_FIRST_VERSION = 4;
constexpr uint32_t ROW_HEAD_BYTES = 4;
// The family bits of a format word in a picture format.
constexpr uint16_t PICTURE_FAMILY = NUMFMT_PICTURE << 4;

bool has_formula_index(uint8_t state) {
  return (state & (CELL_FORMULA | CELL_ERASED)) == CELL_FORMULA;
}

// Reading

struct RowReader {
  BodyIn in;
  WorksheetDocument *document;
  SheetIndexEntry *entry;  // of the sheet, for its cell count
  int version;
};

// The flags word and the extra value of a cell (only version 10 keeps
// them).
int read_link(RowReader *r, CellSlot *slot) {
  if (r->version < NATIVE_V3) return 1;
  int16_t flags = 0;
  if (!body_get_i16(&r->in, &flags)) return 0;
  if (r->version < NATIVE_V10) return 1;
  slot->link_flags = static_cast<uint16_t>(flags);
  return !(slot->link_flags & LINK_EXTRA_STORED) || body_get_i32(&r->in, &slot->dep_link);
}

// A style or formula index that names no entry of its table is damage,
// which outside recovery fails the read (recovery repairs it later).
bool index_sound(unsigned index, unsigned count) { return native_recovery_mode || index < count; }
// Style 0 is the default style, which a document without a format table
// still has.
bool style_sound(unsigned index, unsigned count) { return index == 0 || index_sound(index, count); }

// A text value: short texts in the slot, longer ones in a block of
// their own. Below version 10 long texts of at most 7 characters come
// back short (8 or fewer characters); a short text too long for the
// record stays long.
int read_text(RowReader *r, CellSlot *slot) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!body_get_pstr(&r->in, text)) return 0;
  if (r->version <= NATIVE_V2) old_text_convert(text, XLAT_KIND_FROM_OLD);
  int kind = cell_kind(slot->state);
  if (kind == CELL_LONG_TEXT && r->version < NATIVE_V10 && text[0] <= OLD_READ_SHORT_MAX) {
    kind = CELL_SHORT_TEXT;
  }
  if (kind == CELL_SHORT_TEXT && text[0] > CELL_SHORT_TEXT_MAX) kind = CELL_LONG_TEXT;
  slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | kind);
  if (kind == CELL_SHORT_TEXT) {
    CellImage image{};
    cell_image_set_short_text(&image, text);
    slot->value = image.value;
    slot->extra = image.extra;
    return 1;
  }
  slot->value.long_text = pstr_dup(text);
  if (slot->value.long_text != nullptr) return 1;
  slot->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | CELL_SHORT_TEXT);
  slot->value = CellValue{};
  return 0;
}

// A datum cell: a byte string within what the record holds, its block
// growing only as its bytes arrive.
int read_datum(RowReader *r, CellSlot *slot) {
  int16_t type = 0;
  int32_t length = 0;
  if (r->version < DATUM_FIRST_VERSION || !body_get_i16(&r->in, &type) ||
      !body_get_i32(&r->in, &length)) {
    return 0;
  }
  if (type != DATUM_BYTES || length < 1) return 0;
  uint8_t *bytes = nullptr;
  if (!body_get_block(&r->in, static_cast<uint32_t>(length), &bytes)) return 0;
  bytes[length - 1] = 0;
  slot->value.datum = reinterpret_cast<char *>(bytes);
  slot->extra = type;
  return 1;
}

int read_value(RowReader *r, CellSlot *slot) {
  switch (cell_kind(slot->state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return read_text(r, slot);
    case CELL_ERROR: {
      int16_t error = 0;
      if (!body_get_i16(&r->in, &error)) return 0;
      slot->value.error = static_cast<uint16_t>(error);
      return 1;
    }
    case CELL_NUMBER:
      return body_get_f64(&r->in, &slot->value.number);
    default:
      return read_datum(r, slot);
  }
}

// Whether a cell may keep formula index `index`: one that names an entry
// of the table (below version 3 and in recovery mode any, which the table
// compaction repairs), and never the index that marks no formula.
bool formula_index_sound(const RowReader *r, uint16_t index) {
  if (index == CELL_NO_FORMULA) return false;
  return r->version <= NATIVE_V2 || index_sound(index, r->document->formula_slot_count);
}

// A cell of kind 2 to 6, its value in the slot. The slot takes the
// formula bit only with a sound formula index, so that a failed read
// leaves a cell the document can release.
int read_valued_cell(RowReader *r, CellSlot *slot, uint8_t state) {
  slot->state = static_cast<uint8_t>(state & ~CELL_FORMULA);
  int16_t format = 0;
  int16_t style = 0;
  if (!body_get_i16(&r->in, &format) || !body_get_i16(&r->in, &style)) return 0;
  slot->format = static_cast<uint16_t>(format);
  slot->style = static_cast<uint16_t>(style);
  if (!style_sound(slot->style, r->document->format_count)) return 0;
  // Below version 3 every cell stores a formula index before its value,
  // later ones only formula cells after it.
  int16_t index = 0;
  if (r->version <= NATIVE_V2 && !body_get_i16(&r->in, &index)) return 0;
  if (!read_value(r, slot)) return 0;
  native_drop_missing_picture(r->document, slot);
  if (!has_formula_index(state)) return 1;
  if (r->version > NATIVE_V2 && !body_get_i16(&r->in, &index)) return 0;
  const auto formula = static_cast<uint16_t>(index);
  if (!formula_index_sound(r, formula)) return 0;
  slot->formula = formula;
  slot->state |= CELL_FORMULA;
  return 1;
}

// A cell of kind 1: its format and style in the slot.
int read_blank_cell(RowReader *r, CellSlot *slot, uint8_t state) {
  int16_t format = 0;
  int16_t style = 0;
  if (!body_get_i16(&r->in, &format) || !body_get_i16(&r->in, &style)) return 0;
  slot->format = static_cast<uint16_t>(format);
  slot->style = static_cast<uint16_t>(style);
  slot->state = state;
  return style_sound(slot->style, r->document->format_count);
}

// Version 1 keeps a cell's style bits in its attribute byte: they move
// into the cell's style, as a copy of that style with these bits. A
// style the table lacks (recovery repairs it later) takes nothing.
int merge_old_attributes(WorksheetDocument *document, CellSlot *slot) {
  const uint8_t attributes = slot->marks;
  slot->marks = 0;
  uint16_t *style = &slot->style;
  if (*style >= document->format_count) return 1;
  FormatEntry merged = document->formats[*style];
  merged.style_bits = attributes;
  uint16_t index = 0;
  if (!doc_format_intern(document, &merged, &index)) return 0;
  doc_format_release(document, *style);
  *style = index;
  return 1;
}

int read_cell(RowReader *r, CellSlot *slot) {
  uint8_t state = 0;
  if (!body_get_u8(&r->in, &state)) return 0;
  const int kind = cell_kind(state);
  if (kind > CELL_DATUM) return 0;
  // Only a value record holds a formula index.
  if (kind <= CELL_BLANK && has_formula_index(state)) return 0;
  if (kind == CELL_EMPTY) {
    slot->state = state;
    return read_link(r, slot);
  }
  if (!body_get_u8(&r->in, &slot->marks) || !read_link(r, slot)) return 0;
  const int read =
      kind == CELL_BLANK ? read_blank_cell(r, slot, state) : read_valued_cell(r, slot, state);
  // A cell counts once it has its state, whole or not: releasing it
  // lowers the counts again.
  if (slot->state != 0) {
    r->document->cell_count++;
    r->entry->cell_count++;
  }
  if (!read) return 0;
  return r->version != NATIVE_V1 || slot->marks == 0 || merge_old_attributes(r->document, slot);
}

}  // namespace

void native_drop_missing_picture(const WorksheetDocument *document, CellSlot *slot) {
  if (cell_kind(slot->state) != CELL_NUMBER) return;
  const bool picture_format = (slot->format & NUMFMT_KIND_MASK) == PICTURE_FAMILY;
  const bool has_picture =
      slot->style < document->format_count && document->formats[slot->style].picture != nullptr;
  if (picture_format && !has_picture) slot->format &= static_cast<uint16_t>(~CELL_FORMAT_FAMILY);
}

int read_row_cells(WorksheetDocument *document, SheetRecord *sheet, int row, int version,
                   uint32_t length) {
  // 1. The row lies in the sheet's row table and has not been read yet.
  if (sheet == nullptr || sheet->rows == nullptr || row < 0 || row > sheet->last_row ||
      sheet->rows[row] != nullptr || sheet->sheet_id < 0 ||
      sheet->sheet_id >= document->sheet_index_count) {
    return 0;
  }
  // 2. The column span, and a row vector for it.
  RowReader r{BodyIn{length}, document, &document->sheet_index[sheet->sheet_id], version};
  int16_t first = 0;
  int16_t last = -1;
  if (!body_get_i16(&r.in, &first) || !body_get_i16(&r.in, &last)) return 0;
  if (first < 0 || last < first) return 0;
  const uint32_t columns = static_cast<uint32_t>(last - first + 1);
  const uint32_t least_entry = version <= NATIVE_V2 ? 1 : 3;
  if (columns * least_entry > r.in.left) return 0;
  RowVector *vector = row_vector_alloc(first, last, static_cast<int>(columns));
  if (vector == nullptr) return 0;
  sheet->rows[row] = vector;
  // 3-8. The cells, which fill the body exactly.
  for (int column = first; column <= last; column++) {
    CellSlot *slot = row_slot(vector, column);
    if (read_cell(&r, slot)) continue;
    // A cell read in part goes: recovery keeps only whole cells.
    cell_remove_content(document, slot, 0, sheet->sheet_id, row, column);
    return 0;
  }
  if (r.in.left != 0) return 0;
  // 9. An interrupt after the row (the keys are looked at every 10 ms).
  static PollGate interrupt_gate;
  if (poll_gate_open(&interrupt_gate) && foundation_hooks.poll_interrupt()) {
    report_error(ERR_INTERRUPTED);
    return 0;
  }
  return 1;
}

// Writing

namespace {

// A cell as it is stored at the version: the kind after the old
// versions' conversions, its text (kinds 2 and 3) and the extra value.
struct StoredCell {
  uint8_t state;
  const LenString *text;
  LenString text_buffer[PSTR_MAX_LEN + 2];
  bool extra_stored;
};

// Version 10 stores the extra value when it is not 0, unless the cell is
// in a cell list other than list 2.
bool extra_value_stored(const CellSlot *slot) {
  const bool other_list = (slot->link_flags & LINK_LISTED) &&
                          (slot->link_flags & LINK_LIST_MASK) != LIST_KEPT_WITHOUT_EXTRA;
  return slot->dep_link != 0 && !other_list;
}

// Prepares `cell` for the slot; 0 when the slot cannot be stored at the
// version (a datum cell below version 3, error posted).
int stored_cell(const CellSlot *slot, int version, StoredCell *cell) {
  cell->state = slot->state;
  cell->text = nullptr;
  cell->extra_stored = version >= NATIVE_V10 && extra_value_stored(slot);
  int kind = cell_kind(slot->state);
  if (kind == CELL_SHORT_TEXT) {
    CellImage image{};
    image.state = CELL_SHORT_TEXT;
    image.value = slot->value;
    image.extra = slot->extra;
    const LenString *text = cell_image_text(&image);
    std::memcpy(cell->text_buffer, text, static_cast<size_t>(text[0]) + 1);
    cell->text = cell->text_buffer;
    if (version < NATIVE_V10 && text[0] > OLD_WRITTEN_SHORT_MAX) kind = CELL_LONG_TEXT;
  } else if (kind == CELL_LONG_TEXT) {
    cell->text = slot->value.long_text;
  } else if (kind == CELL_DATUM && version < NATIVE_V10) {
    if (version <= NATIVE_V2) {
      report_error(ERR_DATUM_OLD_VERSION);
      return 0;
    }
    // Version 3 keeps a byte-string datum as a long text.
    c_to_pstr(slot->value.datum != nullptr ? slot->value.datum : "", cell->text_buffer);
    cell->text = cell->text_buffer;
    kind = CELL_LONG_TEXT;
  }
  if (cell->text != nullptr && version <= NATIVE_V2) {
    if (cell->text != cell->text_buffer) {
      std::memcpy(cell->text_buffer, cell->text, static_cast<size_t>(cell->text[0]) + 1);
      cell->text = cell->text_buffer;
    }
    old_text_convert(cell->text_buffer, XLAT_KIND_TO_OLD);
  }
  cell->state = static_cast<uint8_t>((slot->state & ~CELL_KIND_MASK) | kind);
  return 1;
}

uint32_t datum_bytes(const CellSlot *slot) {
  return slot->value.datum != nullptr ? static_cast<uint32_t>(std::strlen(slot->value.datum)) + 1
                                      : 1;
}

// Bytes of the stored cell.
uint32_t cell_bytes(const CellSlot *slot, const StoredCell &cell, int version) {
  const bool old = version <= NATIVE_V2;
  uint32_t n = 0;
  switch (cell_kind(cell.state)) {
    case CELL_EMPTY:
      n = old ? 1 : 3;
      break;
    case CELL_BLANK:
      n = old ? 6 : 8;
      break;
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      n = 9 + (cell.text != nullptr ? cell.text[0] : 0);
      break;
    case CELL_ERROR:
      n = 10;
      break;
    case CELL_NUMBER:
      n = 16;
      break;
    default:
      n = 14 + datum_bytes(slot);
      break;
  }
  if (cell.extra_stored) n += 4;
  if (!old && cell_kind(cell.state) > CELL_BLANK && has_formula_index(cell.state)) n += 2;
  return n;
}

// The stored flags word: bit 3 follows whether the extra value is stored,
// also in the cell itself.
void put_link(BodyOut *out, CellSlot *slot, const StoredCell &cell, int version) {
  if (cell.extra_stored) {
    slot->link_flags |= LINK_EXTRA_STORED;
  } else {
    slot->link_flags &= static_cast<uint16_t>(~LINK_EXTRA_STORED);
  }
  if (version <= NATIVE_V2) return;
  body_put_i16(out, static_cast<int16_t>(slot->link_flags));
  if (cell.extra_stored) body_put_i32(out, slot->dep_link);
}

int put_value(BodyOut *out, const CellSlot *slot, const StoredCell &cell) {
  switch (cell_kind(cell.state)) {
    case CELL_SHORT_TEXT:
    case CELL_LONG_TEXT:
      return body_put_pstr(out, cell.text);
    case CELL_ERROR:
      body_put_i16(out, static_cast<int16_t>(slot->value.error));
      return 1;
    case CELL_NUMBER:
      body_put_f64(out, slot->value.number);
      return 1;
    default: {
      const uint32_t n = datum_bytes(slot);
      body_put_i16(out, slot->extra);
      body_put_i32(out, static_cast<int32_t>(n));
      if (slot->value.datum == nullptr) {
        body_put_u8(out, 0);
        return 1;
      }
      return body_put_bytes(out, slot->value.datum, n);
    }
  }
}

int put_cell(BodyOut *out, CellSlot *slot, const StoredCell &cell, int version) {
  if (!body_out_check(out)) return 0;
  const bool old = version <= NATIVE_V2;
  const int kind = cell_kind(cell.state);
  body_put_u8(out, cell.state);
  if (kind == CELL_EMPTY) {
    put_link(out, slot, cell, version);
    return 1;
  }
  body_put_u8(out, slot->marks);
  put_link(out, slot, cell, version);
  if (kind == CELL_BLANK) {
    body_put_i16(out, static_cast<int16_t>(slot->format));
    body_put_i16(out, static_cast<int16_t>(slot->style));
    return 1;
  }
  body_put_i16(out, static_cast<int16_t>(slot->format));
  body_put_i16(out, static_cast<int16_t>(slot->style));
  if (old) body_put_i16(out, static_cast<int16_t>(slot->formula));
  if (!put_value(out, slot, cell)) return 0;
  if (!old && has_formula_index(cell.state)) {
    if (!body_out_check(out)) return 0;
    body_put_i16(out, static_cast<int16_t>(slot->formula));
  }
  return 1;
}

int write_row(BodyOut *out, RowVector *vector, int row, int version) {
  uint32_t length = ROW_HEAD_BYTES;
  for (int column = vector->first; column <= vector->last; column++) {
    const CellSlot *slot = row_slot(vector, column);
    StoredCell cell;
    if (!stored_cell(slot, version, &cell)) return 0;
    length += cell_bytes(slot, cell, version);
  }
  if (!body_out_check(out)) return 0;
  put_record_header(out, NREC_ROW, length, row);
  body_put_i16(out, vector->first);
  body_put_i16(out, vector->last);
  for (int column = vector->first; column <= vector->last; column++) {
    CellSlot *slot = row_slot(vector, column);
    StoredCell cell;
    if (!stored_cell(slot, version, &cell) || !put_cell(out, slot, cell, version)) return 0;
  }
  return 1;
}

// The sheet selector: the sheet's position, which the cells that follow
// belong to.
constexpr int16_t SHEET_SELECT_BYTES = 2;
void put_sheet_select(BodyOut *out, int position) {
  body_put_i16(out, static_cast<int16_t>(NREC_SHEET_SELECT));
  body_put_i16(out, SHEET_SELECT_BYTES);
  body_put_i16(out, static_cast<int16_t>(position));
}

}  // namespace

int write_row_cells(WorksheetDocument *document, SheetRecord *sheet, int version) {
  // 1. A sheet without rows writes nothing.
  if (sheet->last_row < 0 || sheet->rows == nullptr) return 1;
  BodyOut out;
  body_out_begin(&out);
  // 2. Version 10 names the sheet first.
  if (version >= NATIVE_V10) {
    if (!body_out_check(&out)) return 0;
    put_sheet_select(&out, static_cast<int>(sheet - document->sheets));
  }
  // 3. Each row that has a row vector.
  for (int row = 0; row <= sheet->last_row; row++) {
    if (sheet->rows[row] != nullptr && !write_row(&out, sheet->rows[row], row, version)) {
      body_out_commit(&out);
      return 0;
    }
  }
  return body_out_commit(&out);
}
