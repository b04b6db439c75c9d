// Reading a byte trie from the text form of locale and conversion objects.
// The text comes from outside: every count, index and run is checked
// against the tables it fills and against what the file can still hold,
// and any failure refuses the trie with read_error 3.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"
#include "locale/tokens.h"
#include "locale/trie_impl.h"

namespace {

// The shortest text of a table (its end marker "0000000" and a newline) and
// of a node line: what a count of them must at least take in the file.
enum { TABLE_TEXT_MIN = 8, NODE_TEXT_MIN = 4, RUN_FIELD_LIMIT = 256 };

struct TrieReader {
  FILE *stream;
  ByteTrie *trie;
  TrieValueReader read_value;
  int64_t end;  // offset of the end of the stream, or INT64_MAX
};

int64_t bytes_left(const TrieReader *reader) {
  if (reader->end == INT64_MAX) return INT64_MAX;
  long here = gl_ftell(reader->stream);
  return here < 0 ? INT64_MAX : reader->end - here;
}

// A table of `count` parts, each taking at least `part_text` characters,
// fits in what is left of the file.
bool count_fits(const TrieReader *reader, int64_t count, int64_t part_text) {
  return count >= 0 && count * part_text <= bytes_left(reader);
}

int read_type_entry(FILE *stream, void *dest, uint32_t) {
  *static_cast<uint8_t *>(dest) = static_cast<uint8_t>(gl_read_hex(stream, 2));
  return 0;
}

// Reads a 256-entry table in run form into `table` (entries of 1 << shift
// bytes, filled by `read_entry`). A run that would pass entry 255 refuses.
int read_runs(TrieReader *reader, uint8_t *table, int32_t shift, TrieValueReader read_entry,
              uint32_t entry_size) {
  uint8_t run[RUN_FIELD_LIMIT << 3];
  for (;;) {
    uint32_t start = gl_read_hex(reader->stream, 2);
    uint32_t length = gl_read_hex(reader->stream, 3);
    uint32_t repeat = gl_read_hex(reader->stream, 3);
    if (length == 0) return 0;
    if (gl_feof(reader->stream) || start >= RUN_FIELD_LIMIT || length > RUN_FIELD_LIMIT ||
        repeat > RUN_FIELD_LIMIT || start + repeat * length > RUN_FIELD_LIMIT) {
      return -1;
    }
    for (uint32_t k = 0; k < length; k++) {
      if (read_entry(reader->stream, run + (size_t(k) << shift), entry_size) != 0) return -1;
    }
    for (uint32_t r = 0; r < repeat; r++) {
      memcpy(table + (size_t(start + r * length) << shift), run, size_t(length) << shift);
    }
    gl_skip_blanks(reader->stream);
  }
}

// Reads a type table; every entry must be one of the three types. Returns
// the count of TRIE_MORE entries, or -1.
int32_t read_type_table(TrieReader *reader, uint8_t *types) {
  if (read_runs(reader, types, 0, read_type_entry, 1) != 0) return -1;
  int32_t more = 0;
  for (int b = 0; b < TRIE_TABLE_ENTRIES; b++) {
    if (types[b] == TRIE_MORE) {
      more++;
    } else if (types[b] != TRIE_NONE && types[b] != TRIE_END) {
      return -1;
    }
  }
  return more;
}

uint8_t *read_value_block(TrieReader *reader) {
  const ByteTrie *trie = reader->trie;
  uint8_t *values = trie_new_value_block(trie);
  if (!values) return nullptr;
  if (read_runs(reader, values, trie->slot_shift, reader->read_value, trie->value_size) != 0) {
    gl_free(values);
    return nullptr;
  }
  return values;
}

// A node at `depth` (the root is 1) may end characters only up to the
// longest key, and go on to children only below it.
bool depth_allows(const ByteTrie *trie, const TrieNode *node, int32_t depth) {
  if (!node->types) return true;
  if (node->child_count > 0 && depth >= trie->max_key_len) return false;
  if (depth > trie->max_key_len) {
    for (int b = 0; b < TRIE_TABLE_ENTRIES; b++) {
      if (node->types[b] != TRIE_NONE) return false;
    }
  }
  return true;
}

int read_node(TrieReader *reader, TrieNode *node, int32_t depth);

// Creates the node's child index and children and reads each child, in
// increasing byte order.
int read_children(TrieReader *reader, TrieNode *node, int32_t depth) {
  if (node->child_count == 0) return 0;
  if (!count_fits(reader, node->child_count, NODE_TEXT_MIN)) return -1;
  node->child_index = static_cast<uint8_t *>(trie_zeroed(TRIE_TABLE_ENTRIES));
  node->children = static_cast<TrieNode *>(trie_zeroed(sizeof(TrieNode) * node->child_count));
  if (!node->child_index || !node->children) return -1;
  reader->trie->index_table_count++;
  int32_t next = 0;
  for (int b = 0; b < TRIE_TABLE_ENTRIES; b++) {
    if (node->types[b] != TRIE_MORE) continue;
    node->child_index[b] = static_cast<uint8_t>(next);
    TrieNode *child = &node->children[next++];
    child->type_index = -1;
    child->value_index = -1;
    if (read_node(reader, child, depth + 1) != 0) return -1;
  }
  return 0;
}

// A node line "has types, has values" and the node's own tables.
int read_tree_node(TrieReader *reader, TrieNode *node) {
  ByteTrie *trie = reader->trie;
  int32_t has_types = gl_read_decimal(reader->stream);
  int32_t has_values = gl_read_decimal(reader->stream);
  gl_skip_blanks(reader->stream);
  if ((has_types != 0 && has_types != 1) || (has_values != 0 && has_values != 1)) return -1;
  if (has_types) {
    if (!node->types) {
      node->types = static_cast<uint8_t *>(trie_zeroed(TRIE_TABLE_ENTRIES));
      if (!node->types) return -1;
      trie->type_table_count++;
    }
    node->child_count = read_type_table(reader, node->types);
    if (node->child_count < 0) return -1;
  }
  if (has_values) {
    node->values = read_value_block(reader);
    if (!node->values) return -1;
    trie->value_block_count++;
  }
  return 0;
}

// A node line "has types, has values, type index, value index" naming the
// shared tables; an index outside them refuses.
int read_shared_node(TrieReader *reader, TrieNode *node) {
  ByteTrie *trie = reader->trie;
  int32_t fields[4];
  for (int32_t &field : fields) field = gl_read_decimal(reader->stream);
  gl_skip_blanks(reader->stream);
  if ((fields[0] != 0 && fields[0] != 1) || (fields[1] != 0 && fields[1] != 1)) return -1;
  if (fields[0]) {
    if (fields[2] < 0 || fields[2] >= trie->type_table_count) return -1;
    node->type_index = fields[2];
    node->types = trie->shared_type_tables[fields[2]];
    node->child_count = trie->shared_child_counts[fields[2]];
  }
  if (fields[1]) {
    if (fields[3] < 0 || fields[3] >= trie->value_block_count) return -1;
    node->value_index = fields[3];
    node->values = trie->shared_value_blocks[fields[3]];
  }
  return 0;
}

int read_node(TrieReader *reader, TrieNode *node, int32_t depth) {
  bool shared = reader->trie->flags & TRIE_SHARED;
  int status = shared ? read_shared_node(reader, node) : read_tree_node(reader, node);
  if (status != 0 || !depth_allows(reader->trie, node, depth)) return -1;
  return read_children(reader, node, depth);
}

// The counts line and the shared tables, before the node tree.
int read_shared_tables(TrieReader *reader) {
  ByteTrie *trie = reader->trie;
  int32_t type_tables = gl_read_decimal(reader->stream);
  int32_t value_blocks = gl_read_decimal(reader->stream);
  gl_skip_blanks(reader->stream);
  if (type_tables < 0 || value_blocks < 0 ||
      !count_fits(reader, int64_t{type_tables} + value_blocks, TABLE_TEXT_MIN)) {
    return -1;
  }
  trie->type_table_count = type_tables;
  trie->value_block_count = value_blocks;
  size_t pointers = sizeof(uint8_t *);
  trie->shared_type_tables =
      static_cast<uint8_t **>(trie_zeroed(pointers * (size_t(type_tables) + 1)));
  trie->shared_child_counts = static_cast<int32_t *>(trie_zeroed(4 * (size_t(type_tables) + 1)));
  trie->shared_value_blocks =
      static_cast<uint8_t **>(trie_zeroed(pointers * (size_t(value_blocks) + 1)));
  if (!trie->shared_type_tables || !trie->shared_child_counts || !trie->shared_value_blocks) {
    return -1;
  }
  for (int32_t i = 0; i < type_tables; i++) {
    trie->shared_type_tables[i] = static_cast<uint8_t *>(trie_zeroed(TRIE_TABLE_ENTRIES));
    if (!trie->shared_type_tables[i]) return -1;
    trie->shared_child_counts[i] = read_type_table(reader, trie->shared_type_tables[i]);
    if (trie->shared_child_counts[i] < 0) return -1;
  }
  for (int32_t i = 0; i < value_blocks; i++) {
    trie->shared_value_blocks[i] = read_value_block(reader);
    if (!trie->shared_value_blocks[i]) return -1;
  }
  return 0;
}

// The header: key lengths, flags and the default value. Returns 0, 21 for
// keys longer than allowed, or 3.
int read_header(TrieReader *reader, int32_t max_key_allowed) {
  ByteTrie *trie = reader->trie;
  int32_t max_len = gl_read_decimal(reader->stream);
  int32_t min_len = gl_read_decimal(reader->stream);
  int32_t flags = gl_read_decimal(reader->stream);
  if (max_len > max_key_allowed || max_len > TRIE_MAX_KEY) return GL_ERR_KEY_TOO_LONG;
  if (max_len < 0 || min_len < 1 || min_len > TRIE_MAX_KEY) return GL_ERR_NO_MEMORY;
  gl_skip_blanks(reader->stream);
  if (reader->read_value(reader->stream, trie->default_value, trie->value_size) != 0) {
    return GL_ERR_NO_MEMORY;
  }
  gl_skip_blanks(reader->stream);
  trie->max_key_len = max_len;
  trie->min_key_len = min_len;
  if (flags & TRIE_SHARED) {
    // The shared form names its tables: the root's own one goes.
    gl_free(trie->root.types);
    trie->root.types = nullptr;
    trie->type_table_count = 0;
  }
  trie->flags = flags;
  return 0;
}

}  // namespace

int gl_trie_read(FILE *stream, ByteTrie *trie, int32_t max_key_allowed, TrieValueReader reader) {
  int64_t left = gl_stream_remaining(stream);
  long here = gl_ftell(stream);
  TrieReader state = {stream, trie, reader, INT64_MAX};
  if (left != INT64_MAX && here >= 0) state.end = here + left;
  int status = read_header(&state, max_key_allowed);
  if (status == 0) {
    bool failed = (trie->flags & TRIE_SHARED) && read_shared_tables(&state) != 0;
    if (failed || read_node(&state, &trie->root, 1) != 0) status = GL_ERR_NO_MEMORY;
  }
  trie->read_error = status;
  return status == 0 ? 0 : -1;
}

int gl_trie_read_hex4(FILE *stream, void *dest, uint32_t value_size) {
  uint16_t value = static_cast<uint16_t>(gl_read_hex(stream, 4));
  memset(dest, 0, value_size);
  memcpy(dest, &value, value_size < 2 ? value_size : 2);
  return gl_feof(stream) ? -1 : 0;
}
