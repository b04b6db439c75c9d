#include <cstring>

#include "foundation/memory.h"
#include "locale/mbwide.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_match.h"
#include "sqlclient/values/sqlval_pattern.h"
#include "sqlclient/values/sqlval_subst.h"

namespace {

// The list being built: its tail, the text block and the open literal run.
struct Builder {
  PatternNode *head;
  PatternNode **tail;
  uint32_t *block;
  int used;
  int run_start;
  int run_source;
  int failed;
  int substitute;  // literal runs are replaced by their substitution
};

void append(Builder *b, int kind, uint32_t *text, int length, int source) {
  if (b->failed) return;
  PatternNode *node = static_cast<PatternNode *>(mem_alloc_zero(sizeof(PatternNode)));
  if (node == nullptr) {
    b->failed = 1;
    return;
  }
  *node = PatternNode{kind, text, length, source, nullptr};
  *b->tail = node;
  b->tail = &node->next;
}

// The run at the end of the block replaced by its substitution, in place
// (the block has room for the growth).
int substitute_run(Builder *b, int length) {
  uint32_t *run = b->block + b->run_start;
  const size_t bytes = sizeof(uint32_t) * size_t(length + 1);
  uint32_t *source = static_cast<uint32_t *>(mem_alloc_zero(bytes));
  if (source == nullptr) {
    b->failed = 1;
    return 0;
  }
  memcpy(source, run, bytes - sizeof(uint32_t));
  const int room = length * sqlval_subst_growth();
  const int written = sqlval_subst_string(run, source, room);
  mem_free_and_null(&source);
  b->used = b->run_start + written;
  return written;
}

// Closes the literal run, if any, as a kind-1 node.
void close_run(Builder *b) {
  int length = b->used - b->run_start;
  if (length > 0 && b->substitute) length = substitute_run(b, length);
  if (length > 0) append(b, PATTERN_LITERAL, b->block + b->run_start, length, b->run_source);
  b->run_start = b->used;
  b->run_source = 0;
}

void extend_run(Builder *b, uint32_t c, int source) {
  b->block[b->used++] = c;
  b->run_source += source;
}

void token(Builder *b, int kind) {
  close_run(b);
  append(b, kind, nullptr, 0, 1);
}

// Inside a class: members are one-character literal nodes, never
// substituted.
int compile_class(Builder *b, const uint32_t *p, int i) {
  token(b, PATTERN_CLASS_OPEN);
  const int substitute = b->substitute;
  b->substitute = 0;
  if (p[i] == '^') {
    token(b, PATTERN_NEGATE);
    i++;
  }
  int after_member = 0;
  for (; p[i] != 0; i++) {
    if (p[i] == ']') {
      token(b, PATTERN_CLASS_CLOSE);
      b->substitute = substitute;
      return i + 1;
    }
    if (p[i] == '-' && after_member) {
      token(b, PATTERN_DASH);
      after_member = 0;
      continue;
    }
    extend_run(b, p[i], 1);
    close_run(b);
    after_member = 1;
  }
  b->substitute = substitute;
  return i;
}

// The escape at p[i]: 1 when compilation goes on with the escaped
// character as a literal, 0 when it ends with a many node.
int compile_escape(Builder *b, const uint32_t *p, int i, uint32_t many, uint32_t one,
                   uint32_t escape, ValueContext *context) {
  uint32_t c = p[i + 1];
  if (c == 0 || !sqlval_match_escape_allowed(context, c, escape, many, one)) return 0;
  close_run(b);
  extend_run(b, c, 2);
  return 1;
}

}  // namespace

PatternNode *sqlval_pattern_compile(const uint32_t *pattern, uint32_t many, uint32_t one,
                                    uint32_t escape, int substitute) {
  ValueContext *context = sqlval_context();
  if (context == nullptr) return nullptr;
  if (substitute && !sqlval_subst_ready()) return nullptr;
  int length = gl_wcslen(pattern);
  Builder b = {nullptr, nullptr, nullptr, 0, 0, 0, 0, substitute};
  b.tail = &b.head;
  const int room = substitute ? length * sqlval_subst_growth() : length;
  b.block = static_cast<uint32_t *>(mem_alloc_zero(sizeof(uint32_t) * size_t(room + 1)));
  if (b.block == nullptr) {
    context->value_status = SQLVAL_ERR_NO_MEMORY;
    return nullptr;
  }
  for (int i = 0; pattern[i] != 0;) {
    uint32_t c = pattern[i];
    if (c == escape) {
      if (!compile_escape(&b, pattern, i, many, one, escape, context)) {
        token(&b, PATTERN_MANY);
        break;
      }
      i += 2;
    } else if (c == many || c == one) {
      token(&b, c == many ? PATTERN_MANY : PATTERN_ONE);
      i++;
    } else if (c == '[' && many == '*') {
      i = compile_class(&b, pattern, i + 1);
    } else {
      extend_run(&b, c, 1);
      i++;
    }
  }
  close_run(&b);
  append(&b, PATTERN_END, b.block, 0, 0);
  if (b.failed) {
    // No end node was made: the block is still the builder's.
    sqlval_pattern_free(&b.head);
    mem_free_and_null(&b.block);
    context->value_status = SQLVAL_ERR_NO_MEMORY;
    return nullptr;
  }
  return b.head;
}

void sqlval_pattern_free(PatternNode **nodes) {
  PatternNode *node = *nodes;
  while (node != nullptr) {
    PatternNode *next = node->next;
    if (node->kind == PATTERN_END) mem_free_and_null(&node->text);
    mem_free_and_null(&node);
    node = next;
  }
  *nodes = nullptr;
}
