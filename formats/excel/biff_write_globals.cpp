// The Excel 5 writer's entry and its workbook-globals substream: the
// records in Excel's order, the external references and defined names,
// then the sheets, and at last the BOUNDSHEET records inserted where the
// globals end, pointing at each sheet's BOF.
#include <cstring>

#include "data/messages.h"
#include "docfile/export.h"
#include "docfile/format_convert.h"
#include "formats/excel/biff_encode.h"
#include "formats/excel/biff_import.h"
#include "formats/excel/biff_write.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "script/event_window_hooks.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/range_walk.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

constexpr int BOF_GLOBALS = 0x0005;
// Bytes of the tRef3d and tArea3d tokens of a name's definition.
constexpr int REF3D_BYTES = 18;
constexpr int AREA3D_BYTES = 21;
// The last row and column a reference of Excel 5 addresses.
constexpr int MAX_ROW = 0x3FFF;
constexpr int MAX_COLUMN = 0xFF;
// WINDOW1's rectangle in twips when no window shows the document.
constexpr int DEFAULT_WINDOW[4] = {0, 0, 12000, 8000};

int bof(int kind) { return xlw_emit_words(BIFF_REC_BOF, {0x0500, kind, 4915, 1994}); }

int globals_bof() { return bof(BOF_GLOBALS); }
int interface_hdr() { return xlw_emit_words(BIFF_REC_INTERFACEHDR, {}); }
int mms() { return xlw_emit_words(BIFF_REC_MMS, {0}); }
int toolbar_hdr() { return xlw_emit_words(BIFF_REC_TOOLBARHDR, {}); }
int record_a4() { return xlw_emit_words(BIFF_REC_TOOLBAR, {1, 0x0F10, 0}); }
int toolbar_end() { return xlw_emit_words(BIFF_REC_TOOLBAREND, {}); }
int interface_end() { return xlw_emit_words(BIFF_REC_INTERFACEEND, {}); }

int write_access() {
  xlw_begin();
  for (int i = 0; i < 41; i++) xlw_byte(0x20);
  return xlw_emit(BIFF_REC_WRITEACCESS);
}

int codepage() { return xlw_emit_words(BIFF_REC_CODEPAGE, {1252}); }

int tabid() {
  xlw_begin();
  const int count = doc_sheet_count(xlw.document);
  for (int i = 0; i < count; i++) xlw_u16(i);
  return xlw_emit(BIFF_REC_TABID);
}

int record_ea() { return xlw_emit_words(BIFF_REC_DSF, {0xFFFF}); }
int fn_group_count() { return xlw_emit_words(BIFF_REC_FNGROUPCOUNT, {14}); }
// The names' sheets are listed too: the NAME records refer to them.
int externs_all() {
  return excel_collect_name_sheets(xlw.document) && xlw_write_externs(0, xlw.sheet_count - 1);
}

// A name's row or column past what Excel 5 addresses ends at its edge
// rather than wrapping onto another cell.
int clamp(int index, int most) { return index < most ? index : most; }

// The written number of sheet id `sheet`, 0 when it is not written.
int written_number(int sheet) {
  for (int n = 0; n < xlw.sheet_count; n++)
    if (xlw.sheet_ids[n] == sheet) return n;
  return 0;
}

// The definition tokens of the name just resolved into name_range.
void name_tokens() {
  const RangeRef &r = name_range.range;
  if (r.document != xlw.document) return;  // another document's range: no tokens
  const bool cell = r.first_row == r.last_row && r.first_column == r.last_column;
  xlw_byte(cell ? 0x5A : 0x3B);
  xlw_u16(excel_own_sheet_index(xlw.document, r.first_sheet));
  for (int i = 0; i < 8; i++) xlw_byte(0);
  xlw_u16(written_number(r.first_sheet));
  xlw_u16(written_number(r.first_sheet));
  xlw_u16(clamp(r.first_row, MAX_ROW));
  if (!cell) xlw_u16(clamp(r.last_row, MAX_ROW));
  xlw_byte(clamp(r.first_column, MAX_COLUMN));
  if (!cell) xlw_byte(clamp(r.last_column, MAX_COLUMN));
}

int name_record(const NameRecord *record) {
  const LenString *text = name_record_text(record);
  const bool local = name_range.range.document == xlw.document;
  const bool cell = name_range.range.first_row == name_range.range.last_row &&
                    name_range.range.first_column == name_range.range.last_column;
  xlw_begin();
  xlw_u16(0);
  xlw_byte(0);
  xlw_byte(text[0]);
  xlw_u16(local ? (cell ? REF3D_BYTES : AREA3D_BYTES) : 0);
  xlw_u16(0);
  xlw_u16(0);
  xlw_u32(0);
  xlw_bytes(text + 1, text[0]);
  name_tokens();
  return xlw_emit(BIFF_REC_NAME);
}

int names() {
  WorksheetDocument *d = xlw.document;
  excel_externs.name_positions =
      static_cast<int16_t *>(mem_alloc_raw((d->name_count + 1u) * sizeof(int16_t)));
  if (excel_externs.name_positions == nullptr) return 0;
  excel_externs.name_position_count = d->name_count;
  int written = 0;
  for (int i = 0; i < d->name_count; i++) {
    excel_externs.name_positions[i] = -1;
    if (d->names[i] == nullptr || name_resolve_range(d, i) < 0) continue;
    excel_externs.name_positions[i] = static_cast<int16_t>(written++);
    if (!name_record(d->names[i])) return 0;
  }
  return 1;
}

int window_protect() { return xlw_emit_words(BIFF_REC_WINDOWPROTECT, {0}); }
int protect() { return xlw_emit_words(BIFF_REC_PROTECT, {xlw.document->protection}); }

// Excel 5 files keep no password here: the user is asked whether to save
// without it.
int password() {
  const WorksheetDocument *d = xlw.document;
  if ((d->passwords[0][0] != 0 || d->passwords[1][0] != 0) &&
      user_hooks.ask(msg_cstr(MSG_EXCEL_PASSWORD), MSGBOX_RETRY) == BOX_ANSWER_CANCEL)
    return 0;
  return xlw_emit_words(BIFF_REC_PASSWORD, {0});
}

int window1() {
  int32_t rect[4] = {DEFAULT_WINDOW[0], DEFAULT_WINDOW[1], DEFAULT_WINDOW[2], DEFAULT_WINDOW[3]};
  const ScriptWindowFacts target =
      script_window_facts(event_window_hooks.find(SCRIPT_WINDOW_COMMAND_TARGET));
  if (target.document != nullptr && target.document == xlw.document)
    std::memcpy(rect, target.rect_twips, sizeof rect);
  return xlw_emit_words(BIFF_REC_WINDOW1, {rect[0] & 0xFFFF, rect[1] & 0xFFFF, rect[2] & 0xFFFF,
                                           rect[3] & 0xFFFF, 0x0038, 0, 0, 1, 600});
}

int backup() { return xlw_emit_words(BIFF_REC_BACKUP, {0}); }
int hide_obj() { return xlw_emit_words(BIFF_REC_HIDEOBJ, {0}); }
int date_1904() { return xlw_emit_words(BIFF_REC_DATEMODE, {0}); }
int precision() { return xlw_emit_words(BIFF_REC_PRECISION, {0}); }
int book_bool() { return xlw_emit_words(BIFF_REC_BOOKBOOL, {xlw.document->option_word}); }

int styles() {
  for (const XlwStyle &s : xlw_styles) {
    xlw_begin();
    xlw_u16(s.xf | 0x8000);
    xlw_byte(s.builtin);
    xlw_byte(0xFF);
    if (!xlw_emit(BIFF_REC_STYLE)) return 0;
  }
  return 1;
}

using GlobalsStep = int (*)();

// The globals substream up to the STYLE records, in Excel's order; the
// BOUNDSHEET records come after them.
const GlobalsStep globals_steps[] = {
    globals_bof,   interface_hdr,  mms,          toolbar_hdr,     record_a4,
    toolbar_end,   interface_end,  write_access, codepage,        tabid,
    record_ea,     fn_group_count, externs_all,  names,           window_protect,
    protect,       password,       window1,      backup,          hide_obj,
    date_1904,     precision,      book_bool,    xlw_write_fonts, xlw_write_formats,
    xlw_write_xfs, styles,
};

// The named sheets in tab order, and the bytes their BOUNDSHEETs take.
int collect_sheets() {
  const WorksheetDocument *d = xlw.document;
  const int count = doc_sheet_count(d);
  xlw.sheet_ids = static_cast<int16_t *>(mem_alloc_zero((count + 1u) * sizeof(int16_t)));
  xlw.sheet_bofs = static_cast<int32_t *>(mem_alloc_zero((count + 1u) * sizeof(int32_t)));
  if (xlw.sheet_ids == nullptr || xlw.sheet_bofs == nullptr) return 0;
  for (int position = 0; position < count; position++) {
    const int id = sheet_at_position(d, position);
    const LenString *name = id >= 0 ? sheet_name(d, id) : nullptr;
    if (name == nullptr) continue;
    xlw.sheet_ids[xlw.sheet_count++] = static_cast<int16_t>(id);
    xlw.boundsheet_bytes += 4 + 4 + 2 + 1 + name[0];
  }
  return 1;
}

// Inserts the BOUNDSHEETs at `position`, all in one insertion.
int insert_boundsheets(int32_t position) {
  XlwArray records{};
  for (int n = 0; n < xlw.sheet_count; n++) {
    xlw_begin();
    xlw_u32(static_cast<uint32_t>(xlw.sheet_bofs[n] + xlw.boundsheet_bytes));
    xlw_u16(0);
    xlw_pstr(sheet_name(xlw.document, xlw.sheet_ids[n]));
    if (!xlw_collect(BIFF_REC_BOUNDSHEET, &records)) break;
  }
  const int ok = !xlw.failed && xlw_insert_all(&records, position);
  mem_free_and_null(&records.data);
  return ok;
}

void show_clipping_notice() {
  if (xlw.clipping == 0) return;
  const char *which = xlw.clipping == XLW_CLIPPED_ROWS      ? "excel vertical"
                      : xlw.clipping == XLW_CLIPPED_COLUMNS ? "excel horizontal"
                                                            : "excel horizontal and vertical";
  char text[2 * PSTR_MAX_LEN + 2];
  format_text(text, sizeof text, msg_cstr(MSG_IMPORT_STOPPED), which);
  user_hooks.notice(text);
}

int write_workbook() {
  number_format_sylk_mode = false;
  if (!collect_sheets()) return 0;
  for (GlobalsStep step : globals_steps)
    if (!step() || xlw.failed) return 0;
  excel_externs_clear();
  const int32_t boundsheets_at = xlw_tell();
  xlw.cell_counter = 0;
  for (int n = 0; n < xlw.sheet_count; n++) {
    if (!xlw_emit_words(BIFF_REC_EOF, {})) return 0;  // EOF of the globals or of the sheet before
    xlw.sheet_bofs[n] = xlw_tell();
    const int written = xlw_write_sheet(n);
    excel_externs_clear();
    if (!written) return 0;
  }
  if (!xlw_emit_words(BIFF_REC_EOF, {}) || !insert_boundsheets(boundsheets_at)) return 0;
  show_clipping_notice();
  return 1;
}

}  // namespace

int write_excel(ExportByteSink sink) {
  CurrentCellGuard position;
  xlw = ExcelWriter{};
  if (current_document == nullptr) {
    report_error(ERR_EXCEL_WRITE);
    return 0;
  }
  xlw.record = static_cast<uint8_t *>(mem_alloc_zero(XLW_RECORD_SIZE));
  if (xlw.record == nullptr) return 0;  // error 21 posted
  xlw.sink = sink;
  xlw.stream = export_stream();
  xlw.document = current_document;
  xlw.original_sheet = current_document->current_sheet;
  int ok = write_workbook() && !xlw.failed;
  xlw_restore_sheet();
  if (!ok) report_error(ERR_EXCEL_WRITE);
  xlw_free();
  return ok;
}
