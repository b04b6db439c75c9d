// The BIFF2-4 reader: plain record files of one worksheet (BIFF2, BIFF3,
// BIFF4) or of a BIFF4 workbook, whose worksheets go side by side into
// the document's one sheet, 256 columns each.
#include "data/messages.h"
#include "formats/excel/biff_loop_impl.h"
#include "formats/excel/biff_plain.h"
#include "formula/dependencies.h"
#include "formula/recalc.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/reference_text.h"
#include "sheet/user_hooks.h"

namespace {

// A record type's dispatch row: the least body its step reads.
struct PlainRecord {
  uint8_t type;  // the low byte of the record type
  uint8_t min_length = 0;
  int (*step)(ExcelReader *) = nullptr;
};

constexpr uint8_t BOF = 0x09, EOF_ = 0x0A, BOUNDSHEET = 0x85, FILEPASS = 0x2F;

int skip(ExcelReader *) { return 1; }
int row_record(ExcelReader *r) {
  return r->state.sheet_counter < 2 ? biff_store_size_run(r, plain_body(r), 0) : 1;
}
int colwidth(ExcelReader *r) { return biff_store_size_run(r, plain_body(r), 1); }
int bof(ExcelReader *r) {
  r->state.bof_subtype = le_get_u16(plain_body(r) + 2);
  if (r->state.bof_subtype != 0x10) return 1;
  if (r->state.sheet_counter >= static_cast<uint32_t>(BIFF_PLAIN_SHEETS_MAX)) {
    r->plain->sheets_cut = 1;
    return 1;
  }
  r->state.sheet_counter++;
  return 1;
}

const PlainRecord kRecords[] = {
    {.type = 0x00, .min_length = 8, .step = plain_dimensions_record},
    {.type = 0x01, .min_length = 6, .step = plain_cell_record},
    {.type = 0x02, .min_length = 6, .step = plain_cell_record},
    {.type = 0x03, .min_length = 6, .step = plain_cell_record},
    {.type = 0x04, .min_length = 6, .step = plain_cell_record},
    {.type = 0x05, .min_length = 6, .step = plain_cell_record},
    {.type = 0x06, .min_length = 6, .step = plain_formula_record},
    {.type = 0x07, .min_length = 1, .step = plain_string_record},
    {.type = 0x08, .min_length = 8, .step = row_record},
    {.type = BOF, .min_length = 4, .step = bof},
    {.type = EOF_, .step = skip},
    {.type = 0x0C, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x0D, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x0F, .min_length = 1, .step = biff_workbook_setting_record},
    {.type = 0x10, .min_length = 8, .step = biff_workbook_setting_record},
    {.type = 0x11, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x12, .min_length = 2, .step = plain_protect_record},
    {.type = 0x13, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x14, .min_length = 1, .step = plain_page_text_record},
    {.type = 0x15, .min_length = 1, .step = plain_page_text_record},
    {.type = 0x16, .min_length = 2, .step = plain_externcount_record},
    {.type = 0x17, .min_length = 1, .step = plain_externsheet_record},
    {.type = 0x18, .min_length = 5, .step = plain_name_record},
    {.type = 0x19, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x1A, .min_length = 2, .step = plain_page_breaks_record},
    {.type = 0x1B, .min_length = 2, .step = plain_page_breaks_record},
    {.type = 0x1E, .min_length = 1, .step = plain_format_record},
    {.type = 0x1F, .min_length = 1, .step = plain_formatcount_record},
    {.type = 0x21, .min_length = 8, .step = plain_array_record},
    {.type = 0x22, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x23, .min_length = 1, .step = plain_externname_record},
    {.type = 0x24, .min_length = 4, .step = colwidth},
    {.type = 0x25, .min_length = 2, .step = plain_default_row_height_record},
    {.type = 0x26, .min_length = 8, .step = biff_margin_record},
    {.type = 0x27, .min_length = 8, .step = biff_margin_record},
    {.type = 0x28, .min_length = 8, .step = biff_margin_record},
    {.type = 0x29, .min_length = 8, .step = biff_margin_record},
    {.type = FILEPASS, .step = biff_workbook_setting_record},
    {.type = 0x36, .min_length = 12, .step = biff_table_record},
    {.type = 0x37, .min_length = 16, .step = biff_table_record},
    {.type = 0x31, .min_length = 5, .step = plain_font_record},
    {.type = 0x3E, .min_length = 6, .step = plain_window2_record},
    {.type = 0x43, .min_length = 1, .step = plain_xf_record},
    {.type = 0xE0, .min_length = 1, .step = plain_xf_record},
    {.type = 0x44, .min_length = 2, .step = biff_workbook_setting_record},
    {.type = 0x45, .min_length = 1, .step = biff_fontcolor_record},
    {.type = 0x7D, .min_length = 10, .step = plain_colinfo_record},
    {.type = 0x7E, .min_length = 10, .step = plain_cell_record},
    {.type = BOUNDSHEET, .min_length = 1, .step = plain_boundsheet_record},
    {.type = 0x92, .min_length = 2, .step = biff_palette_record},
    {.type = 0xBD, .min_length = 6, .step = plain_mulrk_record},
    {.type = 0xBE, .min_length = 6, .step = plain_mulblank_record},
};

// The dispatch row of each record type, or null: built at first use.
const PlainRecord *find_record(uint8_t type) {
  static const PlainRecord *by_type[256];
  static bool built = false;
  if (!built) {
    for (const PlainRecord &r : kRecords) by_type[r.type] = &r;
    built = true;
  }
  return by_type[type];
}

// Step 5 of the loop: whether the record is taken in this substream.
bool taken(ExcelReader *r, uint8_t type) {
  if (type == BOF || type == EOF_ || r->state.file_kind < BIFF_KIND_4_WORKBOOK) return true;
  const uint16_t sub = r->state.bof_subtype;
  if (sub == 0x10 || sub == 5) return true;
  return sub == 0x100 && type == BOUNDSHEET;
}

// The header of the record in hand's successor: type and body length.
uint16_t next_type(ExcelReader *r) {
  return le_get_u16(r->state.buffer + r->state.read_length - 4);
}
uint16_t next_length(ExcelReader *r) {
  return le_get_u16(r->state.buffer + r->state.read_length - 2);
}

// Steps over a body too long for the buffer, keeping the next header at
// the start of the buffer. The read status.
int skip_long_body(ExcelReader *r, int length) {
  StreamRecord *s = r->stream;
  while (length > 0) {
    const int n = length < BIFF_BUFFER_SMALL ? length : BIFF_BUFFER_SMALL;
    const int status = stream_read(s, r->state.buffer, n);
    if (status != IO_OK) return status;
    length -= n;
  }
  const int status = stream_read(s, r->state.buffer, 4);
  r->state.read_length = 4;
  return status;
}

enum LoopEnd { LOOP_FAILED, LOOP_END, LOOP_READ };

// Step 2 and 3: reads the next record. LOOP_END when the stream
// ends on an EOF record, LOOP_FAILED for a failure; else LOOP_READ with
// *dispatch telling whether the record is to be handled.
LoopEnd read_record(ExcelReader *r, bool *dispatch) {
  const uint16_t type = next_type(r);
  const int length = next_length(r);
  const uint8_t low = static_cast<uint8_t>(type & 0xFF);
  r->state.record_type_high = static_cast<uint8_t>(type >> 8);
  *dispatch = taken(r, low) && find_record(low) != nullptr;
  if (length + 4 > BIFF_BUFFER_SMALL) {
    // A record that does not fit is stepped over when nothing reads it.
    if (*dispatch) {
      report_damaged_input(ERR_FILE_DAMAGED, type, stream_tell(r->stream) - 4);
      return LOOP_FAILED;
    }
    *dispatch = false;
    r->state.record_type = low;
    return skip_long_body(r, length) == IO_OK ? LOOP_READ : LOOP_FAILED;
  }
  const int status = stream_read(r->stream, r->state.buffer, length + 4);
  r->state.record_type = low;
  r->state.read_length = static_cast<uint16_t>(length + 4);
  if (status == IO_END && low == EOF_) return LOOP_END;
  if (status != IO_OK) return LOOP_FAILED;
  r->state.next_is_continue = next_type(r) == BIFF_REC_CONTINUE;
  return LOOP_READ;
}

int dispatch_record(ExcelReader *r) {
  const PlainRecord *row = find_record(static_cast<uint8_t>(r->state.record_type));
  // Records too short for their fields are skipped.
  if (row == nullptr || biff_body_length(r) < row->min_length) return 1;
  return row->step(r);
}

// Header and footer, then the first worksheet's end (end of a substream).
int end_substream(ExcelReader *r) {
  if (r->state.file_kind == BIFF_KIND_4_WORKBOOK) {
    if (r->state.sheet_counter == 1) {
      r->plain->row++;
      if (!plain_store_page_texts(r)) return 0;
    }
    if (!plain_define_names(r, 1)) return 0;
    plain_free_names(r);
    plain_xf_cache_free(r);
    plain_free_xfs(r);
    r->state.font_base = r->document->format_count;
  }
  if (r->state.sheet_counter == 1) {
    r->plain->first_end_row = r->plain->row;
    r->plain->first_end_column = r->loop->dim_first_column;
  }
  return 1;
}

// The "xl " name of each sheet of a workbook, over its column block.
int define_sheet_names(ExcelReader *r) {
  for (int k = 0; k < BIFF_PLAIN_SHEETS_MAX; ++k) {
    const LenString *sheet = r->plain->sheets[k].name;
    if (sheet == nullptr) continue;
    LenString name[PSTR_MAX_LEN + 1] = {3, 'x', 'l', ' '};
    pstr_append(name, sheet);
    if (!name_is_valid(name)) continue;
    LenString reference[PSTR_MAX_LEN + 1];
    range_ref_text(reference, r->document->current_sheet, r->document->current_sheet, 0, 0x3FFF,
                   k * BIFF_PLAIN_BLOCK, k * BIFF_PLAIN_BLOCK + BIFF_PLAIN_BLOCK - 1,
                   REF_FIRST_ROW_ABS | REF_FIRST_COL_ABS | REF_LAST_ROW_ABS | REF_LAST_COL_ABS,
                   r->document->reference_style);
    if (!name_define(name, reference)) return 0;
  }
  return 1;
}

int end_import(ExcelReader *r) {
  if (r->state.file_kind == BIFF_KIND_4_WORKBOOK) return define_sheet_names(r);
  if (r->plain->first_end_row != -1) {
    r->plain->row = r->plain->first_end_row;
    r->loop->dim_first_column = r->plain->first_end_column;
  }
  r->plain->row++;
  return plain_store_page_texts(r) && plain_define_names(r, 0);
}

void start_run(ExcelReader *r) {
  r->plain->row = -1;
  r->plain->first_end_row = r->plain->first_end_column = -1;
  (*r->loop) = BiffLoopState{};
  r->loop->last_cell_row = -2;
  r->state.font_base = 0;
}

int run_loop(ExcelReader *r) {
  for (;;) {
    bool dispatch = false;
    const LoopEnd end = read_record(r, &dispatch);
    if (end == LOOP_FAILED) return 0;
    // The last substream's names and header count too when its EOF ends
    // the stream.
    if (end == LOOP_END) return r->state.file_kind < BIFF_KIND_4_WORKBOOK || end_substream(r);
    if (dispatch && !dispatch_record(r)) return 0;
    if (r->plain->sheets_cut) return 1;
    if (r->state.record_type != EOF_) continue;
    if (!end_substream(r)) return 0;
    if (r->state.file_kind < BIFF_KIND_4_WORKBOOK) return 1;
    r->plain->substreams++;
    if (r->state.sheet_counter == static_cast<uint32_t>(r->plain->sheet_entries)) return 1;
  }
}

}  // namespace

int plain_column(ExcelReader *r, int field) {
  const int block = r->state.sheet_counter > 0 ? static_cast<int>(r->state.sheet_counter) - 1 : 0;
  return block * BIFF_PLAIN_BLOCK + field;
}

int16_t read_biff_plain(ExcelReader *r, int kind) {
  // The entry has read the BOF into the buffer of the reader it made.
  PRECONDITION(r != nullptr && r->document != nullptr && r->stream != nullptr, 0);
  PRECONDITION(r->state.buffer != nullptr && r->state.read_length >= 4, 0);
  PRECONDITION(kind >= BIFF_KIND_2 && kind <= BIFF_KIND_4_WORKBOOK, 0);
  BiffPlainRun run{};
  BiffLoopState loop{};
  r->plain = &run;
  r->loop = &loop;
  start_run(r);
  int ok = run_loop(r) && end_import(r) && recalc_after_import(r->document);
  if (ok && r->plain->sheets_cut) user_hooks.notice(msg_cstr(MSG_EXCEL_SHEETS_CUT));
  plain_free_tables(r);
  for (BiffPlainSheet &s : r->plain->sheets) mem_free_and_null(&s.name);
  r->plain = nullptr;
  r->loop = nullptr;
  return static_cast<int16_t>(ok);
}
