// Looking characters up in a byte trie, by bytes or by wide value. Every
// step is one indexed load; a trie holds at most four levels.
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/trie_impl.h"

namespace {

enum { NO_LIMIT = TRIE_MAX_KEY + 1 };

// Walks the character at `bytes`, reading at most `limit` bytes. Returns
// the value address, or null with the error stored; `*length` receives
// the bytes examined.
const void *walk(const uint8_t *bytes, const ByteTrie *trie, int32_t limit, int32_t *length,
                 void *record) {
  const TrieNode *node = &trie->root;
  for (int32_t used = 0;; used++) {
    if (used >= limit) {
      *length = used;
      gl_set_error(record, GL_ERR_INCOMPLETE);
      return nullptr;
    }
    int b = bytes[used];
    int type = node->types ? int{node->types[b]} : int{TRIE_NONE};
    if (type == TRIE_END) {
      *length = used + 1;
      return trie_node_value(trie, node, b);
    }
    if (type != TRIE_MORE) {
      *length = used + 1;
      gl_set_error(record, GL_ERR_ILLEGAL_CHAR);
      return nullptr;
    }
    node = &node->children[node->child_index[b]];
  }
}

}  // namespace

int32_t gl_trie_char_len(const uint8_t *bytes, const ByteTrie *trie, void *record) {
  int32_t length = 0;
  return walk(bytes, trie, NO_LIMIT, &length, record) ? length : 0;
}

const void *gl_trie_walk(const uint8_t *bytes, const ByteTrie *trie, void *record) {
  int32_t length = 0;
  return walk(bytes, trie, NO_LIMIT, &length, record);
}

const void *gl_trie_walk_len(const uint8_t *bytes, const ByteTrie *trie, int32_t *length,
                             void *record) {
  return walk(bytes, trie, NO_LIMIT, length, record);
}

const void *gl_trie_walk_n(const uint8_t *bytes, const ByteTrie *trie, int32_t n, void *record) {
  int32_t length = 0;
  return walk(bytes, trie, n, &length, record);
}

const void *gl_trie_walk_n_len(const uint8_t *bytes, const ByteTrie *trie, int32_t n,
                               int32_t *length, void *record) {
  return walk(bytes, trie, n, length, record);
}

const void *gl_trie_lookup_swapped2(const uint8_t *bytes, const ByteTrie *trie, int32_t n,
                                    void *record) {
  if (n < 2) {
    gl_set_error(record, GL_ERR_INCOMPLETE);
    return nullptr;
  }
  // The table's own types are not consulted, but a missing child is no
  // character: there is no node to take the slot from.
  const TrieNode *root = &trie->root;
  int first = bytes[1];
  if (!root->types || root->types[first] != TRIE_MORE) {
    gl_set_error(record, GL_ERR_ILLEGAL_CHAR);
    return nullptr;
  }
  return trie_node_value(trie, &root->children[root->child_index[first]], bytes[0]);
}

const void *gl_trie_lookup_wc(void *record, uint32_t wide, const ByteTrie *trie) {
  int32_t depth = trie->min_key_len;
  if (wide > 0xFFFFFF) {
    depth = 4;
  } else if (wide > 0xFFFF) {
    depth = depth > 3 ? depth : 3;
  } else if (wide > 0xFF) {
    depth = depth > 2 ? depth : 2;
  }
  if (depth < 1 || depth > TRIE_MAX_KEY) {
    gl_set_error(record, GL_ERR_ILLEGAL_CHAR);
    return nullptr;
  }
  uint8_t bytes[TRIE_MAX_KEY];
  for (int32_t i = 0; i < depth; i++) bytes[i] = uint8_t(wide >> (8 * (depth - 1 - i)));
  int32_t length = 0;
  const void *value = walk(bytes, trie, depth, &length, record);
  // The last byte must end the character: a shorter key is no match.
  if (value && length != depth) {
    gl_set_error(record, GL_ERR_ILLEGAL_CHAR);
    return nullptr;
  }
  if (!value && length == depth) gl_set_error(record, GL_ERR_ILLEGAL_CHAR);
  return value;
}
