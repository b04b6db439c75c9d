#include "formula/cmdfile.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"

CommandsFile commands_file;

namespace {

// The blocks in file order.
enum Block {
  BLK_KEYWORD_OFFSETS,
  BLK_KEYWORD_TEXTS,
  BLK_OPCODE_OFFSETS,
  BLK_DESCRIPTORS,
  BLK_SYNTAX_NODES,
  BLK_MESSAGE_HUNDREDS,
  BLK_MESSAGE_OFFSETS,
  BLK_MESSAGE_TEXTS,
  BLK_FUNCTION_HASH,
  BLK_FUNCTION_NAMES,
  BLK_FUNCTION_VALUES,
  BLK_OPERATOR_HASH,
  BLK_OPERATOR_NAMES,
  BLK_OPERATOR_VALUES,
  BLOCK_COUNT
};

constexpr size_t SYNTAX_NODE_BYTES = 6;
constexpr size_t HASH_BUCKET_WORDS = 3;
static_assert(sizeof(SyntaxNode) == SYNTAX_NODE_BYTES, "syntax nodes are decoded in place");

// The blocks of one load while they are read and checked: raw file bytes.
struct LoadState {
  uint16_t header[CMDH_WORD_COUNT];
  size_t size[BLOCK_COUNT];
  uint8_t *block[BLOCK_COUNT];
};

void declared_sizes(LoadState *ld) {
  const uint16_t *h = ld->header;
  ld->size[BLK_KEYWORD_OFFSETS] = 2 * size_t{h[CMDH_KEYWORD_COUNT]};
  ld->size[BLK_KEYWORD_TEXTS] = h[CMDH_KEYWORD_BYTES];
  ld->size[BLK_OPCODE_OFFSETS] = 2 * (size_t{h[CMDH_OPCODE_COUNT]} + 1);
  ld->size[BLK_DESCRIPTORS] = h[CMDH_DESCRIPTOR_BYTES];
  ld->size[BLK_SYNTAX_NODES] = SYNTAX_NODE_BYTES * h[CMDH_NODE_COUNT];
  ld->size[BLK_MESSAGE_HUNDREDS] = 2 * size_t{h[CMDH_HUNDRED_COUNT]};
  ld->size[BLK_MESSAGE_OFFSETS] = 2 * size_t{h[CMDH_MESSAGE_COUNT]};
  ld->size[BLK_MESSAGE_TEXTS] = h[CMDH_MESSAGE_BYTES];
  ld->size[BLK_FUNCTION_HASH] = h[CMDH_FUNCTION_HASH_BYTES];
  ld->size[BLK_FUNCTION_NAMES] = h[CMDH_FUNCTION_NAME_BYTES];
  ld->size[BLK_FUNCTION_VALUES] = h[CMDH_FUNCTION_VALUE_BYTES];
  ld->size[BLK_OPERATOR_HASH] = h[CMDH_OPERATOR_HASH_BYTES];
  ld->size[BLK_OPERATOR_NAMES] = h[CMDH_OPERATOR_NAME_BYTES];
  ld->size[BLK_OPERATOR_VALUES] = h[CMDH_OPERATOR_VALUE_BYTES];
}

void free_blocks(LoadState *ld) {
  for (uint8_t *&b : ld->block) mem_free_and_null(&b);
}

// A NUL-terminated text starts at `at` and ends inside the block.
bool c_text_fits(const uint8_t *block, size_t size, size_t at) {
  return at < size && std::memchr(block + at, 0, size - at) != nullptr;
}

// A LenString starts at `at` and ends inside the block.
bool len_text_fits(const uint8_t *block, size_t size, size_t at) {
  return at < size && size - at - 1 >= block[at];
}

// The descriptor offset of `opcode` when it has one, else -1.
long descriptor_offset(const LoadState *ld, size_t opcode) {
  if (opcode > ld->header[CMDH_OPCODE_COUNT]) return -1;
  uint16_t offset = le_get_u16(ld->block[BLK_OPCODE_OFFSETS] + 2 * opcode);
  return offset == 0 && opcode != 0 ? -1 : offset;
}

bool keywords_fit(const LoadState *ld) {
  for (size_t k = 0; k < ld->header[CMDH_KEYWORD_COUNT]; k++) {
    uint16_t at = le_get_u16(ld->block[BLK_KEYWORD_OFFSETS] + 2 * k);
    if (!c_text_fits(ld->block[BLK_KEYWORD_TEXTS], ld->size[BLK_KEYWORD_TEXTS], at)) return false;
  }
  return true;
}

// Every descriptor has its five bytes and a name that ends in the block;
// opcode 0's (at offset 0 unless placed elsewhere) always exists.
bool descriptors_fit(const LoadState *ld) {
  for (size_t op = 0; op <= ld->header[CMDH_OPCODE_COUNT]; op++) {
    long at = descriptor_offset(ld, op);
    if (at < 0) continue;
    if (!c_text_fits(ld->block[BLK_DESCRIPTORS], ld->size[BLK_DESCRIPTORS],
                     static_cast<size_t>(at) + OPD_NAME))
      return false;
  }
  return true;
}

// Roots are keywords; keyword numbers exist; children lie inside the block
// and after their parent, so every walk down the tree ends.
bool syntax_fits(const LoadState *ld) {
  size_t count = ld->header[CMDH_NODE_COUNT];
  if (ld->header[CMDH_ROOT_COUNT] > count) return false;
  for (size_t k = 0; k < count; k++) {
    const uint8_t *p = ld->block[BLK_SYNTAX_NODES] + SYNTAX_NODE_BYTES * k;
    uint16_t word = le_get_u16(p), first = le_get_u16(p + 2), children = le_get_u16(p + 4);
    unsigned type = word & SYNTAX_TYPE_MASK;
    if (k < ld->header[CMDH_ROOT_COUNT] && type != SYNTAX_KEYWORD) return false;
    if (type == SYNTAX_KEYWORD && (word & SYNTAX_KEYWORD_MASK) >= ld->header[CMDH_KEYWORD_COUNT])
      return false;
    if ((word & SYNTAX_END) || type == SYNTAX_INVALID || children == 0) continue;
    if (first <= k || size_t{first} + children > count) return false;
  }
  return true;
}

// Every index of a hundred lies in the offsets; every offset (0 too, the
// place of message 1) addresses a text inside the pool.
bool messages_fit(const LoadState *ld) {
  for (size_t k = 0; k < ld->header[CMDH_HUNDRED_COUNT]; k++)
    if (le_get_u16(ld->block[BLK_MESSAGE_HUNDREDS] + 2 * k) > ld->header[CMDH_MESSAGE_COUNT])
      return false;
  for (size_t k = 0; k < ld->header[CMDH_MESSAGE_COUNT]; k++) {
    uint16_t at = le_get_u16(ld->block[BLK_MESSAGE_OFFSETS] + 2 * k);
    if (!len_text_fits(ld->block[BLK_MESSAGE_TEXTS], ld->size[BLK_MESSAGE_TEXTS], at)) return false;
  }
  return len_text_fits(ld->block[BLK_MESSAGE_TEXTS], ld->size[BLK_MESSAGE_TEXTS], 0);
}

// A hash table whose three blocks start at `hash`: the bucket count matches
// the block, the buckets share out the values exactly, every bucket's names
// end inside the names block and every value names an opcode that has a
// descriptor.
bool hash_table_fits(const LoadState *ld, int hash) {
  const uint8_t *buckets = ld->block[hash];
  const uint8_t *names = ld->block[hash + 1];
  const uint8_t *values = ld->block[hash + 2];
  size_t bucket_bytes = ld->size[hash], name_bytes = ld->size[hash + 1];
  size_t value_bytes = ld->size[hash + 2];
  if (bucket_bytes < 4 || value_bytes % 4 != 0) return false;
  size_t bucket_count = le_get_u32(buckets);
  if (bucket_count == 0 || bucket_bytes != 4 + 4 * HASH_BUCKET_WORDS * bucket_count) return false;
  size_t value_count = value_bytes / 4, named = 0;
  for (size_t b = 0; b < bucket_count; b++) {
    const uint8_t *p = buckets + 4 + 4 * HASH_BUCKET_WORDS * b;
    size_t count = le_get_u32(p), at = le_get_u32(p + 4), first = le_get_u32(p + 8);
    if (count > value_count - named || first > value_count - count) return false;
    named += count;
    for (size_t n = 0; n < count; n++) {
      if (!len_text_fits(names, name_bytes, at)) return false;
      at += 1 + names[at];
    }
  }
  if (named != value_count) return false;
  for (size_t v = 0; v < value_count; v++)
    if (descriptor_offset(ld, le_get_u32(values + 4 * v) & 0xffff) < 0) return false;
  return true;
}

bool contents_fit(const LoadState *ld) {
  return keywords_fit(ld) && descriptors_fit(ld) && syntax_fits(ld) && messages_fit(ld) &&
         hash_table_fits(ld, BLK_FUNCTION_HASH) && hash_table_fits(ld, BLK_OPERATOR_HASH);
}

// Turns a block of little-endian words into the machine's order in place
// (malloc'd blocks are aligned for any type).
uint16_t *u16_in_place(uint8_t *block, size_t size) {
  auto *words = reinterpret_cast<uint16_t *>(block);
  for (size_t k = 0; k < size / 2; k++) {
    uint16_t v = le_get_u16(block + 2 * k);
    words[k] = v;
  }
  return words;
}

uint32_t *u32_in_place(uint8_t *block, size_t size) {
  auto *words = reinterpret_cast<uint32_t *>(block);
  for (size_t k = 0; k < size / 4; k++) {
    uint32_t v = le_get_u32(block + 4 * k);
    words[k] = v;
  }
  return words;
}

SyntaxNode *nodes_in_place(uint8_t *block, size_t size) {
  auto *nodes = reinterpret_cast<SyntaxNode *>(block);
  for (size_t k = 0; k < size / SYNTAX_NODE_BYTES; k++) {
    const uint8_t *p = block + SYNTAX_NODE_BYTES * k;
    SyntaxNode node{le_get_u16(p), le_get_u16(p + 2), le_get_u16(p + 4)};
    nodes[k] = node;
  }
  return nodes;
}

// Hands the checked blocks over to the globals and the core message table.
void install(LoadState *ld) {
  CommandsFile &f = commands_file;
  std::memcpy(f.header, ld->header, sizeof f.header);
  uint8_t **b = ld->block;
  size_t *n = ld->size;
  f.keyword_offsets = u16_in_place(b[BLK_KEYWORD_OFFSETS], n[BLK_KEYWORD_OFFSETS]);
  f.keyword_texts = reinterpret_cast<char *>(b[BLK_KEYWORD_TEXTS]);
  f.opcode_offsets = u16_in_place(b[BLK_OPCODE_OFFSETS], n[BLK_OPCODE_OFFSETS]);
  f.descriptors = b[BLK_DESCRIPTORS];
  f.syntax_nodes = nodes_in_place(b[BLK_SYNTAX_NODES], n[BLK_SYNTAX_NODES]);
  f.message_hundreds = u16_in_place(b[BLK_MESSAGE_HUNDREDS], n[BLK_MESSAGE_HUNDREDS]);
  f.message_offsets = u16_in_place(b[BLK_MESSAGE_OFFSETS], n[BLK_MESSAGE_OFFSETS]);
  f.message_texts = b[BLK_MESSAGE_TEXTS];
  f.function_hash = u32_in_place(b[BLK_FUNCTION_HASH], n[BLK_FUNCTION_HASH]);
  f.function_names = b[BLK_FUNCTION_NAMES];
  f.function_values = u32_in_place(b[BLK_FUNCTION_VALUES], n[BLK_FUNCTION_VALUES]);
  f.operator_hash = u32_in_place(b[BLK_OPERATOR_HASH], n[BLK_OPERATOR_HASH]);
  f.operator_names = b[BLK_OPERATOR_NAMES];
  f.operator_values = u32_in_place(b[BLK_OPERATOR_VALUES], n[BLK_OPERATOR_VALUES]);
  for (uint8_t *&block : ld->block) block = nullptr;
  msg_set_core_sections(f.message_hundreds, f.header[CMDH_HUNDRED_COUNT], f.message_offsets,
                        f.header[CMDH_MESSAGE_COUNT], f.message_texts,
                        f.header[CMDH_MESSAGE_BYTES]);
}

// Reads and checks the file behind the open stream into `ld`. 1 when every
// block is read and fits; 0 otherwise, with the error posted as the
// loader's contract says.
int read_and_check(StreamRecord *s, LoadState *ld) {
  uint8_t raw[CMDFILE_HEADER_BYTES];
  if (stream_read(s, raw, CMDFILE_HEADER_BYTES) != IO_OK) return 0;
  for (int k = 0; k < CMDH_WORD_COUNT; k++) ld->header[k] = le_get_u16(raw + 2 * k);
  declared_sizes(ld);
  size_t total = CMDFILE_HEADER_BYTES;
  for (size_t size : ld->size) {
    if (size == 0) return 0;
    total += size;
  }
  // The blocks must fill the file exactly, so no block is read from bytes
  // that belong to no block and no allocation exceeds the file.
  int32_t file_size = stream_size(s);
  if (file_size < 0 || static_cast<size_t>(file_size) != total ||
      stream_seek(s, CMDFILE_HEADER_BYTES) != IO_OK) {
    report_error(ERR_FILE_DAMAGED);
    return 0;
  }
  for (int k = 0; k < BLOCK_COUNT; k++) {
    ld->block[k] = read_block(s, ld->size[k]);
    if (!ld->block[k]) return 0;
  }
  if (!contents_fit(ld)) {
    report_error(ERR_FILE_DAMAGED);
    return 0;
  }
  return 1;
}

}  // namespace

// Loading

int load_commands_file(const LenString *path) {
  if (commands_file.keyword_offsets) return 1;
  StreamRecord s;
  std::memset(&s, 0, sizeof s);
  s.descriptor = -1;
  LoadState ld{};
  int ok = stream_init(&s, path, 0, STREAM_MODE_READ) == IO_OK &&
           stream_open_file(&s, 0) == IO_OK && read_and_check(&s, &ld);
  stream_dispose(&s);
  if (!ok) {
    free_blocks(&ld);
    return 0;
  }
  install(&ld);
  return 1;
}

uint8_t *read_block(StreamRecord *s, size_t size) {
  if (size == 0 || size > INT32_MAX) return nullptr;
  auto *block = static_cast<uint8_t *>(mem_alloc_raw(size));
  if (!block) return nullptr;
  if (stream_read(s, block, static_cast<int32_t>(size)) != IO_OK) {
    mem_free_and_null(&block);
    report_error(ERR_FILE_DAMAGED);
  }
  return block;
}

void cmdfile_unload() {
  CommandsFile &f = commands_file;
  if (f.message_hundreds && core_messages.hundreds == f.message_hundreds)
    msg_set_core_sections(nullptr, 0, nullptr, 0, nullptr, 0);
  mem_free_and_null(&f.keyword_offsets);
  mem_free_and_null(&f.keyword_texts);
  mem_free_and_null(&f.opcode_offsets);
  mem_free_and_null(&f.descriptors);
  mem_free_and_null(&f.syntax_nodes);
  mem_free_and_null(&f.message_hundreds);
  mem_free_and_null(&f.message_offsets);
  mem_free_and_null(&f.message_texts);
  mem_free_and_null(&f.function_hash);
  mem_free_and_null(&f.function_names);
  mem_free_and_null(&f.function_values);
  mem_free_and_null(&f.operator_hash);
  mem_free_and_null(&f.operator_names);
  mem_free_and_null(&f.operator_values);
  std::memset(f.header, 0, sizeof f.header);
}

// Queries

const uint8_t *cmdfile_descriptor(int opcode) {
  const CommandsFile &f = commands_file;
  if (!f.opcode_offsets || opcode < 0 || opcode > f.header[CMDH_OPCODE_COUNT]) return nullptr;
  uint16_t at = f.opcode_offsets[opcode];
  if (at == 0 && opcode != 0) return nullptr;
  return f.descriptors + at;
}

const char *cmdfile_keyword(int number) {
  const CommandsFile &f = commands_file;
  if (!f.keyword_offsets || number < 0 || number >= f.header[CMDH_KEYWORD_COUNT]) return nullptr;
  return f.keyword_texts + f.keyword_offsets[number];
}

KeywordHashTable cmdfile_function_table() {
  const CommandsFile &f = commands_file;
  return KeywordHashTable{f.function_hash, f.function_names, f.header[CMDH_FUNCTION_NAME_BYTES],
                          f.function_values, f.header[CMDH_FUNCTION_VALUE_BYTES] / 4u};
}

KeywordHashTable cmdfile_operator_table() {
  const CommandsFile &f = commands_file;
  return KeywordHashTable{f.operator_hash, f.operator_names, f.header[CMDH_OPERATOR_NAME_BYTES],
                          f.operator_values, f.header[CMDH_OPERATOR_VALUE_BYTES] / 4u};
}

int keyword_table_find(const KeywordHashTable *table, const uint8_t *text, size_t length,
                       int skip) {
  if (!table->buckets || table->buckets[0] == 0) return -1;
  uint32_t h = 0;
  for (size_t k = 0; k < length; k++) h = h * 2 + UpperCaseTable[text[k]];
  const uint32_t *bucket = table->buckets + 1 + HASH_BUCKET_WORDS * (h % table->buckets[0]);
  const uint8_t *name = table->names + bucket[1];
  for (uint32_t n = 0; n < bucket[0]; n++, name += 1 + name[0]) {
    if (name[0] != length) continue;
    size_t k = 0;
    while (k < length && UpperCaseTable[text[k]] == name[1 + k]) k++;
    if (k == length && skip-- == 0) return static_cast<int>(table->values[bucket[2] + n] & 0xffff);
  }
  return -1;
}
