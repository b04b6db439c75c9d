/*
 * Keeps a document's sheets in two arrays: records in tab order, and an index by sheet id whose
 * `position` points back to the record, or is -1 for a deleted sheet. Ids stay fixed while tabs
 * move, so moving a record also updates its index entry and the views' entries. The current
 * sheet's settings and list pointers live in the document's own fields; its record may lag behind,
 * so they are saved before another sheet is loaded or the record is freed. New records start from
 * a template, then get size lists of their own.
 */
#include "sheet/sheets.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/cell_release.h"
#include "sheet/cell_storage.h"
#include "sheet/links.h"
#include "sheet/object_list_free.h"
#include "sheet/page_setup.h"
#include "sheet/ref_adjust.h"
#include "sheet/repaint.h"
#include "sheet/sheet_page_setup.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"

namespace {

// The template before any document gave it settings: the whole sheet as
// the area, no stored ranges, no row table.
SheetRecord blank_template() {
  SheetRecord record{};
  for (SheetBounds &range : record.stored_ranges) range.first_row = BOUNDS_UNSET;
  record.stored_range_8.first_row = BOUNDS_UNSET;
  for (SheetBounds &range : record.frequency_ranges) range.first_row = BOUNDS_UNSET;
  record.area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  record.print_area = SheetBounds{0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN};
  record.last_row = -1;
  record.layout_word = 5;
  return record;
}

// Calls `step` for every view of `document` until one returns false.
template <typename Step>
bool for_each_view_of(const WorksheetDocument *document, Step step) {
  // The next link is read after `step` returns, so a step must not unlink or free its view.
  for (SheetView *v = document->views; v != nullptr; v = v->next) {
    if (!step(v)) return false;
  }
  return true;
}

// Message `number` formatted with the integer `value` into `out` (256
// bytes, a LenString).
void format_numbered(LenString *out, int number, int value) {
  char text[256];
  int n = format_text(text, sizeof text, msg_cstr(number), value);
  c_to_pstr(text, out);
  out[0] = static_cast<LenString>(n > PSTR_MAX_LEN ? PSTR_MAX_LEN : n);
}

// The name of the document's current page setup, or null.
const LenString *first_setup_name(const WorksheetDocument *document) {
  return document->page_setups != nullptr ? document->page_setups->name : nullptr;
}

// The new run-length lists of a sheet for the default font size.
int alloc_size_lists(SheetRecord *record) {
  int32_t f = app_default_font_points;
  auto *widths = static_cast<SizeRun *>(mem_alloc_raw(2 * sizeof(SizeRun)));
  auto *heights =
      widths != nullptr ? static_cast<SizeRun *>(mem_alloc_raw(2 * sizeof(SizeRun))) : nullptr;
  // One test covers both allocations: heights is null when widths failed, and widths is freed when
  // just heights failed.
  if (heights == nullptr) {
    mem_free_and_null(&widths);
    return 0;
  }
  // At 12 points the widths come to 700 * 12 / 12 + 80 = 780 and 1480, the heights to 20 * 12 + 40
  // = 280. Multiplying before dividing keeps the fraction until the end: 10 points give 7000 / 12
  // = 583, plus 80.
  widths[0] = SizeRun{-1, 700 * f / 12 + 80};
  widths[1] = SizeRun{SHEET_LAST_COLUMN, 1400 * f / 12 + 80};
  heights[0] = SizeRun{-1, 20 * f + 40};
  heights[1] = SizeRun{SHEET_LAST_ROW, 20 * f + 40};
  record->column_widths = widths;
  record->row_heights = heights;
  record->column_width_count = record->row_height_count = 2;
  return 1;
}

// Whether another document's link to this one is not bound to it.
bool has_unresolved_referrer(const WorksheetDocument *document) {
  for (int i = 0; i < document->referrer_count; i++) {
    const DocLink &link = document->referrers[i];
    if (link.name != nullptr && link.document == nullptr) return true;
  }
  return false;
}

// The trailing run of digits of `name` (at most four) as a number, and the
// length of the name before them.
int trailing_number(const LenString *name, int *stem) {
  int n = name[0];
  int digits = 0;
  // Characters count from 1, since element 0 is the length. Tab12 gives 12 with a stem of 3; a
  // name without trailing digits gives 0 and its whole length; A12345 gives 2345 with a stem of 2.
  while (digits < 4 && n - digits > 0 && (CharClassTable[name[n - digits]] & CC_DIGIT)) {
    digits++;
  }
  int value = 0;
  for (int i = n - digits + 1; i <= n; i++) value = value * 10 + (name[i] - '0');
  *stem = n - digits;
  return value;
}

// Whether a live or kept entry other than `skip` (before `limit` in id
// order) has the name `name`, case ignored.
bool name_taken(const WorksheetDocument *document, const LenString *name, int skip, int limit) {
  for (int id = 0; id < limit; id++) {
    if (id == skip) continue;
    const LenString *other = document->sheet_index[id].name;
    if (other != nullptr && pstr_compare_nocase(other, name) == 0) return true;
  }
  return false;
}

}  // namespace

// `sheet` is an id, so the name built here stays the same when the sheet is moved; making, finding
// and deleting a sheet's own setup depend on getting the same text again.
void sheet_own_setup_name(LenString *out, int sheet) {
  char text[256];
  format_text(text, sizeof text, msg_cstr(MSG_SHEET_SETUP), msg_lookup(MSG_DEFAULT_SETUP), sheet);
  c_to_pstr(text, out);
}

SheetRecord sheet_template = blank_template();
// Cleared by the first doc_create_sheets that captures the template; while it is 1, that call
// takes the template from its document.
int sheet_template_pending = 1;
int32_t doc_default_sheets = 10;
int32_t app_default_font_points = 12;

// Settings copy

void sheet_save_settings(SheetRecord *record, const WorksheetDocument *document) {
  record->view = document->view;
  std::memcpy(record->stored_ranges, document->stored_ranges, sizeof record->stored_ranges);
  record->stored_range_8 = document->stored_ranges[7];
  record->area = document->area;
  std::memcpy(record->frequency_ranges, document->frequency_ranges,
              sizeof record->frequency_ranges);
  record->column_width_count = document->column_width_count;
  record->row_height_count = document->row_height_count;
  record->layout_word = document->layout_word;
  record->scroll_last_row = document->scroll_last_row;
  record->scroll_last_column = document->scroll_last_column;
  record->page_layout = document->footer_band;
  record->print_options = document->print_options;
  record->print_area = document->print_area;
  record->manual_break_count = document->manual_break_count;
  record->row_break_count = document->row_break_count;
  record->column_break_count = document->column_break_count;
  record->manual_breaks = document->manual_breaks;
  record->row_breaks = document->row_breaks;
  record->column_breaks = document->column_breaks;
  record->column_widths = document->column_widths;
  record->row_heights = document->row_heights;
}

// Overwrites the document's list pointers without freeing them, so the sheet that was current must
// have been saved to its record, or its lists are lost. Objects are the one list loaded here that
// sheet_save_settings does not store back.
void sheet_load_settings(WorksheetDocument *document, const SheetRecord *record) {
  document->view = record->view;
  std::memcpy(document->stored_ranges, record->stored_ranges, sizeof record->stored_ranges);
  document->stored_ranges[7] = record->stored_range_8;
  document->area = record->area;
  std::memcpy(document->frequency_ranges, record->frequency_ranges,
              sizeof document->frequency_ranges);
  document->column_width_count = record->column_width_count;
  document->row_height_count = record->row_height_count;
  document->layout_word = record->layout_word;
  document->scroll_last_row = record->scroll_last_row;
  document->scroll_last_column = record->scroll_last_column;
  document->footer_band = record->page_layout;
  document->print_options = record->print_options;
  document->print_area = record->print_area;
  document->manual_break_count = record->manual_break_count;
  document->row_break_count = record->row_break_count;
  document->column_break_count = record->column_break_count;
  document->manual_breaks = record->manual_breaks;
  document->row_breaks = record->row_breaks;
  document->column_breaks = record->column_breaks;
  document->column_widths = record->column_widths;
  document->row_heights = record->row_heights;
  // The record owns the list; the document's is only its mirror, so a
  // freshly read or newly shown sheet brings its objects with it.
  document->objects = record->objects;
}

void doc_save_sheet_settings(WorksheetDocument *document, int position) {
  if (sheet_position_valid(document, position))
    sheet_save_settings(&document->sheets[position], document);
}

void doc_load_sheet_settings(WorksheetDocument *document, int position) {
  if (sheet_position_valid(document, position))
    sheet_load_settings(document, &document->sheets[position]);
}

// Records and the template

int sheet_record_init(SheetRecord *record) {
  // Just the id survives the assignment, so a record that still owns lists must not be passed. A
  // captured template holds null for its lists, so after a failure here the record points at none.
  int16_t id = record->sheet_id;
  *record = sheet_template;
  record->sheet_id = id;
  return alloc_size_lists(record);
}

void sheet_template_capture(const WorksheetDocument *document) {
  SheetRecord record = blank_template();
  sheet_save_settings(&record, document);
  record.last_row = -1;
  for (SheetBounds &range : record.frequency_ranges) range.first_row = BOUNDS_UNSET;
  record.rows = nullptr;
  record.objects = nullptr;
  record.last_recalc_column = 0;
  record.repaint = RepaintArea{};
  record.change_flags = 0;
  record.manual_breaks = nullptr;
  record.row_breaks = record.column_breaks = nullptr;
  record.manual_break_count = record.row_break_count = record.column_break_count = 0;
  // These pointers came from the document, which still owns the lists; a template keeping them
  // would make new sheets share them.
  record.column_widths = record.row_heights = nullptr;
  record.column_width_count = record.row_height_count = 0;
  sheet_template = record;
}

// Frees the blocks the record points at, not what the rows refer to: callers with cells release
// them first, while the row table still exists. The repaint list and the objects are not touched.
void sheet_record_free_lists(SheetRecord *record) {
  mem_free_and_null(&record->rows);
  record->last_row = -1;
  mem_free_and_null(&record->manual_breaks);
  mem_free_and_null(&record->row_breaks);
  mem_free_and_null(&record->column_breaks);
  record->manual_break_count = record->row_break_count = record->column_break_count = 0;
  mem_free_and_null(&record->column_widths);
  mem_free_and_null(&record->row_heights);
  record->column_width_count = record->row_height_count = 0;
}

// Making sheets

int doc_create_sheets(WorksheetDocument *document, int count) {
  if (count < 1 || count > SHEET_INDEX_MAX) return 0;
  if (sheet_template_pending) {
    sheet_template_capture(document);
    sheet_template_pending = 0;
  }
  // Zeroed memory lets the clean-up below run over entries the loop did not reach.
  auto *records = static_cast<SheetRecord *>(mem_alloc_zero(count * sizeof(SheetRecord)));
  auto *index = static_cast<SheetIndexEntry *>(mem_alloc_zero(count * sizeof(SheetIndexEntry)));
  bool ok = records != nullptr && index != nullptr;
  for (int i = 0; ok && i < count; i++) {
    LenString name[256];
    format_numbered(name, MSG_SHEET_NAME, i + 1);
    SheetIndexEntry &entry = index[i];
    entry.name = pstr_dup(name);
    entry.setup_name = first_setup_name(document);
    // Ids and positions start out equal; the name's number is one higher, so sheet 0 is named with
    // 1.
    entry.position = static_cast<int16_t>(i);
    entry.untouched = 1;
    records[i].sheet_id = static_cast<int16_t>(i);
    ok = entry.name != nullptr && sheet_record_init(&records[i]);
  }
  if (!ok) {
    for (int i = 0; records != nullptr && index != nullptr && i < count; i++) {
      mem_free_and_null(&index[i].name);
      sheet_record_free_lists(&records[i]);
    }
    mem_free_and_null(&records);
    mem_free_and_null(&index);
    return 0;
  }
  document->sheets = records;
  document->sheet_index = index;
  document->sheet_index_count = document->sheet_count = static_cast<uint16_t>(count);
  document->current_sheet = 0;
  // Gives the document's fields the first record's settings and lists; the position is checked
  // against the document, so the arrays and counts are set before.
  doc_load_sheet_settings(document, 0);
  return 1;
}

int doc_copy_sheet_layout(const WorksheetDocument *source, WorksheetDocument *document) {
  int ids = source->sheet_index_count;
  int tabs = source->sheet_count;
  auto *records = static_cast<SheetRecord *>(mem_alloc_zero((tabs + 1) * sizeof(SheetRecord)));
  auto *index = static_cast<SheetIndexEntry *>(mem_alloc_zero((ids + 1) * sizeof(SheetIndexEntry)));
  bool ok = records != nullptr && index != nullptr;
  for (int i = 0; ok && i < ids; i++) {
    const SheetIndexEntry &from = source->sheet_index[i];
    SheetIndexEntry &entry = index[i];
    entry = from;
    // The assignment copied the source's name pointer; it is dropped at once so that the clean-up
    // cannot free the source's name.
    entry.name = nullptr;
    entry.setup_name = msg_lookup(MSG_DEFAULT_SETUP);
    if (from.name != nullptr) ok = (entry.name = pstr_dup(from.name)) != nullptr;
  }
  for (int p = 0; ok && p < tabs; p++) {
    records[p].sheet_id = source->sheets[p].sheet_id;
    ok = sheet_record_init(&records[p]);
  }
  if (!ok) {
    for (int i = 0; index != nullptr && i < ids; i++) mem_free_and_null(&index[i].name);
    for (int p = 0; records != nullptr && p < tabs; p++) sheet_record_free_lists(&records[p]);
    mem_free_and_null(&records);
    mem_free_and_null(&index);
    return 0;
  }
  document->sheets = records;
  document->sheet_index = index;
  document->current_sheet = source->current_sheet;
  document->sheet_index_count = source->sheet_index_count;
  document->sheet_count = source->sheet_count;
  // The current sheet's settings live in the document.
  doc_load_sheet_settings(document, sheet_position(document, document->current_sheet));
  return 1;
}

int doc_append_sheet(WorksheetDocument *document) {
  int ids = document->sheet_index_count;
  int tabs = document->sheet_count;
  if (ids >= SHEET_INDEX_MAX) return 0;
  LenString name[256];
  format_numbered(name, MSG_SHEET_NAME, ids + 1);
  LenString *copy = pstr_dup(name);
  if (copy == nullptr) return 0;
  // Built in a local record, so the arrays gain the sheet after the steps that can fail. If the
  // second resize fails, the first array has grown but the counts still hide the extra element.
  SheetRecord record{};
  record.sheet_id = static_cast<int16_t>(ids);
  if (!sheet_record_init(&record) ||
      !mem_resize(&document->sheets, tabs * sizeof(SheetRecord),
                  (tabs + 1) * sizeof(SheetRecord)) ||
      !mem_resize(&document->sheet_index, ids * sizeof(SheetIndexEntry),
                  (ids + 1) * sizeof(SheetIndexEntry))) {
    sheet_record_free_lists(&record);
    mem_free_and_null(&copy);
    return 0;
  }
  SheetIndexEntry &entry = document->sheet_index[ids];
  entry = SheetIndexEntry{};
  entry.name = copy;
  entry.setup_name = msg_lookup(MSG_DEFAULT_SETUP);
  entry.position = static_cast<int16_t>(tabs);
  document->sheets[tabs] = record;
  // Looked up while current_sheet still names the sheet being left. Its save has to come before
  // the load, which overwrites the same document fields.
  const int left = sheet_position(document, document->current_sheet);
  document->sheet_index_count++;
  document->sheet_count++;
  // The sheet left may stand anywhere: its own record takes its settings.
  doc_save_sheet_settings(document, left);
  document->current_sheet = static_cast<int16_t>(ids);
  doc_load_sheet_settings(document, tabs);
  return 1;
}

// Editing sheets

void sheet_move_record(WorksheetDocument *document, int from, int to) {
  // The source slot keeps a second copy of the pointers, so callers overwrite or blank it
  // afterwards.
  document->sheets[to] = document->sheets[from];
  for_each_view_of(document, [&](SheetView *v) {
    sheet_view_copy_entry(v, from, to);
    return true;
  });
  document->sheet_index[document->sheets[to].sheet_id].position = static_cast<int16_t>(to);
}

int sheet_insert(WorksheetDocument *document, int position, const LenString *name) {
  if (document == nullptr || document->sheet_index == nullptr || name == nullptr) return 0;
  int tabs = document->sheet_count;
  int ids = document->sheet_index_count;
  if (position < 0 || position > tabs) return 0;
  LenString wanted[256];
  if (name[0] == 0) {
    format_numbered(wanted, MSG_SHEET_NAME, ids + 1);
  } else {
    pstr_copy_n(wanted, name, PSTR_MAX_LEN);
  }
  if (wanted[0] > SHEET_NAME_MAX) return 0;
  if (name_taken(document, wanted, -1, ids)) return 0;
  // Reuses the first id whose name is null. An entry with an empty name is not null and is passed
  // over, which keeps that id reserved.
  int id = 0;
  while (id < ids && document->sheet_index[id].name != nullptr) id++;
  if (id == ids) {
    if (ids >= SHEET_INDEX_MAX) return 0;
    if (!mem_resize(&document->sheet_index, ids * sizeof(SheetIndexEntry),
                    (ids + 1) * sizeof(SheetIndexEntry))) {
      return 0;
    }
    document->sheet_index[ids] = SheetIndexEntry{};
    // If a later step fails, the entry stays as a nameless one without a position, ready for the
    // next insert to take.
    document->sheet_index[ids].position = -1;
    document->sheet_index_count++;
  }
  LenString *copy = pstr_dup(wanted);
  SheetRecord record{};
  record.sheet_id = static_cast<int16_t>(id);
  bool ok =
      copy != nullptr && sheet_record_init(&record) &&
      mem_resize(&document->sheets, tabs * sizeof(SheetRecord), (tabs + 1) * sizeof(SheetRecord));
  // Room for tabs + 1 sheets and the spare: three sheets before the insert need 5 entries. Views
  // that grew before a failure keep their larger arrays.
  ok = ok &&
       for_each_view_of(document, [&](SheetView *v) { return sheet_view_grow(v, tabs + 2) != 0; });
  if (!ok) {
    sheet_record_free_lists(&record);
    mem_free_and_null(&copy);
    return 0;
  }
  // Runs from the end so that no record is overwritten before it has moved: with 3 sheets and
  // position 1, 2 goes to 3, then 1 to 2.
  for (int q = tabs - 1; q >= position; q--) sheet_move_record(document, q, q + 1);
  document->sheets[position] = record;
  for_each_view_of(document, [&](SheetView *v) {
    sheet_view_init_entry(v, position, &document->sheets[position]);
    return true;
  });
  SheetIndexEntry &entry = document->sheet_index[id];
  entry = SheetIndexEntry{};
  entry.name = copy;
  entry.setup_name = first_setup_name(document);
  entry.position = static_cast<int16_t>(position);
  entry.untouched = 1;
  document->sheet_count++;
  document->modified = 1;
  repaint_hooks.invalidate_areas(document, SHEETWIN_AREA_SHEET_INSERTED);
  return 1;
}

int sheet_delete(SheetView *own, WorksheetDocument *document, int position) {
  if (!sheet_position_valid(document, position) || document->sheet_count == 1 ||
      document->sheet_index == nullptr) {
    return 0;
  }
  int id = document->sheets[position].sheet_id;
  SheetIndexEntry &entry = document->sheet_index[id];
  if (entry.position < 0) return 0;
  // The right neighbour, or the left one for the last tab: of 3 sheets, 0 and 1 give way to 1 and
  // 2, and 2 to 1.
  int replacement = position + 1 < document->sheet_count ? position + 1 : position - 1;

  // Every other window first, the one commanding last.
  auto switch_away = [&](SheetView *v) {
    if (v->window != nullptr && v->shown_sheet == id) view_hooks.switch_sheet(v, replacement, 1);
    return true;
  };
  for_each_view_of(document, [&](SheetView *v) { return v == own || switch_away(v); });
  if (own != nullptr) switch_away(own);
  // A sheet that was current without a window to switch it: its settings
  // go with it and the replacement's become current.
  if (document->current_sheet == id) {
    // Brings the document's live list pointers into the record, which is freed further down; the
    // load then replaces them in the document.
    sheet_save_settings(&document->sheets[position], document);
    document->current_sheet = document->sheets[replacement].sheet_id;
    doc_load_sheet_settings(document, replacement);
  }

  if (entry.own_setup) {
    LenString setup[256];
    sheet_own_setup_name(setup, id);
    page_setup_delete_named(document, setup);
  }
  sheet_cut_references(document, id);
  objects_free_list(&document->sheets[position].objects);

  mem_free_and_null(&entry.name);
  entry.position = -1;
  // An empty name keeps the id from new sheets until the purge.
  if (has_unresolved_referrer(document) || sheet_references_may_remain(document)) {
    entry.name = pstr_dup(reinterpret_cast<const LenString *>(""));
  }

  SheetRecord &record = document->sheets[position];
  // Whatever cells the cut left go with the sheet.
  sheet_release_cells(document, &record);
  sheet_record_free_lists(&record);
  list_free_all(&record.repaint);
  // Lowered first, so q + 1 reaches the old last record: of 4 sheets with 1 deleted, 2 goes to 1
  // and 3 to 2, then slot 3 is blanked because its pointers now belong to slot 2.
  document->sheet_count--;
  for (int q = position; q < document->sheet_count; q++) sheet_move_record(document, q + 1, q);
  document->sheets[document->sheet_count] = SheetRecord{};

  if (own != nullptr && sheet_id_valid(document, own->shown_sheet))
    document->sheet_index[own->shown_sheet].untouched = 0;
  document->modified = 1;
  repaint_hooks.invalidate_areas(document, SHEETWIN_AREA_ALL);
  return 1;
}

// `to` names a gap between tabs, from 0 to the sheet count, so the gaps on both sides of the sheet
// mean no move.
int sheet_move(WorksheetDocument *document, int from, int to) {
  if (!sheet_position_valid(document, from) || to < 0 || to > document->sheet_count) return 0;
  if (to == from || to == from + 1) return 1;
  // Taking the sheet out shifts later gaps down by one. Of 5 sheets, moving 1 to gap 4 makes `to`
  // 3: 2 goes to 1, 3 to 2, and the kept record lands in 3.
  if (from < to) to--;
  int step = from < to ? 1 : -1;
  SheetRecord kept = document->sheets[from];
  for_each_view_of(document, [&](SheetView *v) {
    // The spare entry holds the moved sheet's view while its place is overwritten, as `kept` does
    // for the record.
    sheet_view_copy_entry(v, from, -1);
    return true;
  });
  for (int c = from; c != to; c += step) sheet_move_record(document, c + step, c);
  for_each_view_of(document, [&](SheetView *v) {
    sheet_view_copy_entry(v, -1, to);
    return true;
  });
  document->sheets[to] = kept;
  // sheet_move_record updated the sheets that made way; the moved one was not among them.
  document->sheet_index[kept.sheet_id].position = static_cast<int16_t>(to);
  document->modified = 1;
  repaint_hooks.invalidate_areas(document, SHEETWIN_AREA_SHEETS_CHANGED);
  return 1;
}

int sheet_rename(WorksheetDocument *document, int sheet, const LenString *name, int unique) {
  if (!sheet_id_valid(document, sheet) || document->sheet_index == nullptr) return 0;
  SheetIndexEntry &entry = document->sheet_index[sheet];
  if (entry.position < 0 || entry.position >= document->sheet_count) return 0;
  bool absent = name == nullptr || name[0] == 0;
  // A null or empty name is accepted just with `unique`, where it stands for the sheet's present
  // name.
  if (!unique && absent) return 0;
  LenString wanted[256];
  pstr_copy_n(wanted, absent ? entry.name : name, PSTR_MAX_LEN);
  // Every name a sheet gets fits the sheet name field of references.
  if (wanted[0] > SHEET_NAME_MAX || wanted[0] == 0) return 0;

  // In unique mode only sheets of smaller id count, and the sheet's own
  // name, when it is taken, is renumbered; a name given is refused when
  // taken.
  int limit = unique ? sheet : document->sheet_index_count;
  while (name_taken(document, wanted, sheet, limit)) {
    if (!absent) return 0;
    int stem = 0;
    // Sheet2 becomes Sheet3 and Data becomes Data1, and the loop tests the new name again. Leading
    // zeros are lost: Tab007 gives Tab8.
    int number = trailing_number(wanted, &stem) + 1;
    char digits[16];
    int n = format_text(digits, sizeof digits, "%d", number);
    if (stem + n > SHEET_NAME_MAX) return 0;
    std::memcpy(wanted + 1 + stem, digits, static_cast<size_t>(n));
    wanted[0] = static_cast<LenString>(stem + n);
  }

  // Names equal but for case have the same length, so the block is big enough and its length byte
  // stays. In unique mode a present name that was not taken lands here too.
  if (entry.name != nullptr && pstr_compare_nocase(entry.name, wanted) == 0) {
    // Only the letter case changes: in place, nothing to mark.
    std::memcpy(entry.name + 1, wanted + 1, wanted[0]);
    return 1;
  }
  if (!pstr_assign(&entry.name, wanted)) return 0;
  document->modified = 1;
  repaint_hooks.invalidate_areas(document, SHEETWIN_AREA_SHEETS_CHANGED);
  return 1;
}

// Finding sheets

const LenString *sheet_name(const WorksheetDocument *document, int sheet) {
  if (!sheet_id_valid(document, sheet)) return nullptr;
  const SheetIndexEntry &entry = document->sheet_index[sheet];
  // A deleted sheet may keep an empty name to hold its id; the position test hides it from
  // callers.
  if (entry.position < 0) return nullptr;
  return entry.name;
}

const LenString *sheet_name_at(const WorksheetDocument *document, int position) {
  return sheet_name(document, sheet_at_position(document, position));
}

int sheet_find_by_name(const WorksheetDocument *document, const LenString *name) {
  if (document == nullptr || name == nullptr) return -1;
  for (int sheet = 0; sheet < document->sheet_index_count; sheet++) {
    // Going through sheet_name leaves out deleted sheets. The result is an id, not a tab position.
    const LenString *candidate = sheet_name(document, sheet);
    if (candidate != nullptr && pstr_compare_nocase(candidate, name) == 0) return sheet;
  }
  return -1;
}

int doc_sheet_count(const WorksheetDocument *document) {
  return document != nullptr ? document->sheet_count : 0;
}

LenString **doc_sheet_name_list(const WorksheetDocument *document, int32_t shape[3]) {
  int count = doc_sheet_count(document);
  // One zeroed element more, so a null pointer ends the list, and a null document gives a list
  // with just that end.
  auto **names = static_cast<LenString **>(mem_alloc_zero((count + 1) * sizeof(LenString *)));
  if (names == nullptr) return nullptr;
  for (int p = 0; p < count; p++) {
    const LenString *name = sheet_name_at(document, p);
    // A null from pstr_dup means failure, so a missing name is copied as an empty one. The copies
    // and the array pass to the caller.
    names[p] = pstr_dup(name != nullptr ? name : reinterpret_cast<const LenString *>(""));
    if (names[p] == nullptr) {
      for (int q = 0; q < p; q++) mem_free_and_null(&names[q]);
      mem_free_and_null(&names);
      return nullptr;
    }
  }
  shape[0] = count;
  shape[1] = 1;
  shape[2] = 0;
  return names;
}

// Page setups of sheets

int sheet_make_own_page_setup(WorksheetDocument *document, int sheet) {
  if (!sheet_id_valid(document, sheet)) return 0;
  SheetIndexEntry &entry = document->sheet_index[sheet];
  if (entry.own_setup || document->page_setups == nullptr) return 0;
  LenString name[256];
  sheet_own_setup_name(name, sheet);
  // Copies the document's first setup. The flag is set after the copy succeeds, since
  // sheet_page_setup looks for the sheet's own name as soon as it is set.
  if (!page_setup_copy_as(document, document->page_setups, name)) return 0;
  entry.own_setup = 1;
  return 1;
}

const PageSetup *sheet_page_setup(const WorksheetDocument *document, int sheet) {
  if (!sheet_id_valid(document, sheet)) return nullptr;
  if (document->one_page_setup) return document->page_setups;
  LenString name[256];
  // The name is built anew from the flag and the id; the index entry's setup_name is not read
  // here.
  if (document->sheet_index[sheet].own_setup) {
    sheet_own_setup_name(name, sheet);
  } else {
    pstr_copy_n(name, msg_lookup(MSG_DEFAULT_SETUP), PSTR_MAX_LEN);
  }
  return page_setup_find(document->page_setups, document->page_setup_count, name);
}

int sheet_page_setup_values(const WorksheetDocument *document, int sheet, uint16_t *flags,
                            int16_t *reference_style, int16_t *zoom) {
  const PageSetup *setup = sheet_page_setup(document, sheet);
  // On 0 the three outputs are left unset; a setup without a layout gives reference style 1.
  if (setup == nullptr) return 0;
  *flags = setup->view_flags;
  *reference_style = setup->layout != nullptr ? setup->layout->reference_style : 1;
  *zoom = setup->zoom;
  return 1;
}

// Settings and teardown

int doc_set_default_sheet_count(int32_t count) {
  // The same range doc_create_sheets accepts, so a stored default can be passed to it. A refused
  // count leaves the old default.
  if (count < 1 || count > SHEET_INDEX_MAX) return 0;
  doc_default_sheets = count;
  return 1;
}

int32_t doc_default_sheet_count() { return doc_default_sheets; }

void doc_purge_deleted_sheet_names() {
  WorksheetDocument *document = current_document;
  if (document == nullptr) return;
  for (int i = 0; i < document->referrer_count; i++) {
    DocLink &link = document->referrers[i];
    if (link.name == nullptr || link.document != nullptr) continue;
    WorksheetDocument *shadow = link.shadow;
    // Detached before doc_free runs, so the link does not lead to a shadow being freed.
    link.shadow = nullptr;
    if (shadow != nullptr) doc_free(shadow, 1);
    mem_free_and_null(&link.name);
    mem_free_and_null(&link.path);
  }
  // With the unresolved links gone, what may still name a deleted sheet
  // is the document's own formulas and names and the open documents.
  if (sheet_references_may_remain(document)) return;
  for (int id = 0; id < document->sheet_index_count; id++) {
    SheetIndexEntry &entry = document->sheet_index[id];
    // Turning the empty name into null frees the id for sheet_insert. Live sheets are not hit, as
    // insert and rename refuse or replace empty names.
    if (entry.name != nullptr && entry.name[0] == 0) mem_free_and_null(&entry.name);
  }
}

void doc_free_sheets(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    SheetRecord &record = document->sheets[p];
    // The current sheet's lists live in the document's fields as well.
    if (record.sheet_id == document->current_sheet) sheet_save_settings(&record, document);
    sheet_release_cells(document, &record);
    sheet_record_free_lists(&record);
    list_free_all(&record.repaint);
  }
  mem_free_and_null(&document->sheets);
  // The blocks were freed through the current sheet's record, so the document's mirror pointers
  // are cleared rather than freed again.
  document->rows = nullptr;
  document->last_row = -1;
  document->manual_breaks = nullptr;
  document->row_breaks = document->column_breaks = nullptr;
  document->column_widths = document->row_heights = nullptr;
  document->manual_break_count = document->row_break_count = document->column_break_count = 0;
  document->column_width_count = document->row_height_count = 0;
  for (int id = 0; id < document->sheet_index_count; id++) {
    mem_free_and_null(&document->sheet_index[id].name);
  }
  mem_free_and_null(&document->sheet_index);
  document->sheet_index_count = document->sheet_count = 0;
}

// A negative sheet means the current one. `count` is false for callers that raise change_counter
// themselves, as the series fill does once per range instead of once per cell.
void doc_mark_changed(WorksheetDocument *document, int sheet, bool count) {
  document->modified = 1;
  if (count) document->change_counter++;
  if (sheet < 0) sheet = document->current_sheet;
  if (document->sheet_index != nullptr && sheet >= 0 && sheet < document->sheet_index_count)
    document->sheet_index[sheet].untouched = 0;
}
