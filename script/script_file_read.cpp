// The script loader: text from the caller, the embedded form through the
// document reader, and script files of every version or plain text.
#include <cstring>

#include "data/messages.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/mode_refusal.h"
#include "script/script_call.h"
#include "script/script_file_impl.h"
#include "script/script_tables.h"
#include "script/script_upgrade.h"
#include "script/script_use.h"
#include "script/script_window.h"
#include "sheet/user_hooks.h"

int16_t script_conversion_on = 0;

namespace {

const LenString empty_name[1] = {0};

// Where the bytes come from, and how a read failed.
struct LoadInput {
  ScriptReader reader;  // the embedded form; else the script's file
  StreamRecord *file;
  bool stream_failed;  // a stream error to report when the load fails
};

struct Loader {
  const LenString *name;
  uint32_t options;
  const char *text;
  int version;
  int fixed_separators;
  ScriptEditorSettings *settings;
  ScriptObject *script;
  LoadInput in;
  uint32_t charset_word;
  bool runtime;  // the runtime form
};

// Reads n bytes. A short read is a damaged script; any other stream
// failure is reported when the load fails.
bool input_read(Loader *l, void *dst, int32_t n) {
  if (n <= 0) return true;
  LoadInput &in = l->in;
  if (in.reader != nullptr) {
    if (in.reader(dst, n)) return true;
  } else {
    int status = stream_read(in.file, dst, n);
    if (status == IO_OK) return true;
    if (status != IO_END) {
      in.stream_failed = true;
      return false;
    }
  }
  report_error_named(l->name, ERR_SCRIPT_DAMAGED);
  return false;
}

// Reads a block of `size` bytes in pieces, the block growing as the data
// arrives, so a hostile length costs no more memory than the data given.
// Pieces of old scripts are translated from the old character set.
// Null on failure (nothing kept); size 0 gives null and success in *ok.
uint8_t *read_block(Loader *l, int32_t size, bool old_charset, bool *ok) {
  *ok = true;
  if (size <= 0) return nullptr;
  const size_t piece_max = SCRIPT_READ_PIECE;
  size_t got = 0, total = static_cast<size_t>(size);
  size_t capacity = total < piece_max ? total : piece_max;
  auto *block = static_cast<uint8_t *>(mem_alloc_raw(capacity));
  while (block != nullptr && got < total) {
    size_t piece = total - got < piece_max ? total - got : piece_max;
    if (got + piece > capacity) {
      size_t grown = capacity * 2 < total ? capacity * 2 : total;
      if (!mem_resize(&block, capacity, grown)) break;
      capacity = grown;
    }
    if (!input_read(l, block + got, static_cast<int32_t>(piece))) break;
    if (old_charset) xlat_old_script_text(block + got, static_cast<long>(piece));
    got += piece;
  }
  if (block == nullptr || got < total) {
    mem_free_and_null(&block);
    *ok = false;
  }
  return block;
}

bool options_have(const Loader *l, uint32_t bits) { return (l->options & bits) != 0; }

// A listed script named `name` (case ignored) or with exactly that path.
bool name_taken(const LenString *name) {
  for (ScriptObject *s = script_list; s != nullptr; s = s->next) {
    if (pstr_compare_nocase(script_name(s), name) == 0) return true;
    if (s->file.full_path != nullptr && pstr_compare(s->file.full_path, name) == 0) return true;
  }
  return false;
}

void read_caller_settings(Loader *l) {
  if (l->settings != nullptr) scriptwin_settings_read(l->settings, l->script);
}

// The caller's text: copied, or used in place with option 0x2000.
bool load_text(Loader *l) {
  ScriptObject *s = l->script;
  size_t length = std::strlen(l->text);
  if (length >= INT32_MAX) {
    report_error(ERR_OUT_OF_MEMORY);
    return false;
  }
  s->source_length = static_cast<int32_t>(length + 1);
  if (options_have(l, SCRIPT_LOAD_IN_BUFFER)) {
    s->source = const_cast<char *>(l->text);
  } else if (!mem_dup_block(l->text, reinterpret_cast<void **>(&s->source), length + 1)) {
    return false;
  }
  s->version = SCRIPT_VERSION_SOURCE;
  read_caller_settings(l);
  return true;
}

// Whether the text has anything after its last allowed line end.
bool text_too_long(const char *text, long n) {
  long line_ends = 0;
  for (long i = 0; i < n; i++) {
    if (text[i] == '\r' && ++line_ends == SCRIPT_TEXT_MAX_LINES) return i + 1 < n;
  }
  return false;
}

// A plain text file: the whole file is the source. A text longer than the
// editor's line limit is refused rather than cut, so saving can never
// write a shortened script.
bool load_plain_text(Loader *l) {
  ScriptObject *s = l->script;
  int32_t size = stream_size(l->in.file);
  if (size < 0 || stream_seek(l->in.file, 0) != IO_OK) {
    l->in.stream_failed = true;
    return false;
  }
  auto *text = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(size) + 1));
  if (text == nullptr) return false;
  s->source = text;
  if (size > 0 && stream_read(l->in.file, text, size) != IO_OK) {
    l->in.stream_failed = true;
    return false;
  }
  long n = text_newlines_to_cr(text, size);
  if (n < 0) {
    report_error(ERR_FILE_MALFORMED);
    return false;
  }
  if (text_too_long(text, n)) {
    report_error_named(l->name, ERR_SCRIPT_TEXT_TOO_LONG);
    return false;
  }
  xlat_from_external(text, n);
  text[n] = '\0';
  s->source_length = static_cast<int32_t>(n + 1);
  s->text_form = 1;
  s->version = SCRIPT_VERSION_SOURCE;
  read_caller_settings(l);
  return true;
}

// Whether the file holds at least the bytes the header announces.
bool lengths_fit_file(Loader *l) {
  ScriptObject *s = l->script;
  StreamRecord *file = l->in.file;
  int32_t position = stream_tell(file);
  int32_t size = stream_size(file);
  if (stream_seek(file, position) != IO_OK) {
    l->in.stream_failed = true;
    return false;
  }
  int64_t needed = int64_t{s->code_length} + s->source_length + s->settings_length;
  if (size < position || needed > size - position) {
    report_error_named(l->name, ERR_SCRIPT_DAMAGED);
    return false;
  }
  return true;
}

// Marks a script read with debugging information to be compiled for the
// debugger, or, when debugging is not wanted, to be compiled again from
// its source without it.
void settle_debugging(Loader *l) {
  ScriptObject *s = l->script;
  bool debuggable = s->header_flags & SCRIPT_HDR_DEBUGGABLE;
  bool has_source = s->source_length >= 2;
  uint32_t opts = l->options;
  if (has_source && !(opts & SCRIPT_LOAD_NOT_DEBUGGABLE) &&
      (debuggable || (opts & SCRIPT_LOAD_KEEP_FILE))) {
    if ((opts & SCRIPT_LOAD_DEBUG) || !(opts & SCRIPT_LOAD_NO_SOURCE) ||
        ((opts & SCRIPT_LOAD_EDITOR) && !(opts & SCRIPT_LOAD_DEBUG_SOURCE))) {
      uint32_t cleared = SCRIPT_LOAD_NO_SOURCE | SCRIPT_LOAD_DEBUG_SOURCE;
      s->flags = (s->flags | SCRIPT_LOAD_DEBUG) & ~cleared;
      l->options &= ~cleared;
    }
  } else if ((opts & SCRIPT_LOAD_NOT_DEBUGGABLE) || !debuggable) {
    s->flags &= ~static_cast<uint32_t>(SCRIPT_LOAD_DEBUG);
    if (debuggable && has_source) {
      s->flags |= SCRIPT_LOAD_KEEP_FILE | SCRIPT_LOAD_NOT_DEBUGGABLE;
      l->options |= SCRIPT_LOAD_NOT_DEBUGGABLE;
    }
  }
}

// The named-event table of a version-10 script: checked against the code,
// then registered.
bool load_named_table(Loader *l) {
  ScriptObject *s = l->script;
  uint8_t word[2];
  if (!input_read(l, word, 2)) return false;
  int length = le_get_u16(word);
  bool ok;
  uint8_t *entries = read_block(l, length, false, &ok);
  if (!ok) return false;
  ok = script_named_table_apply(entries, length, s->named_handler_count, s, l->name, true);
  mem_free_and_null(&entries);
  return ok;
}

// The binary forms: header, code, source, settings, named-event table.
bool load_binary(Loader *l, int header_length) {
  ScriptObject *s = l->script;
  uint8_t header[SCRIPT_HEADER_FULL];
  if (!input_read(l, header, header_length)) return false;
  script_header_decode(header, header_length, s);
  s->version = static_cast<int16_t>(l->version);
  if (header_length == SCRIPT_HEADER_RUNTIME) {
    s->globals_init_offset = 0;
    s->settings_length = 0;
  }
  if (s->version >= SCRIPT_VERSION_FIRST_NEW) {
    if (s->header_flags & SCRIPT_HDR_OLD_CODE) s->version = SCRIPT_VERSION_OLD;
    // A file cannot make a script permanent: only compiled expressions
    // are, and they are never stored.
    s->header_flags &=
        ~static_cast<uint16_t>(SCRIPT_HDR_IN_DEBUGGER | SCRIPT_HDR_OLD_CODE | SCRIPT_HDR_PERMANENT);
  } else {
    s->header_flags = 0;
  }
  // The settings block is there only when the header says so.
  if (!(s->header_flags & SCRIPT_HDR_SETTINGS)) s->settings_length = 0;
  if (!script_header_sane(s, l->name)) return false;
  if (l->in.reader == nullptr && !lengths_fit_file(l)) return false;
  settle_debugging(l);

  bool ok;
  s->code = read_block(l, s->code_length, false, &ok);
  if (!ok) return false;
  if (l->runtime && script_conversion_on &&
      (s->source_length == 0 || options_have(l, SCRIPT_LOAD_NO_SOURCE))) {
    report_unavailable_in_mode(ERR_SCRIPT_RUNTIME_NO_SOURCE);
    return false;
  }
  // The source and settings are always read, so the bytes after them (and
  // an embedding document's stream) stay in step; option 0x0004 drops them.
  // Only files of the old formats carry the old character set: old code
  // saved in the newer header does not.
  s->source = reinterpret_cast<char *>(
      read_block(l, s->source_length, l->version < SCRIPT_VERSION_FIRST_NEW, &ok));
  if (!ok) return false;
  if (s->source != nullptr) s->source[s->source_length - 1] = '\0';
  s->settings = read_block(l, s->settings_length, false, &ok);
  if (!ok) return false;
  if (!script_check_code(s, l->name)) return false;
  if (s->version == SCRIPT_VERSION_CURRENT && s->named_handler_count > 0) {
    if (!load_named_table(l)) return false;
  } else {
    s->named_handler_count = 0;
  }
  if (options_have(l, SCRIPT_LOAD_NO_SOURCE)) {
    mem_free_and_null(&s->source);
    s->source_length = 0;
    mem_free_and_null(&s->settings);
    s->settings_length = 0;
    s->header_flags &= ~static_cast<uint16_t>(SCRIPT_HDR_SETTINGS);
  }
  read_caller_settings(l);
  return true;
}

// Reads the signature (a file shorter than 12 bytes has none) and the
// character-set id; chooses the form. 0 failure, 1 binary, 2 plain text.
int read_signature(Loader *l, int *header_length) {
  uint8_t bytes[SCRIPT_SIGNATURE_BYTES];
  int status = stream_read(l->in.file, bytes, SCRIPT_SIGNATURE_BYTES);
  if (status != IO_OK && status != IO_END) {
    l->in.stream_failed = true;
    return 0;
  }
  const ScriptSignature *sig = status == IO_OK ? script_signature_match(bytes) : nullptr;
  if (sig == nullptr) return 2;
  if (sig->charset_word) {
    uint8_t word[4] = {0, 0, 0, 0};
    status = stream_read(l->in.file, word, 4);
    if (status != IO_OK && status != IO_END) {
      l->in.stream_failed = true;
      return 0;
    }
    l->charset_word = status == IO_OK ? le_get_u32(word) : 0;
  }
  l->version = sig->version;
  l->runtime = sig->runtime;
  *header_length = sig->runtime && script_conversion_on ? SCRIPT_HEADER_RUNTIME
                                                        : script_header_length(sig->version);
  return 1;
}

// Compiles and links (unless 0x0002), lists, counts uses, shows notices,
// upgrades and runs: everything after the script's contents are read.
bool finish_load(Loader *l) {
  ScriptObject *s = l->script;
  if (!options_have(l, SCRIPT_LOAD_NO_COMPILE)) {
    int mode = (s->flags & SCRIPT_LOAD_DEBUG ? SCRIPT_COMPILE_DEBUG : 0) |
               (l->fixed_separators ? SCRIPT_COMPILE_FIXED_SEPARATORS : 0);
    if (!script_compile_window(s, mode)) return false;
  }
  // The recompile mark is the loader's own unless the caller asked to keep
  // the file record.
  if (!options_have(l, SCRIPT_LOAD_KEEP_FILE)) s->flags &= ~static_cast<uint32_t>(SCRIPT_KEEP_FILE);
  if (options_have(l, SCRIPT_LOAD_LIST)) {
    if (script_name(s)[0] == 0 && options_have(l, SCRIPT_LOAD_NO_FILE) && l->name[0] > 0) {
      // A new script bound to no file yet keeps the name it was given.
      if (!pstr_assign(&s->file.base_name, l->name)) return false;
    } else if (script_name(s)[0] == 0) {
      if (s->serial == 0) s->serial = script_next_serial();
      char name[PSTR_MAX_LEN + 1];
      format_text(name, sizeof name, "%s%u", msg_cstr(MSG_SCRIPT_UNNAMED), s->serial);
      LenString title[PSTR_MAX_LEN + 1];
      if (!pstr_assign(&s->file.base_name, c_to_pstr(name, title))) return false;
    }
    script_list_push(s);
  }
  if (s->use_count == 0) {
    bool callers_text = options_have(l, SCRIPT_LOAD_IN_BUFFER) && s->source == l->text;
    if (options_have(l, SCRIPT_LOAD_NO_SOURCE) && !callers_text) {
      mem_free_and_null(&s->source);
      s->source_length = 0;
    }
    if (options_have(l, SCRIPT_LOAD_CLOSE_UNHELD)) stream_close(&s->file);
  }
  if (options_have(l, SCRIPT_LOAD_TAKE_USE)) s->use_count++;
  // Only a file of another character set is worth a notice: every file
  // this program writes carries the id of the set it runs with.
  if (l->charset_word != 0 && l->charset_word != charset_id) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(MSG_SCRIPT_CHARSET_NOTICE), 7);
    user_hooks.notice(text);
  }
  if (l->runtime && script_conversion_on && s->version <= SCRIPT_VERSION_OLD &&
      upgrade_script_text(s) > 0) {
    s->version = SCRIPT_VERSION_FIRST_NEW;
  }
  // A run of its own has ended when script_call returns, and its end lets
  // go of the use the call took, which frees a script nobody else holds:
  // the loader holds one more until it is done with the record. A failed
  // run leaves the record to discard_failed.
  const bool run = options_have(l, SCRIPT_LOAD_RUN | SCRIPT_LOAD_RUN_NOW);
  if (run) {
    s->use_count++;
    if (!script_call(s, 0, options_have(l, SCRIPT_LOAD_RUN_NOW) ? 1 : 0, 0)) return false;
  }
  // The file is let go; the record keeps the script's name.
  if (options_have(l, SCRIPT_LOAD_DISPOSE_FILE)) stream_close(&s->file);
  s->flags |= l->options;
  if (run) {
    ScriptObject *held = s;
    script_release(&held);
  }
  return true;
}

bool load_contents(Loader *l) {
  ScriptObject *s = l->script;
  bool named = l->name[0] > 0;
  if (named && !options_have(l, SCRIPT_LOAD_NO_FILE)) {
    int mode =
        l->text != nullptr || l->in.reader != nullptr ? 0 : SCRIPT_BIND_OPEN | SCRIPT_BIND_REPORT;
    if (!script_bind_file(l->name, s, mode)) return false;
  }
  if (l->text != nullptr) return load_text(l);
  int header_length = script_header_length(l->version);
  if (l->in.reader == nullptr) {
    if (!(s->file.flags & STREAM_FLAG_OPEN)) {
      report_error(ERR_SCRIPT_EMPTY_NAME);
      return false;
    }
    switch (read_signature(l, &header_length)) {
      case 0:
        return false;
      case 2:
        return load_plain_text(l);
      default:
        break;
    }
  }
  return load_binary(l, header_length);
}

void discard_failed(Loader *l) {
  ScriptObject *s = l->script;
  int32_t status = stream_status;
  // A failed load leaves nothing behind: the file record goes too, and a
  // source read into the caller's record is freed here.
  s->flags &= ~static_cast<uint32_t>(SCRIPT_KEEP_FILE);
  s->use_count = 0;
  if (options_have(l, SCRIPT_LOAD_IN_BUFFER) && s->source != l->text) {
    mem_free_and_null(&s->source);
  }
  script_release(&l->script);
  if (l->in.stream_failed) {
    stream_status = status;
    report_io_error();
  }
}

}  // namespace

ScriptObject *script_load(const LenString *name, uint32_t options, const char *text,
                          ScriptReader reader, ScriptObject *buffer, int version,
                          int fixed_separators, ScriptEditorSettings *settings) {
  if (reader == nullptr) stream_status = IO_OK;
  if (name == nullptr) name = empty_name;
  bool any_name = options & (SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_NO_NAME_ALT);
  if (name[0] == 0 && !any_name) {
    report_error(ERR_SCRIPT_EMPTY_NAME);
    return nullptr;
  }
  if (name[0] > 0 && !any_name && !(options & SCRIPT_LOAD_NO_FILE) && name_taken(name)) {
    report_error_named(name, ERR_SCRIPT_ALREADY_LOADED);
    return nullptr;
  }
  ScriptObject *script;
  if (options & SCRIPT_LOAD_IN_BUFFER) {
    script = buffer;
    std::memset(static_cast<void *>(script), 0, sizeof *script);
  } else {
    script = static_cast<ScriptObject *>(mem_alloc_zero(sizeof(ScriptObject)));
    if (script == nullptr) return nullptr;
  }
  script->flags = options;
  Loader l{name,
           options,
           text,
           version,
           fixed_separators,
           settings,
           script,
           {reader, &script->file, false},
           0,
           false};
  if (!load_contents(&l) || !finish_load(&l)) {
    discard_failed(&l);
    return nullptr;
  }
  return script;
}
