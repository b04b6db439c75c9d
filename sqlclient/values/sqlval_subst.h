// The client locale's character substitutions for pattern matching: texts
// that vanish and texts replaced by another, held in one process-wide
// trie of wide characters and applied to patterns and texts alike.
#ifndef VORLA_SQLCLIENT_VALUES_SQLVAL_SUBST_H
#define VORLA_SQLCLIENT_VALUES_SQLVAL_SUBST_H

#include <cstdint>

struct EquivalentPair;

struct SubstNode {
  uint32_t character;
  SubstNode *child;    // the next character of the words through this node
  SubstNode *sibling;  // an alternative at the same depth, in ascending order
  SubstNode *link;     // the top-level node of the same character, if any
  uint32_t *replacement;
  int32_t replacement_length;  // -1 no word ends here; 0 a word that vanishes
};

// Builds the trie from the client locale's texts without replacement
// (null-ended) and its (text, replacement) pairs (ended by a null text),
// releasing the old one. 1 built, 0 failed with the value status -202 (a
// text that does not convert) or -406 (no memory).
int sqlval_subst_tree_build(char *const *texts, const EquivalentPair *pairs);
// Builds the trie from the client locale's lists unless built: 1 when usable.
int sqlval_subst_ready();
// The most characters one character can become (1 at least).
int sqlval_subst_growth();
// `text` (NUL-terminated) substituted into `out`, at most `room`
// characters, NUL added when there is room: the characters written.
int sqlval_subst_string(uint32_t *out, const uint32_t *text, int room);
// Releases the trie.
void sqlval_subst_release();

#endif
