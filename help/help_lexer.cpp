// The help source lexer: reads the source line by line, recognises the
// keywords of the help source language, and collects running text straight
// into the compiler's current text while it scans.
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"
#include "help/help_compiler_impl.h"
#include "sheet/user_hooks.h"

// Splits the help source into keyword tokens and running text. help_advance is the step a parser
// takes: it skips blanks, then help_scan_token alternates classify, which looks for a keyword at
// the position, with text_step, which appends one piece of text to c->text, until a keyword or the
// end turns up. If text came first, the result is HT_TEXT and the position goes back to the
// keyword, which the next call then finds. The table is indexed by token code, and the lengths of
// its names decide how far a recognised keyword moves the position, so its order has to follow the
// codes.
const char *const help_token_names[HT_COUNT] = {"Beginhelp",
                                                "Endhelp",
                                                "``HC",
                                                "``HS",
                                                "``H1",
                                                "``H2",
                                                "``H3",
                                                "``H4",
                                                "Example:",
                                                "``ROW",
                                                "``COL",
                                                "``2EQ",
                                                "``3EQ",
                                                "``4EQ",
                                                "``2NW",
                                                "``2NN",
                                                "``2WN",
                                                "``FOR",
                                                "::",
                                                "BB``",
                                                "``EB",
                                                "BI``",
                                                "``EI",
                                                "BP``",
                                                "``EP",
                                                "BX``",
                                                "``RD",
                                                "{",
                                                "}",
                                                "``ST",
                                                "``AT",
                                                "``WT",
                                                "``IL",
                                                "NOTE:",
                                                "IMPORTANT:",
                                                "Comment:",
                                                "***",
                                                "**",
                                                "#.",
                                                "#C.",
                                                "1.",
                                                "help text",
                                                "the end of the input file",
                                                "Examples:",
                                                "SET COMMAND TO",
                                                "SET RELATED TOPICS TO",
                                                "[",
                                                ":",
                                                ",",
                                                ";",
                                                "]",
                                                "``EX"};

namespace {

// The keywords that begin with a back-quote, in the order they are tried.
constexpr uint8_t QUOTE_KEYWORDS[] = {
    HT_ROW, HT_COL, HT_HC,  HT_HS, HT_H1, HT_H2, HT_H3, HT_H4, HT_2EQ, HT_3EQ, HT_4EQ, HT_2NW,
    HT_2WN, HT_2NN, HT_FOR, HT_EB, HT_EI, HT_EP, HT_EX, HT_ST, HT_AT,  HT_WT,  HT_RD,  HT_IL};
// These begin with the letter B rather than a back-quote, so classify_letter tries them, not
// classify_punctuation.
constexpr uint8_t SPAN_KEYWORDS[] = {HT_BB, HT_BI, HT_BP, HT_BX};
// Limit of a topic text: its bytes and the end byte in 16-bit run fields.
constexpr int64_t TEXT_LIMIT = 32767;

bool is_blank(uint8_t ch) { return (CharClassTable[ch] & 0x0040) != 0; }
bool is_letter(uint8_t ch) { return (CharClassTable[ch] & 0x0006) != 0; }
bool is_digit(uint8_t ch) { return (CharClassTable[ch] & 0x0400) != 0; }

// The cast keeps bytes above 127 from becoming negative table indexes. The range is not checked
// here, so the position has to lie within the line.
uint8_t at(const HelpLexer &lx, int32_t position) {
  return static_cast<uint8_t>(lx.line[position]);
}

// Compares with exact case and does not move the position. The length test comes first so that the
// compare never runs past the line; a keyword that ends exactly at the line's end still matches.
bool help_match(const HelpLexer &lx, const char *keyword) {
  const int32_t n = static_cast<int32_t>(std::strlen(keyword));
  return lx.position + n <= lx.line_length && std::memcmp(lx.line + lx.position, keyword, n) == 0;
}

// Folds both sides through UpperCaseTable, so the spelling in help_token_names may be of mixed
// case.
bool help_match_nocase(const HelpLexer &lx, const char *keyword) {
  const int32_t n = static_cast<int32_t>(std::strlen(keyword));
  if (lx.position + n > lx.line_length) return false;
  for (int32_t i = 0; i < n; i++) {
    if (UpperCaseTable[at(lx, lx.position + i)] !=
        UpperCaseTable[static_cast<uint8_t>(keyword[i])]) {
      return false;
    }
  }
  return true;
}

// A keyword recognised: consume it. Gives its code.
int take(HelpLexer &lx, uint8_t token) {
  // The distance comes from the name table, not from what was compared, so a token may be taken
  // only where its own name stands: HT_ENDHELP moves seven bytes.
  lx.position += static_cast<int32_t>(std::strlen(help_token_names[token]));
  return token;
}

// Gives -1 with the position untouched when the keyword is not there, so callers can try one after
// another. With col0_only the keyword counts only at the very start of a line.
int take_if(HelpLexer &lx, uint8_t token, bool col0_only = false) {
  if (col0_only && lx.position != 0) return -1;
  return help_match(lx, help_token_names[token]) ? take(lx, token) : -1;
}

// The letter comes in folded, but take_if still compares exact case: "beginhelp" is a keyword in
// any case, while "note:" stays running text. The example, note and important headings count only
// in column 0, a comment heading anywhere in the line.
int classify_letter(HelpLexer &lx, uint8_t folded) {
  int token = -1;
  switch (folded) {
    case 'E':
      if (help_match_nocase(lx, help_token_names[HT_ENDHELP])) return take(lx, HT_ENDHELP);
      token = take_if(lx, HT_EXAMPLE, true);
      return token >= 0 ? token : take_if(lx, HT_EXAMPLES, true);
    case 'B':
      if (help_match_nocase(lx, help_token_names[HT_BEGINHELP])) return take(lx, HT_BEGINHELP);
      for (uint8_t span : SPAN_KEYWORDS) {
        if ((token = take_if(lx, span)) >= 0) return token;
      }
      return -1;
    case 'N':
      return take_if(lx, HT_NOTE, true);
    case 'I':
      return take_if(lx, HT_IMPORTANT, true);
    case 'C':
      return take_if(lx, HT_COMMENT);
    case 'S':
      // Outside set mode a sentence that happens to contain these words has to stay running text.
      if (!lx.set_mode) return -1;
      if (help_match_nocase(lx, help_token_names[HT_SET_RELATED])) return take(lx, HT_SET_RELATED);
      if (help_match_nocase(lx, help_token_names[HT_SET_COMMAND])) return take(lx, HT_SET_COMMAND);
      return -1;
    default:
      return -1;
  }
}

// Digits at the start of a line then "." or "C." number an item; else the
// digits are running text (the number read is kept).
int classify_digits(HelpLexer &lx) {
  const int32_t start = lx.position;
  const char *cursor = lx.line + start;
  int16_t number = 0;
  // Nothing in the lexer has changed yet at this point, so a failed read leaves both the position
  // and the number as they were.
  if (!text_read_digits_int16(&cursor, &number)) return -1;
  lx.number = number;
  lx.position = static_cast<int32_t>(cursor - lx.line);
  // Only digits that start in column 0 can number an item: "1." gives HT_NUMBER_FIRST, "2." gives
  // HT_NUMBER, and "3C." falls through to the test below and gives HT_NUMBER_CONT.
  if (start == 0 && lx.position < lx.line_length && at(lx, lx.position) == '.') {
    lx.position++;
    return number == 1 ? HT_NUMBER_FIRST : HT_NUMBER;
  }
  if (start == 0 && help_match(lx, "C.")) {
    lx.position += 2;
    return HT_NUMBER_CONT;
  }
  // The position was moved past the digits for the tests above. It goes back so that text_step
  // collects them as text.
  lx.position = start;
  return -1;
}

// Dashes and underscores become the characters they stand for, written
// over the line; the result is running text.
// Codes of the old character set the source's runs of '-' and '_' stand
// for.
constexpr uint8_t OLD_EN_DASH = 0xD0;
constexpr uint8_t OLD_EM_DASH = 0xD1;
constexpr uint8_t OLD_NO_BREAK_SPACE = 0xCA;

// Tries three before two, because a run of three also matches two. The position stops on the last
// character of the run, which is overwritten, so text_step then collects just that one and the
// earlier ones are passed over. Four dashes give the character for three followed by a plain dash;
// a single one is left alone.
void replace_rule(HelpLexer &lx, char ch, uint8_t three, uint8_t two) {
  const char run3[4] = {ch, ch, ch, 0};
  const char run2[3] = {ch, ch, 0};
  if (help_match(lx, run3)) {
    lx.position += 2;
    lx.line[lx.position] = static_cast<char>(three);
  } else if (help_match(lx, run2)) {
    lx.position += 1;
    lx.line[lx.position] = static_cast<char>(two);
  }
}

// Tokens taken in every mode are braces, back-quote keywords, bullets in column 0 and the table
// end. The list characters are tokens only while related_mode or xref_mode is set, and ordinary
// text otherwise.
int classify_punctuation(HelpLexer &lx, uint8_t ch, uint8_t separator) {
  int token = -1;
  switch (ch) {
    case '`':
      for (uint8_t keyword : QUOTE_KEYWORDS) {
        if ((token = take_if(lx, keyword)) >= 0) return token;
      }
      return -1;
    case '*':
      // The order matters: "**" is also the start of "***", so trying the shorter name first would
      // take one kind of bullet for the other.
      token = take_if(lx, HT_BULLET_FIRST, true);
      return token >= 0 ? token : take_if(lx, HT_BULLET, true);
    case ':':
      // Tried before the single colon, which would otherwise split "::" into two HT_COLON tokens
      // in the list modes.
      if ((token = take_if(lx, HT_TABLE_END)) >= 0) return token;
      return lx.related_mode || lx.xref_mode ? take(lx, HT_COLON) : -1;
    // The dashes and the no-break space are named by their codes in the
    // old character set, as help sources were written for it.
    case '-':
      replace_rule(lx, '-', OldScriptTable[OLD_EM_DASH], OldScriptTable[OLD_EN_DASH]);
      return -1;
    case '_':
      replace_rule(lx, '_', OldScriptTable[OLD_NO_BREAK_SPACE], '-');
      return -1;
    case '{':
      return take(lx, HT_BRACE_OPEN);
    case '}':
      return take(lx, HT_BRACE_CLOSE);
    default:
      break;
  }
  if (lx.related_mode && ch == '[') return take(lx, HT_LIST_OPEN);
  if (lx.xref_mode && ch == ',') return take(lx, HT_COMMA);
  if ((lx.related_mode || lx.xref_mode) && ch == separator) {
    // The separator is one byte whatever help_lexer_reset chose, so the position moves without
    // consulting the name table.
    lx.position++;
    return HT_SEPARATOR;
  }
  if (lx.related_mode && ch == ']') return take(lx, HT_LIST_CLOSE);
  return -1;
}

// The token at the position, consumed; -1 for running text.
int classify(HelpCompiler *c) {
  HelpLexer &lx = c->lex;
  const uint8_t folded = UpperCaseTable[at(lx, lx.position)];
  // No keyword begins with a space, so the commonest character goes straight to text_step.
  if (folded == ' ') return -1;
  if (is_letter(folded)) return classify_letter(lx, folded);
  if (is_digit(folded)) return classify_digits(lx);
  return classify_punctuation(lx, folded, c->separator);
}

// Asking for length + 1 makes help_text_reserve guarantee one byte more than that for the end
// zero: at length 10 the byte goes to index 10 and the zero to index 11. The text is therefore
// terminated after each byte.
void store(HelpCompiler *c, uint8_t ch) {
  HelpText *text = &c->text;
  if (!help_text_reserve(c, text, text->length + 1, 200)) {
    text->length = 0;  // what was collected is dropped; storing goes on
    // With the length back at 0, the byte and its end zero still need two bytes of the old buffer.
    if (text->capacity < 2) return;
  }
  text->bytes[text->length++] = ch;
  text->bytes[text->length] = 0;
}

// One step of running text: a character, or a run of blanks, and the
// line ends that follow (each a space).
void text_step(HelpCompiler *c) {
  HelpLexer &lx = c->lex;
  lx.text_seen = true;
  // Text is collected only into a buffer that already exists. Without one, or with skip_text set,
  // the scan moves on in the same way but stores nothing.
  const bool keep = c->text.bytes != nullptr && !lx.skip_text;
  const uint8_t ch = at(lx, lx.position);
  // Zero stands for "nothing collected yet", so blanks are folded only once the text has begun.
  const uint8_t last = c->text.length > 0 ? c->text.bytes[c->text.length - 1] : 0;
  if (keep && c->text.length > 0 && last == '.' && ch == ' ') {
    // Up to two spaces survive after a full stop.
    store(c, ' ');
    lx.position++;
    if (lx.position < lx.line_length && at(lx, lx.position) == ' ') {
      store(c, ' ');
      lx.position++;
    }
    while (lx.position < lx.line_length && is_blank(at(lx, lx.position))) lx.position++;
  } else if (keep && c->text.length > 0 && last != 0 && is_blank(ch)) {
    // Any other run of blanks shrinks to one space, whatever blank characters it was made of.
    store(c, ' ');
    lx.position++;
    while (lx.position < lx.line_length && is_blank(at(lx, lx.position))) lx.position++;
  } else {
    lx.position++;
    // A zero byte is passed over, since the collected text is itself ended by a zero.
    if (keep && ch != 0) store(c, ch);
  }
  // The line end becomes a space, so that the last word of one line and the first of the next stay
  // apart. help_next_line passes over empty lines itself, so "foo", an empty line and "bar" give
  // "foo bar" with a single space.
  while (lx.position >= lx.line_length && !lx.at_end) {
    if (keep) store(c, ' ');
    help_next_line(c);
  }
}

}  // namespace

void help_busy(HelpCompiler *c) {
  if (poll_gate_open(&c->busy)) user_hooks.set_cursor(CURSOR_BUSY);
}

void help_lexer_reset(HelpCompiler *c) {
  TextReader reader = c->lex.reader;
  const bool open = c->lex.reader_open;
  // Everything but the reader is cleared, so an open source goes on with its next line. The token
  // is set afresh because help_scan_token refuses to move once it holds HT_ENDHELP.
  c->lex = HelpLexer{};
  c->lex.reader = reader;
  c->lex.reader_open = open;
  c->lex.token = HT_TEXT;
  // With a comma as the statement separator the lists fall back to ';', because
  // classify_punctuation needs the comma for HT_COMMA.
  const uint8_t separator = intl.statement_separator;
  // The list separator may not be a character the lists use otherwise.
  c->separator = separator == 0 || separator == ',' || separator == ':' || separator == '[' ||
                         separator == ']' || is_blank(separator)
                     ? ';'
                     : separator;
}

// Closes a source that is still open before starting on the new one. The token, at_end and the
// line number are not touched here; help_lexer_reset clears them, and while at_end is still set no
// line is read.
int help_lexer_open(HelpCompiler *c) {
  help_lexer_close(c);
  c->lex.reader = TextReader{};
  if (stream_init(&c->lex.reader.stream, c->source_path, 0, STREAM_MODE_READ) != IO_OK ||
      !textreader_open(&c->lex.reader)) {
    return help_error_plain(c, ERR_HELP_OPEN);
  }
  // Set only after both steps succeeded, so help_lexer_close never closes a reader that did not
  // open.
  c->lex.reader_open = true;
  return 1;
}

// May be called repeatedly. The line came from the reader, so it is forgotten together with it,
// and the zero length makes the next scan ask for a new line.
void help_lexer_close(HelpCompiler *c) {
  if (c->lex.reader_open) textreader_close(&c->lex.reader);
  c->lex.reader_open = false;
  c->lex.line = nullptr;
  c->lex.line_length = 0;
  c->lex.position = 0;
}

// Does nothing while the current line has unread bytes. Afterwards either the position is on a
// byte of a line or at_end is set; lines of length 0 are passed over.
void help_next_line(HelpCompiler *c) {
  HelpLexer &lx = c->lex;
  while (lx.position >= lx.line_length && !lx.at_end) {
    // Without an open reader the input simply counts as ended.
    char *line = lx.reader_open ? textreader_next_line(&lx.reader) : nullptr;
    // Counts empty lines too, and also the read that finds the end.
    lx.line_number++;
    if (line == nullptr) {
      lx.token = HT_END_OF_INPUT;
      lx.at_end = true;
      lx.line = nullptr;
      lx.line_length = 0;
      lx.position = 0;
      return;
    }
    lx.line = line;
    lx.position = 0;
    lx.line_length = static_cast<int32_t>(std::strlen(line));
    // Converts in place. The length measured before is kept, so the conversion must not change the
    // number of bytes.
    convert_text_charset(line, line, lx.line_length, XLAT_KIND_FROM_EXTERNAL);
  }
}

// Crosses line ends. On return the position is on a byte that is neither blank nor zero, or at_end
// is set.
void help_skip_blanks(HelpCompiler *c) {
  HelpLexer &lx = c->lex;
  if (lx.position >= lx.line_length) help_next_line(c);
  while (!lx.at_end) {
    const uint8_t ch = at(lx, lx.position);
    if (!is_blank(ch) && ch != 0) return;
    lx.position++;
    if (lx.position >= lx.line_length) help_next_line(c);
  }
}

void help_scan_token(HelpCompiler *c) {
  HelpLexer &lx = c->lex;
  for (;;) {
    // Endhelp is final: the token stays as it is and nothing after it is read.
    if (lx.at_end || lx.token == HT_ENDHELP) return;
    const int token = classify(c);
    if (token >= 0) {
      lx.token = static_cast<uint8_t>(token);
      return;
    }
    text_step(c);
    if (lx.at_end) return;
    // Remembers where the next token would begin. text_step has already moved on to a new line if
    // it had to, so the mark belongs to the line now held.
    lx.mark = lx.position;
  }
}

// For "abc}" the first call collects "abc", runs over the brace, then gives HT_TEXT with the
// position back at 3; the second call gives HT_BRACE_CLOSE. Text before the end of the input is
// likewise reported as HT_TEXT, with at_end already set.
void help_advance(HelpCompiler *c) {
  help_busy(c);
  help_skip_blanks(c);
  c->lex.text_seen = false;
  c->lex.number = 0;
  help_scan_token(c);
  if (c->lex.text_seen) {
    c->lex.token = HT_TEXT;
    c->lex.position = c->lex.mark;
  }
}

int help_text_reserve(HelpCompiler *c, HelpText *text, int64_t needed, int32_t step) {
  // Checked before the room: a buffer grown in steps may hold more than
  // the format can.
  if (needed > TEXT_LIMIT) {
    // Only the first failure is reported; later ones just return 0.
    if (!c->failed) help_error_at_line(c, MSG_HELP_TEXT_TOO_LONG);
    return 0;
  }
  // Success means a capacity of at least needed + 2. With 400 bytes, 398 still fit, while 399
  // makes the buffer grow.
  if (needed < text->capacity - 1) return 1;
  int64_t capacity = text->capacity + step;
  // The step may be too small for a large request, which then gets just what it needs. An empty
  // buffer asked for 1 byte with step 200 gets 200.
  if (capacity < needed + 2) capacity = needed + 2;
  if (!mem_resize(reinterpret_cast<void **>(&text->bytes), static_cast<size_t>(text->capacity),
                  static_cast<size_t>(capacity))) {
    // The capacity is updated only after the resize succeeded, so it still describes the old
    // buffer here.
    return 0;
  }
  text->capacity = static_cast<int32_t>(capacity);
  return 1;
}
