// Writing a byte trie in the text form gl_trie_read takes: runs that omit
// empty entries and fold repetitions, in the tree or the shared form.
#include "locale/trie_write.h"

#include <cstring>

#include "locale/frame.h"
#include "locale/trie_impl.h"

namespace {

// A repetition of at least this many equal entries is written as one
// entry repeated.
enum { REPEAT_MIN = 4 };

// A table being written: entries of `stride` bytes, the ones equal to
// `omitted` left out.
struct RunTable {
  const uint8_t *entries;
  uint32_t stride;
  uint32_t size;  // bytes compared and written of each entry
  const uint8_t *omitted;
};

struct TrieWriter {
  FILE *stream;
  const ByteTrie *trie;
  TrieValueWriter write_value;
  int failed;
  // Shared form: the distinct tables, each written once.
  const uint8_t **type_tables;
  int32_t type_count;
  const uint8_t **value_blocks;
  int32_t value_count;
};

const uint8_t *entry(const RunTable *table, int i) { return table->entries + i * table->stride; }

bool same(const RunTable *table, int i, int j) {
  return memcmp(entry(table, i), entry(table, j), table->size) == 0;
}

bool omitted(const RunTable *table, int i) {
  return memcmp(entry(table, i), table->omitted, table->size) == 0;
}

int repeat_at(const RunTable *table, int i) {
  int j = i + 1;
  while (j < TRIE_TABLE_ENTRIES && same(table, i, j)) j++;
  return j - i;
}

int write_type_entry(FILE *stream, const void *value, uint32_t) {
  return fprintf(stream, "%02x", *static_cast<const uint8_t *>(value)) < 0 ? -1 : 0;
}

void write_run(TrieWriter *writer, const RunTable *table, TrieValueWriter write_entry, int start,
               int length, int repeat) {
  if (fprintf(writer->stream, "%02x%03x%03x", start, length, repeat) < 0) writer->failed = 1;
  for (int k = 0; k < length; k++) {
    if (write_entry(writer->stream, entry(table, start + k), table->size) != 0) writer->failed = 1;
  }
  if (fputc('\n', writer->stream) == EOF) writer->failed = 1;
}

// Writes the runs of a table and its end marker.
void write_runs(TrieWriter *writer, const RunTable *table, TrieValueWriter write_entry) {
  int i = 0;
  while (i < TRIE_TABLE_ENTRIES) {
    if (omitted(table, i)) {
      i++;
      continue;
    }
    int repeat = repeat_at(table, i);
    if (repeat >= REPEAT_MIN) {
      write_run(writer, table, write_entry, i, 1, repeat);
      i += repeat;
      continue;
    }
    // A literal run: up to the last kept entry before the next repetition.
    int last = i;
    for (int j = i; j < TRIE_TABLE_ENTRIES && repeat_at(table, j) < REPEAT_MIN; j++) {
      if (!omitted(table, j)) last = j;
    }
    write_run(writer, table, write_entry, i, last - i + 1, 1);
    i = last + 1;
  }
  if (fputs("0000000\n", writer->stream) == EOF) writer->failed = 1;
}

void write_types(TrieWriter *writer, const uint8_t *types) {
  static const uint8_t none = TRIE_NONE;
  RunTable table = {types, 1, 1, &none};
  write_runs(writer, &table, write_type_entry);
}

void write_values(TrieWriter *writer, const uint8_t *values) {
  const ByteTrie *trie = writer->trie;
  RunTable table = {values, 1u << trie->slot_shift, trie->value_size, trie->default_value};
  write_runs(writer, &table, writer->write_value);
}

// Children in increasing byte order, as the reader numbers them.
template <typename WriteNode>
void write_children(TrieWriter *writer, const TrieNode *node, WriteNode write_node) {
  for (int b = 0; b < TRIE_TABLE_ENTRIES && node->types; b++) {
    if (node->types[b] == TRIE_MORE) write_node(writer, &node->children[node->child_index[b]]);
  }
}

void write_tree_node(TrieWriter *writer, const TrieNode *node) {
  fprintf(writer->stream, "%d %d\n", node->types ? 1 : 0, node->values ? 1 : 0);
  if (node->types) write_types(writer, node->types);
  if (node->values) write_values(writer, node->values);
  write_children(writer, node, write_tree_node);
}

void write_shared_node(TrieWriter *writer, const TrieNode *node) {
  fprintf(writer->stream, "%d %d %u %u\n", node->types ? 1 : 0, node->values ? 1 : 0,
          node->types ? unsigned(node->type_index) : 0u,
          node->values ? unsigned(node->value_index) : 0u);
  write_children(writer, node, write_shared_node);
}

// The index of `table` among the distinct tables, adding it when new.
int32_t distinct_index(const uint8_t **tables, int32_t *count, const uint8_t *table, size_t bytes) {
  for (int32_t i = 0; i < *count; i++) {
    if (memcmp(tables[i], table, bytes) == 0) return i;
  }
  tables[*count] = table;
  return (*count)++;
}

int32_t count_nodes(const TrieNode *node) {
  int32_t count = 1;
  for (int32_t i = 0; i < node->child_count; i++) count += count_nodes(&node->children[i]);
  return count;
}

// Numbers each node's tables among the distinct ones.
void index_shared(TrieWriter *writer, TrieNode *node) {
  if (node->types) {
    node->type_index =
        distinct_index(writer->type_tables, &writer->type_count, node->types, TRIE_TABLE_ENTRIES);
  }
  if (node->values) {
    node->value_index = distinct_index(writer->value_blocks, &writer->value_count, node->values,
                                       trie_value_block_bytes(writer->trie));
  }
  for (int32_t i = 0; i < node->child_count; i++) index_shared(writer, &node->children[i]);
}

int write_shared(TrieWriter *writer, ByteTrie *trie) {
  size_t nodes = size_t(count_nodes(&trie->root));
  writer->type_tables = static_cast<const uint8_t **>(gl_mem_alloc(sizeof(uint8_t *) * nodes));
  writer->value_blocks = static_cast<const uint8_t **>(gl_mem_alloc(sizeof(uint8_t *) * nodes));
  if (writer->type_tables && writer->value_blocks) {
    index_shared(writer, &trie->root);
    fprintf(writer->stream, "%d %d\n", writer->type_count, writer->value_count);
    for (int32_t i = 0; i < writer->type_count; i++) write_types(writer, writer->type_tables[i]);
    for (int32_t i = 0; i < writer->value_count; i++) write_values(writer, writer->value_blocks[i]);
    write_shared_node(writer, &trie->root);
  } else {
    writer->failed = 1;
  }
  gl_free(writer->type_tables);
  gl_free(writer->value_blocks);
  return writer->failed ? -1 : 0;
}

// A single-byte code set takes every byte as a character.
void normalise_single_byte(ByteTrie *trie) {
  if (trie->max_key_len > 1 || trie->min_key_len != 1 || !trie->root.types) return;
  memset(trie->root.types, TRIE_END, TRIE_TABLE_ENTRIES);
  trie->max_key_len = 1;
}

}  // namespace

int gl_trie_write(FILE *stream, ByteTrie *trie, int shared, TrieValueWriter writer) {
  normalise_single_byte(trie);
  TrieWriter state = {stream, trie, writer, 0, nullptr, 0, nullptr, 0};
  int32_t flags = (trie->flags & ~TRIE_SHARED) | (shared ? TRIE_SHARED : 0);
  fprintf(stream, "%d %d %d ", trie->max_key_len, trie->min_key_len, flags);
  if (writer(stream, trie->default_value, trie->value_size) != 0) state.failed = 1;
  fputc('\n', stream);
  if (shared) return write_shared(&state, trie) != 0 || ferror(stream) ? -1 : 0;
  write_tree_node(&state, &trie->root);
  return state.failed || ferror(stream) ? -1 : 0;
}

int gl_trie_write_hex4(FILE *stream, const void *value, uint32_t value_size) {
  uint16_t number = 0;
  memcpy(&number, value, value_size < 2 ? value_size : 2);
  return fprintf(stream, "%04X", number) < 0 ? -1 : 0;
}
