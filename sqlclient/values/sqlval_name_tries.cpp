/*
 * Recognises month and era names at the start of a text, whatever their case, by walking one of
 * four byte tries. A lookup compares the current client locale with the one the tries were built
 * from and rebuilds all four when they differ, so no caller has to build them first. Building
 * frees the old nodes, inserts the locale's names and then, for some calendars, the English ones.
 * The tries are a single file-level set that owns its nodes.
 */
#include "sqlclient/values/sqlval_name_tries.h"

#include <cstring>

#include "foundation/memory.h"
#include "locale/charclass.h"
#include "locale/context.h"
#include "locale/datefmt.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

// `sibling` links the alternatives at one position and `child` leads to the next byte, so a
// multibyte character spans several nodes. "jan" and "jun" share the node for j, whose child list
// holds u and a.
struct NameNode {
  uint32_t character;  // one byte of the lower-cased name
  int32_t value;       // the name's position; 0 when no name ends here
  NameNode *child;
  NameNode *sibling;
};

struct NameTries {
  NameNode *roots[SQLVAL_NAME_TRIES];
  const LocaleContext *built_from;
  int built;
};

NameTries tries = {{}, nullptr, 0};

// The locale's lists in trie order: abbreviated and full months, the era
// names' two forms.
const int32_t list_kinds[SQLVAL_NAME_TRIES] = {GL_LIST_ABMON, GL_LIST_MON, GL_LIST_ERA_SHORT,
                                               GL_LIST_ERA};

const char *const english_months[12][2] = {
    {"jan", "january"},   {"feb", "february"}, {"mar", "march"},    {"apr", "april"},
    {"may", "may"},       {"jun", "june"},     {"jul", "july"},     {"aug", "august"},
    {"sep", "september"}, {"oct", "october"},  {"nov", "november"}, {"dec", "december"},
};

void free_nodes(NameNode *node) {
  while (node) {
    NameNode *next = node->sibling;
    free_nodes(node->child);
    mem_free_and_null(&node);
    node = next;
  }
}

// `level` is the address of the list's head, because a new node goes in front and the head must
// change with it. Null means not found or, when adding, no memory.
NameNode *child_of(NameNode **level, uint32_t c, bool add) {
  for (NameNode *n = *level; n; n = n->sibling)
    if (n->character == c) return n;
  if (!add) return nullptr;
  auto *node = static_cast<NameNode *>(mem_alloc_zero_quiet(sizeof(NameNode)));
  if (!node) return nullptr;
  *node = NameNode{c, 0, nullptr, *level};
  *level = node;
  return node;
}

// Inserts a lower-cased word: false for an empty word or no memory.
bool insert_word(NameNode **root, const char *word, int32_t value) {
  if (!*word) return false;
  NameNode **level = root;
  NameNode *node = nullptr;
  for (const char *p = word; *p; ++p, level = &node->child)
    if (!(node = child_of(level, uint8_t(*p), true))) return false;
  // A word inserted twice keeps the later value, so the English names, added last, override the
  // locale's.
  node->value = value;
  return true;
}

// A name lower-cased in the locale (it may grow fourfold) and inserted.
bool insert_name(LocaleContext *ctx, NameNode **root, const char *name, int32_t value) {
  const size_t length = strlen(name);
  char *lower = static_cast<char *>(mem_alloc_zero_quiet(4 * length + 1));
  if (!lower) return false;
  const bool ok = gl_str_tolower(ctx, lower, name) >= 0 && insert_word(root, lower, value);
  mem_free_and_null(&lower);
  return ok;
}

void build_list(LocaleContext *ctx, int which) {
  const int32_t count = gl_info_list_count(ctx, list_kinds[which]);
  for (int32_t i = 0; i < count; ++i) {
    const char *name = gl_info_list_text(ctx, list_kinds[which], i);
    if (!name || !insert_name(ctx, &tries.roots[which], name, i + 1)) {
      free_nodes(tries.roots[which]);
      tries.roots[which] = nullptr;
      return;
    }
  }
}

void release() {
  for (NameNode *&root : tries.roots) {
    free_nodes(root);
    root = nullptr;
  }
  tries.built = 0;
}

}  // namespace

void sqlval_name_tries_build(LocaleContext *ctx) {
  release();
  tries.built_from = ctx;
  // Set even for a null locale, so that lookups without one do not rebuild each time.
  tries.built = 1;
  if (!ctx) return;
  for (int which = 0; which < SQLVAL_NAME_TRIES; ++which) build_list(ctx, which);
  if (ctx->time.calendar > 1) return;  // English names only for gregorian calendars
  for (int month = 0; month < 12; ++month)
    for (int form = 0; form < 2; ++form)
      insert_word(&tries.roots[form == 0 ? SQLVAL_TRIE_ABMON : SQLVAL_TRIE_MON],
                  english_months[month][form], month + 1);
}

int sqlval_name_trie_find(SqlvalNameTrie which, const char *p, size_t *length) {
  LocaleContext *ctx = sqlval_client_locale();
  if (!tries.built || tries.built_from != ctx) sqlval_name_tries_build(ctx);
  NameNode **level = &tries.roots[which];
  for (size_t used = 0; ctx && p[used];) {
    char lower[16];
    // The result packs two counts: bytes consumed above the low eight bits, bytes written within
    // them. A plain one-byte letter gives 0x101.
    const int32_t step = gl_tolower_mb(ctx, lower, p + used);
    const int consumed = step >> 8, written = step & 0xff;
    if (consumed <= 0) return 0;
    NameNode *node = nullptr;
    for (int i = 0; i < written; ++i, level = &node->child)
      if (!(node = child_of(level, uint8_t(lower[i]), false))) return 0;
    used += size_t(consumed);
    // Tested after a whole character, so a match cannot end inside one. The shortest name wins:
    // with "mar" in the trie, "March 5" gives 3 and a length of 3.
    if (node && node->value) {
      *length = used;
      return node->value;
    }
  }
  return 0;
}
