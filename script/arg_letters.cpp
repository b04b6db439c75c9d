// Style letters and option letters in text arguments. Both texts are read
// from their end; a letter's case, judged through the character set's
// upper-case table, says whether it turns its bit on or off.
#include "foundation/chartables.h"
#include "script/args.h"

namespace {

enum : uint8_t { RAISED = 0x40, LOWERED = 0x80 };

const char kStyleLetters[] = "BIUOSD";  // bits 0x01 to 0x20 in this order

// Option bits by letter, A to Z; 0 for the letters that are ignored.
constexpr uint32_t kOptionBits[26] = {
    0x01000000,  // A
    0,           // B
    0x00200000,  // C
    0x00400000,  // D
    0x00080000,  // E
    0x04000000,  // F
    0x00020000,  // G
    0x00000200,  // H
    0x00000040,  // I
    0,           // J
    0x02000000,  // K
    0x00001000,  // L
    0x00000100,  // M
    0x10000000,  // N
    0x00004000,  // O
    0x40000000,  // P
    0x08000000,  // Q
    0x00040000,  // R
    0x00000010,  // S
    0x80000000,  // T
    0,           // U
    0x00000400,  // V
    0x00010000,  // W
    0x00000020,  // X
    0x00800000,  // Y
    0x00000080,  // Z
};

constexpr uint32_t OPTION_I = 0x00000040;
constexpr uint32_t OPTION_X = 0x00000020;

// Takes the last character of `text` off it: its upper-case form, and
// whether it was written in lower case.
unsigned char take_last(LenString *text, bool *lower) {
  const unsigned char c = text[text[0]--];
  const unsigned char upper = UpperCaseTable[c];
  *lower = upper != c;
  return upper;
}

}  // namespace

void parse_style_letters(LenString *text, uint8_t *style, uint8_t *keep_mask) {
  *style = 0;
  *keep_mask = 0xFF;
  while (text[0] > 0) {
    bool lower;
    const unsigned char c = take_last(text, &lower);
    for (int bit = 0; kStyleLetters[bit] != 0; bit++) {
      if (c != static_cast<unsigned char>(kStyleLetters[bit])) continue;
      if (lower) {
        *keep_mask &= static_cast<uint8_t>(~(1 << bit));
      } else {
        *style |= static_cast<uint8_t>(1 << bit);
      }
    }
    if (c == '<') {
      *style |= LOWERED;
      *keep_mask &= static_cast<uint8_t>(~RAISED);
    } else if (c == '>') {
      *style |= RAISED;
      *keep_mask &= static_cast<uint8_t>(~LOWERED);
    } else if (c == '=') {
      *keep_mask &= static_cast<uint8_t>(~(RAISED | LOWERED));
    }
  }
}

void parse_option_letters(LenString *text, uint32_t *set, uint32_t *keep) {
  *set = 0;
  *keep = 0xFFFFFFFF;
  while (text[0] > 0) {
    bool lower;
    const unsigned char c = take_last(text, &lower);
    if (c < 'A' || c > 'Z') continue;
    const uint32_t bit = kOptionBits[c - 'A'];
    if (bit == 0) continue;
    // I, O and X are switched on by capitals, the others by small letters.
    const bool capital_sets = c == 'I' || c == 'O' || c == 'X';
    if (lower != capital_sets) {
      *set |= bit;
    } else {
      *keep &= ~bit;
    }
    if (c == 'I') *set &= ~OPTION_X;
    if (c == 'X') *set &= ~OPTION_I;
  }
}

int arg_as_style_letters(const uint8_t **cursor, uint16_t *set, uint16_t *keep) {
  *set = 0;
  *keep = 0xFFFF;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  uint8_t style, mask;
  parse_style_letters(text, &style, &mask);
  *set = style;
  *keep = static_cast<uint16_t>(0xFF00 | mask);
  return 1;
}

int arg_as_option_letters(const uint8_t **cursor, uint32_t *set, uint32_t *keep) {
  *set = 0;
  *keep = 0xFFFFFFFF;
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return 0;
  parse_option_letters(text, set, keep);
  return 1;
}
