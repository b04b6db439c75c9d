/*
 * Keeps the character set in force and answers from it: character classes, case folding,
 * translation between code sets, glyph names, the PostScript re-encoding and entity names.
 * Built-in tables are computed at compile time and copied into live ones, which public references
 * expose at fixed addresses. A load reads a file into a separate block and then either installs it
 * whole or discards it. The PostScript encoding is derived from the glyph names, so it has to be
 * recomputed whenever they change. Translations work in place, into a caller's buffer, or into one
 * shared scratch buffer that the next scratch call overwrites.
 */
#include "foundation/chartables.h"

#include <array>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "foundation/ascii_run.h"
#include "foundation/byteorder.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/numtext.h"
#include "foundation/stream.h"

namespace {

// Slots of the nine translation tables, in file order.
enum XlatSlot {
  // The loader reads the tables in slot order, so reordering these names would attach a file's
  // bytes to the wrong tables.
  XLAT_OLD_SCRIPT,
  XLAT_EXTERNAL_TO_INTERNAL,
  XLAT_DB_TO_INTERNAL,
  XLAT_INTERNAL_TO_OLD,
  XLAT_INTERNAL_TO_SYSTEM,
  XLAT_INTERNAL_TO_DB,
  XLAT_INTERNAL_TO_DISPLAY,
  XLAT_POSTSCRIPT_CODE,  // the file's bytes; the live table is computed
  XLAT_POSTSCRIPT_FLAG,
  XLAT_TABLE_COUNT
};

// The fixed-size part of the character set, as the file lays it out.
struct CharsetFixed {
  // The loader fills these fields one at a time with explicit byte order, so padding and the
  // host's byte order do not matter.
  uint32_t id;
  uint32_t second;  // read and not used
  uint16_t classes[256];
  unsigned char upper[256];
  unsigned char lower[256];
  // In the file the boundary pairs and the collation list lie between the case tables and these.
  unsigned char xlat[XLAT_TABLE_COUNT][256];
};

// A run of characters, both ends included, sharing one class word: {0x0013, 0x47, 0x5A} gives the
// letters G to Z the word 0x0013.
struct ClassRange {
  uint16_t word;
  unsigned char first, last;
};

// Every character not listed has class word 0.
constexpr ClassRange kBuiltinClasses[] = {
    {0x0001, 0x28, 0x29}, {0x0001, 0x7B, 0x7B}, {0x0001, 0x7D, 0x7D}, {0x0009, 0x22, 0x22},
    {0x0009, 0x2C, 0x2C}, {0x0009, 0x60, 0x60}, {0x0011, 0x24, 0x24}, {0x0011, 0x2D, 0x2D},
    {0x0013, 0x47, 0x5A}, {0x0015, 0x67, 0x7A}, {0x0029, 0x21, 0x21}, {0x0029, 0x3F, 0x3F},
    {0x0040, 0x09, 0x0A}, {0x0040, 0x0D, 0x0D}, {0x0041, 0x20, 0x20}, {0x0089, 0x27, 0x27},
    {0x0813, 0x41, 0x46}, {0x0815, 0x61, 0x66}, {0x0C11, 0x38, 0x39}, {0x0E11, 0x30, 0x37},
    {0x1001, 0x5B, 0x5B}, {0x1001, 0x5D, 0x5D}, {0x1011, 0x5F, 0x5F}, {0x2001, 0x26, 0x26},
    {0x2001, 0x2A, 0x2B}, {0x2001, 0x2F, 0x2F}, {0x2001, 0x3C, 0x3E}, {0x2001, 0x40, 0x40},
    {0x2001, 0x5C, 0x5C}, {0x2001, 0x5E, 0x5E}, {0x2001, 0x7C, 0x7C}, {0x2001, 0x7E, 0x7E},
    {0x2009, 0x3B, 0x3B}, {0x3001, 0x23, 0x23}, {0x3001, 0x25, 0x25}, {0x3009, 0x3A, 0x3A},
    {0x4008, 0xAB, 0xAB}, {0x4008, 0xBB, 0xBB}, {0x4112, 0xC6, 0xC6}, {0x4114, 0xDF, 0xDF},
    {0x4114, 0xE6, 0xE6}, {0x5000, 0xA0, 0xA0}, {0x5000, 0xA8, 0xA8}, {0x5000, 0xAF, 0xB0},
    {0x5000, 0xB8, 0xB8}, {0x5008, 0xA1, 0xA1}, {0x5010, 0xA2, 0xA5}, {0x5010, 0xAD, 0xAD},
    {0x5012, 0xC0, 0xC5}, {0x5012, 0xC7, 0xD6}, {0x5012, 0xD8, 0xDE}, {0x5014, 0xE0, 0xE5},
    {0x5014, 0xE7, 0xF6}, {0x5014, 0xF8, 0xFF}, {0x5080, 0xB4, 0xB4}, {0x7000, 0xA6, 0xA7},
    {0x7000, 0xA9, 0xAA}, {0x7000, 0xAC, 0xAC}, {0x7000, 0xAE, 0xAE}, {0x7000, 0xB1, 0xB1},
    {0x7000, 0xB5, 0xB7}, {0x7000, 0xBA, 0xBA}, {0x7000, 0xD7, 0xD7}, {0x7000, 0xF7, 0xF7},
    {0x7008, 0xBF, 0xBF}, {0x9029, 0x2E, 0x2E},
};

// The Mac OS Roman upper half (0x80 to 0xFF) in ISO 8859-1: the characters
// both sets have map to each other, the rest are paired in code order so
// the old-set tables stay inverses of each other.
constexpr unsigned char kMacRomanToLatin1[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x80, 0xB0, 0xA2, 0xA3, 0xA7, 0x81, 0xB6, 0xDF, 0xAE, 0xA9, 0x82, 0xB4, 0xA8, 0x83, 0xC6, 0xD8,
    0x84, 0xB1, 0x85, 0x86, 0xA5, 0xB5, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0xAA, 0xBA, 0x8C, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x8D, 0x8E, 0x8F, 0x90, 0xAB, 0xBB, 0x91, 0xA0, 0xC0, 0xC3, 0xD5, 0x92, 0x93,
    0x94, 0x95, 0x96, 0x97, 0x98, 0x99, 0xF7, 0x9A, 0xFF, 0x9B, 0x9C, 0xA4, 0x9D, 0x9E, 0x9F, 0xA6,
    0xAD, 0xB7, 0xB2, 0xB3, 0xB9, 0xC2, 0xCA, 0xC1, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, 0xD3, 0xD4,
    0xBC, 0xD2, 0xDA, 0xDB, 0xD9, 0xBD, 0xBE, 0xD0, 0xAF, 0xD7, 0xDD, 0xDE, 0xB8, 0xF0, 0xFD, 0xFE,
};

// Fills identity maps first and then overwrites the exceptions, so the order of the steps counts:
// the last assignment to a slot wins. The dashes, for instance, have to be set after the loop that
// turns 0x80 to 0x9F into the substitute character.
constexpr CharsetFixed builtin_fixed() {
  CharsetFixed t{};
  t.id = 1;
  for (const ClassRange &r : kBuiltinClasses) {
    for (int c = r.first; c <= r.last; c++) t.classes[c] = r.word;
  }
  for (int c = 0; c < 256; c++) {
    auto self = static_cast<unsigned char>(c);
    t.upper[c] = t.lower[c] = self;
    for (auto &table : t.xlat) table[c] = self;
    t.xlat[XLAT_POSTSCRIPT_FLAG][c] = 0;
    bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F);
    if (control) t.xlat[XLAT_INTERNAL_TO_DISPLAY][c] = CHARSET_SUBSTITUTE_CHAR;
  }
  // The en and em dashes (the old set's, translated) show as hyphens:
  // display fonts have no dashes.
  t.xlat[XLAT_INTERNAL_TO_DISPLAY][0x94] = t.xlat[XLAT_INTERNAL_TO_DISPLAY][0x95] = '-';
  // Each pass sets both directions: 'a' (0x61) goes up to 0x41, and 0x41 goes down to 0x61.
  for (int c = 'a'; c <= 'z'; c++) {
    t.upper[c] = static_cast<unsigned char>(c - 0x20);
    t.lower[c - 0x20] = static_cast<unsigned char>(c);
  }
  for (int c = 0xE0; c <= 0xFE; c++) {
    // 0xF7 is the division sign and 0xF7 - 0x20 is the multiplication sign, so this pair must not
    // fold together.
    if (c == 0xF7) continue;
    t.upper[c] = static_cast<unsigned char>(c - 0x20);
    t.lower[c - 0x20] = static_cast<unsigned char>(c);
  }
  t.upper[0xFF] = 0xDF;
  t.upper[0xD8] = 0xD9;
  // Both tables: all three line ends compare equal, and a few characters
  // fold onto letters.
  for (auto *table : {t.upper, t.lower}) {
    // Writing the same values into both tables lets a comparison give the same answer for these
    // characters whether it folds up or down.
    table[0x0A] = table[0x0C] = 0x0D;
    table[0x14] = 0xF0;
    table[0xBB] = 'A';
    table[0xBC] = 'O';
    table[0xBE] = 0xAE;
    table[0xBF] = 0xAF;
  }
  // Fills both directions from one list. For i = 0x50, old code 0xD0 becomes internal 0x94, and
  // internal 0x94 goes back to 0xD0. A value listed twice would break the round trip for one of
  // its two old codes.
  for (int i = 0; i < 128; i++) {
    unsigned char latin1 = kMacRomanToLatin1[i];
    t.xlat[XLAT_OLD_SCRIPT][0x80 + i] = latin1;
    t.xlat[XLAT_INTERNAL_TO_OLD][latin1] = static_cast<unsigned char>(0x80 + i);
  }
  return t;
}

// The master copy that restore_builtin_tables assigns over the live tables; it stays constant
// however many files are loaded.
constexpr CharsetFixed kBuiltinFixed = builtin_fixed();

// The struct around the array lets a whole list be copied by plain assignment.
struct GlyphList {
  const char *names[256];
};

// clang-format off
#define N ".notdef"
#define N16 N, N, N, N, N, N, N, N, N, N, N, N, N, N, N, N

// The built-in glyph names: ISO Latin-1.
constexpr GlyphList kLatin1Glyphs = {{
    N16,  // 0x00
    N16,  // 0x10
    // 0x20
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quoteright", "parenleft", "parenright", "asterisk", "plus",
    "comma", "minus", "period", "slash",
    // 0x30
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
    "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    // 0x40
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
    "O",
    // 0x50
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore",
    // 0x60
    "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
    "m", "n", "o",
    // 0x70
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar",
    "braceright", "asciitilde", N,
    N16,  // 0x80
    N16,  // 0x90
    // 0xA0
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar",
    "section", "dieresis", "copyright", "ordfeminine", "guillemotleft",
    "logicalnot", "hyphen", "registered", "macron",
    // 0xB0
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu",
    "paragraph", "periodcentered", "cedilla", "onesuperior", "ordmasculine",
    "guillemotright", "onequarter", "onehalf", "threequarters", "questiondown",
    // 0xC0
    "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE",
    "Ccedilla", "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave",
    "Iacute", "Icircumflex", "Idieresis",
    // 0xD0
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis",
    "multiply", "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis",
    "Yacute", "Thorn", "germandbls",
    // 0xE0
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae",
    "ccedilla", "egrave", "eacute", "ecircumflex", "edieresis", "igrave",
    "iacute", "icircumflex", "idieresis",
    // 0xF0
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis",
    "divide", "oslash", "ugrave", "uacute", "ucircumflex", "udieresis",
    "yacute", "thorn", "ydieresis",
}};

// The PostScript standard encoding.
constexpr GlyphList kStandardEncoding = {{
    N16,  // 0x00
    N16,  // 0x10
    // 0x20
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quoteright", "parenleft", "parenright", "asterisk", "plus",
    "comma", "hyphen", "period", "slash",
    // 0x30
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight",
    "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    // 0x40
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
    "O",
    // 0x50
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore",
    // 0x60
    "quoteleft", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
    "m", "n", "o",
    // 0x70
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft", "bar",
    "braceright", "asciitilde", N,
    N16,  // 0x80
    N16,  // 0x90
    // 0xA0
    N, "exclamdown", "cent", "sterling", "fraction", "yen", "florin", "section",
    "currency", "quotesingle", "quotedblleft", "guillemotleft", "guilsinglleft",
    "guilsinglright", "fi", "fl",
    // 0xB0
    N, "endash", "dagger", "daggerdbl", "periodcentered", N, "paragraph",
    "bullet", "quotesinglbase", "quotedblbase", "quotedblright",
    "guillemotright", "ellipsis", "perthousand", N, "questiondown",
    // 0xC0
    N, "grave", "acute", "circumflex", "tilde", "macron", "breve", "dotaccent",
    "dieresis", N, "ring", "cedilla", N, "hungarumlaut", "ogonek", "caron",
    // 0xD0
    "emdash", N, N, N, N, N, N, N, N, N, N, N, N, N, N, N,
    // 0xE0
    N, "AE", N, "ordfeminine", N, N, N, N, "Lslash", "Oslash", "OE",
    "ordmasculine", N, N, N, N,
    // 0xF0
    N, "ae", N, N, N, "dotlessi", N, N, "lslash", "oslash", "oe", "germandbls",
    N, N, N, N,
}};

#undef N16
#undef N
// clang-format on

// Output codes the re-encoding never gives away: the control positions and
// the accents of the standard encoding.
constexpr unsigned char kReservedCodes[] = {
    0,  1,  2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,
    15, 16, 17,  18,  19,  20,  21,  22,  23,  24,  25,  26,  27,  28,  29,
    30, 31, 193, 194, 195, 196, 197, 198, 199, 200, 202, 203, 205, 206, 207};

// Longest glyph name the loader accepts (the PostScript name limit).
constexpr int kMaxGlyphName = 127;
// The longest line of the encoding text: 11 characters before the name, 127 of name and 5 after
// it, 143 in all. The text buffer is sized from this, so a change to the line format in
// compute_ps_encoding must be made here too.
constexpr int kEncodingLineMax = sizeof "dup 8#000 /" - 1 + kMaxGlyphName + sizeof " put\n" - 1;

// The re-encoded PostScript font.
struct PsEncoding {
  // Maps an internal character to the code that prints it in the re-encoded font.
  unsigned char code[256];  // PostScriptCodeTable
  // After the computation, null means that the standard encoding's own glyph stands at that code.
  const char *vector[256];  // glyph at each output code, or null
  // Room for one line of the greatest length for each of the 256 codes, and the closing NUL.
  char text[256 * kEncodingLineMax + 1];
  int text_length;
};

// Compares like strcmp for equality, but can also run at compile time, where the built-in encoding
// is computed. Neither argument may be null.
constexpr bool names_equal(const char *a, const char *b) {
  while (*a != '\0' && *a == *b) {
    a++;
    b++;
  }
  return *a == *b;
}

constexpr bool is_notdef(const char *name) {
  return name != nullptr && names_equal(name, ".notdef");
}

// Null, the empty name and ".notdef" all count as having no glyph.
constexpr bool is_real_glyph(const char *name) {
  return name != nullptr && name[0] != '\0' && !is_notdef(name);
}

// Appends without a bound check and without a NUL. It relies on the name limit that
// is_postscript_name enforces for loaded names, and on the caller to reset the length first and
// end the text afterwards.
constexpr void append_text(PsEncoding *e, const char *s) {
  while (*s != '\0') e->text[e->text_length++] = *s++;
}

// Places every internal character's glyph in the re-encoded font: a
// reserved accent code when the glyph is that accent, its own code when
// the standard encoding has the glyph there, else the lowest free code.
// Characters without a glyph, or left without a code, print as currency.
constexpr void compute_ps_encoding(const char *const *glyphs, PsEncoding *e) {
  // Runs in passes of falling priority: accents, glyphs already at their standard place, then
  // everything else. A non-null vector entry marks a code as taken, so the reserved codes must be
  // entered before a glyph is placed. The later loops turn the plan into the differences from the
  // standard encoding and write these out as text.
  const char *const *std_names = kStandardEncoding.names;
  bool placed[256] = {};
  bool substituted[256] = {};
  for (int i = 0; i < 256; i++) {
    e->code[i] = 0;
    e->vector[i] = nullptr;
  }
  // Codes 0 to 31 receive ".notdef" here; being non-null, they are never picked as free codes.
  for (unsigned char r : kReservedCodes) e->vector[r] = std_names[r];
  // The built-in "acute" at 0xB4 matches the standard encoding's accent at 194, so character 0xB4
  // prints through code 194. Two characters with the same accent glyph would share that code.
  for (int c = 0; c < 256; c++) {
    if (!is_real_glyph(glyphs[c])) continue;
    for (unsigned char r : kReservedCodes) {
      if (names_equal(std_names[r], glyphs[c])) {
        e->code[c] = r;
        placed[c] = true;
        break;
      }
    }
  }
  // "A" at 0x41 has the same name in both lists and stays there. Character 0x2D does not: the
  // built-in list says "minus", the standard one "hyphen".
  for (int c = 0; c < 256; c++) {
    if (placed[c] || e->vector[c] != nullptr) continue;
    if (is_real_glyph(glyphs[c]) && names_equal(glyphs[c], std_names[c])) {
      e->code[c] = static_cast<unsigned char>(c);
      e->vector[c] = glyphs[c];
      placed[c] = true;
    }
  }
  // The search for a free code moves forward alone, since codes passed over are already taken and
  // none is released. With the built-in names, "minus" takes the first free code, 45, and the
  // second "space", at 0xA0, takes 127.
  int next_free = 0;
  for (int c = 0; c < 256; c++) {
    if (placed[c] || !is_real_glyph(glyphs[c])) continue;
    while (next_free < 256 && e->vector[next_free] != nullptr) next_free++;
    // Every code is taken: the characters still waiting stay unplaced and print as currency.
    if (next_free == 256) break;
    e->code[c] = static_cast<unsigned char>(next_free);
    e->vector[next_free] = glyphs[c];
    placed[c] = true;
  }
  // Without a glyph named "currency" this stays 0. Slot 0 holds ".notdef" at this point, and the
  // next loop turns that into "currency", so the fallback code still has a glyph.
  int currency = 0;
  for (int q = 0; q < 256; q++) {
    if (e->vector[q] != nullptr && names_equal(e->vector[q], "currency")) {
      currency = q;
      break;
    }
  }
  // Does two jobs in one pass: it settles the code of character c and finishes the vector entry of
  // output code c. Characters without a place of their own are sent to the currency code, while
  // empty or ".notdef" slots are named "currency" so that no output code is left without a glyph.
  for (int c = 0; c < 256; c++) {
    if (!placed[c] || !is_real_glyph(glyphs[c])) {
      e->code[c] = static_cast<unsigned char>(currency);
    }
    int q = e->code[c];
    if (is_notdef(e->vector[q]) || substituted[q]) {
      e->code[c] = static_cast<unsigned char>(currency);
    }
    if (e->vector[c] == nullptr || is_notdef(e->vector[c])) {
      e->vector[c] = "currency";
      substituted[c] = true;
    } else if (names_equal(e->vector[c], std_names[c])) {
      e->vector[c] = nullptr;  // the standard encoding has it there
    }
  }
  bool used[256] = {};
  // Marks the codes that some character really prints through; the text leaves out the others,
  // including slots filled with currency above that no character uses.
  for (int c = 0; c < 256; c++) used[e->code[c]] = true;
  e->text_length = 0;
  for (int q = 0; q < 256; q++) {
    if (!used[q] || e->vector[q] == nullptr) continue;
    // Three octal digits, highest first: code 45 gives 0, 5 and 5, so "minus" there is written as
    // "dup 8#055 /minus put".
    const char octal[] = {static_cast<char>('0' + (q >> 6)),
                          static_cast<char>('0' + ((q >> 3) & 7)), static_cast<char>('0' + (q & 7)),
                          '\0'};
    append_text(e, "dup 8#");
    append_text(e, octal);
    append_text(e, " /");
    append_text(e, e->vector[q]);
    append_text(e, " put\n");
  }
  e->text[e->text_length] = '\0';
}

// Evaluated by the compiler to initialize live_ps, so the encoding is ready before any run-time
// initialization.
constexpr PsEncoding builtin_ps_encoding() {
  PsEncoding e{};
  compute_ps_encoding(kLatin1Glyphs.names, &e);
  return e;
}

// Entity entries: the code byte, then the name.
// clang-format off
constexpr const char *kBuiltinEntities[] = {
    "\x22" "quot", "\x26" "amp", "\x3C" "lt", "\x3E" "gt", "\xA0" "nbsp",
    "\xA1" "iexcl", "\xA2" "cent", "\xA3" "pound", "\xA4" "curren",
    "\xA5" "yen", "\xA6" "brvbar", "\xA7" "sect", "\xA8" "uml", "\xA9" "copy",
    "\xAA" "ordf", "\xAB" "laquo", "\xAC" "not", "\xAD" "shy", "\xAE" "reg",
    "\xAF" "macr", "\xB0" "deg", "\xB1" "plusmn", "\xB2" "sup2", "\xB3" "sup3",
    "\xB4" "acute", "\xB5" "micro", "\xB6" "para", "\xB7" "middot",
    "\xB8" "cedil", "\xB9" "sup1", "\xBA" "ordm", "\xBB" "raquo",
    "\xBC" "frac14", "\xBD" "frac12", "\xBE" "frac34", "\xBF" "iquest",
    "\xC0" "Agrave", "\xC1" "Aacute", "\xC2" "Acirc", "\xC3" "Atilde",
    "\xC4" "Auml", "\xC5" "Aring", "\xC6" "AElig", "\xC7" "Ccedil",
    "\xC8" "Egrave", "\xC9" "Eacute", "\xCA" "Ecirc", "\xCB" "Euml",
    "\xCC" "Igrave", "\xCD" "Iacute", "\xCE" "Icirc", "\xCF" "Iuml",
    "\xD0" "ETH", "\xD1" "Ntilde", "\xD2" "Ograve", "\xD3" "Oacute",
    "\xD4" "Ocirc", "\xD5" "Otilde", "\xD6" "Ouml", "\xD7" "times",
    "\xD8" "Oslash", "\xD9" "Ugrave", "\xDA" "Uacute", "\xDB" "Ucirc",
    "\xDC" "Uuml", "\xDD" "Yacute", "\xDE" "THORN", "\xDF" "szlig",
    "\xE0" "agrave", "\xE1" "aacute", "\xE2" "acirc", "\xE3" "atilde",
    "\xE4" "auml", "\xE5" "aring", "\xE6" "aelig", "\xE7" "ccedil",
    "\xE8" "egrave", "\xE9" "eacute", "\xEA" "ecirc", "\xEB" "euml",
    "\xEC" "igrave", "\xED" "iacute", "\xEE" "icirc", "\xEF" "iuml",
    "\xF0" "eth", "\xF1" "ntilde", "\xF2" "ograve", "\xF3" "oacute",
    "\xF4" "ocirc", "\xF5" "otilde", "\xF6" "ouml", "\xF7" "divide",
    "\xF8" "oslash", "\xF9" "ugrave", "\xFA" "uacute", "\xFB" "ucirc",
    "\xFC" "uuml", "\xFD" "yacute", "\xFE" "thorn", "\xFF" "yuml",
};
// clang-format on

// Live state. The loader replaces it whole, so a damaged file never
// leaves half a character set behind.
constinit CharsetFixed live_fixed = kBuiltinFixed;
// Its names point either at the built-in literals or at blocks held in loaded_glyphs; the pointers
// here own nothing.
constinit GlyphList live_glyphs = kLatin1Glyphs;
// Its vector points into the names of live_glyphs, so it must be recomputed whenever those names
// are replaced or freed.
constinit PsEncoding live_ps = builtin_ps_encoding();

// What a load allocated (null when the built-in form is in force).
char *loaded_glyphs[256];
// The same array as CharEntityTable.entries, in a form that can be freed. Null means that the
// table shows the built-in literals, which must not be freed.
char **loaded_entities;

// The scratch buffer of the translations; remembers 256 while absent.
char *scratch_buffer;
long scratch_size = 256;

}  // namespace

// This name and those below refer to parts of the live objects. A load changes the contents but
// not the addresses, so a table pointer kept elsewhere stays valid and sees the new set.
uint16_t (&CharClassTable)[256] = live_fixed.classes;
unsigned char (&UpperCaseTable)[256] = live_fixed.upper;
unsigned char (&LowerCaseTable)[256] = live_fixed.lower;
unsigned char (&OldScriptTable)[256] = live_fixed.xlat[XLAT_OLD_SCRIPT];
unsigned char (&ExternalToInternalTable)[256] = live_fixed.xlat[XLAT_EXTERNAL_TO_INTERNAL];
unsigned char (&DbToInternalTable)[256] = live_fixed.xlat[XLAT_DB_TO_INTERNAL];
unsigned char (&InternalToOldTable)[256] = live_fixed.xlat[XLAT_INTERNAL_TO_OLD];
unsigned char (&InternalToSystemTable)[256] = live_fixed.xlat[XLAT_INTERNAL_TO_SYSTEM];
unsigned char (&InternalToDbTable)[256] = live_fixed.xlat[XLAT_INTERNAL_TO_DB];
unsigned char (&InternalToDisplayTable)[256] = live_fixed.xlat[XLAT_INTERNAL_TO_DISPLAY];
// Refers to the computed codes, not to the slot of the same purpose in live_fixed, which holds the
// file's bytes.
unsigned char (&PostScriptCodeTable)[256] = live_ps.code;
unsigned char (&PostScriptFlagTable)[256] = live_fixed.xlat[XLAT_POSTSCRIPT_FLAG];

const char *(&GlyphNameTable)[256] = live_glyphs.names;
const char *(&PostScriptEncodingVector)[256] = live_ps.vector;
const char *const PostScriptEncodingText = live_ps.text;
const int &PostScriptEncodingTextLength = live_ps.text_length;

// The built-in form has no pairs, so charset_is_word_boundary then answers false for every
// character.
constinit CharsetBoundaryPairs WordBoundaryPairs = {0, nullptr, nullptr};
constinit CharsetCollationList DefaultCollationList = {0, nullptr};
constinit CharsetEntityTable CharEntityTable = {
    sizeof kBuiltinEntities / sizeof kBuiltinEntities[0], kBuiltinEntities};
const uint32_t &charset_id = live_fixed.id;

namespace {

// Loading

// A character set read from a file, not yet in force. Every pointer is a
// heap block owned here until charset_install takes it.
struct CharsetLoad {
  // Has to start out zeroed: free_load goes by the counts and pointers, which must be right at
  // whatever point reading stopped.
  CharsetFixed fixed;
  CharsetBoundaryPairs pairs;
  CharsetCollationList collation;
  char *glyphs[256];  // names that differ from the built-in ones, or null
  // Counts the entries stored so far, not the number the file announced.
  int entity_count;
  char **entities;
};

// The two failures are kept apart because load_charset_file treats them differently: damage brings
// back the built-in tables, while lack of memory leaves the current ones in force.
enum CharsetReadResult { CHARSET_READ_OK, CHARSET_DAMAGED, CHARSET_NO_MEMORY };

// The loader's readers over its stream. After the first short read every
// further read fails too, so a damaged file is found once, at the end.
struct CharsetReader {
  // The reader borrows the stream; whoever opened it disposes of it.
  StreamRecord *stream;
  bool ok;
};

// A read of no bytes succeeds as long as nothing failed before. A read that reports success but
// delivers fewer bytes than asked for also counts as a failure.
bool charset_read_bytes(CharsetReader *r, void *buf, int n) {
  if (!r->ok || n == 0) return r->ok;
  if (stream_read(r->stream, buf, n) != IO_OK || stream_byte_count != static_cast<uint32_t>(n)) {
    r->ok = false;
  }
  return r->ok;
}

// Takes at most 256 values, the size of the raw buffer. Values are converted from little-endian
// bytes, and `out` is untouched when the read fails.
bool charset_read_u16_array(CharsetReader *r, uint16_t *out, int n) {
  uint8_t raw[2 * 256];
  assert(n <= 256);
  if (!charset_read_bytes(r, raw, 2 * n)) return false;
  for (int i = 0; i < n; i++) out[i] = le_get_u16(raw + 2 * i);
  return true;
}

// As above for 32-bit values, at most 16 of them.
bool charset_read_u32_array(CharsetReader *r, uint32_t *out, int n) {
  uint8_t raw[4 * 16];
  assert(n <= 16);
  if (!charset_read_bytes(r, raw, 4 * n)) return false;
  for (int i = 0; i < n; i++) out[i] = le_get_u32(raw + 4 * i);
  return true;
}

// Reads a length byte and that many characters into `out` (256 bytes).
bool charset_read_pstr(CharsetReader *r, LenString *out) {
  // The text is read only after its length byte has arrived, so a stale length in `out` is not
  // used. No NUL is added.
  return charset_read_bytes(r, out, 1) && charset_read_bytes(r, out + 1, out[0]);
}

// A heap copy of n bytes followed by a NUL; null when memory runs out.
char *copy_with_nul(const void *bytes, size_t n) {
  // The block comes zeroed and one byte longer than the data, which supplies the closing NUL.
  auto *copy = static_cast<char *>(mem_alloc_zero_quiet(n + 1));
  if (copy != nullptr) memcpy(copy, bytes, n);
  return copy;
}

// A PostScript name token: printable, no white space or delimiter, within
// the name limit. Anything else would change what the prolog says.
bool is_postscript_name(const LenString *s) {
  // Besides keeping the prolog well formed, this limit is what keeps each line of the encoding
  // text within kEncodingLineMax.
  if (s[0] == 0 || s[0] > kMaxGlyphName) return false;
  for (int i = 1; i <= s[0]; i++) {
    unsigned char c = s[i];
    if (c < 0x21 || c > 0x7E || strchr("()<>[]{}/%", c) != nullptr) {
      return false;
    }
  }
  return true;
}

// Works on a load that stopped anywhere, and leaves it with null pointers. The CharsetLoad block
// itself remains for the caller to free.
void free_load(CharsetLoad *load) {
  mem_free_and_null(&load->pairs.first);
  mem_free_and_null(&load->pairs.second);
  for (int i = 0; i < load->collation.count; i++) {
    mem_free_and_null(&load->collation.entries[i]);
  }
  mem_free_and_null(&load->collation.entries);
  for (char *&glyph : load->glyphs) mem_free_and_null(&glyph);
  for (int i = 0; i < load->entity_count; i++) {
    mem_free_and_null(&load->entities[i]);
  }
  mem_free_and_null(&load->entities);
}

// The file holds a count byte, then all first characters, then all second ones, so entry i of the
// two arrays forms a pair.
CharsetReadResult read_boundary_pairs(CharsetReader *r, CharsetLoad *load) {
  unsigned char count = 0;
  if (!charset_read_bytes(r, &count, 1)) return CHARSET_DAMAGED;
  if (count == 0) return CHARSET_READ_OK;
  load->pairs.first = static_cast<unsigned char *>(mem_alloc_zero_quiet(count));
  load->pairs.second = static_cast<unsigned char *>(mem_alloc_zero_quiet(count));
  if (load->pairs.first == nullptr || load->pairs.second == nullptr) {
    return CHARSET_NO_MEMORY;
  }
  load->pairs.count = count;
  charset_read_bytes(r, load->pairs.first, count);
  charset_read_bytes(r, load->pairs.second, count);
  // The result of the two reads is checked once here, because a failure of either one stays
  // recorded in the reader.
  return r->ok ? CHARSET_READ_OK : CHARSET_DAMAGED;
}

// Each entry is kept as a length byte with its text, plus a NUL that the length does not count.
CharsetReadResult read_collation(CharsetReader *r, CharsetLoad *load) {
  unsigned char count = 0;
  if (!charset_read_bytes(r, &count, 1)) return CHARSET_DAMAGED;
  if (count == 0) return CHARSET_READ_OK;
  load->collation.entries =
      static_cast<LenString **>(mem_alloc_zero_quiet(count * sizeof(LenString *)));
  if (load->collation.entries == nullptr) return CHARSET_NO_MEMORY;
  LenString entry[PSTR_MAX_LEN + 1];
  for (int i = 0; i < count; i++) {
    if (!charset_read_pstr(r, entry)) return CHARSET_DAMAGED;
    auto *copy = reinterpret_cast<LenString *>(copy_with_nul(entry, entry[0] + 1));
    if (copy == nullptr) return CHARSET_NO_MEMORY;
    // The count rises only once a copy is in place, so after a failure free_load visits exactly
    // the entries that exist.
    load->collation.entries[load->collation.count++] = copy;
  }
  return CHARSET_READ_OK;
}

// Stores just the names that differ from the built-in ones; a null slot tells install_load to
// leave the built-in name. A name that could not stand in the PostScript text condemns the whole
// file.
CharsetReadResult read_glyph_names(CharsetReader *r, CharsetLoad *load) {
  LenString name[PSTR_MAX_LEN + 1];
  for (int c = 0; c < 256; c++) {
    if (!charset_read_pstr(r, name)) return CHARSET_DAMAGED;
    if (name[0] == 0) continue;  // the built-in name stands
    if (!is_postscript_name(name)) return CHARSET_DAMAGED;
    const char *builtin = kLatin1Glyphs.names[c];
    if (strlen(builtin) == name[0] && memcmp(builtin, name + 1, name[0]) == 0) {
      continue;
    }
    load->glyphs[c] = copy_with_nul(name + 1, name[0]);
    if (load->glyphs[c] == nullptr) return CHARSET_NO_MEMORY;
  }
  // Its bytes still have to be consumed, since the entity count comes right after them.
  for (int c = 0; c < 256; c++) {  // the second list: read and not used
    if (!charset_read_pstr(r, name)) return CHARSET_DAMAGED;
  }
  return CHARSET_READ_OK;
}

// An entry's length covers its code byte and name. The bytes 04 26 'a' 'm' 'p' are stored as
// "\x26" "amp", without the length, which is the form of the built-in entries.
CharsetReadResult read_entities(CharsetReader *r, CharsetLoad *load) {
  uint16_t count = 0;
  if (!charset_read_u16_array(r, &count, 1)) return CHARSET_DAMAGED;
  if (count == 0) return CHARSET_READ_OK;
  load->entities = static_cast<char **>(mem_alloc_zero_quiet(count * sizeof(char *)));
  if (load->entities == nullptr) return CHARSET_NO_MEMORY;
  LenString entry[PSTR_MAX_LEN + 1];
  for (int i = 0; i < count; i++) {
    // An entry needs its code and at least one character of name.
    if (!charset_read_pstr(r, entry) || entry[0] < 2) return CHARSET_DAMAGED;
    char *copy = copy_with_nul(entry + 1, entry[0]);
    if (copy == nullptr) return CHARSET_NO_MEMORY;
    load->entities[load->entity_count++] = copy;
  }
  return CHARSET_READ_OK;
}

// Reads the whole file, field by field in file order, into `load`.
CharsetReadResult read_charset(StreamRecord *s, CharsetLoad *load) {
  // A failed rewind starts the reader in its failed state, so every read below fails and the file
  // ends up as damaged.
  CharsetReader r = {s, stream_seek(s, 0) == IO_OK};
  CharsetFixed *f = &load->fixed;
  uint32_t head[2] = {0, 0};
  charset_read_u32_array(&r, head, 2);
  f->id = head[0];
  f->second = head[1];
  charset_read_u16_array(&r, f->classes, 256);
  charset_read_bytes(&r, f->upper, 256);
  charset_read_bytes(&r, f->lower, 256);
  // Once a list fails, the later lists are skipped and the first result is kept, so lack of memory
  // is not reported as damage. The translation tables are read without a check of their own, since
  // a failure there stays in the reader.
  CharsetReadResult result = read_boundary_pairs(&r, load);
  if (result == CHARSET_READ_OK) result = read_collation(&r, load);
  for (auto &table : f->xlat) charset_read_bytes(&r, table, 256);
  if (result == CHARSET_READ_OK) result = read_glyph_names(&r, load);
  if (result == CHARSET_READ_OK) result = read_entities(&r, load);
  if (result == CHARSET_READ_OK && !r.ok) result = CHARSET_DAMAGED;
  return result;
}

// Frees what the last load allocated and puts the built-in forms back in
// force (the scratch buffer is left alone).
void restore_builtin_tables() {
  // The live glyph list still points at these names until it is reassigned further down, so
  // nothing may use the tables halfway through this function.
  for (int c = 0; c < 256; c++) mem_free_and_null(&loaded_glyphs[c]);
  mem_free_and_null(&WordBoundaryPairs.first);
  mem_free_and_null(&WordBoundaryPairs.second);
  WordBoundaryPairs.count = 0;
  for (int i = 0; i < DefaultCollationList.count; i++) {
    mem_free_and_null(&DefaultCollationList.entries[i]);
  }
  mem_free_and_null(&DefaultCollationList.entries);
  DefaultCollationList.count = 0;
  // Uses the count in CharEntityTable, so the entries have to be freed before that table is set
  // back to the built-in one.
  if (loaded_entities != nullptr) {
    for (int i = 0; i < CharEntityTable.count; i++) {
      mem_free_and_null(&loaded_entities[i]);
    }
    mem_free_and_null(&loaded_entities);
  }
  CharEntityTable = {sizeof kBuiltinEntities / sizeof kBuiltinEntities[0], kBuiltinEntities};
  live_fixed = kBuiltinFixed;
  live_glyphs = kLatin1Glyphs;
  // The old encoding vector may still point at the glyph names freed above; recomputing replaces
  // those pointers.
  charset_compute_ps_encoding();
}

// Puts a completely read character set in force; takes over its blocks.
void install_load(CharsetLoad *load) {
  // Has to come first: it frees the previous load's blocks, whose pointers are overwritten by the
  // assignments below.
  restore_builtin_tables();
  live_fixed = load->fixed;
  WordBoundaryPairs = load->pairs;
  DefaultCollationList = load->collation;
  // Ownership goes to loaded_glyphs, while the live list just points at the same text. A null
  // leaves the built-in name restored above.
  for (int c = 0; c < 256; c++) {
    loaded_glyphs[c] = load->glyphs[c];
    if (loaded_glyphs[c] != nullptr) live_glyphs.names[c] = loaded_glyphs[c];
  }
  if (load->entity_count > 0) {
    loaded_entities = load->entities;
    CharEntityTable = {load->entity_count, loaded_entities};
  } else {
    // A file without entities leaves the table empty instead of keeping the built-in names.
    mem_free_and_null(&load->entities);
    CharEntityTable = {0, nullptr};
  }
  *load = CharsetLoad{};
  // Comes after the names are merged, as it reads them. The load has been emptied by now, so the
  // caller can free its block without touching what the live tables own.
  charset_compute_ps_encoding();
}

// "$HOME/name" into `out`; false when HOME is unset or the path too long.
bool home_path(const LenString *name, LenString *out) {
  // The joined length must fit the length byte. A HOME of 7 characters and a name of 8 give 16:
  // the slash goes to out[8], the name starts at out[9], and no NUL is added.
  const char *home = getenv("HOME");
  if (home == nullptr) return false;
  size_t len = strlen(home);
  if (len + 1 + name[0] > PSTR_MAX_LEN) return false;
  memcpy(out + 1, home, len);
  out[1 + len] = '/';
  memcpy(out + 2 + len, name + 1, name[0]);
  out[0] = static_cast<unsigned char>(len + 1 + name[0]);
  return true;
}

// Opens the character-set file: the name as given, then under $HOME, then
// as an entry of an open runtime bundle. 1 with `*s` open; 0 when found
// nowhere; -1 when no stream can be set up on the name.
int open_charset_stream(const LenString *name, StreamRecord *s) {
  // With a result of 1 the caller owns the open stream and must dispose of it; with 0 or -1 it has
  // been disposed of here.
  if (stream_init(s, name, 0, STREAM_MODE_READ) != IO_OK) {
    stream_dispose(s);
    return -1;
  }
  if (stream_open_path(s, 0) == IO_OK) return 1;
  LenString path[PSTR_MAX_LEN + 1];
  if (home_path(name, path)) {
    StreamRecord home = {};
    if (stream_init(&home, path, 0, STREAM_MODE_READ) == IO_OK &&
        stream_open_path(&home, 0) == IO_OK) {
      // The first stream is disposed of before the open one is copied over it. The local `home`
      // must not be disposed of after that, because `*s` now stands for the same stream.
      stream_dispose(s);
      *s = home;
      return 1;
    }
    stream_dispose(&home);
  }
  // Searches by the base name held in `*s`, which is why that stream is kept through the failed
  // attempt under $HOME.
  int bundle = foundation_hooks.find_bundle_holding(BUNDLE_ALL, s->base_name, 0);
  if (bundle != 0 && foundation_hooks.open_bundle_entry(bundle, s, 0)) return 1;
  stream_dispose(s);
  return 0;
}

}  // namespace

// Returns 0 for a null name, a stream that cannot be set up, or lack of memory, and the tables in
// force then stay as they were. A missing or damaged file is not a failure to the caller: the
// built-in tables are restored and the result is 1.
int load_charset_file(const LenString *name) {
  if (name == nullptr) return 0;
  StreamRecord s = {};
  int found = open_charset_stream(name, &s);
  if (found < 0) return 0;
  if (found == 0) {
    restore_builtin_tables();
    return 1;
  }
  // Zeroed memory is needed here, since free_load may run after the very first failed read.
  auto *load = static_cast<CharsetLoad *>(mem_alloc_zero_quiet(sizeof(CharsetLoad)));
  if (load == nullptr) {
    stream_dispose(&s);
    return 0;
  }
  CharsetReadResult result = read_charset(&s, load);
  if (result == CHARSET_READ_OK) {
    install_load(load);
  } else {
    free_load(load);
    if (result == CHARSET_DAMAGED) {
      char path[PSTR_MAX_LEN + 1];
      // The path is taken from the stream, so the message has to be written before the stream is
      // disposed of.
      pstr_to_c_buf(s.full_path, path);
      fprintf(stderr, "WARNING: Damaged character set file %s ignored\n", path);
      restore_builtin_tables();
    }
  }
  // Frees the block alone; what it pointed to has been either installed or freed by free_load.
  mem_free_and_null(&load);
  stream_dispose(&s);
  return result == CHARSET_NO_MEMORY ? 0 : 1;
}

// Also frees the scratch buffer, so results of earlier scratch translations must no longer be used
// after this call.
void charset_reset_builtin() {
  restore_builtin_tables();
  mem_free_and_null(&scratch_buffer);
  scratch_size = 256;
}

void charset_compute_ps_encoding() { compute_ps_encoding(live_glyphs.names, &live_ps); }

// Queries

bool charset_is_word_boundary(int c) {
  // A character counts when it stands on either side of a pair. The lists hold unsigned bytes, so
  // pass codes 0 to 255: a negative value from a signed char matches nothing.
  for (int i = 0; i < WordBoundaryPairs.count; i++) {
    if (WordBoundaryPairs.first[i] == c || WordBoundaryPairs.second[i] == c) {
      return true;
    }
  }
  return false;
}

namespace {

int hex_digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The value of a numeric entity body (after '#'); -1 when malformed.
int numeric_entity_value(const char *body) {
  // The range is left to entity_to_char. A bare "x" gives 0 here, which is refused there.
  if (body[0] == 'x' || body[0] == 'X') {
    int value = 0;
    for (const char *p = body + 1; *p != '\0'; p++) {
      int digit = hex_digit_value(*p);
      if (digit < 0) return -1;
      // Holding the value at 256 keeps a long body from overflowing: "x1FFF" runs 1, 31, 511 held
      // at 256, then 4111 held at 256 again.
      value = value * 16 + digit;
      if (value > 255) value = 256;  // out of range whatever follows
    }
    return value;
  }
  LenString text[PSTR_MAX_LEN + 1];
  // The text has to fit a LenString before it can be converted.
  if (strlen(body) > PSTR_MAX_LEN) return -1;
  int16_t value = 0;
  if (!pstr_to_int16(c_to_pstr(body, text), &value)) return -1;
  return value;
}

}  // namespace

// Takes the name without "&" and ";". `out` holds the substitute character before any test, so it
// is set even when the result is 0.
int entity_to_char(const char *name, unsigned char *out) {
  *out = CHARSET_SUBSTITUTE_CHAR;
  if (name == nullptr) return 0;
  if (name[0] != '#') {
    for (int i = 0; i < CharEntityTable.count; i++) {
      const char *entry = CharEntityTable.entries[i];
      // Skips the entry's code byte and compares with regard to case, which keeps "Agrave" and
      // "agrave" apart.
      if (strcmp(entry + 1, name) == 0) {
        *out = static_cast<unsigned char>(entry[0]);
        return 1;
      }
    }
    return 0;
  }
  int value = numeric_entity_value(name + 1);
  // Zero is refused along with values that do not fit a byte. "#65" and "#x41" both pass and give
  // 0x41.
  if (value < 1 || value > 255) return 0;
  *out = static_cast<unsigned char>(value);
  return 1;
}

// Translation

void xlat_bytes(const void *src, void *dst, long n, const unsigned char *table, int substitute) {
  // Each byte is read before its place is written, so `dst` may be `src` itself or lie before it
  // in the same buffer. With `substitute` set, a non-zero byte that the table maps to 0 becomes
  // the substitute character, so no new NUL appears in the text; a source byte of 0 just takes its
  // table value.
  const auto *in = static_cast<const unsigned char *>(src);
  auto *out = static_cast<unsigned char *>(dst);
  for (long i = 0; i < n; i++) {
    unsigned char c = in[i];
    unsigned char mapped = table[c];
    out[i] = (substitute && c != 0 && mapped == 0) ? CHARSET_SUBSTITUTE_CHAR : mapped;
  }
}

namespace {

const unsigned char *system_table(int display) {
  return display ? InternalToDisplayTable : InternalToSystemTable;
}

// Translates n bytes into the scratch buffer and ends them with a NUL.
// The source may itself lie in the scratch buffer, which may move.
char *xlat_to_scratch(const void *bytes, long n, const unsigned char *table, int substitute) {
  // The position of the source is worked out before the buffer is reserved, because growing may
  // move it and leave the old pointer dangling. A source 10 bytes into the buffer is then read
  // from 10 bytes into the new one. The output starts at or before that source, so bytes are not
  // overwritten before they are read.
  if (n < 0) n = 0;
  auto from = reinterpret_cast<uintptr_t>(bytes);
  auto base = reinterpret_cast<uintptr_t>(scratch_buffer);
  bool inside = scratch_buffer != nullptr && from >= base &&
                from < base + static_cast<uintptr_t>(scratch_size);
  char *buf = str_scratch_reserve(n);
  if (buf == nullptr) return nullptr;
  xlat_bytes(inside ? buf + (from - base) : bytes, buf, n, table, substitute);
  buf[n] = '\0';
  return buf;
}

// Translates a LenString (length byte copied) into `dst`, or into the
// scratch buffer when `dst` is null.
LenString *xlat_pstr(const LenString *src, LenString *dst, const unsigned char *table,
                     int substitute) {
  // With a destination given, the text goes straight there, and `dst` may equal `src`. The copy is
  // needed just for the scratch case, where reserving could move the source.
  LenString copy[PSTR_MAX_LEN + 1];
  if (dst == nullptr) {
    memcpy(copy, src, src[0] + 1);  // src may lie in the scratch buffer
    src = copy;
    dst = reinterpret_cast<LenString *>(str_scratch_reserve(PSTR_MAX_LEN));
    if (dst == nullptr) return nullptr;
  }
  // The length is copied as it is: translation is byte for byte, and a length run through the
  // table would be changed.
  dst[0] = src[0];
  xlat_bytes(src + 1, dst + 1, src[0], table, substitute);
  return dst;
}

}  // namespace

namespace {

// Whether `table` maps every ASCII byte to itself.
bool keeps_ascii(const unsigned char *table) {
  // The identity row is built once, but the comparison is made at each call, since a load can
  // change the live table.
  static const auto identity = [] {
    std::array<unsigned char, 128> codes{};
    for (int c = 0; c < 128; c++) codes[c] = static_cast<unsigned char>(c);
    return codes;
  }();
  return memcmp(table, identity.data(), identity.size()) == 0;
}

}  // namespace

void xlat_from_external(void *buf, long n) {
  // For "caf" followed by 0xE9 the run is 3 bytes long, and only the last byte goes through the
  // table. ASCII after the first high byte is translated normally, with the same result.
  auto *bytes = static_cast<unsigned char *>(buf);
  // The leading ASCII run of a line stays as it is under such a table.
  const long kept = keeps_ascii(ExternalToInternalTable) && n > 0
                        ? static_cast<long>(ascii_run_end(bytes, bytes + n) - bytes)
                        : 0;
  xlat_bytes(bytes + kept, bytes + kept, n - kept, ExternalToInternalTable, 1);
}

unsigned char char_from_unicode(uint32_t code) {
  // Codes up to 0xFF index the external table directly; larger ones have no place in a one-byte
  // set and become a question mark.
  return code <= 0xFF ? ExternalToInternalTable[code] : static_cast<unsigned char>('?');
}

LenString *xlat_pstr_from_external(const LenString *src, LenString *dst) {
  return xlat_pstr(src, dst, ExternalToInternalTable, 1);
}

// As with every scratch result, the text lasts until the next call that uses the buffer; null
// means that no memory was available.
char *xlat_from_external_scratch(const void *bytes, long n) {
  return xlat_to_scratch(bytes, n, ExternalToInternalTable, 1);
}

// Leaves a byte that maps to 0 as a NUL, unlike the scratch form below, which puts the substitute
// character there.
void xlat_old_script_text(void *buf, long n) { xlat_bytes(buf, buf, n, OldScriptTable, 0); }

char *xlat_old_script_scratch(const void *bytes, long n) {
  return xlat_to_scratch(bytes, n, OldScriptTable, 1);
}

char *xlat_to_old_charset_scratch(const void *bytes, long n) {
  return xlat_to_scratch(bytes, n, InternalToOldTable, 0);
}

void xlat_to_system(void *buf, long n, int display) {
  xlat_bytes(buf, buf, n, system_table(display), 0);
}

LenString *xlat_pstr_to_system(const LenString *src, LenString *dst, int display) {
  return xlat_pstr(src, dst, system_table(display), 0);
}

char *xlat_to_system_scratch(const void *bytes, long n, int display) {
  return xlat_to_scratch(bytes, n, system_table(display), 0);
}

void xlat_from_db(void *buf, long n) { xlat_bytes(buf, buf, n, DbToInternalTable, 0); }

// Translates in place behind the length byte and hands back its argument, so calls can be nested.
LenString *xlat_pstr_from_db(LenString *s) {
  xlat_bytes(s + 1, s + 1, s[0], DbToInternalTable, 0);
  return s;
}

// The length is taken before translating. Substitution is off, so a character that the table maps
// to 0 would end the string early.
char *xlat_cstr_from_db(char *s) {
  xlat_bytes(s, s, static_cast<long>(strlen(s)), DbToInternalTable, 0);
  return s;
}

void xlat_to_db(void *buf, long n) { xlat_bytes(buf, buf, n, InternalToDbTable, 0); }

char *xlat_cstr_to_db(char *s) {
  xlat_bytes(s, s, static_cast<long>(strlen(s)), InternalToDbTable, 0);
  return s;
}

// An unknown kind is treated as text from outside. The two directions into the internal set
// substitute for characters that map to 0; the two out of it do not. `dst` may be `src`.
void *convert_text_charset(const void *src, void *dst, long n, int kind) {
  switch (kind) {
    case XLAT_KIND_FROM_OLD:
      xlat_bytes(src, dst, n, OldScriptTable, 1);
      break;
    case XLAT_KIND_TO_OLD:
      xlat_bytes(src, dst, n, InternalToOldTable, 0);
      break;
    case XLAT_KIND_TO_SYSTEM:
      xlat_bytes(src, dst, n, InternalToSystemTable, 0);
      break;
    default:
      xlat_bytes(src, dst, n, ExternalToInternalTable, 1);
      break;
  }
  return dst;
}

// Gives room for n characters and a NUL. The buffer starts at 256 bytes or more and then grows to
// the exact need: n = 300 takes it to 301. It does not shrink until charset_reset_builtin, and
// growing may move it, so earlier results should not be held across a call.
char *str_scratch_reserve(long n) {
  if (n < 0) n = 0;
  long need = n + 1;
  if (scratch_buffer == nullptr) {
    long size = need > 256 ? need : 256;
    if (!mem_resize(&scratch_buffer, 0, size)) return nullptr;
    // The size is updated only after the resize succeeds, so a failed request does not claim room
    // that is not there.
    scratch_size = size;
  } else if (need > scratch_size) {
    if (!mem_resize(&scratch_buffer, scratch_size, need)) return nullptr;
    scratch_size = need;
  }
  return scratch_buffer;
}
