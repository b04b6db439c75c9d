#include "docfile/detect_file_type.h"

#include <cstring>
#include <string>

#include "data/messages.h"
#include "docfile/csv_formulas.h"
#include "docfile/docio.h"
#include "docfile/import_services.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "docfile/open_after_read.h"
#include "docfile/open_state.h"
#include "docfile/window_open_hooks.h"
#include "formats/foreign_import.h"
#include "foundation/byteorder.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/doctype.h"
#include "script/recorder.h"
#include "sheet/current_window.h"
#include "sheet/doc_attach_file.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/text_import.h"
#include "sheet/user_hooks.h"

FileFormat detected_format;

namespace {

// Stored in files: do not renumber or reorder.
const FileSignature kSignatures[] = {
    {"VRLAVLSS01b1", SIGNATURE_WORKSHEET, NATIVE_V1, false},
    {"VRLAVLSC01b1", SIGNATURE_SCRIPT, NATIVE_V1, false},
    {"VRLAVLHP01b1", SIGNATURE_HELP, NATIVE_V1, false},
    {"VRLAVLSS0110", SIGNATURE_WORKSHEET, NATIVE_V2, false},
    {"VRLAVLSC0110", SIGNATURE_SCRIPT, NATIVE_V2, false},
    {"VRLARTSS0110", SIGNATURE_WORKSHEET, NATIVE_V2, true},
    {"VRLARTSC0110", SIGNATURE_SCRIPT, NATIVE_V2, true},
    {"VRLAVLSS0200", SIGNATURE_WORKSHEET, NATIVE_V3, false},
    {"VRLAVLSC0200", SIGNATURE_SCRIPT, NATIVE_V3, false},
    {"VRLAVLSS0300", SIGNATURE_WORKSHEET, NATIVE_V10, false},
    {"VRLAVLSC0300", SIGNATURE_SCRIPT, NATIVE_V10, false},
    {"VRLAVLHP0300", SIGNATURE_HELP, NATIVE_V10, false},
};
constexpr int SIGNATURE_BYTES = 12;
constexpr int HEAD_BYTES = 17;      // signature, character-set word, protection byte
constexpr int OLD_HEAD_BYTES = 13;  // versions 1 and 2: signature, protection byte
constexpr int ANY_TYPE = -32768;
constexpr int MAIN_PASS = 0;
// Window flags a document's stored flags lose before its window opens.
constexpr uint16_t STORED_FLAGS_DROPPED = 0x4804;

// The file being detected: its document, head and what was found.
struct Detection {
  const LenString *path;
  int pass;
  OpenRequest *request;
  WorksheetDocument *document;
  uint8_t head[HEAD_BYTES];
  int available;
  int16_t row, column, sheet;  // the position to restore
  int workbook_sheet;          // the sheet an Excel workbook had active; -1 none
};

void restore_position(const Detection &d) {
  current_row = d.row;
  current_column = d.column;
  current_sheet = d.sheet;
}

void read_head(Detection *d) {
  StreamRecord *stream = &d->document->stream;
  std::memset(d->head, 0, sizeof d->head);
  stream_seek(stream, 0);
  stream_read(stream, d->head, HEAD_BYTES);
  d->available = static_cast<int>(stream_byte_count);
}

// Script or help signature: the file is the caller's or the help viewer's.
int hand_over(Detection *d, const FileSignature *signature, int type_code) {
  stream_unlock(&d->document->stream);
  doc_free(d->document, 1);
  d->document = nullptr;
  const bool script = signature->kind == SIGNATURE_SCRIPT;
  (script ? open_mark_script : open_mark_help) = 1;
  detected_format = script ? FORMAT_SCRIPT : FORMAT_HELP;
  if (type_code != ANY_TYPE) {
    report_error_named(namedset_lookup(type_code, nullptr, nullptr, nullptr, nullptr),
                       ERR_OPEN_WRONG_TYPE);
    return DETECT_FAILED;
  }
  if (d->pass != MAIN_PASS) return DETECT_FAILED;
  if (script) return DETECT_SCRIPT;
  return user_hooks.open_help(d->path) ? DETECT_READ : DETECT_FAILED;
}

// Reads a native worksheet of `version` through the reader, from the end
// of its head.
int read_native(Detection *d, int version) {
  WorksheetDocument *doc = d->document;
  const bool old = version < NATIVE_V3;
  const uint8_t protection = old ? d->head[SIGNATURE_BYTES] : d->head[HEAD_BYTES - 1];
  doc->file_header_word = old ? 0 : static_cast<int32_t>(le_get_u32(d->head + SIGNATURE_BYTES));
  open_mark_worksheet = 1;
  detected_format = FORMAT_NATIVE;
  stream_seek(&doc->stream, old ? OLD_HEAD_BYTES : HEAD_BYTES);
  doc_free(doc, 0);
  native_reader_errors = 0;
  uint8_t fallback[DOCREAD_FALLBACK_SIZE];
  DocReadState saved{};
  docio_read_begin(&doc->stream, &saved, fallback);
  docio_set_protection(protection);
  const int ok = read_native_document(version, d->request->password);
  docio_read_end(&saved);
  if (!ok) {
    if (!native_reader_errors) report_error(ERR_NATIVE_READ_FAILED);
    return DETECT_FAILED;
  }
  open_after_native_read(doc, version);
  stream_unlock(&doc->stream);
  stream_seek(&doc->stream, 0);
  return DETECT_READ;
}

// Asks at the main pass how a text file is imported: message 8628 with
// the path. Null when the answer is not usable: nothing reported, but
// for a list text too long (import_options_parse).
TextImportOptions *ask_import_options(const LenString *path) {
  static const char batch_answer[] = "1,1,0";  // plain text, every line
  QuestionAnswer answer{};
  c_to_pstr_buf(batch_answer, answer.text);
  const int ran = open_question_ask(MSG_ASK_TEXT_IMPORT, path, nullptr, &answer);
  if (!ran || answer.text[0] == 0) return nullptr;
  return import_options_parse(pstr_to_c_inplace(answer.text));
}

// Appends `text` to the command being built; false when it does not fit.
bool append(std::string *out, const char *text, int size) {
  out->append(text);
  return static_cast<int>(out->size()) < size;
}

bool append_quoted(std::string *out, const LenString *text, int size) {
  LenString quoted[PSTR_MAX_LEN + 2];
  return script_quote_pstr(text, quoted) && append(out, pstr_to_c_inplace(quoted), size);
}

bool append_list(std::string *out, const TextImportOptions &o, int size) {
  for (int i = 0; i < o.list_count; i++) {
    if (i > 0 && !append(out, ",", size)) return false;
    if (o.kind == IMPORT_KIND_LIST_TEXTS) {
      if (!append_quoted(out, o.texts[i], size)) return false;
    } else {
      char number[16];
      format_text(number, sizeof number, "%d", o.integers[i]);
      if (!append(out, number, size)) return false;
    }
  }
  return true;
}

// The recorder gets the statement that repeats a text import.
void record_import(const LenString *path, const TextImportOptions *options) {
  if (recorder_target == nullptr) return;
  char text[PSTR_MAX_LEN * 4];
  if (import_command_text(path, options, text, sizeof text)) recorder_append(text, 2);
}

// A file named .csv holds comma-separated values: read with the CSV
// quotes, without asking how.
bool named_csv(const LenString *path) {
  return path[0] >= 4 &&
         str_compare_nocase_n(reinterpret_cast<const char *>(path + 1 + path[0] - 4), ".csv", 4) ==
             0;
}

// Runs the importer the format names on the shared line stream.
int run_text_importer(Detection *d, FileFormat format, const TextImportOptions *options) {
  if (!doc_init_page_setup(d->document)) return 0;
  if (!import_lines_begin_document(&d->document->stream, d->path)) return 0;
  current_sheet = current_row = current_column = 0;
  int ok = 0;
  switch (format) {
    case FORMAT_DIF:
      ok = read_dif(import_line_converted);
      break;
    case FORMAT_SYLK:
      ok = read_sylk(import_line_plain);
      break;
    case FORMAT_HTML:
      ok = html_import(import_line_converted, options);
      break;
    default: {
      TextImportOptions csv{};
      if (named_csv(d->path) &&
          (options == nullptr || options->kind == IMPORT_KIND_LIST_SEPARATOR)) {
        if (options != nullptr) csv = *options;
        csv.kind = IMPORT_KIND_LIST_SEPARATOR;
        csv.csv = 1;
        options = &csv;
      }
      ok = options == &csv ? csv_import_cells(import_line_converted, options)
                           : import_text_cells(import_line_converted, options);
      break;
    }
  }
  const int status = import_lines_status();
  if (status != IO_OK && status != IO_END) ok = 0;
  import_lines_end();
  return ok;
}

// A foreign file read whole is what its file holds: the document is marked
// modified while it is read, and is unchanged once read.
int foreign_read_result(WorksheetDocument *doc, int ok) {
  if (!ok) return DETECT_FAILED;
  doc->modified = 0;
  return DETECT_READ;
}

// A file without a signature: Lotus, Excel, then text of some kind.
int read_foreign(Detection *d, TextImportOptions *options) {
  WorksheetDocument *doc = d->document;
  open_mark_worksheet = d->pass == MAIN_PASS ? 2 : 1;
  doc->modified = 1;
  const int lotus = lotus_bof_kind(d->head);
  const int excel = lotus != 0 ? 0 : excel_file_kind(d->head);
  if (lotus != 0 || excel != 0) {
    detected_format = lotus != 0 ? FORMAT_LOTUS : FORMAT_EXCEL;
    if (!doc_init_page_setup(doc)) return DETECT_FAILED;
    stream_seek(&doc->stream, 0);
    // Names and relative references resolve against the first cell.
    current_sheet = current_row = current_column = 0;
    int active_sheet = 0;
    const int ok = lotus != 0 ? read_lotus(lotus) : read_excel(excel, &active_sheet);
    if (ok && excel != 0) {
      // The workbook's margins and print options are the page setup's.
      page_setup_from_print_config(&doc->print_config, doc->page_setups);
      view_take_window_bits(&doc->view);
      d->workbook_sheet = active_sheet;
    }
    restore_position(*d);
    return foreign_read_result(doc, ok);
  }
  stream_unlock(&doc->stream);
  TextImportOptions csv_kind{};
  csv_kind.kind = IMPORT_KIND_LIST_SEPARATOR;
  TextImportOptions *asked = nullptr;
  FileFormat format = FORMAT_TEXT;
  if (d->available >= 5 &&
      str_compare_nocase_n(reinterpret_cast<const char *>(d->head), "TABLE", 5) == 0) {
    format = FORMAT_DIF;
  } else if (d->available >= 4 && std::memcmp(d->head, "ID;P", 4) == 0) {
    format = FORMAT_SYLK;
  } else if (named_csv(d->path)) {
    // Read as comma-separated, and so recorded: a replay reads it alike.
    if (options == nullptr) options = &csv_kind;
  } else if (d->pass == MAIN_PASS) {
    asked = ask_import_options(d->path);
    if (asked == nullptr) return DETECT_FAILED;
    if (asked->kind == IMPORT_KIND_HTML) format = FORMAT_HTML;
    options = asked;
  }
  detected_format = format;
  const int ok = run_text_importer(d, format, options);
  const bool text = format == FORMAT_TEXT || format == FORMAT_HTML;
  if (ok && text && d->pass == MAIN_PASS) record_import(d->path, options);
  import_options_free(&asked);
  stream_close(&doc->stream);
  restore_position(*d);
  return foreign_read_result(doc, ok);
}

// A text import the command asked for (import kinds 1 to 6).
int read_forced_text(Detection *d, int import_kind, const TextImportOptions *options) {
  d->document->modified = 1;
  stream_unlock(&d->document->stream);
  detected_format = import_kind == IMPORT_KIND_HTML ? FORMAT_HTML : FORMAT_TEXT;
  const int ok = run_text_importer(d, detected_format, options);
  stream_close(&d->document->stream);
  restore_position(*d);
  return foreign_read_result(d->document, ok);
}

int read_content(Detection *d) {
  const OpenRequest &request = *d->request;
  if (stream_lock_shared(&d->document->stream) != IO_OK) return DETECT_FAILED;
  if (request.import_kind != 0) return read_forced_text(d, request.import_kind, request.options);
  read_head(d);
  open_mark_worksheet = open_mark_script = open_mark_help = 0;
  native_runtime_file_mark = 0;
  const FileSignature *signature = file_signature_match(d->head, d->available);
  if (signature == nullptr) return read_foreign(d, request.options);
  native_runtime_file_mark = signature->runtime ? 1 : 0;
  if (signature->kind != SIGNATURE_WORKSHEET) return hand_over(d, signature, request.type_code);
  return read_native(d, signature->version);
}

// Notices of how the document was opened: read-only password, skipped
// records, a read-only file.
void access_notices(const Detection &d) {
  const WorksheetDocument *doc = d.document;
  const int mode = doc->stream.mode;
  int n = 0;
  if (doc->restricted_access) {
    n = MSG_OPENED_READ_ONLY;
  } else if (doc->skipped_records) {
    n = MSG_RECORDS_SKIPPED;
  } else if (detected_format == FORMAT_NATIVE && mode != STREAM_MODE_UPDATE &&
             mode != STREAM_MODE_UPDATE_3) {
    n = MSG_SCRIPT_REDUCED_ACCESS;  // the read-only file notice
  }
  if (n != 0) {
    char text[PSTR_MAX_LEN * 2];
    char path[PSTR_MAX_LEN + 2];
    format_text(text, sizeof text, msg_cstr(n), pstr_to_c(d.path, path));
    user_hooks.repaint_exposed();
    user_hooks.notice(text);
  }
  if (import_field_cut) user_hooks.notice(msg_cstr(MSG_FIELDS_CUT));
}

int open_window(Detection *d) {
  if (d->pass > 1) return 1;
  const OpenRequest &request = *d->request;
  const uint32_t flags = request.set_mask & request.clear_mask;
  SheetView *view = window_open_hooks.open_view(
      d->document, request.rect_given ? &request.rect : nullptr, flags, request.type_code);
  if (view == nullptr) return 0;
  // A workbook opens on the sheet it was left on.
  if (d->workbook_sheet >= 0 && current_view == view)
    window_open_hooks.show_sheet(view, d->workbook_sheet);
  return 1;
}

}  // namespace

const FileSignature *file_signature_match(const uint8_t *head, int available) {
  if (available < SIGNATURE_BYTES) return nullptr;
  for (const FileSignature &s : kSignatures) {
    if (std::memcmp(head, s.text, SIGNATURE_BYTES) == 0) return &s;
  }
  return nullptr;
}

int excel_file_kind(const uint8_t *b) {
  // Compound documents of early writers begin with an older signature,
  // which the compound reader accepts too.
  static const uint8_t old_compound[8] = {0x0E, 0x11, 0xFC, 0x0D, 0xD0, 0xCF, 0x11, 0xE0};
  const uint16_t w0 = le_get_u16(b), w1 = le_get_u16(b + 2), w3 = le_get_u16(b + 6);
  if (std::memcmp(b, old_compound, sizeof old_compound) == 0) return 5;
  if (w0 == 0x0009 && w1 == 4) return 1;
  if (w0 == 0x0209 && w1 == 6) return 2;
  if (w0 == 0x0409 && w1 == 6) return w3 == 0x0010 ? 3 : 4;
  if ((w0 == 0x0809 && w1 == 8) || w0 == 0xCFD0) return 5;
  return 0;
}

int lotus_bof_kind(const uint8_t *b) {
  if (le_get_u16(b) != 0) return 0;
  switch (le_get_u16(b + 4)) {
    case 0x0404:
      return 1;
    case 0x0406:
      return 2;
    case 0x1000:
      return 3;
    case 0x1002:
      return 4;
    default:
      return 0;
  }
}

int doc_init_page_setup(WorksheetDocument *document) {
  PageSetup *first = document->page_setups;
  if (first == nullptr) return 0;
  // The first setup of a new document is the fresh default one: it stays
  // as the only one.
  while (first->next != nullptr) {
    PageSetup *extra = first->next;
    first->next = extra->next;
    page_setup_free(extra);
  }
  document->page_setup_count = 1;
  document->named_setup = 0;
  return 1;
}

int import_command_text(const LenString *path, const TextImportOptions *options, char *out,
                        int size) {
  static const int kind_words[] = {
      MSG_REC_IMPORT_PLAIN,  MSG_REC_IMPORT_PLAIN,  MSG_REC_IMPORT_CSV, MSG_REC_IMPORT_BLANKS,
      MSG_REC_IMPORT_FIELDS, MSG_REC_IMPORT_WIDTHS, MSG_REC_IMPORT_HTML};
  std::string text(msg_cstr(MSG_REC_IMPORT));
  out[0] = '\0';
  if (!append_quoted(&text, path, size)) return 0;
  if (options != nullptr) {
    const TextImportOptions &o = *options;
    const int kind = o.kind >= 1 && o.kind <= IMPORT_KIND_HTML ? o.kind : 1;
    const bool listed = kind == IMPORT_KIND_LIST_TEXTS || kind == IMPORT_KIND_LIST_INTEGERS;
    if (!listed || o.list_count > 0) {
      if (!append(&text, msg_cstr(kind_words[kind]), size)) return 0;
      if (listed && !append_list(&text, o, size)) return 0;
    }
    char numbers[64] = "";
    if (o.first_number >= 2 && o.second_number >= 1) {
      format_text(numbers, sizeof numbers, msg_cstr(MSG_REC_IMPORT_LINES), o.first_number,
                  o.second_number);
    } else if (o.first_number >= 2) {
      format_text(numbers, sizeof numbers, msg_cstr(MSG_REC_IMPORT_FROM_LINE), o.first_number);
    }
    if (!append(&text, numbers, size)) return 0;
  }
  if (!append(&text, "\r", size)) return 0;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 1;
}

int detect_file_type(const LenString *path, int pass, OpenRequest *request) {
  user_hooks.set_cursor(CURSOR_BUSY);
  Detection d{path, pass, request, nullptr, {}, 0, current_row, current_column, current_sheet, -1};
  detected_format = FORMAT_NONE;
  import_field_cut = 0;
  const int attach = pass == MAIN_PASS ? ATTACH_OPEN_REPORT : ATTACH_OPEN_QUIET;
  if (!doc_create_for_file(path, 1, &d.document, attach, 0, 1)) return DETECT_FAILED;
  current_document = d.document;
  int result = read_content(&d);
  if (d.document == nullptr) return result;
  d.document->view.view_flags &= static_cast<uint16_t>(~STORED_FLAGS_DROPPED);
  if (result == DETECT_READ && !open_window(&d)) result = DETECT_FAILED;
  if (result == DETECT_FAILED) {
    doc_free(d.document, 1);
    current_document = nullptr;
    return DETECT_FAILED;
  }
  if (request->rect_given) {
    d.document->change_counter++;
    access_notices(d);
  }
  request->rect_given = false;
  return result;
}
