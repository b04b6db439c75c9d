// Name search trees: a character tree of lower-cased names, each ending
// node holding the name's value. The nodes of one position are a sibling
// list in the order their characters were first inserted.
#include "locale/name_tree.h"

#include <cstring>

#include "locale/charclass.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/mbwide.h"
#include "locale/os_services.h"

namespace {

enum { BYTE_VALUES = 256, MAX_CHAR_BYTES = 4 };

GlWchar lower(LocaleContext *ctx, GlWchar c) {
  if (!ctx->single_byte) return gl_towlower(ctx, c);
  if (c >= BYTE_VALUES) {
    gl_set_error(ctx, GL_ERR_ILLEGAL_CHAR);
    return c;
  }
  return ctx->lower_table ? ctx->lower_table[c] : c;
}

// The character at `*name` into `*c` (0 at the end), moving past it; -1
// when it does not decode.
int decode(LocaleContext *ctx, const char **name, GlWchar *c) {
  if (ctx->single_byte) {
    *c = static_cast<unsigned char>(**name);
    if (*c) (*name)++;
    return 0;
  }
  int32_t bytes = gl_mbtowc(ctx, c, *name, MAX_CHAR_BYTES);
  if (bytes < 0) return -1;
  *name += bytes;
  return 0;
}

NameTreeNode *new_node(LocaleContext *ctx, GlWchar key) {
  auto *node = static_cast<NameTreeNode *>(gl_mem_alloc(sizeof(NameTreeNode)));
  if (!node) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return nullptr;
  }
  *node = NameTreeNode{key, 0, 0, nullptr, nullptr};
  return node;
}

// The node of `key` in the sibling list that `*slot` begins, appended when
// the list lacks it.
NameTreeNode *sibling_for(LocaleContext *ctx, NameTreeNode **slot, GlWchar key) {
  while (*slot && (*slot)->key != key) slot = &(*slot)->next_sibling;
  if (!*slot) *slot = new_node(ctx, key);
  return *slot;
}

}  // namespace

int gl_name_tree_insert(LocaleContext *ctx, NameTreeNode **tree, const char *name, int32_t value) {
  GlWchar c;
  if (decode(ctx, &name, &c) != 0) return -1;
  NameTreeNode **slot = tree;
  NameTreeNode *node;
  for (;;) {
    node = sibling_for(ctx, slot, lower(ctx, c));
    if (!node) return -1;
    if (c == 0) break;  // the empty name
    if (decode(ctx, &name, &c) != 0) return -1;
    if (c == 0) break;
    slot = &node->first_child;
  }
  node->value = value;
  node->terminal = 1;
  return 0;
}

int gl_name_tree_find(LocaleContext *ctx, const NameTreeNode *tree, const GlWchar *text,
                      int32_t *length, int32_t *value) {
  const NameTreeNode *list = tree;
  for (int32_t examined = 1; list && *text; examined++, text++) {
    GlWchar key = lower(ctx, *text);
    while (list && list->key != key) list = list->next_sibling;
    if (!list) break;
    if (list->terminal) {
      *length = examined;
      *value = list->value;
      return 0;
    }
    list = list->first_child;
  }
  for (const NameTreeNode *node = tree; node; node = node->next_sibling) {
    if (node->key == 0 && node->terminal) {
      *length = 0;
      *value = node->value;
      return 0;
    }
  }
  return -1;
}

void gl_name_tree_free(LocaleContext *ctx, NameTreeNode *tree) {
  while (tree) {
    NameTreeNode *next = tree->next_sibling;
    gl_name_tree_free(ctx, tree->first_child);
    gl_free(tree);
    tree = next;
  }
}
