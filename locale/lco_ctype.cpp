// The LC_CTYPE section of a locale object: class trie, class names, case
// trie, case table and the case expansion factor.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/os_services.h"
#include "locale/tokens.h"
#include "locale/trie_impl.h"

namespace {

// The shortest text of a class name entry ("0 a ") and of a case pair
// (" XXXXXXXX XXXXXXXX"): a count needs that much of the file per entry.
enum { CLASS_NAME_TEXT_MIN = 4, CASE_PAIR_TEXT_MIN = 18 };
enum { CLASS_NAME_MAX = 70, CLASS_BIT_LAST = 4, REST_LINE_BYTES = 128 };
constexpr double DEFAULT_CASE_GROWTH = 4.0;
constexpr double MAX_CASE_GROWTH = 4.0;

int fail(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return error;
}

bool trie_is_empty(const ByteTrie *trie) {
  return trie && trie->value_size == sizeof(uint16_t) && !(trie->flags & TRIE_SHARED) &&
         trie->max_key_len == 0 && trie->root.child_count == 0 && !trie->root.values;
}

bool entries_fit(FILE *stream, int32_t count, int64_t entry_text) {
  return int64_t{count} * entry_text <= gl_stream_remaining(stream);
}

// A name of at most 70 non-blank characters, ended by white space.
int read_class_name(FILE *stream, char *name) {
  gl_skip_blanks(stream);
  int length = 0;
  int c;
  while (length < CLASS_NAME_MAX && (c = gl_fgetc(stream)) != EOF && !isspace(c)) {
    name[length++] = static_cast<char>(c);
  }
  name[length] = '\0';
  return length;
}

void free_class_names(LocaleContext *ctx) {
  for (int32_t i = 0; ctx->class_names && i < ctx->class_name_count; i++) {
    gl_free(ctx->class_names[i].name);
  }
  gl_free(ctx->class_names);
  ctx->class_names = nullptr;
  ctx->class_name_count = 0;
}

// Class masks are 16 bits: a class bit past the fifth would fall off them.
int read_class_names(FILE *stream, LocaleContext *ctx) {
  int32_t count = gl_read_decimal(stream);
  if (count <= 0) return 0;
  if (!entries_fit(stream, count, CLASS_NAME_TEXT_MIN)) return GL_ERR_NOT_OBJECT;
  ctx->class_names = static_cast<ClassName *>(trie_zeroed(sizeof(ClassName) * size_t(count)));
  if (!ctx->class_names) return GL_ERR_NO_MEMORY;
  ctx->class_name_count = count;
  for (int32_t i = 0; i < count; i++) {
    char name[CLASS_NAME_MAX + 1];
    gl_skip_blanks(stream);
    int32_t bit = gl_read_decimal(stream);
    int32_t length = read_class_name(stream, name);
    if (bit < 0 || bit > CLASS_BIT_LAST || length == 0) return GL_ERR_NOT_OBJECT;
    char *copy = static_cast<char *>(gl_mem_alloc(size_t(length) + 1));
    if (!copy) return GL_ERR_NO_MEMORY;
    memcpy(copy, name, size_t(length) + 1);
    ctx->class_names[i] = {bit, copy};
  }
  return 0;
}

int read_trie(FILE *stream, ByteTrie *trie) {
  if (gl_trie_read(stream, trie, TRIE_MAX_KEY, gl_trie_read_hex4) == 0) return 0;
  return gl_trie_error(trie);
}

int read_case_table(FILE *stream, LocaleContext *ctx) {
  int32_t count = gl_read_decimal(stream);
  if (count <= 0) return 0;
  if (!entries_fit(stream, count, CASE_PAIR_TEXT_MIN)) return GL_ERR_NOT_OBJECT;
  ctx->case_pairs = static_cast<CasePair *>(trie_zeroed(sizeof(CasePair) * (size_t(count) + 1)));
  if (!ctx->case_pairs) return GL_ERR_NO_MEMORY;
  ctx->case_pair_count = count;
  for (int32_t i = 1; i <= count; i++) {
    gl_skip_blanks(stream);
    ctx->case_pairs[i].upper = gl_read_hex(stream, 8);
    gl_skip_blanks(stream);
    ctx->case_pairs[i].lower = gl_read_hex(stream, 8);
  }
  return 0;
}

// Every case index the case trie gives must name an entry of the table.
bool case_indexes_fit(const ByteTrie *trie, const TrieNode *node, int32_t count) {
  for (int b = 0; node->types && b < TRIE_TABLE_ENTRIES; b++) {
    if (node->types[b] != TRIE_END) continue;
    uint16_t index;
    memcpy(&index, trie_node_value(trie, node, b), sizeof index);
    if (index > count) return false;
  }
  for (int32_t i = 0; i < node->child_count; i++) {
    if (!case_indexes_fit(trie, &node->children[i], count)) return false;
  }
  return true;
}

// The rest of the line after the case table: empty gives 4.0. Callers
// size case-changed texts with the factor, and no character grows more
// than four times: a factor outside 1 to 4 gives -1.
double read_case_growth(FILE *stream) {
  char rest[REST_LINE_BYTES];
  if (!gl_fgets(rest, sizeof rest, stream) || rest[0] == '\n') return DEFAULT_CASE_GROWTH;
  double growth = strtod(rest, nullptr);
  return growth >= 1.0 && growth <= MAX_CASE_GROWTH ? growth : -1.0;
}

}  // namespace

int gl_read_ctype_section(FILE *stream, LocaleContext *ctx) {
  // 1. The reset's empty tries must be there to read into.
  if (!trie_is_empty(ctx->ctype_trie) || !trie_is_empty(ctx->case_trie)) {
    return fail(ctx, GL_ERR_NO_MEMORY);
  }
  // 2. The class trie.
  if (int status = read_trie(stream, ctx->ctype_trie)) return fail(ctx, status);
  // 3. The class names: all or none.
  if (int status = read_class_names(stream, ctx)) {
    free_class_names(ctx);
    return fail(ctx, status);
  }
  // 4. The case trie and table.
  if (int status = read_trie(stream, ctx->case_trie)) return fail(ctx, status);
  if (int status = read_case_table(stream, ctx)) return fail(ctx, status);
  uint16_t default_index;
  memcpy(&default_index, ctx->case_trie->default_value, sizeof default_index);
  if (default_index > ctx->case_pair_count ||
      !case_indexes_fit(ctx->case_trie, &ctx->case_trie->root, ctx->case_pair_count)) {
    return fail(ctx, GL_ERR_NOT_OBJECT);
  }
  // 5. The case expansion factor.
  double growth = read_case_growth(stream);
  if (growth < 0) return fail(ctx, GL_ERR_NOT_OBJECT);
  ctx->case_growth = growth;
  return 0;
}
