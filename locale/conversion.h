// Code-set conversion. A compiled conversion object (".cvo", kind "cv",
// version "9") holds byte tries from the source code set's characters to
// the target's bytes, and the shift sequences of a stateful target. A
// conversion is opened once per direction, run any number of times and
// closed by its owner; runs never allocate.
#ifndef VORLA_LOCALE_CONVERSION_H
#define VORLA_LOCALE_CONVERSION_H

#include <cstdint>

struct ByteTrie;
struct CodesetConversion;

// Bits of a mapping entry's first byte. Stored in conversion objects: do
// not renumber.
enum ConversionEntryBits {
  CV_ENTRY_COUNT = 0x07,       // target bytes that follow (0 to 4)
  CV_ENTRY_TERMINATOR = 0x08,  // ends a run over NUL-terminated input
  CV_ENTRY_MAPPED = 0x10,      // an ordinary mapping
  CV_ENTRY_SUBSTITUTE = 0x20,  // not an exact mapping
  CV_ENTRY_SHIFTED = 0x40,     // the target bytes are in the target's shifted state
  CV_ENTRY_SHIFT = 0x80,       // switches the source between its states
  CV_ENTRY_ANY = 0xF8,         // all clear: no mapping
};

constexpr int CV_SEQUENCE_MAX = 4;

// Where a run stands: the input and its remaining bytes, the output (null:
// only counted) and its remaining space, and whether a mapping was inexact.
struct ConversionCursor {
  const uint8_t *in;
  int64_t in_len;
  uint8_t *out;
  int64_t space;
  int substituted;
  bool nul_terminated;  // stop after an entry with CV_ENTRY_TERMINATOR
};

// The runner chosen at load for a stateless pair: 0, or -1 with the error
// in the conversion and the cursor at the failing character.
typedef int (*ConversionRunner)(CodesetConversion *cv, ConversionCursor *run);

struct CodesetConversion {
  int32_t error;          // first: the record is its own error holder
  uint8_t *direct_table;  // 256 target bytes, or none
  int32_t source_stateful;
  int32_t target_stateful;
  int32_t sequence_lengths[4];  // shift-out, shift-in, and two more
  int32_t target_min_len;
  int32_t target_max_len;  // 1 to 4
  int32_t reserved_ints[2];
  int32_t source_min_len;
  int32_t source_max_len;
  int32_t no_single_byte_table;
  float expansion;
  uint8_t sequences[4][CV_SEQUENCE_MAX];
  ByteTrie *initial_table;
  ByteTrie *shifted_table;  // only for a stateful source
  ConversionRunner runner;
  // The single-byte runner's table: per byte, the entry byte in the low
  // half and the target byte in the high half (one read a byte).
  uint16_t *byte_entries;
};

// Caller-owned state of a sequence of runs.
struct ConversionState {
  int reset;  // both states start initial at the next run
  int flush;  // close the target's shifted state at the end of the input
  int source_shifted;
  int target_shifted;
};

// Opening and closing

// Opens the conversion from the code set of `source_spec` to that of
// `target_spec` (locale specifications, target first) from the file
// XXXXYYYY.cvo (source and target numbers in hex) in `dir`, else through
// the data-file search. 1 opened, 0 equal code sets (the slot gets null),
// -1 failed: the slot then holds a record whose error word says why.
int gl_open_conversion(CodesetConversion **slot, const char *target_spec, const char *source_spec,
                       const char *registry, const char *dir);
// As gl_open_conversion on the code-set parts of two locale names, the
// file named source_target.cvo. 1, 0 or -1.
int gl_open_conversion_names(CodesetConversion **slot, const char *target_name,
                             const char *source_name);
// The code-set part of a locale name: `part` receives the text after the
// first "." and the result its length up to the end, a blank or the at
// sign (0 without a ".").
int gl_codeset_part(const char *name, const char **part);
// Opens source_target.cvo of two code-set names: 1 or -1.
int gl_open_conversion_codesets(CodesetConversion **slot, const char *target_codeset,
                                const char *source_codeset);
// Loads the named file into a new record stored in the slot: 0 or -1.
int gl_open_conversion_file(CodesetConversion **slot, const char *file_name);
// Frees an opened record (the static failure records are left alone):
// 0, or -1 for null.
int gl_close_conversion(CodesetConversion *cv);

// The file name of a pair: four lower-case hex digits of each number,
// ".cvo" (819 to 437: 033301b5.cvo). `name` takes 13 bytes.
void gl_cvo_file_name(uint16_t source, uint16_t target, char *name);

// Running

// Converts from *in (in_len null: NUL-terminated, the run stops after the
// terminator) to *out (null: only counts the space). Advances the cursors,
// the remaining length and the space past the converted characters;
// `substituted` is 1 when a mapping was not exact. -1 stops at the failing
// character with error 1 (no such character or no mapping), 7 (input ends
// inside a character) or 14 (no space left; earlier characters written).
int gl_convert_run(CodesetConversion *cv, const char **in, int *in_len, char **out, int *out_space,
                   int *substituted);
// The same with a sequence's state (null: reset and flush set).
int gl_convert_with_state(CodesetConversion *cv, ConversionState *state, const char **in,
                          int *in_len, char **out, int *out_space, int *substituted);
// gl_convert_with_state without output.
int gl_convert_measure(CodesetConversion *cv, ConversionState *state, const char **in, int *in_len,
                       int *out_space, int *substituted);

float gl_expansion_factor(const CodesetConversion *cv);
// n times the factor's ceiling.
int gl_convert_bound(const CodesetConversion *cv, int n);

#endif
