/*
 * Builds a trie of words to drop or replace and applies it to wide text. A build inserts the words
 * unsorted, then sorts each sibling chain and fills the byte index and the links that matching
 * relies on. Matching walks the text in steps, taking the longest word at each position or copying
 * characters unchanged. The one shared trie lasts until a release or the next build, and while it
 * is empty text is copied as it stands.
 */
#include "sqlclient/values/sqlval_subst.h"

#include <cstring>

#include "foundation/memory.h"
#include "locale/context.h"
#include "locale/mbwide.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

enum { INDEX_SIZE = 256, ERR_BAD_CHARACTER = -202 };

struct SubstTrie {
  SubstNode *top;
  SubstNode *index[INDEX_SIZE];  // by top byte: the first top-level node
  int built;
  int growth;  // the longest replacement, at least 1
};

SubstTrie trie = {nullptr, {}, 0, 1};

// Recursion goes down the children and the loop along the siblings, so stack depth follows the
// word length, not the number of words.
void free_nodes(SubstNode *node) {
  while (node) {
    SubstNode *next = node->sibling;
    free_nodes(node->child);
    mem_free_and_null(&node->replacement);
    mem_free_and_null(&node);
    node = next;
  }
}

// Shifts until one byte is left: 0x3042 gives 0x30, and so does 0x30 itself.
unsigned top_byte(uint32_t c) {
  while (c > 0xff) c >>= 8;
  return c;
}

// A new node goes to the front of its chain, so chains stay unsorted until finish_trie(). Its
// length of -1 says that no word ends there yet.
SubstNode *find_or_add(SubstNode **level, uint32_t c) {
  for (SubstNode *n = *level; n; n = n->sibling)
    if (n->character == c) return n;
  auto *node = static_cast<SubstNode *>(mem_alloc_zero_quiet(sizeof(SubstNode)));
  if (!node) return nullptr;
  *node = SubstNode{c, nullptr, *level, nullptr, nullptr, -1};
  *level = node;
  return node;
}

// A text of the client locale in wide characters (owned), or null.
uint32_t *wide_of(const char *text, int *length, int *error) {
  const int bytes = int(strlen(text));
  // A character takes at least one byte, so the byte count plus the terminator is always room
  // enough.
  auto *wide = static_cast<uint32_t *>(mem_alloc_zero_quiet(sizeof(uint32_t) * size_t(bytes + 1)));
  if (!wide) {
    *error = SQLVAL_NO_CONTEXT;
    return nullptr;
  }
  LocaleContext *ctx = sqlval_client_locale();
  int n = 0;
  if (ctx) {
    n = gl_mbstowcs_nul(ctx, wide, text, bytes + 1);
  } else {
    // Without a locale each byte becomes one character; the cast keeps bytes above 0x7f from being
    // sign-extended.
    for (; n < bytes; ++n) wide[n] = uint8_t(text[n]);
  }
  if (n < 0) {
    *error = ERR_BAD_CHARACTER;
    mem_free_and_null(&wide);
    return nullptr;
  }
  *length = n;
  return wide;
}

// Inserts a word; `replacement` null makes one that vanishes. 0 or an error.
int insert(const char *word, const char *replacement) {
  int error = 0, length = 0, replaced = 0;
  uint32_t *wide = wide_of(word, &length, &error);
  uint32_t *with = wide && replacement ? wide_of(replacement, &replaced, &error) : nullptr;
  if (!error && length == 0) error = ERR_BAD_CHARACTER;  // an empty word cannot be inserted
  SubstNode **level = &trie.top;
  SubstNode *node = nullptr;
  // Words with a common beginning share its nodes. Nodes added before a failure stay linked, and
  // the caller releases the whole trie.
  for (int i = 0; !error && i < length; ++i, level = &node->child)
    if (!(node = find_or_add(level, wide[i]))) error = SQLVAL_NO_CONTEXT;
  mem_free_and_null(&wide);
  if (error) {
    mem_free_and_null(&with);
    return error;
  }
  // Inserting the same word again drops its earlier replacement, so the last one given wins.
  mem_free_and_null(&node->replacement);
  node->replacement = with;
  node->replacement_length = replaced;
  if (replaced > trie.growth) trie.growth = replaced;
  return 0;
}

// Sorts one sibling chain by character, then the chains below it.
SubstNode *sorted(SubstNode *chain) {
  SubstNode *out = nullptr;
  while (chain) {
    SubstNode *node = chain;
    chain = chain->sibling;
    SubstNode **at = &out;
    while (*at && (*at)->character < node->character) at = &(*at)->sibling;
    node->sibling = *at;
    *at = node;
  }
  for (SubstNode *n = out; n; n = n->sibling) n->child = sorted(n->child);
  return out;
}

// Characters with the same top byte need not be neighbours: 0x41 sorts between 0x30 and 0x3042.
// The walk therefore passes over others and stops only beyond c, which needs the ascending order.
SubstNode *top_node(uint32_t c) {
  for (SubstNode *n = trie.index[top_byte(c)]; n && n->character <= c; n = n->sibling)
    if (n->character == c) return n;
  return nullptr;
}

void link_below(SubstNode *chain) {
  for (SubstNode *n = chain; n; n = n->sibling) {
    n->link = top_node(n->character);
    link_below(n->child);
  }
}

// Sorting comes first: the index keeps the first node met for each top byte, which must be the
// lowest, and link_below() searches through the finished index.
void finish_trie() {
  trie.top = sorted(trie.top);
  for (SubstNode *n = trie.top; n; n = n->sibling)
    if (!trie.index[top_byte(n->character)]) trie.index[top_byte(n->character)] = n;
  for (SubstNode *n = trie.top; n; n = n->sibling) {
    n->link = n;
    link_below(n->child);
  }
}

// One step at text[*at]: emits into out (within room) and advances *at.
int subst_step(const uint32_t *text, int *at, uint32_t *out, int room) {
  const SubstNode *node = top_node(text[*at]);
  const SubstNode *word = nullptr;
  int word_length = 0, linked_depth = 0;
  for (int depth = 1; node; ++depth) {
    // A deeper word overwrites a shorter one, so the longest match wins even if the walk later
    // fails.
    if (node->replacement_length >= 0) word = node, word_length = depth;
    // Remembers how many characters precede the first one that could itself begin a word. With
    // words "abcd" and "cx", the text "abcx" fails at x, but c has a link at depth 3, so "ab" is
    // copied and the next step starts at c and finds "cx".
    if (depth > 1 && !linked_depth && node->link) linked_depth = depth - 1;
    if (!text[*at + depth]) break;
    const SubstNode *next = node->child;
    while (next && next->character < text[*at + depth]) next = next->sibling;
    node = next && next->character == text[*at + depth] ? next : nullptr;
  }
  int emitted = 0;
  if (word) {
    // Too little room cuts the replacement short, yet the whole word still counts as consumed.
    for (; emitted < word->replacement_length && emitted < room; ++emitted)
      out[emitted] = word->replacement[emitted];
    *at += word_length;
    return emitted;
  }
  const int unchanged = linked_depth ? linked_depth : 1;
  for (; emitted < unchanged && emitted < room; ++emitted) out[emitted] = text[*at + emitted];
  *at += unchanged;
  return emitted;
}

}  // namespace

void sqlval_subst_release() {
  free_nodes(trie.top);
  trie = SubstTrie{nullptr, {}, 0, 1};
}

int sqlval_subst_tree_build(char *const *texts, const EquivalentPair *pairs) {
  sqlval_subst_release();
  int error = 0;
  // Words that vanish go in before the pairs, so a pair for the same text overrides its removal.
  for (int i = 0; !error && texts && texts[i]; ++i) error = insert(texts[i], nullptr);
  for (int i = 0; !error && pairs && pairs[i].text; ++i)
    error = insert(pairs[i].text, pairs[i].representative);
  if (error) {
    sqlval_subst_release();
    sqlval_set_status(error);
    return 0;
  }
  finish_trie();
  trie.built = 1;
  return 1;
}

// A built trie is kept even if the client locale changes; a release or a direct build is needed to
// pick up new lists.
int sqlval_subst_ready() {
  if (trie.built) return 1;
  LocaleContext *ctx = sqlval_client_locale();
  return sqlval_subst_tree_build(ctx ? ctx->ignorables : nullptr, ctx ? ctx->equivalents : nullptr);
}

int sqlval_subst_growth() { return trie.growth; }

// An `out` of the text length times sqlval_subst_growth(), plus one, holds any result with its
// NUL.
int sqlval_subst_string(uint32_t *out, const uint32_t *text, int room) {
  int written = 0;
  for (int at = 0; text[at] && written < room;)
    written += subst_step(text, &at, out + written, room - written);
  if (written < room) out[written] = 0;
  return written;
}
