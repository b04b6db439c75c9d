// Running conversions: the entry points and the runners. Each character
// costs one walk of a mapping table (one indexed read for single-byte
// pairs); the cursor advances only past characters that were converted.
#include <climits>
#include <cstring>

#include "locale/conversion_impl.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/trie.h"

namespace {

int fail_illegal(CodesetConversion *cv) {
  gl_log("Error in Translation (GL_EILSEQ)");
  gl_set_error(cv, GL_ERR_ILLEGAL_CHAR);
  return -1;
}

int fail_no_space(CodesetConversion *cv) {
  gl_log("Error in Translation (GL_E2BIG)");
  gl_set_error(cv, GL_ERR_TOO_SMALL);
  return -1;
}

// The lookup itself failed (error 1 or 7 already stored).
int fail_lookup() {
  gl_log("Error in Translation.");
  return -1;
}

void put_bytes(ConversionCursor *run, const uint8_t *bytes, int n) {
  // Without an output pointer only the space shrinks, which is how measuring works. The test on n
  // also keeps memcpy away from the null pointers of an empty ShiftFrame.
  if (run->out && n > 0) {
    memcpy(run->out, bytes, static_cast<size_t>(n));
    run->out += n;
  }
  run->space -= n;
}

// Steps 2 to 5 of a stateless character: checks the entry, notes an
// inexact mapping, writes `n` bytes and advances past `used` input bytes.
int put_char(CodesetConversion *cv, ConversionCursor *run, uint8_t entry, const uint8_t *bytes,
             int n, int used) {
  if ((entry & CV_ENTRY_ANY) == 0) return fail_illegal(cv);
  if (entry & CV_ENTRY_SUBSTITUTE) run->substituted = 1;
  // The whole character must fit before a byte is written. On failure the cursor still stands at
  // its first input byte, so the caller can go on from there with more room.
  if (run->space < n) return fail_no_space(cv);
  put_bytes(run, bytes, n);
  run->in += used;
  run->in_len -= used;
  return 0;
}

// After a character: a terminator entry ends NUL-terminated input.
bool run_ends(const ConversionCursor *run, uint8_t entry) {
  return run->nul_terminated && (entry & CV_ENTRY_TERMINATOR);
}

// NUL-terminated input: its bytes up to the NUL unit, the NUL included, so
// that no walk reads past it even when its entry lacks the terminator bit.
int64_t nul_terminated_length(const uint8_t *in, int unit) {
  int64_t n = 0;
  while (n < INT_MAX) {
    // With a unit of 2 only aligned pairs count: in 01 00 00 02 the two middle zeros are no NUL,
    // while 41 00 00 00 gives a length of 4. The second byte is read only if the first is zero.
    bool nul = in[n] == 0 && (unit == 1 || in[n + 1] == 0);
    n += unit;
    if (nul) break;
  }
  return n;
}

// The shift sequences framing one character of a stateful run.
struct ShiftFrame {
  // Both pointers borrow from the record's sequences, or are null with length 0 where no shift is
  // needed.
  const uint8_t *prefix;
  int prefix_len;
  const uint8_t *suffix;
  int suffix_len;
};

const uint8_t *walk_table(CodesetConversion *cv, const ByteTrie *table, ConversionCursor *run,
                          int32_t *used) {
  // The walk takes a 32-bit length, so longer input is capped; the cursor keeps the true rest.
  int32_t n = run->in_len > INT_MAX ? INT_MAX : static_cast<int32_t>(run->in_len);
  return static_cast<const uint8_t *>(gl_trie_walk_n_len(run->in, table, n, used, cv));
}

}  // namespace

int gl_run_generic(CodesetConversion *cv, ConversionCursor *run) {
  while (run->in_len > 0) {
    int32_t used = 0;
    const uint8_t *value = walk_table(cv, cv->initial_table, run, &used);
    if (!value) return fail_lookup();
    // The low bits of the entry byte give the number of target bytes, which follow it directly: a
    // count of 2 writes value[1] and value[2].
    if (put_char(cv, run, value[0], value + 1, value[0] & CV_ENTRY_COUNT, used) != 0) return -1;
    if (run_ends(run, value[0])) break;
  }
  return 0;
}

int gl_run_two_byte_source(CodesetConversion *cv, ConversionCursor *run) {
  while (run->in_len > 0) {
    int32_t n = run->in_len > INT_MAX ? INT_MAX : static_cast<int32_t>(run->in_len);
    const auto *value =
        static_cast<const uint8_t *>(gl_trie_lookup_swapped2(run->in, cv->initial_table, n, cv));
    if (!value) return fail_lookup();
    // A source character is two bytes here by the choice in gl_choose_runner, so the step is fixed
    // and the lookup returns no length.
    if (put_char(cv, run, value[0], value + 1, value[0] & CV_ENTRY_COUNT, 2) != 0) return -1;
    if (run_ends(run, value[0])) break;
  }
  return 0;
}

int gl_run_two_byte_target(CodesetConversion *cv, ConversionCursor *run) {
  while (run->in_len > 0) {
    int32_t used = 0;
    const uint8_t *value = walk_table(cv, cv->initial_table, run, &used);
    if (!value) return fail_lookup();
    // Swaps the table's order for a little-endian host: 20 AC goes out as AC 20. Both bytes exist
    // because this runner is chosen only for a target maximum of 2.
    const uint8_t host_order[2] = {value[2], value[1]};
    if (put_char(cv, run, value[0], host_order, 2, used) != 0) return -1;
    if (run_ends(run, value[0])) break;
  }
  return 0;
}

int gl_run_single_byte(CodesetConversion *cv, ConversionCursor *run) {
  const uint16_t *entries = cv->byte_entries;
  while (run->in_len > 0) {
    // Undoes the packing of build_byte_entries: 0x4101 is entry byte 0x01 with target byte 0x41.
    // The checks follow the same order as in put_char.
    const uint16_t e = entries[*run->in];
    const uint8_t entry = static_cast<uint8_t>(e);
    if ((entry & CV_ENTRY_ANY) == 0) return fail_illegal(cv);
    if (entry & CV_ENTRY_SUBSTITUTE) run->substituted = 1;
    if (run->space < 1) return fail_no_space(cv);
    if (run->out) *run->out++ = static_cast<uint8_t>(e >> 8);
    run->space--;
    run->in++;
    run->in_len--;
    if (run_ends(run, entry)) break;
  }
  return 0;
}

int gl_run_stateful(CodesetConversion *cv, ConversionState *state, ConversionCursor *run) {
  // The flag is not cleared here, so a caller that converts a text in pieces must drop it itself
  // after the first piece, or the shift is lost.
  if (state->reset) {
    state->source_shifted = 0;
    state->target_shifted = 0;
  }
  while (run->in_len > 0) {
    const ByteTrie *table = state->source_shifted ? cv->shifted_table : cv->initial_table;
    // A shift in a stateless source's table leads nowhere: no mapping.
    if (!table) return fail_illegal(cv);
    int32_t used = 0;
    const uint8_t *value = walk_table(cv, table, run, &used);
    if (!value) return fail_lookup();
    uint8_t entry = value[0];
    if ((entry & CV_ENTRY_ANY) == 0) return fail_illegal(cv);
    if (entry & CV_ENTRY_SUBSTITUTE) run->substituted = 1;
    int target_shifted = (entry & CV_ENTRY_SHIFTED) != 0;
    ShiftFrame frame = {nullptr, 0, nullptr, 0};
    // A sequence is needed only where the output changes sides; neighbouring characters of the
    // same side follow each other directly.
    if (target_shifted != state->target_shifted) {
      int which = target_shifted ? 0 : 1;
      frame.prefix = cv->sequences[which];
      frame.prefix_len = cv->sequence_lengths[which];
    }
    // Worked out before the cursor moves, since it compares the length of this character with all
    // that is left.
    bool last = run->in_len == used || run_ends(run, entry);
    // With flush set the output ends unshifted. Without it the shift stays in the state, and the
    // next call continues from there.
    if (state->flush && target_shifted && last) {
      frame.suffix = cv->sequences[1];
      frame.suffix_len = cv->sequence_lengths[1];
      target_shifted = 0;
    }
    int count = entry & CV_ENTRY_COUNT;
    // Prefix, character and suffix go out together or not at all: lengths of 1, 2 and 1 need 4
    // bytes, and with 3 left nothing is written.
    if (run->space < frame.prefix_len + count + frame.suffix_len) return fail_no_space(cv);
    put_bytes(run, frame.prefix, frame.prefix_len);
    put_bytes(run, value + 1, count);
    put_bytes(run, frame.suffix, frame.suffix_len);
    // The state changes only after the output has been written, so a character that failed for
    // space meets the same shifts when it is tried again.
    if (entry & CV_ENTRY_SHIFT) state->source_shifted = !state->source_shifted;
    state->target_shifted = target_shifted;
    run->in += used;
    run->in_len -= used;
    if (run_ends(run, entry)) break;
  }
  return 0;
}

int gl_convert_with_state(CodesetConversion *cv, ConversionState *state, const char **in,
                          int *in_len, char **out, int *out_space, int *substituted) {
  // A null in_len is allowed and means NUL-terminated input; a null out, or a null pointer in it,
  // means measuring.
  if (!cv || !in || !*in || !out_space || !substituted) {
    if (cv) gl_set_error(cv, GL_ERR_NULL_ARG);
    return -1;
  }
  ConversionCursor run = {};
  run.in = reinterpret_cast<const uint8_t *>(*in);
  run.nul_terminated = in_len == nullptr;
  int unit = cv->runner == gl_run_two_byte_source && !cv->source_stateful ? 2 : 1;
  run.in_len = in_len ? (*in_len > 0 ? *in_len : 0) : nul_terminated_length(run.in, unit);
  run.out = out ? reinterpret_cast<uint8_t *>(*out) : nullptr;
  run.space = *out_space > 0 ? *out_space : 0;
  int status = 0;
  if (cv->source_stateful || cv->target_stateful) {
    // A call without a state gets one of its own, so no shift carries over to the next call.
    ConversionState fresh = {1, 1, 0, 0};
    status = gl_run_stateful(cv, state ? state : &fresh, &run);
  } else {
    status = cv->runner(cv, &run);
  }
  *in = reinterpret_cast<const char *>(run.in);
  // The positions are handed back after a failure too, so the caller sees which character stopped
  // the run.
  if (in_len) *in_len = static_cast<int>(run.in_len);
  if (out) *out = reinterpret_cast<char *>(run.out);
  *out_space = static_cast<int>(run.space);
  *substituted = run.substituted;
  return status;
}

int gl_convert_run(CodesetConversion *cv, const char **in, int *in_len, char **out, int *out_space,
                   int *substituted) {
  return gl_convert_with_state(cv, nullptr, in, in_len, out, out_space, substituted);
}

int gl_convert_measure(CodesetConversion *cv, ConversionState *state, const char **in, int *in_len,
                       int *out_space, int *substituted) {
  // The size needed is the drop in *out_space, which must start large enough because the space
  // check still applies. The input position and the state move as in a real conversion, so the
  // caller has to restore them before converting.
  return gl_convert_with_state(cv, state, in, in_len, nullptr, out_space, substituted);
}
