// Name search trees: the lower-cased day, month, era, digit and marker
// names of a locale's time category, found at a position of a text in any
// letter case.
#ifndef VORLA_LOCALE_NAME_TREE_H
#define VORLA_LOCALE_NAME_TREE_H

#include <cstdint>

#include "locale/context.h"

struct NameTreeNode {
  GlWchar key;  // the lower-cased character at this position
  int32_t value;
  int32_t terminal;  // 1 when a stored name ends here
  NameTreeNode *first_child;
  NameTreeNode *next_sibling;
};

// Stores `name` (NUL-terminated multibyte) with `value`; an existing value
// is replaced. 0, or -1 (error 3 no memory; a name that does not decode).
int gl_name_tree_insert(LocaleContext *ctx, NameTreeNode **tree, const char *name, int32_t value);
// The shortest stored name that begins `text`, else the empty name: 0 with
// its length in characters and its value, or -1 when none matches.
int gl_name_tree_find(LocaleContext *ctx, const NameTreeNode *tree, const GlWchar *text,
                      int32_t *length, int32_t *value);
void gl_name_tree_free(LocaleContext *ctx, NameTreeNode *tree);

#endif
