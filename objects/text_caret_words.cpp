// Words and bracketed texts for double-click selection: word classes from
// the character-class table, and the text between a balanced pair of
// brackets or quotes.
#include <cstring>

#include "foundation/chartables.h"
#include "objects/text_caret.h"

namespace {

constexpr uint16_t CLASS_WORD = 0x0010;
constexpr uint16_t CLASS_APOSTROPHE = 0x0080;
constexpr uint16_t CLASS_OPERATOR = 0x2000;
constexpr uint16_t CLASS_SKIPPED = 0x8000;  // the full stop inside numbers and names

struct BracketPair {
  uint8_t open, close;
};
constexpr BracketPair kPairs[] = {{34, 34}, {39, 39}, {40, 41}, {91, 93}, {123, 125}, {0xAB, 0xBB}};

// The unsigned cast keeps bytes above 127 from becoming negative indexes.
uint16_t class_of(const char *text, int32_t pos) {
  return CharClassTable[static_cast<unsigned char>(text[pos])];
}

// Leaves the pair in the shared text_mouse, where text_bracket_extent reads it, so a successful
// text_is_bracket must come first.
void record_pair(const BracketPair &pair) {
  text_mouse.open = pair.open;
  text_mouse.close = pair.close;
  text_mouse.mode |= TEXT_MOUSE_BRACKET;
  if (pair.open == pair.close) text_mouse.mode |= TEXT_MOUSE_QUOTE;
}

// Continues the word when the state allows `word_class`.
int take_class(int *state, int word_class) {
  // The state is a mask of classes still allowed: 14 accepts 2, 4 or 8, and taking 4 narrows it so
  // that a following blank (2) ends the word.
  if ((*state & word_class) == 0) return 1;
  *state = word_class;
  return 0;
}

int classify(const char *text, int32_t pos, int *state) {
  unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c == 0 || c == '\r') return 1;
  uint16_t cls = CharClassTable[c];
  if (cls & CC_BLANK) return take_class(state, 2);
  if (cls & CLASS_WORD) return take_class(state, 4);
  if (cls & CLASS_OPERATOR) return take_class(state, 8);
  // An apostrophe belongs to the word only between two word characters, as in "don't"; pos > 0
  // guards the read before it.
  if ((cls & CLASS_APOSTROPHE) && pos > 0 && (class_of(text, pos - 1) & CLASS_WORD) &&
      (class_of(text, pos + 1) & CLASS_WORD)) {
    return take_class(state, 4);
  }
  return 1;
}

}  // namespace

int text_word_step(const char *text, int32_t pos, int *state) {
  // Skipped characters take the class of what follows them, so a stop before a blank ends the
  // word. Only the local pos moves.
  if (*state & 12) {
    while (class_of(text, pos) & CLASS_SKIPPED) pos++;
  }
  int result = classify(text, pos, state);
  // If the very first character is refused, state 1 matches none of the classes 2, 4 and 8, so
  // later calls refuse too.
  if (result != 0 && *state == TEXT_WORD_ANY) *state = 1;
  return result;
}

int text_is_bracket(const TextEditState *text, int32_t pos, int before) {
  unsigned char c = static_cast<unsigned char>(text->text[pos]);
  for (const BracketPair &pair : kPairs) {
    if (c == pair.open || c == pair.close) {
      record_pair(pair);
      return 1;
    }
  }
  if (!before || pos <= 0) return 0;
  unsigned char prev = static_cast<unsigned char>(text->text[pos - 1]);
  for (const BracketPair &pair : kPairs) {
    if (prev != pair.open) continue;
    // Just before pos only a quote counts; an opening bracket there is refused.
    if (pair.open != pair.close) return 0;
    record_pair(pair);
    return 1;
  }
  return 0;
}

void text_bracket_extent(const TextEditState *text, int32_t pos, int32_t *start, int32_t *end) {
  const auto *chars = reinterpret_cast<const unsigned char *>(text->text);
  unsigned char open = text_mouse.open, close = text_mouse.close;
  int32_t from = pos;
  if (pos < text->length && chars[pos] == open) {
    *start = ++from;
  } else {
    *start = 0;
    // Level counts nested pairs: in "(a(b)c)" from pos 6, the inner pair raises and lowers it, and
    // start becomes 1.
    for (int32_t i = pos - 1, level = 0; i >= 0; i--) {
      if (chars[i] == open) {
        if (level == 0) {
          *start = i + 1;
          break;
        }
        level--;
      } else if (chars[i] == close) {
        level++;
      }
    }
  }
  *end = text->length;
  for (int32_t i = from, level = 0; i < text->length; i++) {
    // Testing close first makes the next quote end the text, since a quote's open and close are
    // equal.
    if (chars[i] == close) {
      if (level == 0) {
        *end = i;
        break;
      }
      level--;
    } else if (chars[i] == open) {
      level++;
    }
  }
}
