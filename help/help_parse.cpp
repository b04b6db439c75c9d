// The help source parser: the file, its topics and their titles, inline
// text and spans, the token sets, and the compiler's error reports. The
// elements of a topic's body are in help_parse_elements.cpp.
//
// Every rule takes the follow set of its caller and widens it by its own
// additions; the widened set is what it hands down and its exit check.
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "help/help_compiler_impl.h"

namespace {

using Set = HelpTokenSet;

// The heading keywords' levels and title formats: font, size (as message
// 295 or 296 plus a step) and style.
struct HeadingRow {
  uint8_t token;
  uint8_t level;
  uint8_t font;
  uint8_t size_index;
  uint8_t size_step;
  uint8_t style;
};
// Each token in c->headings needs a row here: help_parse_heading returns 0 without posting an
// error when it finds none. A row gives the size as sizes[size_index] + size_step, so HT_HC's
// title is set at sizes[0] + 6 and HT_H4's at sizes[1] in font 1.
constexpr HeadingRow HEADING_ROWS[] = {
    {HT_HC, 1, 0, 0, 6, 0},
    {HT_HS, 2, 0, 0, 2, HELP_STYLE_BOLD},
    {HT_H1, 3, 0, 0, 2, HELP_STYLE_BOLD},
    {HT_H2, 4, 0, 0, 0, HELP_STYLE_BOLD},
    {HT_H3, 5, 0, 0, 0, HELP_STYLE_BOLD | HELP_STYLE_ITALIC},
    {HT_H4, 6, 1, 1, 0, HELP_STYLE_BOLD},
};

// Message 280's list of the tokens allowed: their names in double quotes,
// in code order, until the list passes 150 characters.
void expected_list(const Set &set, char *out, size_t size) {
  size_t length = 0;
  out[0] = 0;
  // The length is tested before a name is added, so the list may pass 150 characters by one name.
  // A name that does not fit the buffer ends the loop before its length is counted, and the final
  // cut then removes its partial text along with the last comma and blank.
  for (int token = 0; token < HT_COUNT && length <= 150; token++) {
    if (!help_in_set(set, token)) continue;
    const int n = std::snprintf(out + length, size - length, "\"%s\", ", help_token_names[token]);
    if (n < 0 || static_cast<size_t>(n) >= size - length) break;
    length += static_cast<size_t>(n);
  }
  if (length >= 2) out[length - 2] = 0;
}

// Declared ahead because help_parse_inline, defined between two blocks of this unnamed namespace,
// calls both, while they in turn need its sets and the stack helpers that come later.
int help_parse_span_open(HelpCompiler *c, const Set &follow);
int help_parse_span_close(HelpCompiler *c, const Set &follow);

}  // namespace

bool help_in_set(const HelpTokenSet &set, int token) {
  // The range test comes first so that a token outside the table never indexes the words. Token
  // 37, for example, is bit 5 of word 1.
  return token >= 0 && token < HT_COUNT && (set.words[token / 32] >> (token % 32) & 1) != 0;
}

HelpTokenSet help_set_of(std::initializer_list<int> tokens) {
  HelpTokenSet set{{0, 0}};
  // There is no range check here: the two words hold codes 0 to 63, and callers must stay within
  // them. The unsigned 1 keeps a shift by 31 well defined.
  for (int token : tokens) set.words[token / 32] |= uint32_t{1} << (token % 32);
  return set;
}

HelpTokenSet help_set_union(const HelpTokenSet &a, const HelpTokenSet &b) {
  return HelpTokenSet{{a.words[0] | b.words[0], a.words[1] | b.words[1]}};
}

// Fills the sets that the rules consult, so it has to run before parsing starts. The order of the
// steps matters: inline_start is built from span_open, and topic_follow from element_start and
// headings.
void help_build_token_sets(HelpCompiler *c) {
  c->headings = help_set_of({HT_HC, HT_HS, HT_H1, HT_H2, HT_H3, HT_H4});
  c->span_open = help_set_of({HT_BB, HT_BI, HT_BP, HT_BX, HT_BRACE_OPEN});
  c->span_close = help_set_of({HT_EB, HT_EI, HT_EP, HT_BRACE_CLOSE, HT_EX});
  c->inline_start = help_set_union(c->span_open, help_set_of({HT_TEXT}));
  c->element_start = help_set_of({HT_EXAMPLE, HT_2EQ, HT_3EQ, HT_4EQ, HT_2NW, HT_2NN, HT_2WN,
                                  HT_FOR, HT_RD, HT_ST, HT_AT, HT_WT, HT_IL, HT_NOTE, HT_IMPORTANT,
                                  HT_COMMENT, HT_BULLET_FIRST, HT_NUMBER_FIRST, HT_EXAMPLES});
  c->topic_follow =
      help_set_union(help_set_union(c->element_start, c->headings), help_set_of({HT_ENDHELP}));
  HelpTokenSet any{{0, 0}};
  // Takes in a whole range of token codes, so the set depends on the order of the token
  // enumeration: a token placed between HT_ENDHELP and HT_TEXT becomes allowed after inline text.
  for (int token = HT_ENDHELP; token <= HT_TEXT; token++)
    any.words[token / 32] |= 1u << (token % 32);
  c->any_inline = help_set_union(any, help_set_of({HT_EXAMPLES, HT_EX}));
}

// The first error wins: once c->failed is set, later calls post nothing. The result is 0 so that a
// rule can return the call directly.
int help_error_plain(HelpCompiler *c, int message) {
  if (!c->failed) report_error(message);
  c->failed = true;
  return 0;
}

int help_error_at_line(HelpCompiler *c, int message) {
  if (!c->failed) {
    char format[PSTR_MAX_LEN + 2], what[PSTR_MAX_LEN + 2], text[PSTR_MAX_LEN + 2];
    msg_copy_cstr(ERR_HELP_SOURCE, format);
    msg_copy_cstr(message, what);
    // The message's own text is set into the ERR_HELP_SOURCE frame behind the line number, while
    // the report still carries the specific message number.
    format_text(text, sizeof text, format, c->lex.line_number, what);
    report_error_cstr(text, message);
  }
  c->failed = true;
  return 0;
}

// Consumes the current token and reads the next, so on success c->lex.token is already the one
// after `token`. Flags that steer the lexer, such as skip_text, must therefore be set before the
// call that reads the affected text. After any failure it returns 0 at once, which lets callers
// chain calls with &&.
int help_expect(HelpCompiler *c, uint8_t token) {
  if (c->failed) return 0;
  if (c->lex.token != token) {
    char format[PSTR_MAX_LEN + 2], text[PSTR_MAX_LEN + 2];
    msg_copy_cstr(ERR_HELP_EXPECTED, format);
    format_text(text, sizeof text, format, c->lex.line_number, help_token_names[token],
                help_token_names[c->lex.token]);
    report_error_cstr(text, ERR_HELP_EXPECTED);
    c->failed = true;
    return 0;
  }
  // The token just matched was the last one. HT_END_OF_INPUT takes its place, so follow checks
  // still have a token to test and the call succeeds.
  if (c->lex.at_end) {
    c->lex.token = HT_END_OF_INPUT;
    return 1;
  }
  // A one-shot switch between title and body: help_parse_topic_head arms it and help_parse_topic
  // sets it pending once the title is closed. The next consumed token then starts a new text
  // before the lexer moves on, whichever element comes first.
  if (c->fresh_armed && c->fresh_pending) {
    c->fresh_armed = c->fresh_pending = false;
    if (!help_new_text(c)) return help_error_plain(c, ERR_OUT_OF_MEMORY);
  }
  help_advance(c);
  return !c->failed;
}

// Tests the current token without consuming it. Rules call it on entry with their start set and on
// exit with what may follow, so an error names the line and token where the source stopped
// fitting.
int help_check_follow(HelpCompiler *c, const HelpTokenSet &set) {
  if (c->failed) return 0;
  if (help_in_set(set, c->lex.token)) return 1;
  char format[PSTR_MAX_LEN + 2], list[400], text[600];
  msg_copy_cstr(ERR_HELP_NOT_ALLOWED, format);
  expected_list(set, list, sizeof list);
  format_text(text, sizeof text, format, c->lex.line_number, help_token_names[c->lex.token], list);
  report_error_cstr(text, ERR_HELP_NOT_ALLOWED);
  c->failed = true;
  return 0;
}

namespace {

// The body built so far becomes the current node's; the compiler holds
// no text afterwards.
void hand_body_over(HelpCompiler *c) {
  // Moves the buffers instead of copying them: the node's old body is freed, the node takes the
  // pointers, and the compiler's fields are reset so that each buffer keeps a single owner.
  // Without a text, as before the first topic, nothing happens.
  if (c->text.bytes == nullptr) return;
  HelpNode &node = c->nodes[c->current_node];
  help_free_text(&node.body, &node.body_runs);
  node.body = c->text;
  node.body_runs = c->runs;
  c->text = HelpText{};
  c->runs = HelpRunArray{nullptr, 0, 0, -1};
}

int help_parse_heading(HelpCompiler *c) {
  for (const HeadingRow &row : HEADING_ROWS) {
    if (row.token != c->lex.token) continue;
    if (!help_expect(c, row.token)) return 0;
    // The level is kept because the node is not chosen until help_parse_topic has read the title.
    c->heading_level = row.level;
    return help_new_run(c, row.font, c->black, c->sizes[row.size_index] + row.size_step, row.style);
  }
  return 0;
}

int help_parse_topic_head(HelpCompiler *c, const Set &follow) {
  const Set set = help_set_union(follow, c->inline_start);
  if (!help_check_follow(c, c->headings)) return 0;
  // Must come before help_parse_topic moves to the new topic's node: c->current_node still names
  // the previous topic, whose body this is. The last topic has no heading after it, so
  // help_parse_file makes the same call at the end.
  hand_body_over(c);
  if (!help_new_text(c)) return help_error_plain(c, ERR_OUT_OF_MEMORY);
  c->fresh_armed = true;
  c->fresh_pending = false;
  return help_parse_heading(c) && help_check_follow(c, set);
}

int help_parse_topic(HelpCompiler *c, const Set &follow) {
  const Set set = help_set_union(help_set_union(follow, c->headings), help_set_of({HT_ENDHELP}));
  if (!help_check_follow(c, c->inline_start)) return 0;
  if (!help_stacks_init(c)) return help_error_plain(c, ERR_OUT_OF_MEMORY);
  // The title is read and closed before the compiler goes to the node for heading_level; only then
  // is the body's fresh text made pending.
  if (!help_parse_inline(c, set) || !help_paragraph_end(c) || !help_close_text(c) ||
      !help_node_goto_level(c, c->heading_level)) {
    return 0;
  }
  c->fresh_pending = true;
  int elements = 0;
  while (help_in_set(c->element_start, c->lex.token)) {
    if (!help_parse_element(c, set, false)) return 0;
    // An element after which the text has no run is not counted, so a topic made up solely of such
    // elements still ends in ERR_HELP_EMPTY_TOPIC.
    if (c->runs.current < 0) continue;
    // The body opens with an empty paragraph.
    static const uint8_t EMPTY[2] = {' ', 0};
    if (elements++ == 0 && !help_prepend_text(c, EMPTY, 2)) return 0;
  }
  if (elements == 0) return help_error_at_line(c, ERR_HELP_EMPTY_TOPIC);
  if (!help_close_text(c)) return 0;
  help_stacks_free(c);
  return help_check_follow(c, set);
}

int help_parse_topics(HelpCompiler *c, const Set &follow) {
  const Set set = help_set_union(follow, help_set_of({HT_ENDHELP}));
  // At least one topic is required; the loop below alone would accept none.
  if (!help_check_follow(c, c->headings)) return 0;
  while (help_in_set(c->headings, c->lex.token)) {
    if (!help_parse_topic_head(c, set) || !help_parse_topic(c, set)) return 0;
  }
  return help_check_follow(c, set);
}

}  // namespace

int help_parse_file(HelpCompiler *c) {
  // The lexer must already hold the first token, since help_expect compares before it reads.
  if (!help_expect(c, HT_BEGINHELP) || !help_parse_topics(c, help_set_of({HT_END_OF_INPUT})) ||
      !help_expect(c, HT_ENDHELP)) {
    return 0;
  }
  hand_body_over(c);
  return 1;
}

// Inline text is a text or a span, followed by more of either. For text, HT_BB, text, HT_EB, text,
// the outer call takes the first text, a nested call takes the span, and a third takes the last
// text. On success the current token is no longer in inline_start, so the loops here run their
// body at most once.
int help_parse_inline(HelpCompiler *c, const HelpTokenSet &follow) {
  const Set set = help_set_union(follow, c->any_inline);
  if (!help_check_follow(c, c->inline_start)) return 0;
  if (help_in_set(c->span_open, c->lex.token)) {
    // HT_TEXT must follow the opener directly, so a span nested in another needs some text in
    // front of it.
    if (!help_parse_span_open(c, set) || !help_expect(c, HT_TEXT)) return 0;
    while (help_in_set(c->inline_start, c->lex.token)) {
      if (!help_parse_inline(c, set)) return 0;
    }
    if (!help_parse_span_close(c, set)) return 0;
    if (help_in_set(c->inline_start, c->lex.token) && !help_parse_inline(c, set)) return 0;
  } else {
    if (!help_expect(c, HT_TEXT)) return 0;
    while (help_in_set(c->inline_start, c->lex.token)) {
      if (!help_parse_inline(c, set)) return 0;
    }
  }
  return help_check_follow(c, set);
}

namespace {

uint8_t stack_top_byte(const HelpCompiler *c, int stack) { return *help_stack_top(c, stack); }

// "BX``" list ";": the names are read but not kept (the index pass
// collects them); the text after the separator is the anchor.
int help_parse_xref_list(HelpCompiler *c) {
  c->lex.skip_text = true;
  c->lex.xref_mode = true;
  if (!help_expect(c, HT_BX)) return 0;
  // Each round reads a name, optionally a comma and a second text, and then either a colon, which
  // starts another round, or the separator, which ends the list.
  for (;;) {
    if (!help_expect(c, HT_TEXT)) return 0;
    if (c->lex.token == HT_COMMA && (!help_expect(c, HT_COMMA) || !help_expect(c, HT_TEXT))) {
      return 0;
    }
    if (c->lex.token == HT_SEPARATOR) break;
    if (!help_expect(c, HT_COLON)) return 0;
  }
  // Reset before the separator is consumed, because that call already reads the anchor text, which
  // has to be stored.
  c->lex.skip_text = false;
  c->lex.xref_mode = false;
  if (!help_expect(c, HT_SEPARATOR)) return 0;
  // The anchor keeps the font, size and style in force and changes the colour alone. That is why a
  // single stack is pushed here, and why HT_EX pops just the colour stack.
  const uint8_t *font = help_stack_top(c, HELP_STACK_FONT);
  const int style = stack_top_byte(c, HELP_STACK_BOLD) | stack_top_byte(c, HELP_STACK_ITALIC);
  return help_new_run(c, font[0], c->white, font[1], style) &&
         help_stack_push(c, HELP_STACK_COLOUR, c->white);
}

int help_parse_span_open(HelpCompiler *c, const Set &follow) {
  const Set set = help_set_union(follow, help_set_of({HT_TEXT}));
  if (!help_check_follow(c, c->span_open)) return 0;
  // The stacked bytes serve as style bits: the tops of the bold and italic stacks are ORed
  // straight into a run's style. Opening bold inside italic thus yields both, and closing one
  // leaves the other.
  static const uint8_t BOLD = 1, ITALIC = 2;
  int ok = 0;
  switch (c->lex.token) {
    case HT_BB:
      ok = help_expect(c, HT_BB) &&
           help_new_run(c, HELP_ATTR_NONE, nullptr, HELP_ATTR_NONE,
                        HELP_STYLE_BOLD | stack_top_byte(c, HELP_STACK_ITALIC)) &&
           help_stack_push(c, HELP_STACK_BOLD, &BOLD);
      break;
    case HT_BI:
      ok = help_expect(c, HT_BI) &&
           help_new_run(c, HELP_ATTR_NONE, nullptr, HELP_ATTR_NONE,
                        HELP_STYLE_ITALIC | stack_top_byte(c, HELP_STACK_BOLD)) &&
           help_stack_push(c, HELP_STACK_ITALIC, &ITALIC);
      break;
    case HT_BP:
    case HT_BRACE_OPEN:
      // This span replaces font, size, style and colour together, so it pushes all the stacks; its
      // closers take the default branch of help_parse_span_close, which pops them all.
      ok = help_expect(c, c->lex.token) && help_new_run(c, 2, c->black, c->sizes[2], 0) &&
           help_stack_push_all(c, 2, c->sizes[2], 0, 0, c->black);
      break;
    default:
      ok = help_parse_xref_list(c);
      break;
  }
  return ok && help_check_follow(c, set);
}

int help_parse_span_close(HelpCompiler *c, const Set &follow) {
  const Set set = help_set_union(follow, c->any_inline);
  if (!help_check_follow(c, c->span_close)) return 0;
  static const uint8_t SPACE = ' ';
  if (!help_append_text(c, &SPACE, 1)) return 0;
  // The space ends the span's run; a blank in the source after the closer
  // is taken as that space, and without one it belongs to no run.
  HelpLexer &lx = c->lex;
  bool take_back = false;
  // The source has to be looked at before help_expect(c, closer) moves the lexer on. At the end of
  // a line neither case applies, and the added space stays in the span's run.
  if (lx.position < lx.line_length) {
    if (lx.line[lx.position] == ' ') {
      lx.position++;
    } else {
      take_back = true;
    }
  }
  const uint8_t closer = lx.token;
  if (!help_expect(c, closer)) return 0;
  int popped = 0;
  switch (closer) {
    case HT_EB:
      popped = help_stack_pop(c, HELP_STACK_BOLD);
      break;
    case HT_EI:
      popped = help_stack_pop(c, HELP_STACK_ITALIC);
      break;
    case HT_EX:
      popped = help_stack_pop(c, HELP_STACK_COLOUR);
      break;
    default:
      popped = help_stack_pop_all(c);
      break;
  }
  // The stacks are popped first, because help_run_from_stacks takes the format from what is then
  // on top. If that moves the current run from 3 to 4 and no blank followed the closer, run 3
  // gives up one character: the added space. If no new run began, its length stays.
  const int32_t before = c->runs.current;
  if (!popped || !help_run_from_stacks(c)) return 0;
  if (take_back && c->runs.current != before && before >= 0) c->runs.runs[before].length--;
  return help_check_follow(c, set);
}

}  // namespace
