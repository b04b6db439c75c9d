// Saving a worksheet document as a native file: the safe save around it,
// the file head, and the records of the document and of the linked
// documents that travel with it, in the fixed order of the file.
#include "docfile/native_writer.h"

#include <cstdint>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_convert.h"
#include "docfile/native_records.h"
#include "docfile/serializer.h"
#include "formula/range_deps.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/precondition.h"
#include "script/event_window_hooks.h"
#include "script/script_file.h"
#include "script/script_window.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/links.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

constexpr int SIGNATURE_BYTES = 12;

// The order of the record types in a file. Stored in documents: the
// reader's order rule depends on it.
constexpr uint16_t RECORD_ORDER[] = {
    NREC_SHEETS,
    NREC_HEADER,
    NREC_COLUMN_WIDTHS,
    NREC_ROW_HEIGHTS,
    NREC_MANUAL_BREAKS,
    NREC_LIST4,
    NREC_LINK,
    NREC_NAME,
    NREC_FORMULA,
    NREC_FORMAT,
    NREC_MODULE,
    NREC_EXTERNAL,
    NREC_ROW,
    NREC_SCRIPT,
    NREC_OBJECT,
    NREC_GROUP_END,
    NREC_PRINT_CONFIG,
    NREC_FONT_NAME,
    NREC_ROW_BREAKS,
    NREC_COLUMN_BREAKS,
    20,
    NREC_SECOND_LINK,
    NREC_PAGE_SETUP,
    25,
    26,
    27,
    28,
    29,
    30,
    NREC_DATA_BLOCK,
    NREC_LIST35,
    NREC_LINKED_SECTION,
    NREC_END,
};

bool sheet_absent(const WorksheetDocument *document, const SheetRecord &sheet) {
  return sheet.sheet_id >= 0 && sheet.sheet_id < document->sheet_index_count &&
         document->sheet_index[sheet.sheet_id].untouched;
}

int current_position(const WorksheetDocument *document) {
  return sheet_position(document, document->current_sheet);
}

// Records 33 and 12 of every sheet (version 10) or of the current one.
int write_cells(WorksheetDocument *document, int version) {
  // The file keeps each cell's whole dependents count.
  deps_count_all_ranges(document);
  if (version < NATIVE_V10) {
    int p = current_position(document);
    return p < 0 || write_row_cells(document, &document->sheets[p], version);
  }
  for (int p = 0; p < document->sheet_count; p++) {
    SheetRecord &sheet = document->sheets[p];
    if (!sheet_absent(document, sheet) && !write_row_cells(document, &sheet, version)) return 0;
  }
  return 1;
}

// Record 33: the sheet the records after it belong to.
int write_sheet_select(int position) {
  uint8_t body[2];
  le_put_u16(body, static_cast<uint16_t>(position));
  return rec_write_header(NREC_SHEET_SELECT, sizeof body, 0, 0) &&
         rec_io.write_callback(body, sizeof body);
}

// The objects of every sheet that has some, each after its record 33
// (version 10), or of the current sheet.
int write_objects(WorksheetDocument *document, int version) {
  if (version < NATIVE_V10) {
    int p = current_position(document);
    return p < 0 || document->sheets[p].objects == nullptr ||
           write_object_list(document->sheets[p].objects, version);
  }
  for (int p = 0; p < document->sheet_count; p++) {
    DrawObject *objects = document->sheets[p].objects;
    if (objects != nullptr && !(write_sheet_select(p) && write_object_list(objects, version)))
      return 0;
  }
  return 1;
}

int write_document(WindowRecord *window, WorksheetDocument *document, bool main, int version);

// The linked documents that travel with the main document, each in a
// section of its own (versions 3 and later).
int write_linked_sections(WindowRecord *window, WorksheetDocument *document, int version) {
  if (version < NATIVE_V3 || !document->shadow_links || document->links == nullptr) return 1;
  for (int i = 0; i < document->link_count; i++) {
    WorksheetDocument *linked = document->links[i].shadow;
    if (linked == nullptr) continue;
    if (!rec_write_header(NREC_LINKED_SECTION, 0, 1, static_cast<uint16_t>(i))) return 0;
    current_document = linked;
    int ok = write_document(window, linked, false, version);
    current_document = document;
    if (!ok) return 0;
  }
  return 1;
}

// The records of one type for the document.
int write_type(WindowRecord *window, WorksheetDocument *document, bool main, uint16_t type,
               int version) {
  switch (type) {
    case NREC_SHEETS:
      return nrec_write_sheet_table(document, version);
    case NREC_HEADER:
      return nrec_write_headers(document, version);
    case NREC_COLUMN_WIDTHS:
    case NREC_ROW_HEIGHTS:
    case NREC_ROW_BREAKS:
    case NREC_COLUMN_BREAKS:
      return nrec_write_size_runs(document, type, version);
    case NREC_MANUAL_BREAKS:
    case NREC_LIST4:
      return nrec_write_pairs(document, type, version);
    case NREC_LINK:
    case NREC_NAME:
    case NREC_FORMULA:
    case NREC_FORMAT:
    case NREC_MODULE:
    case NREC_EXTERNAL:
    case NREC_FONT_NAME:
    case NREC_SECOND_LINK:
      return nrec_write_table(document, type, version);
    case NREC_ROW:
      return write_cells(document, version);
    case NREC_SCRIPT:
      return document->script == nullptr || nrec_write_script(document, version);
    case NREC_OBJECT:
      return write_objects(document, version);
    case NREC_PRINT_CONFIG:
      return nrec_write_print_config(document, version);
    case NREC_PAGE_SETUP:
      return version < NATIVE_V3 || !main || page_setup_write_all(window, document, version);
    case NREC_DATA_BLOCK:
      return nrec_write_data_block(document, version);
    case NREC_LIST35:
      return nrec_write_list35(document, version);
    case NREC_LINKED_SECTION:
      return !main || write_linked_sections(window, document, version);
    case NREC_END:
      return !main || rec_write_header(NREC_END, 0, 0, 0);
    default:  // 15 goes with the objects; the others are never written
      return 1;
  }
}

int walk_order(WindowRecord *window, WorksheetDocument *document, bool main, int version) {
  for (uint16_t type : RECORD_ORDER) {
    if (!write_type(window, document, main, type, version)) return 0;
  }
  return 1;
}

// Every record of one document, its tables converted for old versions
// and put back afterwards.
int write_document(WindowRecord *window, WorksheetDocument *document, bool main, int version) {
  int position = current_position(document);
  doc_save_sheet_settings(document, position);
  NativeConversion conversion;
  if (!formula_table_trim(document) || !native_convert_begin(&conversion, document, version)) {
    doc_load_sheet_settings(document, position);
    return 0;
  }
  if (conversion.refs_lost) user_hooks.notice(msg_cstr(MSG_REFS_SAVED_AS_ERRORS));
  int ok = walk_order(window, document, main, version);
  native_convert_end(&conversion);
  doc_load_sheet_settings(document, position);
  return ok;
}

// Linked documents loaded with this one take the linked ranges' values
// first, so that they travel as they stand (links from last to first).
int copy_linked_ranges(WorksheetDocument *document) {
  for (int i = document->link_count - 1; i >= 0 && document->links != nullptr; i--) {
    DocLink &link = document->links[i];
    if (link.document != nullptr && link.shadow != nullptr &&
        !doc_copy_named_range_cells(link.document, link.shadow, 0)) {
      return 0;
    }
  }
  return 1;
}

// The signature, the character-set id (versions 3 and later) and the
// protection byte, unscrambled; scrambling starts after them.
int write_head(const WorksheetDocument *document, int version) {
  const char *signature = native_signature(version);
  uint8_t head[SIGNATURE_BYTES + 5];
  size_t n = 0;
  for (; n < SIGNATURE_BYTES; n++) head[n] = static_cast<uint8_t>(signature[n]);
  if (version >= NATIVE_V3) {
    le_put_u32(head + n, static_cast<uint32_t>(document->file_header_word));
    n += 4;
  }
  uint8_t protection = static_cast<uint8_t>(document->file_protection & 0xff);
  head[n++] = protection;
  if (!docsave_write_bytes(head, static_cast<int32_t>(n))) return 0;
  docio_set_protection(protection);
  return 1;
}

// A save as version 10 or later makes the file the document's own.
void note_saved(WorksheetDocument *document, int version) {
  if (version < NATIVE_V10) return;
  document->file_version = static_cast<uint16_t>(version);
  document->modified = 0;
}

int write_to_stream(WindowRecord *window, WorksheetDocument *document, int version) {
  StreamRecord *stream = &document->stream;
  if (stream_begin_save(stream) != IO_OK) {
    report_io_error();
    return 0;
  }
  sheetwin_save_view(sheet_view_of_window(script_window_document(window), window));
  docsave_begin(stream);
  int ok = (version < NATIVE_V3 || copy_linked_ranges(document)) && write_head(document, version) &&
           write_native_records(window, version);
  ok = docsave_end(!ok) && ok;
  // The stream layer reports a failure to finish; the old file then stays.
  return stream_end_save(stream, !ok) == IO_OK && ok;
}

}  // namespace

int write_native_records(WindowRecord *window, int version) {
  WorksheetDocument *document =
      window != nullptr ? script_window_document(window) : current_document;
  PRECONDITION(document != nullptr, 0);
  CurrentCellGuard saved_cell;
  current_document = document;
  return write_document(window, document, true, version);
}

bool native_save_refused(const WorksheetDocument *document, int version) {
  if (version == NATIVE_OWN_VERSION || !scriptwin_document_modified(document, 1)) return false;
  LenString text[PSTR_MAX_LEN + 1];
  format_pstr(text, msg_cstr(ERR_SCRIPT_WINDOW_UNSAVED), doc_name(document));
  report_error_text(text, ERR_SCRIPT_WINDOW_UNSAVED);
  return true;
}

int write_native_document(WindowRecord *window, int version) {
  WorksheetDocument *document =
      window != nullptr ? script_window_document(window) : current_document;
  PRECONDITION(document != nullptr, 0);
  if (native_save_refused(document, version)) return NATIVE_SAVE_BLOCKED;
  if (version == NATIVE_OWN_VERSION)
    version = document->file_version >= NATIVE_V10 ? document->file_version : int{NATIVE_V10};
  // Version 1 files are only read.
  if (native_signature(version) == nullptr) return 0;
  script_write_begin(version);
  int ok = write_to_stream(window, document, version);
  if (ok) note_saved(document, version);
  script_write_end(ok);
  return ok;
}
