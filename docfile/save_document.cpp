// The SAVE statement's entry, the native save of a worksheet window's
// document and the checks before it.
#include "docfile/save_document.h"

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "docfile/save_identity.h"
#include "docfile/window_save_hooks.h"
#include "formula/value_ref.h"
#include "formula/vm_math.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/stream.h"
#include "script/args.h"
#include "script/event_window_hooks.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/oprec.h"
#include "sheet/window_kind.h"

namespace {

// Option kinds of a save with window options. Stored in scripts: do not
// renumber.
enum { WINDOW_OPTION_END = 0, WINDOW_OPTION_RECT = 1, WINDOW_OPTION_LETTERS = 3 };

// Whether `text` names the version of message `n`: equal as text, or as
// numbers compared as formulas compare them.
bool version_text_matches(const LenString *text, int n) {
  const LenString *own = msg_lookup(n);
  if (pstr_compare(text, own) == 0) return true;
  char given[PSTR_MAX_LEN + 1];
  char wanted[PSTR_MAX_LEN + 1];
  pstr_to_c(text, given);
  pstr_to_c(own, wanted);
  double a = 0, b = 0;
  const char *p = given;
  const char *q = wanted;
  text_to_real(&p, &a);
  text_to_real(&q, &b);
  // Both texts must be numbers whole, so "2x" names nothing.
  return p != given && *p == '\0' && q != wanted && *q == '\0' && real_compare_tolerant(a, b) == 0;
}

// Posts error `n` formatted with the file name of the document's stream.
void report_with_file_name(const WorksheetDocument *document, int n) {
  char text[PSTR_MAX_LEN + 1];
  format_text(text, sizeof text, msg_cstr(n), document->stream.full_path);
  report_error_cstr(text, n);
}

}  // namespace

int save_default_version(const WorksheetDocument *document) {
  const int own = document->file_version;
  return own >= NATIVE_V10 ? own : static_cast<int>(NATIVE_V10);
}

int save_version_from_text(const LenString *text, int for_script) {
  if (version_text_matches(text, MSG_SAVE_VERSION_10)) return NATIVE_V10;
  if (for_script) {
    report_error(ERR_SAVE_SCRIPT_VERSION);
    return 0;
  }
  if (version_text_matches(text, MSG_SCRIPT_REPLACED_1_2)) return NATIVE_V2;
  if (version_text_matches(text, MSG_SCRIPT_REPLACED_3_9)) return NATIVE_V3;
  char formatted[PSTR_MAX_LEN + 1];
  format_text(formatted, sizeof formatted, msg_cstr(ERR_SAVE_VERSION_TEXT), text);
  report_error_cstr(formatted, ERR_SAVE_VERSION_TEXT);
  return 0;
}

int doc_check_writable(WindowRecord *window) {
  WorksheetDocument *document = script_window_document(window);
  int error = 0;
  if (document->restricted_access != 0) {
    error = ERR_SAVE_READ_ONLY_PASSWORD;
  } else if (document->skipped_records != 0) {
    error = MSG_RECORDS_SKIPPED;
  } else if ((document->stream.flags & STREAM_FLAG_OPEN) &&
             document->stream.mode != STREAM_MODE_UPDATE &&
             document->stream.mode != STREAM_MODE_UPDATE_3) {
    error = MSG_SCRIPT_REDUCED_ACCESS;
  }
  if (error == 0) return 1;
  report_with_file_name(document, error);
  return 0;
}

int save_read_window_options(const uint8_t **cursor, WindowSaveOptions *out) {
  *out = WindowSaveOptions{0, {0, 0, 0, 0}, 0, 0xFFFFFFFF};
  for (;;) {
    switch (arg_raw_byte(cursor)) {
      case WINDOW_OPTION_END:
        return 1;
      case WINDOW_OPTION_RECT: {
        ArgRect r;
        if (!arg_as_rect(cursor, &r)) return 0;
        out->has_rect = 1;
        out->rect[0] = r.top_left.horizontal;
        out->rect[1] = r.top_left.vertical;
        out->rect[2] = r.bottom_right.horizontal - r.top_left.horizontal;
        out->rect[3] = r.bottom_right.vertical - r.top_left.vertical;
        break;
      }
      case WINDOW_OPTION_LETTERS:
        if (!arg_as_option_letters(cursor, &out->set, &out->keep)) return 0;
        break;
      default:
        report_error(ARGERR_INVALID);
        return 0;
    }
  }
}

namespace {

// The write under the new name went through: the former file is let go.
// It did not: the file this save made goes, and the document takes back
// its former name, file and state.
int settle_save_as(WorksheetDocument *document, const KeptIdentity &kept, int saved) {
  if (saved) {
    doc_drop_aside_file();
    return 1;
  }
  if (!doc_validate_ptr(&document)) return 0;  // the before-save event closed it
  // Its own file under the same name is the former file: it stays.
  const bool made_here = document->created_unwritten && document->stream.full_path != nullptr &&
                         pstr_compare(document->stream.full_path, kept.path) != 0;
  if (made_here && (document->stream.flags & STREAM_FLAG_OPEN)) {
    stream_close(&document->stream);
    stream_delete_file(&document->stream);
  }
  doc_rename_file(kept.path, document, RENAME_RESTORE);
  identity_restore(document, &kept);
  return 0;
}

// Saves the document under its present binding.
int save_bound(WindowRecord *window, int version) {
  WorksheetDocument *document = script_window_document(window);
  if (!doc_check_writable(window)) return 0;
  // The before-save event may close the window and free the document:
  // nothing of either is touched after it unless the window survived.
  if (!window_save_hooks.notify_save(window, version)) return 0;
  oprec_end(0);
  const int own_version = document->file_version;
  if (write_native_document(window, version) != 1) return 0;
  if (version >= own_version) document->file_backed = 1;
  return 1;
}

}  // namespace

int save_worksheet(WindowRecord *window, int version, const LenString *path, int mode) {
  WorksheetDocument *document = script_window_document(window);
  if (path == nullptr) {
    if (!(document->stream.flags & STREAM_FLAG_OPEN) && !document->file_backed)
      return save_worksheet_as_dialog(window);  // a new document: no file yet
    return save_bound(window, version);
  }
  KeptIdentity kept;
  identity_keep(document, &kept);
  if (native_save_refused(document, version) || !doc_rename_file(path, document, mode)) return 0;
  return settle_save_as(document, kept, save_bound(window, version));
}

int save_document(WindowRecord *window, const uint8_t *arguments) {
  switch (script_window_kind(window)) {
    case WINDOW_KIND_WORKSHEET:
      return save_worksheet_command(window, arguments);
    case WINDOW_KIND_SCRIPT_EDITOR:
      return save_script_command(window, arguments);
    default:
      if (arguments[0] > 1) return 0;
      window_save_hooks.request_close(window);
      return 1;
  }
}
