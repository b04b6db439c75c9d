// The elements of a help topic's body: styled and hidden paragraphs,
// tables, blank lines, notes and comments, bullet and numbered lists and
// example labels.
#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "foundation/messages.h"
#include "help/help_compiler_impl.h"

namespace {

using Set = HelpTokenSet;

Set widen(const Set &a, const Set &b) { return help_set_union(a, b); }

int plain_run(HelpCompiler *c, int font, int size_index) {
  return help_new_run(c, font, c->black, c->sizes[size_index], 0);
}

// A new run in font 1 at size 1, plain, and the same pushed on the stacks.
int item_run(HelpCompiler *c) {
  // Run and stacks must agree, since closing a span inside the item rebuilds the format from the
  // stacks. Each call needs a matching help_stack_pop_all.
  return plain_run(c, 1, 1) && help_stack_push_all(c, 1, c->sizes[1], 0, 0, c->black);
}

// A marker: ESC and its tag.
struct Marker {
  // Room for ESC and a tag of up to 15 characters; marker_of does not check this. The longest
  // number tag, for 2147483647, has 3 + 10 + 2 = 15 and just fits.
  uint8_t bytes[16];
  int32_t length;
};

Marker marker_of(const char *tag) {
  Marker marker{};
  marker.bytes[0] = HELP_ESC;
  marker.length = 1 + static_cast<int32_t>(std::strlen(tag));
  std::memcpy(marker.bytes + 1, tag, static_cast<size_t>(marker.length - 1));
  return marker;
}

// The number must be positive, as a minus sign could make the tag too long for Marker. For 12 the
// tag is "NUM12. " and the marker is 8 bytes long.
Marker number_marker(int n) {
  char tag[20];  // any int
  std::snprintf(tag, sizeof tag, "NUM%d. ", n);
  return marker_of(tag);
}

Marker bullet_marker() {
  Marker marker = marker_of("BUL");
  marker.bytes[marker.length++] = HELP_BULLET;
  marker.bytes[marker.length++] = '\t';
  return marker;
}

// A label of a message, with a run of its own.
int insert_label(HelpCompiler *c, int message, int font, int size_index, int style) {
  const LenString *text = msg_lookup(message);
  // The message is a length-prefixed string: byte 0 is the count and the characters start at byte
  // 1. A message that is not found gives a null pointer with length 0.
  const int32_t length = text != nullptr ? text[0] : 0;
  return help_insert_marker(c, c->lex.token, text != nullptr ? text + 1 : text, length, true, font,
                            c->sizes[size_index], style);
}

bool is_paragraph_style(uint8_t token) {
  return token == HT_RD || token == HT_ST || token == HT_AT || token == HT_WT;
}

int help_parse_paragraph_style(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, c->inline_start);
  if (!help_check_follow(c, help_set_of({HT_RD, HT_ST, HT_AT, HT_WT}))) return 0;
  const uint8_t token = c->lex.token;
  if (token == HT_ST || token == HT_AT) {
    // The number serves both as the font and as the index into sizes: HT_ST is font 1 at sizes[1],
    // HT_AT font 2 at sizes[2].
    const int font = token == HT_ST ? 1 : 2;
    if (!help_expect(c, token) || !plain_run(c, font, font) ||
        !help_stack_push_all(c, font, c->sizes[font], 0, 0, c->black)) {
      return 0;
    }
  } else {
    // Hidden: read, not stored; the formatting stays as it is.
    c->lex.skip_text = true;
    // skip_text is set before this call because the call already reads the first of the hidden
    // text.
    if (!help_expect(c, token)) return 0;
    // Copies the top of each of the four stacks, so that the help_stack_pop_all in
    // help_parse_styled finds an entry to remove for hidden paragraphs as well.
    for (int s = 0; s < 4; s++) {
      if (!help_stack_push_copy(c, s)) return 0;
    }
  }
  return help_check_follow(c, set);
}

int help_parse_styled(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, c->topic_follow);
  do {
    if (!help_parse_paragraph_style(c, set) || !help_parse_inline(c, set)) return 0;
    // A styled paragraph directly followed by another gets two paragraph ends, which leaves an
    // empty line between them; the last gets one here and, unless nested, another from
    // help_parse_element. Hidden paragraphs get none, so skip_text must keep its value until after
    // this test.
    if (!c->lex.skip_text &&
        (!help_paragraph_end(c) || (is_paragraph_style(c->lex.token) && !help_paragraph_end(c)))) {
      return 0;
    }
    c->lex.skip_text = false;
    if (!help_stack_pop_all(c)) return 0;
  } while (is_paragraph_style(c->lex.token));
  return help_check_follow(c, set);
}

int help_parse_cell(HelpCompiler *c, const Set &follow, uint8_t keyword, bool bold) {
  static const uint8_t TAB = '\t';
  const int style = bold ? HELP_STYLE_BOLD : 0;
  if (!help_append_text(c, &TAB, 1) || !help_expect(c, keyword) ||
      !help_new_run(c, 1, c->black, c->sizes[1], style) ||
      !help_stack_push_all(c, 1, c->sizes[1], 0, style, c->black)) {
    return 0;
  }
  // A cell may be empty: when no inline text follows the keyword, the tab alone holds its place in
  // the row.
  if (help_in_set(c->inline_start, c->lex.token) && !help_parse_inline(c, follow)) return 0;
  return help_stack_pop_all(c);
}

// Rows of a "``ROW" cell and `columns` - 1 "``COL" cells, each ended by a
// paragraph end, then "::". The first cell is bold in a FOR table.
int help_parse_rows(HelpCompiler *c, const Set &follow, int columns, bool bold_first) {
  // `columns` counts the HT_ROW cell, so a row of a four-column table is one HT_ROW and three
  // HT_COL cells. A row with too few cells stops at the help_expect in help_parse_cell.
  do {
    if (!help_parse_cell(c, follow, HT_ROW, bold_first)) return 0;
    for (int column = 1; column < columns; column++) {
      if (!help_parse_cell(c, follow, HT_COL, false)) return 0;
    }
    if (!help_paragraph_end(c)) return 0;
  } while (c->lex.token == HT_ROW);
  return help_expect(c, HT_TABLE_END);
}

int help_parse_two_column_head(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, help_set_of({HT_ROW}));
  if (!help_check_follow(c, help_set_of({HT_2EQ, HT_2NW, HT_2NN, HT_2WN}))) return 0;
  const uint8_t token = c->lex.token;
  // Guarded because current is negative while the text has no run, and would then index in front
  // of the array.
  if (c->runs.current >= 0) c->runs.runs[c->runs.current].length += 4;
  // The tag is the token's name without its first two characters.
  const Marker marker = marker_of(help_token_names[token] + 2);
  return help_insert_marker(c, token, marker.bytes, marker.length, false, 0, 0, 0) &&
         help_check_follow(c, set);
}

int help_parse_table(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, c->topic_follow);
  const uint8_t token = c->lex.token;
  // The token settles the column count: 3 for HT_3EQ, 4 for HT_4EQ and 2 for the rest. Of these,
  // HT_FOR is the one that asks for a bold first cell.
  switch (token) {
    case HT_3EQ:
    case HT_4EQ: {
      const Marker marker = marker_of(help_token_names[token] + 2);
      return help_insert_marker(c, token, marker.bytes, marker.length, false, 0, 0, 0) &&
             help_parse_rows(c, set, token == HT_3EQ ? 3 : 4, false);
    }
    case HT_FOR: {
      const Marker marker = marker_of("FOR");
      return help_expect(c, HT_FOR) && help_append_raw(c, marker.bytes, marker.length) &&
             help_parse_rows(c, set, 2, true);
    }
    default:
      return help_parse_two_column_head(c, set) && help_parse_rows(c, set, 2, false);
  }
}

int help_parse_note(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, c->topic_follow);
  if (c->lex.token == HT_COMMENT) {
    const Marker marker = marker_of("COM");
    if (!help_insert_marker(c, HT_COMMENT, marker.bytes, marker.length, false, 0, 0, 0) ||
        !help_new_run(c, 1, c->black, c->sizes[0], HELP_STYLE_ITALIC)) {
      return 0;
    }
  } else {
    const int label = c->lex.token == HT_NOTE ? MSG_HELP_NOTE : MSG_HELP_IMPORTANT;
    if (!insert_label(c, label, 0, 0, HELP_STYLE_BOLD | HELP_STYLE_ITALIC) || !plain_run(c, 1, 1)) {
      return 0;
    }
  }
  // The note's body is a single HT_TEXT, not inline text, so it takes no spans. That is also why
  // nothing was pushed on the stacks and nothing is popped.
  return help_expect(c, HT_TEXT) && help_check_follow(c, set);
}

int help_parse_bullets(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, c->topic_follow);
  const Marker marker = bullet_marker();
  if (!help_insert_marker(c, HT_BULLET_FIRST, marker.bytes, marker.length, false, 0, 0, 0) ||
      !item_run(c) || !help_parse_inline(c, set) || !help_paragraph_end(c)) {
    return 0;
  }
  // Later items push and pop their own format within the loop. The first item's entries stay below
  // them until the pop after the loop, so the stacks end as they began.
  while (c->lex.token == HT_BULLET) {
    if (!help_append_text(c, marker.bytes, marker.length) || !help_expect(c, HT_BULLET) ||
        !item_run(c) || !help_parse_inline(c, set) || !help_paragraph_end(c) ||
        !help_stack_pop_all(c)) {
      return 0;
    }
  }
  return help_stack_pop_all(c) && help_check_follow(c, set);
}

// Item n of a numbered list after the first: 1 when it follows, 2 when a
// nested element ended the list, 0 on an error.
int help_parse_numbered_item(HelpCompiler *c, const Set &follow, int n) {
  const Set set = widen(follow, c->inline_start);
  if (!help_check_follow(c, widen(c->element_start, help_set_of({HT_NUMBER})))) return 0;
  const Marker marker = number_marker(n);
  // An element that comes after an item is first taken as part of the list, and the token behind
  // it decides. If item 3 is due and "3C." follows, the list goes on under that number; if the
  // lexer's number is not 3, the result is 2 and the caller closes the list.
  if (c->lex.token != HT_NUMBER) {
    // An element inside the list; the list goes on with "nC.".
    if (!help_paragraph_end(c) || !help_parse_element(c, set, true)) return 0;
    if (c->lex.number != n) return 2;
    return help_append_raw(c, marker.bytes, marker.length) && help_expect(c, HT_NUMBER_CONT) &&
                   help_check_follow(c, set)
               ? 1
               : 0;
  }
  // Numbers must run without gaps: "4." straight after item 2 arrives with n = 3 and is reported.
  if (c->lex.number != n) return help_error_at_line(c, ERR_HELP_NUMBERING);
  return help_append_raw(c, marker.bytes, marker.length) && help_expect(c, HT_NUMBER) &&
                 help_check_follow(c, set)
             ? 1
             : 0;
}

int help_parse_numbered(HelpCompiler *c, const Set &follow) {
  const Set set = widen(follow, c->topic_follow);
  const Marker first = number_marker(1);
  if (!help_insert_marker(c, HT_NUMBER_FIRST, first.bytes, first.length, false, 0, 0, 0) ||
      !item_run(c) || !help_parse_inline(c, set) || !help_paragraph_end(c)) {
    return 0;
  }
  // Any element start keeps the loop going, even one that turns out to stand after the list;
  // help_parse_numbered_item finds that out and returns 2.
  const Set items = widen(c->element_start, help_set_of({HT_NUMBER}));
  for (int n = 2; help_in_set(items, c->lex.token); n++) {
    const int item = help_parse_numbered_item(c, set, n);
    if (item == 0) return 0;
    // The pop here, like the one after the loop, removes the entries pushed for item 1; later
    // items have already removed theirs.
    if (item == 2) return help_stack_pop_all(c) && help_check_follow(c, set);
    if (!item_run(c) || !help_parse_inline(c, set) || !help_paragraph_end(c) ||
        !help_stack_pop_all(c)) {
      return 0;
    }
  }
  return help_stack_pop_all(c) && help_check_follow(c, set);
}

int help_parse_example(HelpCompiler *c) {
  const int label = c->lex.token == HT_EXAMPLE ? MSG_HELP_EXAMPLE : MSG_HELP_EXAMPLES;
  return insert_label(c, label, 1, 1, HELP_STYLE_BOLD) && help_paragraph_end(c);
}

}  // namespace

int help_parse_element(HelpCompiler *c, const HelpTokenSet &follow, bool nested) {
  // HT_NUMBER_CONT is added so that an element inside a numbered list may be followed by the "nC."
  // that resumes it.
  const Set set = widen(widen(follow, c->topic_follow), help_set_of({HT_NUMBER_CONT}));
  if (!help_check_follow(c, c->element_start)) return 0;
  int ok = 0;
  switch (c->lex.token) {
    case HT_2EQ:
    case HT_3EQ:
    case HT_4EQ:
    case HT_2NW:
    case HT_2NN:
    case HT_2WN:
    case HT_FOR:
      ok = help_parse_table(c, set);
      break;
    case HT_RD:
    case HT_ST:
    case HT_AT:
    case HT_WT:
      ok = help_parse_styled(c, set);
      break;
    case HT_IL:
      ok = help_expect(c, HT_IL) && help_paragraph_end(c);
      break;
    case HT_NOTE:
    case HT_IMPORTANT:
    case HT_COMMENT:
      ok = help_parse_note(c, set) && help_paragraph_end(c);
      break;
    case HT_BULLET_FIRST:
      ok = help_parse_bullets(c, set);
      break;
    case HT_NUMBER_FIRST:
      ok = help_parse_numbered(c, set);
      break;
    // After the entry check against element_start, the tokens left for this branch are HT_EXAMPLE
    // and HT_EXAMPLES.
    default:
      ok = help_parse_example(c);
      break;
  }
  if (!ok) return 0;
  // Adds the empty line that separates elements. It is left out inside a numbered list, and when
  // the text has no run. A blank-line element outside a list therefore makes two paragraph ends,
  // its own and this one.
  if (!nested && c->runs.current >= 0 && !help_paragraph_end(c)) return 0;
  return help_check_follow(c, set);
}
