// The subcommands of the SAVE statement in worksheet windows.
#include "data/messages.h"
#include "docfile/export.h"
#include "docfile/native_writer.h"
#include "docfile/save_document.h"
#include "docfile/save_identity.h"
#include "docfile/window_save_hooks.h"
#include "formats/foreign_writers.h"
#include "formula/recalc.h"
#include "formula/value_ref.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/event_window_hooks.h"
#include "script/save_selection_command.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheet/save_selection.h"
#include "sheet/window_helpers.h"

namespace {

// Subcommands of worksheet windows. Stored in scripts: do not renumber.
enum {
  SAVE_SUB_CLOSE = 0,
  SAVE_SUB_CLOSE_QUIETLY = 1,
  SAVE_SUB_SAVE = 2,
  SAVE_SUB_DIALOG = 3,
  SAVE_SUB_AS_TYPE = 4,
  SAVE_SUB_RENAME = 5,
  SAVE_SUB_EXTRA_6 = 6,
  SAVE_SUB_EXTRA_7 = 7,
  SAVE_SUB_MODIFIED = 9,
  SAVE_SUB_WITH_OPTIONS = 11,
  SAVE_SUB_SAVE_CLOSE = 12,
  SAVE_SUB_AS_TYPE_CLOSE = 14,
};

// A native copy under `path` with `version`; the document keeps its own
// stream, name and state. Once the copy's file is bound the old stream
// goes back, also after a failed save. 1 when both succeeded.
int save_native_copy(WindowRecord *window, int version, const LenString *path) {
  WorksheetDocument *document = script_window_document(window);
  KeptIdentity kept;
  identity_keep(document, &kept);
  if (native_save_refused(document, version)) return 0;
  if (!doc_rename_file(path, document, RENAME_COPY)) return 0;  // nothing was put aside
  int saved = save_worksheet(window, version, nullptr, SAVE_MODE_COPY);
  // The before-save event may have closed the document.
  if (!doc_validate_ptr(&document)) return 0;
  int back = doc_rename_file(kept.path, document, RENAME_RESTORE);
  identity_restore(document, &kept);
  return saved && back;
}

// Runs the recalculation a save must not leave pending.
void run_pending_recalc() { recalculate(1); }

// Subcommands 4 and 14: the type byte, for a native copy the version
// text, then the path.
int save_as_type(WindowRecord *window, const uint8_t **cursor) {
  WorksheetDocument *document = script_window_document(window);
  const int type = arg_raw_byte(cursor);
  int version = save_default_version(document);
  LenString text[PSTR_MAX_LEN + 2];
  if (type == SAVE_TYPE_NATIVE_COPY) {
    if (!arg_as_string(cursor, text)) return 0;
    version = save_version_from_text(text, 0);
    if (version == 0) return 0;
  }
  LenString path[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, path) || path[0] == 0) return 0;
  if (type != SAVE_TYPE_NATIVE && type != SAVE_TYPE_NATIVE_COPY)
    stream_close_delete_empty(&document->stream);

  CurrentCellGuard position;
  run_pending_recalc();
  if (type == SAVE_TYPE_NATIVE) return save_worksheet(window, version, path, SAVE_MODE_SAVE);
  if (type == SAVE_TYPE_NATIVE_COPY) return save_native_copy(window, version, path);
  if (!window_save_hooks.notify_save(window, SAVE_EVENT_FOREIGN + type)) return 0;
  return export_by_type(window, path, type);
}

// Subcommand 11: a mode byte (0 save, 1 save as, 2 copy), the version text
// of a copy, the path of modes 1 and 2, then the window options, which go
// only into the file.
int save_with_options(WindowRecord *window, const uint8_t **cursor) {
  WorksheetDocument *document = script_window_document(window);
  const int mode = arg_raw_byte(cursor);
  if (mode > 2) return 0;
  int version = save_default_version(document);
  LenString text[PSTR_MAX_LEN + 2];
  if (mode == 2) {
    if (!arg_as_string(cursor, text)) return 0;
    version = save_version_from_text(text, 0);
    if (version == 0) return 0;
  }
  LenString path[PSTR_MAX_LEN + 2];
  if (mode != 0 && (!arg_as_string(cursor, path) || path[0] == 0)) return 0;
  WindowSaveOptions options;
  if (!save_read_window_options(cursor, &options)) return 0;

  CurrentCellGuard position;
  run_pending_recalc();
  if (mode != 0) stream_close_delete_empty(&document->stream);
  window_save_hooks.set_options(window, &options);
  int result = mode == 2
                   ? save_native_copy(window, version, path)
                   : save_worksheet(window, version, mode == 1 ? path : nullptr, SAVE_MODE_SAVE);
  if (script_window_is_open(window)) window_save_hooks.set_options(window, nullptr);
  return result;
}

// Subcommands 2 and 12.
int save_plain(WindowRecord *window) {
  CurrentCellGuard position;
  run_pending_recalc();
  return save_worksheet(window, save_default_version(script_window_document(window)), nullptr,
                        SAVE_MODE_SAVE);
}

// Subcommand 5: the new name without saving; the document no longer has
// its file behind it.
int save_rename(WindowRecord *window, const uint8_t **cursor) {
  LenString path[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, path) || path[0] == 0) return 0;
  WorksheetDocument *document = script_window_document(window);
  if (!doc_rename_file(path, document, RENAME_ONLY)) return 0;
  document->file_backed = 0;
  return 1;
}

// The close text after subcommands 12 and 14, unless the before-save
// event closed the window already.
int then_close(WindowRecord *window, int saved) {
  if (!saved || !script_window_is_open(window)) return saved;
  return save_run_close_text(script_window_document(window)->stream.full_path);
}

// Subcommand 9: marks the document modified, or clears the mark.
void set_modified(WorksheetDocument *document, int modified) {
  if (modified)
    document->modified = 1;
  else
    doc_update_modified(document, 0);
}

}  // namespace

int export_by_type(WindowRecord *window, const LenString *path, int type) {
  WorksheetDocument *document = script_window_document(window);
  switch (type) {
    case SAVE_TYPE_DIF:
      return write_dif(document, path);
    case SAVE_TYPE_LOTUS:
      return export_sylk_or_lotus(document, path, EXPORT_LOTUS);
    case SAVE_TYPE_LOTUS_1:
      return export_sylk_or_lotus(document, path, EXPORT_LOTUS_1);
    case SAVE_TYPE_TEXT:
      return export_text(document, path, 0);
    case SAVE_TYPE_SYLK:
      return export_sylk_or_lotus(document, path, EXPORT_SYLK);
    case SAVE_TYPE_EXCEL:
      return export_excel(document, path);
    case SAVE_TYPE_CSV:
      return export_text(document, path, 1);
    case SAVE_TYPE_HTML:
      return html_export(window, 1, path);
    default:
      return 0;
  }
}

int save_worksheet_command(WindowRecord *window, const uint8_t *arguments) {
  const uint8_t *cursor = arguments;
  const int sub = arg_raw_byte(&cursor);
  switch (sub) {
    case SAVE_SUB_CLOSE:
    case SAVE_SUB_CLOSE_QUIETLY:
      return window_save_hooks.close_worksheet(window, sub == SAVE_SUB_CLOSE_QUIETLY);
    case SAVE_SUB_SAVE:
      return save_plain(window);
    case SAVE_SUB_SAVE_CLOSE:
      return then_close(window, save_plain(window));
    case SAVE_SUB_DIALOG:
      return save_worksheet_as_dialog(window);
    case SAVE_SUB_AS_TYPE:
      return save_as_type(window, &cursor);
    case SAVE_SUB_AS_TYPE_CLOSE:
      return then_close(window, save_as_type(window, &cursor));
    case SAVE_SUB_RENAME:
      return save_rename(window, &cursor);
    case SAVE_SUB_EXTRA_6:
    case SAVE_SUB_EXTRA_7:
      return save_selection_command(cursor, sub);
    case SAVE_SUB_MODIFIED:
      set_modified(script_window_document(window), arg_raw_byte(&cursor));
      return 1;
    case SAVE_SUB_WITH_OPTIONS:
      return save_with_options(window, &cursor);
    default:
      report_error(ERR_SAVE_SUBCOMMAND);
      return 0;
  }
}
