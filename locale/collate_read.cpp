// The LC_COLLATE section of a locale object: method, collation trie,
// counts, level directions, elements, sequences and the weight table.
// Every count and index is checked against the file's size and against
// the others before anything is allocated or indexed from it.
#include <cstring>

#include "locale/collate.h"
#include "locale/collate_trie_walk.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/os_services.h"
#include "locale/tokens.h"
#include "locale/trie_impl.h"

namespace {

enum { METHOD_LINE_BYTES = 128, MAX_UNIT_LENGTH = 15 };
// The shortest texts per entry: a weight (" XXXX"), an element
// (" L IIII XXXXXXXX") and a sequence (" C XXXXXXXX").
enum { WEIGHT_TEXT_MIN = 5, ELEMENT_TEXT_MIN = 15, SEQUENCE_TEXT_MIN = 10 };

int refuse(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return -1;
}

bool collate_trie_is_empty(const ByteTrie *trie) {
  return trie && trie->value_size == sizeof(uint16_t) && !(trie->flags & TRIE_SHARED) &&
         trie->max_key_len == 0 && trie->root.child_count == 0 && !trie->root.values;
}

// 1 "as_specified", 2 "thai_smo", 0 anything else.
int32_t read_method(FILE *stream) {
  char line[METHOD_LINE_BYTES];
  if (!gl_fgets(line, sizeof line, stream)) return 0;
  if (strcmp(line, "as_specified\n") == 0) return GL_COLLATE_AS_SPECIFIED;
  if (strcmp(line, "thai_smo\n") == 0) return GL_COLLATE_THAI;
  return 0;
}

void raise_growth(LocaleContext *ctx, int32_t length) {
  if (length > ctx->collate_growth) ctx->collate_growth = length;
}

// L code values (hex8, each after blanks) into a new block.
GlWchar *read_codes(FILE *stream, int32_t count) {
  GlWchar *codes = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * size_t(count)));
  for (int32_t i = 0; codes && i < count; i++) {
    gl_skip_blanks(stream);
    codes[i] = gl_read_hex(stream, 8);
  }
  return codes;
}

bool length_fits(int32_t length) { return length >= 1 && length <= MAX_UNIT_LENGTH; }

// The six decimals: code-value flag, E, levels, elements, sequences,
// largest weight.
enum { COUNT_CODE_VALUE, COUNT_E, COUNT_LEVELS, COUNT_ELEMENTS, COUNT_SEQUENCES, COUNT_WEIGHT };

// Each count sizes arrays, so each must be in range and the file must
// hold the text their entries need.
bool counts_fit(FILE *stream, const int32_t *n) {
  if (n[COUNT_E] < 0 || n[COUNT_E] > UINT16_MAX || n[COUNT_WEIGHT] < 0) return false;
  if (n[COUNT_LEVELS] < 0 || n[COUNT_LEVELS] > GL_MAX_LEVELS) return false;
  if (n[COUNT_ELEMENTS] < 0 || n[COUNT_SEQUENCES] < 0) return false;
  if (n[COUNT_SEQUENCES] > GL_WEIGHT_VALUE + 1) return false;
  int64_t need = (int64_t{n[COUNT_E]} + 1) * n[COUNT_LEVELS] * WEIGHT_TEXT_MIN +
                 int64_t{n[COUNT_ELEMENTS]} * ELEMENT_TEXT_MIN +
                 int64_t{n[COUNT_SEQUENCES]} * SEQUENCE_TEXT_MIN;
  return need <= gl_stream_remaining(stream);
}

// The counts reach the context only when they fit.
bool read_counts(FILE *stream, LocaleContext *ctx) {
  int32_t n[6];
  for (int32_t &number : n) {
    number = gl_read_decimal(stream);
    gl_skip_blanks(stream);
  }
  if (!counts_fit(stream, n)) return false;
  ctx->code_value_collation = n[COUNT_CODE_VALUE] != 0;
  ctx->max_weight_index = n[COUNT_E];
  ctx->collate_levels = n[COUNT_LEVELS];
  ctx->element_count = n[COUNT_ELEMENTS];
  ctx->expansion_count = n[COUNT_SEQUENCES];
  ctx->max_weight = static_cast<uint32_t>(n[COUNT_WEIGHT]);
  return true;
}

int read_levels(FILE *stream, LocaleContext *ctx) {
  size_t bytes = sizeof(uint16_t) * (size_t(ctx->max_weight_index) + 1);
  for (int32_t level = 0; level < ctx->collate_levels; level++) {
    ctx->level_order[level] = static_cast<int32_t>(gl_read_hex(stream, 4));
    ctx->level_weights[level] = static_cast<uint16_t *>(trie_zeroed(bytes));
    if (!ctx->level_weights[level]) return refuse(ctx, GL_ERR_NO_MEMORY);
  }
  return 0;
}

int read_units(FILE *stream, LocaleContext *ctx) {
  if (ctx->element_count > 0) {
    ctx->elements = static_cast<CollatingElement *>(
        trie_zeroed(sizeof(CollatingElement) * size_t(ctx->element_count)));
    if (!ctx->elements) return refuse(ctx, GL_ERR_NO_MEMORY);
    for (int32_t i = 0; i < ctx->element_count; i++)
      if (gl_read_collating_element(ctx, stream, &ctx->elements[i]) != 0) return -1;
  }
  if (ctx->expansion_count > 0) {
    ctx->expansions = static_cast<WeightSequence *>(
        trie_zeroed(sizeof(WeightSequence) * size_t(ctx->expansion_count)));
    if (!ctx->expansions) return refuse(ctx, GL_ERR_NO_MEMORY);
    for (int32_t i = 0; i < ctx->expansion_count; i++)
      if (gl_read_weight_sequence(ctx, stream, &ctx->expansions[i]) != 0) return -1;
  }
  return 0;
}

// A weight naming a sequence must name one of the table.
bool weight_fits(const LocaleContext *ctx, uint16_t weight) {
  return weight == GL_WEIGHT_IGNORE || !(weight & GL_WEIGHT_EXPANDS) ||
         (weight & GL_WEIGHT_VALUE) < ctx->expansion_count;
}

int read_weights(FILE *stream, LocaleContext *ctx) {
  for (int32_t k = 0; k <= ctx->max_weight_index; k++) {
    for (int32_t level = 0; level < ctx->collate_levels; level++) {
      gl_skip_blanks(stream);
      uint16_t weight = static_cast<uint16_t>(gl_read_hex(stream, 4));
      if (!weight_fits(ctx, weight)) return refuse(ctx, GL_ERR_NOT_OBJECT);
      ctx->level_weights[level][k] = weight;
    }
  }
  return 0;
}

bool trie_value_fits(void *limit, const uint8_t *, int32_t, uint16_t value) {
  return value <= *static_cast<int32_t *>(limit);
}

// Every element index the trie gives, its default too, must be at most E.
bool trie_values_fit(const LocaleContext *ctx) {
  uint16_t fallback;
  memcpy(&fallback, ctx->collate_trie->default_value, sizeof fallback);
  int32_t limit = ctx->max_weight_index;
  return fallback <= limit && collate_trie_each(ctx->collate_trie, trie_value_fits, &limit);
}

int read_body(FILE *stream, LocaleContext *ctx) {
  if (!collate_trie_is_empty(ctx->collate_trie)) return refuse(ctx, GL_ERR_NO_MEMORY);
  if (gl_trie_read(stream, ctx->collate_trie, TRIE_MAX_KEY, gl_trie_read_hex4) != 0) {
    int32_t status = gl_trie_error(ctx->collate_trie);
    gl_set_error(ctx, status);
    return status;
  }
  if (!read_counts(stream, ctx) || !trie_values_fit(ctx)) return refuse(ctx, GL_ERR_NOT_OBJECT);
  if (read_levels(stream, ctx) != 0 || read_units(stream, ctx) != 0) return -1;
  if (read_weights(stream, ctx) != 0) return -1;
  if (!ctx->code_value_collation && gl_build_collate_lists(ctx) != 0) return -1;
  gl_skip_blanks(stream);
  return gl_build_byte_tables(ctx);
}

}  // namespace

int gl_read_collating_element(LocaleContext *ctx, FILE *stream, CollatingElement *element) {
  gl_skip_blanks(stream);
  int32_t length = static_cast<int32_t>(gl_read_hex(stream, 1));
  uint32_t index = gl_read_hex(stream, 4);
  if (!length_fits(length) || index > uint32_t(ctx->max_weight_index))
    return refuse(ctx, GL_ERR_NOT_OBJECT);
  element->codes = read_codes(stream, length);
  if (!element->codes) return refuse(ctx, GL_ERR_NO_MEMORY);
  element->count = length;
  element->weight_index = static_cast<uint16_t>(index);
  raise_growth(ctx, length);
  return 0;
}

int gl_read_weight_sequence(LocaleContext *ctx, FILE *stream, WeightSequence *sequence) {
  gl_skip_blanks(stream);
  int32_t count = static_cast<int32_t>(gl_read_hex(stream, 1));
  if (!length_fits(count)) return refuse(ctx, GL_ERR_NOT_OBJECT);
  sequence->codes = read_codes(stream, count);
  if (!sequence->codes) return refuse(ctx, GL_ERR_NO_MEMORY);
  sequence->count = count;
  raise_growth(ctx, count);
  return 0;
}

int gl_read_collate_section(FILE *stream, LocaleContext *ctx) {
  ctx->collate_kind = read_method(stream);
  if (ctx->collate_kind == GL_COLLATE_THAI) return 0;
  if (ctx->collate_kind == 0) return -1;
  return read_body(stream, ctx);
}
