// Loading a conversion object: the header lines, the fields, the mapping
// tables, and the choice of the runner.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "locale/conversion_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/tokens.h"
#include "locale/trie.h"

namespace {

constexpr int kHeaderLineSize = 128;
// Expansion factors beyond this are no real pair's; they would only make
// the wrappers size huge blocks.
constexpr float kFactorMax = 64.0f;

// Compares a header line without its last character (the newline).
bool header_line_is(char *line, const char *expected) {
  size_t n = strlen(line);
  // The last character is cut whatever it is, so a line that ends the file without a newline fails
  // to match: "COMPILER_VERSION=9" would become "COMPILER_VERSION=".
  if (n > 0) line[n - 1] = '\0';
  return strcmp(line, expected) == 0;
}

// A byte sequence: one digit n (0 to 4), then n bytes as hex pairs.
bool read_sequence(FILE *f, CodesetConversion *cv, int which) {
  int n = gl_read_hex_digit(f);
  // Tested before anything is stored, because the bytes go into a row of fixed size.
  if (n > CV_SEQUENCE_MAX) return false;
  cv->sequence_lengths[which] = n;
  for (int i = 0; i < n; i++) cv->sequences[which][i] = static_cast<uint8_t>(gl_read_hex_byte(f));
  return true;
}

// Fields 4 to 17 in file order.
bool read_fields(FILE *f, CodesetConversion *cv) {
  gl_skip_blanks(f);
  cv->source_stateful = gl_read_decimal(f);
  cv->target_stateful = gl_read_decimal(f);
  gl_skip_blanks(f);
  // Sequences 0 and 1 are the ones gl_run_stateful writes: 0 to enter the shifted state, 1 to
  // leave it.
  for (int i = 0; i < 4; i++) {
    if (!read_sequence(f, cv, i)) return false;
  }
  gl_skip_blanks(f);
  cv->target_min_len = gl_read_decimal(f);
  cv->target_max_len = gl_read_decimal(f);
  cv->reserved_ints[0] = gl_read_decimal(f);
  cv->reserved_ints[1] = gl_read_decimal(f);
  cv->source_min_len = gl_read_decimal(f);
  cv->source_max_len = gl_read_decimal(f);
  cv->no_single_byte_table = gl_read_decimal(f);
  gl_skip_blanks(f);
  cv->expansion = static_cast<float>(gl_read_real(f));
  // Within these bounds gl_convert_bound can turn the rounded-up factor into an integer and
  // multiply it by an int count in 64 bits without overflow.
  return std::isfinite(cv->expansion) && cv->expansion >= 0.0f && cv->expansion <= kFactorMax;
}

// A mapping table: value size target maximum + 1, default all zero (no
// mapping), keys of at most 4 bytes.
ByteTrie *read_table(FILE *f, CodesetConversion *cv) {
  static const uint8_t kNoMapping[TRIE_MAX_VALUE_SIZE] = {};
  // Needs target_max_len already checked by load_body. A maximum of 2 gives values of 3 bytes: the
  // entry byte and two target bytes. The zero default has no CV_ENTRY_ANY bit, which the runners
  // report as an illegal character.
  ByteTrie *trie = gl_trie_create(static_cast<uint32_t>(cv->target_max_len) + 1, 0, kNoMapping);
  if (!trie) {
    gl_set_error(cv, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  if (gl_trie_read(f, trie, TRIE_MAX_KEY, gl_read_cvo_value) != 0) {
    // The trie's own error has to be fetched before the trie is freed; a failure that left none
    // there counts as lack of memory.
    gl_set_error(cv, gl_trie_error(trie) ? gl_trie_error(trie) : GL_ERR_NO_MEMORY);
    gl_trie_free(trie);
    return nullptr;
  }
  return trie;
}

// Steps 2 to 5 of the load.
int load_body(FILE *f, CodesetConversion *cv) {
  if (!read_fields(f, cv)) {
    gl_set_error(cv, GL_ERR_NO_FILE);
    return -1;
  }
  if (cv->target_max_len < 1 || cv->target_max_len > 4) {
    gl_log("cv->target_max_len should be in range 1..4");
    return -1;
  }
  // Each table belongs to the record as soon as it is read, so gl_close_conversion can release the
  // first one when the second fails.
  cv->initial_table = read_table(f, cv);
  if (!cv->initial_table) return -1;
  if (cv->source_stateful) {
    cv->shifted_table = read_table(f, cv);
    if (!cv->shifted_table) return -1;
  }
  return 0;
}

bool host_little_endian() {
  const uint16_t one = 1;
  uint8_t first = 0;
  memcpy(&first, &one, 1);
  return first == 1;
}

// The single-byte runner's table: each byte's entry byte and first target
// byte, from the root's value page (or the default value).
int build_byte_entries(CodesetConversion *cv) {
  cv->byte_entries = static_cast<uint16_t *>(gl_mem_alloc(256 * sizeof(uint16_t)));
  if (!cv->byte_entries) return -1;
  const ByteTrie *trie = cv->initial_table;
  for (int b = 0; b < 256; b++) {
    // Values lie 1 << slot_shift bytes apart, so the byte's slot starts at b << slot_shift.
    const uint8_t *value =
        trie->root.values ? trie->root.values + (b << trie->slot_shift) : trie->default_value;
    // Entry byte low, target byte high, whatever the host's byte order: entry 0x01 with target
    // 0x41 is stored as 0x4101.
    cv->byte_entries[b] = static_cast<uint16_t>(value[0] | (value[1] << 8));
  }
  return 0;
}

// Converts the bytes 0 to 255 up to the first one without a mapping.
int build_direct_table(CodesetConversion *cv) {
  cv->direct_table = static_cast<uint8_t *>(gl_mem_alloc(256));
  if (!cv->direct_table) return -1;
  memset(cv->direct_table, 0, 256);
  for (int b = 0; b < 256; b++) {
    uint8_t byte = static_cast<uint8_t>(b);
    ConversionCursor run = {&byte, 1, cv->direct_table + b, 1, 0, false};
    // A byte without a mapping makes the runner store an error. Here that only ends the table,
    // with the rest left zero, so the old error word is put back and the load still succeeds.
    int32_t saved = cv->error;
    if (gl_run_single_byte(cv, &run) != 0) {
      cv->error = saved;
      break;
    }
  }
  return 0;
}

}  // namespace

int gl_check_cvo_header(FILE *file) {
  char line[kHeaderLineSize];
  if (!gl_fgets(line, kHeaderLineSize, file)) return -1;
  if (!header_line_is(line, "FILE_TYPE=codeset_conversion_object")) {
    gl_log("Invalid CVO file. Wrong FILE_TYPE.");
    return -1;
  }
  if (!gl_fgets(line, kHeaderLineSize, file)) return -1;
  if (!header_line_is(line, "COMPILER_VERSION=9")) {
    gl_log("Invalid CVO file. Wrong Version.");
    return -1;
  }
  if (!gl_fgets(line, kHeaderLineSize, file)) return -1;
  const char *equals = strchr(line, '=');
  if (!equals) return -1;
  long count = strtol(equals + 1, nullptr, 10);
  // The count includes the three lines read so far: a count of 5 skips two more, and text that is
  // no number gives 0 and is refused.
  if (count < 3) return -1;
  for (long i = 3; i < count; i++) {
    if (!gl_fgets(line, kHeaderLineSize, file)) return -1;
  }
  return 0;
}

int gl_read_cvo_value(FILE *stream, void *dest, uint32_t value_size) {
  auto *value = static_cast<uint8_t *>(dest);
  int entry = gl_read_hex_byte(stream);
  uint32_t count = static_cast<uint32_t>(entry) & CV_ENTRY_COUNT;
  // The entry byte takes one place itself, so a value size of 3 admits at most two target bytes.
  if (count + 1 > value_size) return -1;
  // Clears the tail, so a target shorter than the maximum is followed by zeros.
  memset(value, 0, value_size);
  value[0] = static_cast<uint8_t>(entry);
  for (uint32_t i = 0; i < count; i++)
    value[1 + i] = static_cast<uint8_t>(gl_read_hex_byte(stream));
  return 0;
}

int gl_load_cvo(FILE *file, CodesetConversion *cv) {
  // Cleared before any return, so that the record can be closed after every kind of failure.
  cv->initial_table = nullptr;
  cv->shifted_table = nullptr;
  if (!file) {
    gl_set_error(cv, GL_ERR_NO_FILE);
    return -1;
  }
  int status = 0;
  if (gl_check_cvo_header(file) != 0) {
    gl_set_error(cv, GL_ERR_NO_FILE);
    status = -1;
  } else {
    status = load_body(file, cv);
  }
  gl_fclose(file);
  if (status == 0 && gl_choose_runner(cv) != 0) {
    gl_set_error(cv, GL_ERR_NO_MEMORY);
    status = -1;
  }
  if (status == 0) gl_log("CVO file loaded successfully.");
  return status;
}

int gl_choose_runner(CodesetConversion *cv) {
  bool little = host_little_endian();
  bool stateless = !cv->source_stateful && !cv->target_stateful;
  // The target may be stateful here. gl_convert_with_state then calls gl_run_stateful instead, but
  // still looks at this runner to learn that a NUL in the source takes two bytes.
  if (!cv->source_stateful && cv->source_min_len == 2 && cv->source_max_len == 2 && little) {
    cv->runner = gl_run_two_byte_source;
  } else if (!cv->target_stateful && cv->target_min_len == 2 && cv->target_max_len == 2 && little) {
    cv->runner = gl_run_two_byte_target;
  } else if (stateless && cv->source_max_len == 1 && cv->target_max_len == 1) {
    cv->runner = gl_run_single_byte;
    // Must come before build_direct_table, which converts through gl_run_single_byte and so reads
    // these entries.
    if (build_byte_entries(cv) != 0) return -1;
    if (cv->no_single_byte_table == 0) return build_direct_table(cv);
  } else {
    cv->runner = gl_run_generic;
  }
  return 0;
}
