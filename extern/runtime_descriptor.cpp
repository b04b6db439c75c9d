/*
 * Builds a RuntimeDescriptor from defaults derived from the file's name, then lets the keyword
 * lines of the file, if it exists, replace them. load_runtime_descriptor runs these steps in
 * order, and the parser works on a writable copy of the whole file. Functions that return a
 * LenString pointer as their error give null for success; the caller passes anything else to
 * descriptor_error_free. The descriptor owns its texts and icon pairs until
 * runtime_descriptor_clear.
 */
#include "extern/runtime_descriptor.h"

#include <cstring>

#include "data/messages.h"
#include "extern/keyword_scan.h"
#include "foundation/chartables.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/product_record.h"
#include "foundation/stream.h"

namespace {

enum {
  // The other indexes are offsets from this message number, and value_slot lists its fields in the
  // same order, so the three must change together.
  KEYWORD_FIRST = MSG_DESCRIPTOR_NAME,  // 3900 to 3906, in the order tested
  KEYWORD_COUNT = 7,
  KEYWORD_TITLE = 1,
  KEYWORD_DIRECTORY = 3,
  KEYWORD_WINDOW_ICON = 6,
  KEYWORD_SIZE = 256,
};

using Keywords = char[KEYWORD_COUNT][KEYWORD_SIZE];

// Valid for 0 to 5 only. The window icon, 6, has no slot because its values go into a list.
LenString **value_slot(RuntimeDescriptor *d, int keyword) {
  LenString **slots[KEYWORD_COUNT - 1] = {&d->app_name,     &d->app_title,      &d->splash_file,
                                          &d->dir_variable, &d->startup_script, &d->icon_file};
  return slots[keyword];
}

void fetch_keywords(Keywords keywords) {
  for (int i = 0; i < KEYWORD_COUNT; i++) msg_copy_cstr(KEYWORD_FIRST + i, keywords[i]);
}

// The first match wins, and a match needs only the start of the text, so a keyword that begins
// another one would hide it if tested earlier.
int keyword_at(const char *position, const Keywords keywords) {
  for (int i = 0; i < KEYWORD_COUNT; i++)
    if (match_config_keyword(position, keywords[i])) return i;
  return -1;
}

LenString *out_of_memory() { return descriptor_error(ERR_OUT_OF_MEMORY, nullptr, 0); }

// An allocated LenString of `n` bytes of `text`, with a NUL after them.
LenString *pstr_alloc(const uint8_t *text, int n) {
  // One extra byte for the count and one for the NUL, which the zeroed block already supplies.
  auto *s = static_cast<LenString *>(mem_alloc_zero(size_t(n) + 2));
  if (s == nullptr) return nullptr;
  s[0] = static_cast<uint8_t>(n);
  std::memcpy(s + 1, text, size_t(n));
  return s;
}

// Frees what the slot held, so a slot must be null or own its block. This is how a value from the
// file displaces a default.
void replace_value(LenString **slot, LenString *value) {
  mem_free_and_null(slot);
  *slot = value;
}

// The slot becomes `base` followed by `suffix`.
LenString *set_default_value(LenString **slot, const LenString *base, const char *suffix) {
  LenString joined[PSTR_MAX_LEN + 2];
  char text[PSTR_MAX_LEN + 2];
  format_pstr(joined, "%s%s", pstr_to_c(base, text), suffix);
  LenString *value = pstr_alloc(joined + 1, joined[0]);
  if (value == nullptr) return out_of_memory();
  replace_value(slot, value);
  return nullptr;
}

// The cursor moves only when the scan succeeds, and the slot keeps its former text on any error,
// as the copy is made before the old one is freed.
LenString *read_keyword_value(char **cursor, const LenString *file, int32_t *lines,
                              LenString **slot) {
  LenString value[PSTR_MAX_LEN + 2];
  char *after = scan_quoted_value(*cursor, lines, value);
  if (after == nullptr) return descriptor_error(MSG_DESCRIPTOR_BAD_LINE, file, *lines);
  *cursor = after;
  LenString *copy = pstr_alloc(value + 1, value[0]);
  if (copy == nullptr) return out_of_memory();
  replace_value(slot, copy);
  return nullptr;
}

// A window-icon value "class: file", split at its first colon.
LenString *add_window_icon(RuntimeDescriptor *d, const LenString *value, const LenString *file,
                           int line) {
  const uint8_t *text = value + 1;
  const auto *colon = static_cast<const uint8_t *>(std::memchr(text, ':', value[0]));
  if (colon == nullptr) return descriptor_error(MSG_DESCRIPTOR_BAD_LINE, file, line);
  // For "Main : main.xpm" the colon is at 5, the name is cut back to 4 characters, and the file
  // starts at 7 with 8 characters.
  int name_end = int(colon - text);
  while (name_end > 0 && text[name_end - 1] == ' ') name_end--;
  const uint8_t *icon = colon + 1;
  while (icon < text + value[0] && *icon == ' ') icon++;
  auto *pair = static_cast<WindowIconPair *>(mem_alloc_zero(sizeof(WindowIconPair)));
  if (pair == nullptr) return out_of_memory();
  pair->name = pstr_alloc(text, name_end);
  pair->file = pstr_alloc(icon, int(text + value[0] - icon));
  // Either text may have been allocated, so both are released along with the pair, which is not
  // yet linked.
  if (pair->name == nullptr || pair->file == nullptr) {
    mem_free_and_null(&pair->name);
    mem_free_and_null(&pair->file);
    mem_free_and_null(&pair);
    return out_of_memory();
  }
  // Added at the front, so of two entries with the same name the later one is found first.
  pair->next = d->window_icons;
  d->window_icons = pair;
  return nullptr;
}

LenString *read_keyword(RuntimeDescriptor *d, int keyword, char **cursor, const LenString *file,
                        int32_t *lines) {
  if (keyword == KEYWORD_WINDOW_ICON) {
    // The raw value is only needed until it is split, so it is held here and freed on success and
    // failure alike.
    LenString *scratch = nullptr;
    LenString *error = read_keyword_value(cursor, file, lines, &scratch);
    if (error == nullptr) error = add_window_icon(d, scratch, file, *lines);
    mem_free_and_null(&scratch);
    return error;
  }
  if (keyword == KEYWORD_TITLE) d->title_from_descriptor = 1;
  LenString **slot = value_slot(d, keyword);
  LenString *error = read_keyword_value(cursor, file, lines, slot);
  // The value stood between quotes and so escaped the upper-casing of the text. It holds no quote
  // itself, so all of it is converted here.
  if (error == nullptr && keyword == KEYWORD_DIRECTORY)
    upcase_outside_quotes(reinterpret_cast<char *>(*slot + 1));
  return error;
}

// Reads the whole file the file layer finds at `path` into a new
// NUL-terminated block.
LenString *read_descriptor_file(const LenString *path, char **text) {
  StreamRecord s{};
  LenString *error = nullptr;
  if (stream_init(&s, path, 0, STREAM_MODE_READ) != IO_OK || stream_open(&s) != IO_OK) {
    error = descriptor_error(MSG_DESCRIPTOR_UNREADABLE, path, 0);
  } else {
    const int32_t size = stream_size(&s);
    if (stream_status != IO_OK || size < 0) {
      // The extra zeroed byte ends the text for the scanners, which have no length to go by.
      error = descriptor_error(MSG_DESCRIPTOR_UNREADABLE, path, 0);
    } else if ((*text = static_cast<char *>(mem_alloc_zero(size_t(size) + 1))) == nullptr) {
      error = out_of_memory();
    } else if (stream_seek(&s, 0) != IO_OK || stream_read(&s, *text, size) != IO_OK) {
      // Leaves the caller's pointer null, so after an error there is no text to free.
      mem_free_and_null(text);
      error = descriptor_error(MSG_DESCRIPTOR_UNREADABLE, path, 0);
    }
  }
  // Reached on each path, including a failed open.
  stream_dispose(&s);
  return error;
}

}  // namespace

LenString *pstr_from_c_alloc(const char *text) {
  const size_t n = std::strlen(text);
  auto *s = static_cast<LenString *>(mem_alloc_zero(n + 2));
  if (s == nullptr) return nullptr;
  s[0] = static_cast<uint8_t>(n % 256);
  std::memcpy(s + 1, text, n + 1);
  return s;
}

// The error whose own block could not be had: kept here, so that a
// failure never reads as success.
LenString unallocated_error[PSTR_MAX_LEN + 2];

// The message number decides the arguments: an unreadable file takes the name, a bad line takes
// the line and then the name, and others are copied without formatting.
LenString *descriptor_error(int n, const LenString *file, int line) {
  char text[PSTR_MAX_LEN + 1];
  char name[PSTR_MAX_LEN + 2] = "";
  if (file != nullptr) pstr_to_c(file, name);
  if (n == MSG_DESCRIPTOR_UNREADABLE) {
    format_text(text, sizeof text, msg_cstr(n), name);
  } else if (n == MSG_DESCRIPTOR_BAD_LINE) {
    format_text(text, sizeof text, msg_cstr(n), line, name);
  } else {
    msg_copy_cstr(n, text);
  }
  if (LenString *error = pstr_from_c_alloc(text)) return error;
  const size_t n_text = std::strlen(text);
  // The text was built in a buffer of PSTR_MAX_LEN + 1 bytes, so it fits with its count and NUL.
  // The block is shared: a later error that lands here overwrites it.
  unallocated_error[0] = static_cast<uint8_t>(n_text);
  std::memcpy(unallocated_error + 1, text, n_text + 1);
  return unallocated_error;
}

// Errors must be released through this function, because the fallback block is static and must not
// reach the allocator.
void descriptor_error_free(LenString **error) {
  if (*error == unallocated_error)
    *error = nullptr;
  else
    mem_free_and_null(error);
}

// An empty path sets nothing and still succeeds, so the slots may stay null.
LenString *set_descriptor_defaults(RuntimeDescriptor *d, const LenString *path) {
  if (path[0] == 0) return nullptr;
  LenString base[PSTR_MAX_LEN + 2];
  path_split(path, nullptr, base, nullptr);
  base[base[0] + 1] = 0;
  LenString *error = nullptr;
  // With base "ledger" the icon file becomes "ledger.xpm", the start-up script "ledger.scz", and
  // the directory variable "LEDGER" after the last step.
  const struct {
    LenString **slot;
    const char *suffix;
  } defaults[] = {{&d->app_name, ""},           {&d->app_title, ""},     {&d->splash_file, ".gif"},
                  {&d->startup_script, ".scz"}, {&d->icon_file, ".xpm"}, {&d->dir_variable, ""}};
  // The first error is kept and the remaining defaults are skipped.
  for (const auto &value : defaults)
    if (error == nullptr) error = set_default_value(value.slot, base, value.suffix);
  if (error == nullptr) pstr_to_upper(d->dir_variable);
  return error;
}

LenString *parse_runtime_descriptor(RuntimeDescriptor *d, char *text, const LenString *path) {
  Keywords keywords;
  fetch_keywords(keywords);
  int32_t lines = 1;
  char *cursor = scan_config_blanks(text, &lines);
  // Done once before the loop, because keywords are compared byte for byte. Quoted values keep
  // their case.
  upcase_outside_quotes(cursor);
  while (*cursor != '\0') {
    const int line = lines;
    const int keyword = keyword_at(cursor, keywords);
    if (keyword < 0) return descriptor_error(MSG_DESCRIPTOR_BAD_LINE, path, lines);
    if (LenString *error = read_keyword(d, keyword, &cursor, path, &lines)) return error;
    if (lines != line) return descriptor_error(MSG_DESCRIPTOR_BAD_LINE, path, line);
    cursor = scan_config_blanks(cursor, &lines);
  }
  return nullptr;
}

// Tests only the first keyword, and upper-cases the caller's text in doing so. A negative answer
// is an error block that the caller has to free.
LenString *is_descriptor_text(char *text) {
  Keywords keywords;
  fetch_keywords(keywords);
  int32_t lines = 1;
  char *cursor = scan_config_blanks(text, &lines);
  upcase_outside_quotes(cursor);
  if (keyword_at(cursor, keywords) >= 0) return nullptr;
  return descriptor_error(MSG_DESCRIPTOR_BAD_LINE, nullptr, lines);
}

// The descriptor must be zeroed or validly filled on entry, since setting a default frees the old
// text. After an error it may be partly filled and still needs clearing.
LenString *load_runtime_descriptor(RuntimeDescriptor *d, const LenString *path) {
  product_record.mode_word = 0;
  if (LenString *error = set_descriptor_defaults(d, path)) return error;
  // A missing file is no error; the defaults stand.
  if (file_exists(path) == 0) return nullptr;
  char *text = nullptr;
  if (LenString *error = read_descriptor_file(path, &text)) return error;
  LenString *error = parse_runtime_descriptor(d, text, path);
  mem_free_and_null(&text);
  return error;
}

// The comparison covers the count and the bytes, so case matters. The pair still belongs to the
// descriptor.
WindowIconPair *runtime_window_icon(RuntimeDescriptor *d, const LenString *name) {
  for (WindowIconPair *pair = d->window_icons; pair != nullptr; pair = pair->next)
    if (pair->name[0] == name[0] && std::memcmp(pair->name, name, size_t{name[0]} + 1) == 0)
      return pair;
  return nullptr;
}

// The slots are freed by index and the pairs by unlinking each before it is released. The final
// reset also drops the title flag and leaves the descriptor ready for another load.
void runtime_descriptor_clear(RuntimeDescriptor *d) {
  for (int i = 0; i < KEYWORD_COUNT - 1; i++) mem_free_and_null(value_slot(d, i));
  while (WindowIconPair *pair = d->window_icons) {
    d->window_icons = pair->next;
    mem_free_and_null(&pair->name);
    mem_free_and_null(&pair->file);
    mem_free_and_null(&pair);
  }
  *d = RuntimeDescriptor{};
}
