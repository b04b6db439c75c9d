// The commands file "cmds.dat": the language tables the core needs before
// anything else runs: the keywords and statement syntax of the script
// language, the opcode descriptors of the bytecode, the hashed function-name
// and operator tables of the formula lexer, and the core's numbered
// messages. Loaded once at start-up, right after the message file, into
// fourteen heap blocks that the rest of the program reads in place; they
// live until the process ends.
//
// The file (little-endian, no padding): fifteen 16-bit header words, then
// the blocks back to back in the order of CommandsFile below. The loader
// checks every size, count and offset against the file, so readers may
// trust what they find here: every offset lands inside its block and every
// text ends inside it.
#ifndef VORLA_FORMULA_CMDFILE_H
#define VORLA_FORMULA_CMDFILE_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"

struct StreamRecord;

// Header words, in file order. Stored in the file: do not renumber.
enum CommandsHeaderWord {
  CMDH_KEYWORD_COUNT = 0,         // keyword offsets (16-bit each)
  CMDH_KEYWORD_BYTES = 1,         // keyword texts
  CMDH_OPCODE_COUNT = 2,          // opcode numbers; the offsets hold one more
  CMDH_DESCRIPTOR_BYTES = 3,      // opcode descriptors
  CMDH_NODE_COUNT = 4,            // syntax nodes (6 bytes each)
  CMDH_ROOT_COUNT = 5,            // syntax nodes that are statement roots
  CMDH_HUNDRED_COUNT = 6,         // message index by hundreds (16-bit each)
  CMDH_MESSAGE_COUNT = 7,         // message offsets (16-bit each)
  CMDH_MESSAGE_BYTES = 8,         // message texts
  CMDH_FUNCTION_HASH_BYTES = 9,   // function-name buckets
  CMDH_FUNCTION_NAME_BYTES = 10,  // function-name texts
  CMDH_FUNCTION_VALUE_BYTES = 11,
  CMDH_OPERATOR_HASH_BYTES = 12,  // operator buckets
  CMDH_OPERATOR_NAME_BYTES = 13,  // operator texts
  CMDH_OPERATOR_VALUE_BYTES = 14,
  CMDH_WORD_COUNT = 15,
};

constexpr size_t CMDFILE_HEADER_BYTES = 2 * CMDH_WORD_COUNT;

// Opcode descriptor bytes (at descriptors + opcode_offsets[opcode]).
enum OpcodeDescriptorByte {
  OPD_MIN_ARGS = 0,  // minimum argument count (functions)
  OPD_MAX_ARGS = 1,  // maximum argument count (functions)
  OPD_CLASS = 2,     // opcode class
  OPD_FLAGS = 3,     // operators: precedence level; others: flags
  OPD_SPARE = 4,     // not read
  OPD_NAME = 5,      // NUL-terminated name from here
};

// Statement syntax nodes: word, then index and count. Kind bits of `word`.
enum SyntaxNodeBits {
  SYNTAX_END = 0x2000,  // statement complete; low byte of index: command
  SYNTAX_TYPE_MASK = 0xC000,
  SYNTAX_KEYWORD = 0x0000,   // word & SYNTAX_KEYWORD_MASK: keyword number
  SYNTAX_LITERAL = 0x4000,   // low byte of word: a command byte
  SYNTAX_ARGUMENT = 0x8000,  // word & SYNTAX_ARG_KIND_MASK: argument kind
  SYNTAX_INVALID = 0xC000,   // never matched
  SYNTAX_KEYWORD_MASK = 0x1FFF,
  SYNTAX_ARG_LIST = 0x1000,  // a list of such arguments
  SYNTAX_ARG_KIND_MASK = 0x000F,
};

struct SyntaxNode {
  uint16_t word;   // SyntaxNodeBits
  uint16_t index;  // first child; for an end node the command number
  uint16_t count;  // children, following one another from `index`
};

// One hashed name table as the lexer reads it. A name's bucket is h mod
// the bucket count, h starting at 0 and becoming 2h + the upper-cased
// character for each character (unsigned 32-bit).
struct KeywordHashTable {
  // Bucket count N, then per bucket: names in it, byte offset of its first
  // name in `names`, index of its first value.
  const uint32_t *buckets;
  const uint8_t *names;  // upper-case LenStrings, grouped by bucket
  size_t name_bytes;
  const uint32_t *values;  // one per name, low 16 bits the opcode number
  size_t value_count;
};

// The loaded blocks, in file order; all null before loading. 16- and 32-bit
// blocks are held in the machine's byte order.
struct CommandsFile {
  uint16_t header[CMDH_WORD_COUNT];
  uint16_t *keyword_offsets;   // into keyword_texts, one per keyword number
  char *keyword_texts;         // NUL-terminated keywords
  uint16_t *opcode_offsets;    // opcode count + 1; 0 = no such opcode
                               // (opcode 0's descriptor sits at offset 0)
  uint8_t *descriptors;        // opcode descriptors
  SyntaxNode *syntax_nodes;    // the statement roots first
  uint16_t *message_hundreds;  // core message index by hundreds
  uint16_t *message_offsets;   // core message offsets into message_texts
  uint8_t *message_texts;      // LenStrings
  uint32_t *function_hash;     // KeywordHashTable.buckets of function names
  uint8_t *function_names;
  uint32_t *function_values;
  uint32_t *operator_hash;  // the same for operators and keywords
  uint8_t *operator_names;
  uint32_t *operator_values;
};

extern CommandsFile commands_file;

// Loading

// Loads the commands file at `path` (the data-file search applies) and
// installs its messages as the core message table. 1 when loaded, also when
// it was loaded before (then nothing is read). 0 on failure, nothing kept:
// no error posted for a missing file, an unreadable header or a header that
// declares an empty block; error 21 when memory runs out; error 1003 for a
// file whose blocks do not fill it exactly or whose offsets, counts or texts
// do not fit their blocks.
int load_commands_file(const LenString *path);
// Allocates `size` bytes and fills them from the stream. The block, owned by
// the caller; null when `size` is 0, the allocation fails (error 21) or the
// stream gives fewer bytes (the block is freed and error 1003 posted).
uint8_t *read_block(StreamRecord *s, size_t size);
// Frees the loaded blocks and empties the core message table if it is
// this file's, so a later load reads the file again. For tests and
// shutdown checks; the program itself keeps the file to the end.
void cmdfile_unload();

// Queries of the loaded file (all safe before loading)

// The descriptor of an extended opcode (OpcodeDescriptorByte), or null
// for a number outside the table or without a descriptor.
const uint8_t *cmdfile_descriptor(int opcode);
// Keyword `number` of the statement syntax as a C string, or null.
const char *cmdfile_keyword(int number);
// The function-name and the operator-and-keyword tables; all null/0 before
// loading.
KeywordHashTable cmdfile_function_table();
KeywordHashTable cmdfile_operator_table();
// Looks a name up (compared without regard to case through the upper-case
// table): the opcode (low 16 bits of the value) of the `skip`-th match in
// bucket order, counting from 0, or -1 when there are not that many.
int keyword_table_find(const KeywordHashTable *table, const uint8_t *text, size_t length, int skip);

#endif
