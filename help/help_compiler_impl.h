// The help compiler's inside: its one state record, which every part of the
// compiler takes (the lexer, the parser, the text builder, the topic tree,
// the index pass and the output), and their operations.
#ifndef VORLA_HELP_HELP_COMPILER_IMPL_H
#define VORLA_HELP_HELP_COMPILER_IMPL_H

#include <cstdint>
#include <initializer_list>

#include "docfile/docio_poll.h"
#include "foundation/text_reader.h"
#include "help/help_file.h"

// Token codes. Their names (help_token_names) are also the texts the lexer
// recognises and the messages show.
enum HelpToken : uint8_t {
  HT_BEGINHELP = 0,
  HT_ENDHELP = 1,
  HT_HC = 2,
  HT_HS = 3,
  HT_H1 = 4,
  HT_H2 = 5,
  HT_H3 = 6,
  HT_H4 = 7,
  HT_EXAMPLE = 8,
  HT_ROW = 9,
  HT_COL = 10,
  HT_2EQ = 11,
  HT_3EQ = 12,
  HT_4EQ = 13,
  HT_2NW = 14,
  HT_2NN = 15,
  HT_2WN = 16,
  HT_FOR = 17,
  HT_TABLE_END = 18,  // "::"
  HT_BB = 19,
  HT_EB = 20,
  HT_BI = 21,
  HT_EI = 22,
  HT_BP = 23,
  HT_EP = 24,
  HT_BX = 25,
  HT_RD = 26,
  HT_BRACE_OPEN = 27,
  HT_BRACE_CLOSE = 28,
  HT_ST = 29,
  HT_AT = 30,
  HT_WT = 31,
  HT_IL = 32,
  HT_NOTE = 33,
  HT_IMPORTANT = 34,
  HT_COMMENT = 35,
  HT_BULLET_FIRST = 36,  // "***"
  HT_BULLET = 37,        // "**"
  HT_NUMBER = 38,        // "#."
  HT_NUMBER_CONT = 39,   // "#C."
  HT_NUMBER_FIRST = 40,  // "1."
  HT_TEXT = 41,
  HT_END_OF_INPUT = 42,
  HT_EXAMPLES = 43,
  HT_SET_COMMAND = 44,
  HT_SET_RELATED = 45,
  HT_LIST_OPEN = 46,  // "["
  HT_COLON = 47,
  HT_COMMA = 48,
  HT_SEPARATOR = 49,
  HT_LIST_CLOSE = 50,  // "]"
  HT_EX = 51,
  HT_COUNT = 52,
};
extern const char *const help_token_names[HT_COUNT];

// A set of token codes: bit (code mod 32) of word code / 32.
struct HelpTokenSet {
  uint32_t words[2];
};

// A text being built: a NUL always follows the `length` bytes.
struct HelpText {
  uint8_t *bytes;
  int32_t length;
  int32_t capacity;
};

struct HelpRunArray {
  HelpRun *runs;
  int32_t count;
  int32_t capacity;
  int32_t current;  // -1: none
};

// The four formatting stacks (font and size, bold, italic, colour), each
// an array of entries of its own width; entry 0 of each is the topic's
// base formatting.
struct HelpStacks {
  uint8_t *entries[4];
  int32_t top[4];
  int32_t capacity[4];
};

struct HelpLexer {
  TextReader reader;
  bool reader_open;
  char *line;  // in the reader's buffer
  int32_t line_length;
  int32_t position;
  int32_t line_number;
  bool at_end;
  uint8_t token;
  int16_t number;
  bool text_seen;
  int32_t mark;
  bool skip_text;
  bool related_mode;
  bool xref_mode;
  bool set_mode;
};

struct HelpKeyword {
  char *name;
  HelpKeywordRef *refs;  // topic and the anchor run's start
  int32_t ref_count;
  HelpKeyword *subs;
  int32_t sub_count;
};

struct HelpCommand {
  LenString *name;
  int32_t topic;
};

struct HelpRelated {
  LenString *name;
  int32_t topic;
};

struct HelpNode {
  HelpText title;
  HelpRunArray title_runs;
  HelpText body;
  HelpRunArray body_runs;
  int32_t topic;  // -1 for the root and placeholders
  int32_t *children;
  int32_t child_count;
  HelpRelated *related;
  int32_t related_count;
  uint8_t level;
};

// Folded-name lookup of the index's keywords: open addressing over
// keyword indexes.
struct HelpKeywordMap {
  int32_t *slots;  // keyword index + 1; 0 empty
  int32_t capacity;
};

struct HelpCompiler {
  HelpLexer lex;
  const LenString *source_path;
  // The text being built, its runs and the fresh-buffer request.
  HelpText text;
  HelpRunArray runs;
  bool fresh_armed;
  bool fresh_pending;
  HelpStacks stacks;
  // Fonts and sizes of messages 292 to 297; black and white.
  LenString *fonts[3];
  uint8_t sizes[3];
  uint8_t black[4];
  uint8_t white[4];
  uint8_t separator;  // the list separator
  HelpTokenSet headings, span_open, span_close, inline_start, element_start, topic_follow,
      any_inline;
  // The topic tree.
  HelpNode *nodes;
  int32_t node_count;
  int32_t node_capacity;
  int32_t levels[7];
  int32_t current_node;
  uint8_t heading_level;
  // The index pass.
  HelpKeyword *keywords;
  int32_t keyword_count;
  int32_t keyword_capacity;
  HelpKeywordMap keyword_map;
  HelpCommand *commands;
  int32_t command_count;
  int32_t command_capacity;
  int32_t topic_count;
  int32_t title_run_total;
  int32_t body_run_total;
  bool failed;  // an error was posted: every rule fails from here on
  PollGate busy;
};

// The lexer

void help_lexer_reset(HelpCompiler *c);
int help_lexer_open(HelpCompiler *c);
void help_lexer_close(HelpCompiler *c);
void help_advance(HelpCompiler *c);
void help_scan_token(HelpCompiler *c);
void help_skip_blanks(HelpCompiler *c);
void help_next_line(HelpCompiler *c);
// Room for `needed` bytes and the NUL in the text being built; 0 with
// the text-too-long error when the text would pass the format's limit.
int help_text_reserve(HelpCompiler *c, HelpText *text, int64_t needed, int32_t step);
void help_busy(HelpCompiler *c);

// Errors and checks (the parser)

int help_expect(HelpCompiler *c, uint8_t token);
int help_check_follow(HelpCompiler *c, const HelpTokenSet &set);
// Posts error `message` as message 279's text with the line number.
int help_error_at_line(HelpCompiler *c, int message);
// Posts an error number with its own text.
int help_error_plain(HelpCompiler *c, int message);
bool help_in_set(const HelpTokenSet &set, int token);
HelpTokenSet help_set_of(std::initializer_list<int> tokens);
HelpTokenSet help_set_union(const HelpTokenSet &a, const HelpTokenSet &b);
void help_build_token_sets(HelpCompiler *c);
int help_parse_file(HelpCompiler *c);
int help_parse_element(HelpCompiler *c, const HelpTokenSet &follow, bool nested);
int help_parse_inline(HelpCompiler *c, const HelpTokenSet &follow);

// The text builder

int help_new_text(HelpCompiler *c);
void help_free_text(HelpText *text, HelpRunArray *runs);
// Attributes not given are HELP_ATTR_NONE; a null colour is not given.
constexpr int HELP_ATTR_NONE = 255;
int help_new_run(HelpCompiler *c, int font, const uint8_t *colour, int size, int style);
int help_append_text(HelpCompiler *c, const void *bytes, int32_t count);
int help_append_raw(HelpCompiler *c, const void *bytes, int32_t count);
int help_paragraph_end(HelpCompiler *c);
int help_prepend_text(HelpCompiler *c, const void *bytes, int32_t count);
int help_insert_marker(HelpCompiler *c, uint8_t token, const uint8_t *marker, int32_t length,
                       bool with_run, int font, int size, int style);
// Makes the current run cover the text to its end and the end byte after
// it, which is written but not counted into the text's length.
int help_close_text(HelpCompiler *c);
int help_stacks_init(HelpCompiler *c);
void help_stacks_free(HelpCompiler *c);
int help_stack_push_all(HelpCompiler *c, int font, int size, int bold, int italic,
                        const uint8_t *colour);
int help_stack_push(HelpCompiler *c, int stack, const uint8_t *value);
int help_stack_pop(HelpCompiler *c, int stack);
int help_stack_pop_all(HelpCompiler *c);
// Pushes a copy of the stack's top.
int help_stack_push_copy(HelpCompiler *c, int stack);
// The top entry of a stack: 2 bytes (font, size), 1, 1 or 4 (colour).
const uint8_t *help_stack_top(const HelpCompiler *c, int stack);
// The formatting in force from the stacks' tops.
int help_run_from_stacks(HelpCompiler *c);
enum { HELP_STACK_FONT, HELP_STACK_BOLD, HELP_STACK_ITALIC, HELP_STACK_COLOUR };

// The topic tree, the index pass and the output

int help_tree_start(HelpCompiler *c);
int help_node_goto_level(HelpCompiler *c, int level);
void help_number_topics(HelpCompiler *c);
// Runs the index pass and writes the file; 1 when the file was written.
int help_index_pass(HelpCompiler *c, const LenString *output);
int help_write_file(HelpCompiler *c, const LenString *output);
void help_free_all(HelpCompiler *c);
// Sorts the commands and the keywords: stable, commands by name without
// regard to case, keywords and their sub-keywords by collation.
int help_sort_index(HelpCompiler *c);

#endif
