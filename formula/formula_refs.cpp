#include "formula/formula_refs.h"

#include <algorithm>
#include <cstring>

#include "formula/bytecode.h"
#include "formula/dependencies.h"
#include "formula/sheet_ref_decode.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "sheet/token_scan.h"

namespace {

// Sheet specifiers of this document wrap around its sheets; those read
// through a link do not (as the token scanner reads them).
constexpr int WRAP_LOCAL = 1;
constexpr int WRAP_LINKED = 0;
constexpr int SCAN_REFERENCES = SCAN_NAMES | SCAN_LOCAL_REFS | SCAN_LINKED_REFS;

// The entry code of a reference token's class; 0 for any other class.
uint8_t code_of_class(int op_class) {
  static const uint8_t cells[4] = {REFCODE_CELL, REFCODE_CELL_COL_ABS, REFCODE_CELL_ROW_ABS,
                                   REFCODE_CELL_ABS};
  if (op_class >= OPCLASS_CELL && op_class <= OPCLASS_CELL + 3) return cells[op_class];
  if (op_class == OPCLASS_RANGE) return REFCODE_RANGE;
  if (op_class == OPCLASS_NAME) return REFCODE_NAME;
  if (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_CELL + 3) {
    return static_cast<uint8_t>(cells[op_class - OPCLASS_LINK_CELL] + REFCODE_LINK_CELL - 1);
  }
  if (op_class == OPCLASS_LINK_RANGE) return REFCODE_LINK_RANGE;
  if (op_class == OPCLASS_LINK_NAME) return REFCODE_LINK_NAME;
  if (op_class >= OPCLASS_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_RANGE) {
    return static_cast<uint8_t>(op_class - OPCLASS_SHEET_CELL + REFCODE_SHEET_CELL);
  }
  return 0;
}

// Operand bytes of a three-dimensional range at p: flags byte, two sheet
// ends (a name is length-prefixed), four bounds.
size_t sheet_range_length(const uint8_t *p, size_t available) {
  if (available < 2) return 0;
  uint8_t flags = p[0];
  size_t a = (flags & 0x30) == 0x20 ? size_t{p[1]} + 2 : 3;
  if (static_cast<int8_t>(flags) < -64) return a < available ? size_t{p[a]} + a + 9 : 0;
  return a + 10;
}

// Operand bytes of the entry with code `code` at p, or 0 when they do not
// fit in `available`.
size_t operand_length(uint8_t code, const uint8_t *p, size_t available) {
  size_t n = 0;
  if (code <= REFCODE_CELL_ABS) {
    n = 4;
  } else if (code == REFCODE_RANGE) {
    n = 9;
  } else if (code == REFCODE_NAME) {
    n = 2;
  } else if (code <= REFCODE_LINK_CELL_ABS) {
    n = 5;
  } else if (code == REFCODE_LINK_RANGE) {
    n = 10;
  } else if (code == REFCODE_LINK_NAME) {
    n = available >= 2 ? size_t{p[1]} + 2 : 0;
  } else if (code <= REFCODE_SHEET_CELL_ABS) {
    n = available < 2 ? 0 : p[0] != 0 ? 7 : size_t{p[1]} + 6;
  } else if (code == REFCODE_SHEET_RANGE) {
    n = sheet_range_length(p, available);
  } else if (code <= REFCODE_LINK_SHEET_CELL_ABS) {
    n = available < 3 ? 0 : p[1] != 0 ? 8 : size_t{p[2]} + 7;
  } else if (code == REFCODE_LINK_SHEET_RANGE) {
    n = available < 1 ? 0 : sheet_range_length(p + 1, available - 1);
    if (n != 0) n++;
  }
  return n <= available ? n : 0;
}

int16_t read_i16(const uint8_t *p) { return static_cast<int16_t>(le_get_u16(p)); }

// The forward link `link` of the document, or null.
DocLink *link_entry(WorksheetDocument *document, int link) {
  if (document->links == nullptr || link >= document->link_count) return nullptr;
  DocLink *entry = &document->links[link];
  return entry->name != nullptr ? entry : nullptr;
}

// The document a link stands for: the open one, else its copy.
WorksheetDocument *link_target(const DocLink *entry) {
  return entry->document != nullptr ? entry->document : entry->shadow;
}

int first_tab(const WorksheetDocument *document) {
  return document->sheet_count > 0 && document->sheets != nullptr ? document->sheets[0].sheet_id
                                                                  : -1;
}

// The index of the name `name` in the document, without resolving it; -1.
int find_name_index(WorksheetDocument *document, const LenString *name) {
  int saved = name_index_only;
  name_index_only = 1;
  int index = name_find(name, document);
  name_index_only = saved;
  return index;
}

void set_name_ref(RangeRef *out, WorksheetDocument *document, int index) {
  out->first_sheet = REFLIST_NAME_SHEET;
  out->last_sheet = static_cast<int16_t>(index);
  out->document = document;
}

// A name through a link: where the name is defined for this document.
bool decode_link_name(WorksheetDocument *document, const DocLink *entry, const LenString *name,
                      RangeRef *out) {
  if (entry->shadow != nullptr && doc_link_find(entry->shadow, document, 0) < 0) return false;
  if (entry->document != nullptr) {
    WorksheetDocument *open = entry->document;
    if (doc_link_find(open, document, 0) < 0) return false;
    int index = find_name_index(open, name);
    if (index < 0) return false;
    if (entry->shadow != nullptr && find_name_index(entry->shadow, name) < 0 &&
        !name_add_copy(entry->shadow, open->names[index])) {
      return false;
    }
    set_name_ref(out, open, index);
    return true;
  }
  if (entry->shadow == nullptr) return false;
  int index = find_name_index(entry->shadow, name);
  if (index < 0) return false;
  set_name_ref(out, entry->shadow, index);
  return true;
}

// The decoded range in order, as range_normalize_sheets leaves it; false
// when a sheet is not known. A range on one sheet, as nearly every entry
// is, needs only that sheet looked up: every walk decodes every entry.
bool normalize_decoded(RangeRef *out) {
  if (out->first_sheet != out->last_sheet || out->document == nullptr) {
    range_normalize_sheets(out, nullptr);
    return out->first_sheet >= 0 && out->last_sheet >= 0;
  }
  range_normalize(out, nullptr);
  if (sheet_position(out->document, out->first_sheet) >= 0) return true;
  out->first_sheet = out->last_sheet = -1;
  return false;
}

// Decodes one entry (code, operand at p) for the formula cell; false when
// it is skipped.
bool decode_entry(uint8_t code, const uint8_t *p, WorksheetDocument *document, int sheet, int row,
                  int column, int mark_links, RangeRef *out) {
  *out = RangeRef{};
  out->document = document;
  out->first_sheet = out->last_sheet = static_cast<int16_t>(sheet);
  DocLink *entry = nullptr;
  if (code >= REFCODE_LINK_CELL && code <= REFCODE_LINK_NAME) {
    entry = link_entry(document, p[0]);
  } else if (code >= REFCODE_LINK_SHEET_CELL) {
    entry = link_entry(document, p[0]);
  }
  bool linked =
      (code >= REFCODE_LINK_CELL && code <= REFCODE_LINK_NAME) || code >= REFCODE_LINK_SHEET_CELL;
  if (linked) {
    if (entry == nullptr) return false;
    if (mark_links) entry->flags &= static_cast<uint16_t>(~DOC_LINK_RECALC_MARK);
    if (code == REFCODE_LINK_NAME) {
      return decode_link_name(document, entry, reinterpret_cast<const LenString *>(p + 1), out);
    }
    out->document = link_target(entry);
    if (out->document == nullptr) return false;
  }
  int first = sheet;
  int last = sheet;
  switch (code) {
    case REFCODE_CELL:
    case REFCODE_CELL_ROW_ABS:
    case REFCODE_CELL_COL_ABS:
    case REFCODE_CELL_ABS:
    case REFCODE_RANGE:
      reflist_decode_local(code, p, row, column, out);
      break;
    case REFCODE_NAME:
      set_name_ref(out, document, le_get_u16(p));
      return true;
    case REFCODE_LINK_RANGE:
      first = last = first_tab(out->document);
      reflist_decode_bounds(p + 2, p[1], row, column, out);
      break;
    case REFCODE_SHEET_RANGE:
    case REFCODE_LINK_SHEET_RANGE: {
      const uint8_t *q = linked ? p + 1 : p;
      int flags = formula_read_sheet_span(out->document, &q, &first, &last, sheet,
                                          linked ? WRAP_LINKED : WRAP_LOCAL);
      reflist_decode_bounds(q, flags, row, column, out);
      break;
    }
    default:
      if (code <= REFCODE_LINK_CELL_ABS) {  // 7..10: a cell on the linked first sheet
        int k = code - REFCODE_LINK_CELL;
        first = last = first_tab(out->document);
        reflist_decode_cell(p + 1, k == 0 || k == 2, k == 0 || k == 1, row, column, out);
      } else {  // 13..16 and 18..21: a cell on a sheet given by a specifier
        const uint8_t *q = linked ? p + 1 : p;
        int k = code - (linked ? REFCODE_LINK_SHEET_CELL : REFCODE_SHEET_CELL);
        formula_read_sheet_ref(out->document, &q, &first, sheet, linked ? WRAP_LINKED : WRAP_LOCAL);
        last = first;
        reflist_decode_cell(q, k == 0 || k == 1, k == 0 || k == 2, row, column, out);
      }
      break;
  }
  out->first_sheet = static_cast<int16_t>(first);
  out->last_sheet = static_cast<int16_t>(last);
  if (first < 0 || last < 0) return false;
  return normalize_decoded(out);
}

bool resolve_in(WorksheetDocument *document, int index, RangeRef *out) {
  if (name_resolve_range(document, index) < 0) return false;
  *out = name_range.range;
  return true;
}

}  // namespace

int formula_collect_refs(WorksheetDocument *document, unsigned index) {
  const FormulaRecord *record = formula_record(document, index);
  if (record == nullptr || document->formula_deps == nullptr) return 1;
  // Each entry is at most as long as the token it copies, so the code's
  // length bounds the list: no reference is ever dropped.
  auto *list = static_cast<RefList *>(mem_alloc_zero(sizeof(RefList) + record->length));
  if (list == nullptr) return 0;
  uint8_t *bytes = reinterpret_cast<uint8_t *>(list + 1);
  size_t used = 0;
  TokenScanState saved = token_scan;
  bool sound = token_scan_formula(document, index) != 0;
  while (sound) {
    int op_class = bytecode_next_token(SCAN_REFERENCES);
    if (op_class == TOKEN_CLASS_END) break;
    uint8_t code = code_of_class(op_class);
    size_t operand =
        token_scan.token_size - static_cast<size_t>(token_scan.operand - token_scan.token);
    if (code == 0 || used + 1 + operand > record->length) break;
    bytes[used] = code;
    std::memcpy(bytes + used + 1, token_scan.operand, operand);
    used += 1 + operand;
    token_scan_skip();
  }
  sound = sound && !token_scan.damaged;
  token_scan = saved;
  if (!sound) {
    mem_free_and_null(&list);
    return 0;
  }
  list->length = static_cast<uint16_t>(used);
  if (!mem_resize(&list, sizeof(RefList) + record->length, sizeof(RefList) + used)) {
    mem_free_and_null(&list);
    return 0;
  }
  document->formula_deps[index] = list;
  return 1;
}

void formula_free_refs(WorksheetDocument *document, unsigned index) {
  if (document == nullptr || document->formula_deps == nullptr ||
      index >= document->formula_slot_count) {
    return;
  }
  mem_free_and_null(&document->formula_deps[index]);
}

namespace {

// The cells a range entry (code 5 at `at`) names for the formula cell at
// (row, column).
long range_entry_cells(const uint8_t *at, int row, int column) {
  RangeRef range;
  reflist_decode_bounds(at + 2, at[1], row, column, &range);
  range_normalize(&range, nullptr);  // as decoding does
  return (range.last_row - range.first_row + 1L) * (range.last_column - range.first_column + 1L);
}

// Calls visit(code, entry) for the entries of the list, while they are
// cells and ranges of the formula's own sheet and `visit` says go on.
// True when it read them all; false at an entry of another kind, one that
// does not read, or where `visit` stopped.
template <typename Visit>
bool each_local_entry(const RefList *list, Visit visit) {
  for (RefListCursor c = reflist_begin(list); c.at < c.end;) {
    const uint8_t code = c.at[0];
    const bool local = code >= REFCODE_CELL && code <= REFCODE_RANGE;
    const size_t n =
        local ? operand_length(code, c.at + 1, static_cast<size_t>(c.end - c.at - 1)) : 0;
    if (n == 0 || !visit(code, c.at)) return false;
    c.at += 1 + n;
  }
  return true;
}

}  // namespace

bool reflist_names_cells(const RefList *list, int row, int column, long cells) {
  return !each_local_entry(list, [&](uint8_t code, const uint8_t *entry) {
    return code != REFCODE_RANGE || range_entry_cells(entry, row, column) < cells;
  });
}

RefListSpan reflist_span(const RefList *list, long cells) {
  bool by_cell = false;
  bool large = false;
  const bool local = each_local_entry(list, [&](uint8_t code, const uint8_t *entry) {
    if (code != REFCODE_RANGE) return true;
    if ((entry[1] & RANGE_CORNER_BITS) != RANGE_CORNER_BITS) {
      by_cell = true;
    } else if (range_entry_cells(entry, 0, 0) >= cells) {  // absolute: the same from any cell
      large = true;
    }
    return true;
  });
  if (!local) return REFLIST_SPAN_ALWAYS;
  if (large) return by_cell ? REFLIST_SPAN_ALWAYS : REFLIST_SPAN_FIXED;
  return by_cell ? REFLIST_SPAN_BY_CELL : REFLIST_SPAN_NEVER;
}

bool reflist_relative_offsets(const RefListCursor &cursor, RefListOffsets *out) {
  if (cursor.at == nullptr || cursor.at >= cursor.end) return false;
  const uint8_t code = cursor.at[0];
  const uint8_t *p = cursor.at + 1;
  const auto available = static_cast<size_t>(cursor.end - p);
  if (code == REFCODE_CELL && operand_length(code, p, available) != 0) {
    out->first_row = out->last_row = read_i16(p);
    out->first_column = out->last_column = read_i16(p + 2);
    return true;
  }
  if (code != REFCODE_RANGE || operand_length(code, p, available) == 0 ||
      (p[0] & RANGE_CORNER_BITS) != 0) {
    return false;
  }
  const int16_t rows[2] = {read_i16(p + 1), read_i16(p + 3)};
  const int16_t columns[2] = {read_i16(p + 5), read_i16(p + 7)};
  *out = RefListOffsets{std::min(rows[0], rows[1]), std::max(rows[0], rows[1]),
                        std::min(columns[0], columns[1]), std::max(columns[0], columns[1])};
  return true;
}

bool reflist_reads_local(const RefList *list, int row, int column, int target_row,
                         int target_column) {
  for (RefListCursor c = reflist_begin(list); c.at < c.end;) {
    const uint8_t code = c.at[0];
    const size_t n = code >= REFCODE_CELL && code <= REFCODE_LINK_SHEET_RANGE
                         ? operand_length(code, c.at + 1, static_cast<size_t>(c.end - c.at - 1))
                         : 0;
    if (n == 0) return false;  // a list not made by formula_collect_refs
    if (code <= REFCODE_RANGE) {
      RangeRef range;
      reflist_decode_local(code, c.at + 1, row, column, &range);
      range_normalize(&range, nullptr);  // as decoding does
      if (target_row >= range.first_row && target_row <= range.last_row &&
          target_column >= range.first_column && target_column <= range.last_column) {
        return true;
      }
    }
    c.at += 1 + n;
  }
  return false;
}

int reflist_next_entry(RefListCursor *cursor, WorksheetDocument *document, int sheet, int row,
                       int column, int mark_links, RangeRef *out) {
  if (cursor->at == nullptr || cursor->at >= cursor->end) return 0;
  uint8_t code = cursor->at[0];
  const uint8_t *operand = cursor->at + 1;
  size_t n = code >= REFCODE_CELL && code <= REFCODE_LINK_SHEET_RANGE
                 ? operand_length(code, operand, static_cast<size_t>(cursor->end - operand))
                 : 0;
  if (n == 0) {  // a list not made by formula_collect_refs: read no further
    cursor->at = cursor->end;
    return 0;
  }
  cursor->at = operand + n;
  return decode_entry(code, operand, document, sheet, row, column, mark_links, out) ? 1 : 0;
}

int scan_formula_refs(RangeRef *out, WorksheetDocument *name_document, int name_index,
                      int mark_links) {
  if (name_document == nullptr || name_index < 0 || name_index >= name_document->name_count ||
      name_document->names == nullptr || name_document->names[name_index] == nullptr) {
    return 0;
  }
  const NameRecord *name = name_document->names[name_index];
  const uint8_t *code = name->code;
  int length = name_record_code_length(name);
  // The operand follows the opcode, which a page prefix makes 2 or 3 bytes.
  int op;
  const size_t size = length > 0 ? opcode_read(code, static_cast<size_t>(length), &op) : 0;
  if (size == 0) return 0;
  const uint8_t *operand = code + size;
  const int operand_length = length - static_cast<int>(size);
  int op_class = opcode_class(op);
  if (op_class < 0) op_class = OPCLASS_FUNCTION_VARIABLE;
  bool through_link = (op_class >= OPCLASS_LINK_CELL && op_class <= OPCLASS_LINK_RANGE) ||
                      (op_class >= OPCLASS_LINK_SHEET_CELL && op_class <= OPCLASS_LINK_SHEET_RANGE);
  if (through_link || op_class == OPCLASS_LINK_NAME) {
    DocLink *entry = operand_length >= 1 ? link_entry(name_document, operand[0]) : nullptr;
    if (entry == nullptr) return 0;
    if (mark_links) entry->flags &= static_cast<uint16_t>(~DOC_LINK_RECALC_MARK);
    if (through_link) {
      if (entry->shadow != nullptr && doc_link_find(entry->shadow, name_document, 0) < 0) return 0;
      if (entry->document == nullptr || doc_link_find(entry->document, name_document, 0) < 0) {
        return 0;
      }
      return resolve_in(name_document, name_index, out) ? 1 : 0;
    }
    // A name through a link stands for the linked document's name.
    if (entry->shadow != nullptr || entry->document == nullptr || operand_length < 2) return 0;
    WorksheetDocument *open = entry->document;
    if (doc_link_find(open, name_document, 0) < 0) return 0;
    int index = find_name_index(open, reinterpret_cast<const LenString *>(operand + 1));
    return index >= 0 && resolve_in(open, index, out) ? 1 : 0;
  }
  if (op_class == OPCLASS_DELETED_REF) return 0;
  return resolve_in(name_document, name_index, out) ? 1 : 0;
}
