// Name-pair list files: an optional header line, then one line per pair,
// each an entry keyword with a quoted name and a quoted value. The font
// list reads two of them at start-up (the X font families and the AFM
// font aliases). Keywords are message-file texts, matched whole-word and
// regardless of their case in the file.
#ifndef VORLA_GRAPHICS_PAIRLIST_H
#define VORLA_GRAPHICS_PAIRLIST_H

#include <cstdint>

#include "foundation/pstring.h"

struct TextReader;

// One pair, in file order.
struct NamePair {
  LenString *name;   // owned heap LenString
  LenString *value;  // owned heap LenString
  NamePair *next;
};

// Lines read by the keyword-file readers (this one and the printer
// description reader), for their error messages. Only ever added to.
extern int32_t prdesc_line_counter;

// Reading a list

// Reads the whole list from the reader (its stream opened by the caller,
// closed by the caller). The first pair, or null when the text has no
// entry or on any failure inside an entry (missing keyword or quote, a
// name or value over 255 characters, memory); the caller owns the list.
NamePair *pairlist_parse(TextReader *reader);
// Frees every node of the list and its texts.
void name_pairs_free(NamePair *list);

// The line scanner (one current line, module state)

// The next line that, after blanks and {...} comments, is neither empty
// nor a "#" comment; it becomes the current line. Null at the end.
char *pairlist_next_line(TextReader *reader);
// 1 and the word consumed when the next word, upper-cased, equals the text
// of message `n`; 0 and the position unchanged otherwise.
int pairlist_match_keyword(int n);
// Cuts the next word and upper-cases it in place; 1 when it equals the
// text of message `n` (blanks and comments after it are then skipped).
int pairlist_expect_keyword(int n);
// Cuts the next word out of the current line (NUL-terminated in place);
// null when the line has no more words.
char *pairlist_next_word();
// Cuts the next double-quoted value out of the current line (no escapes);
// null when either quote is missing.
char *pairlist_next_quoted();
// Upper-cases `text` in place up to its end or its first double quote.
void pairlist_upcase_word(char *text);
// The first blank or the end of the text at or after `position`.
char *pairlist_skip_word(char *position);

#endif
