// The internal character set: character classes, case tables, word
// boundaries, the default collation list, the translation tables to and
// from the outside world, PostScript glyph names and re-encoding, and the
// named character entities. Built-in copies serve until the character-set
// file "charset.dat" replaces them at start-up.
#ifndef VORLA_FOUNDATION_CHARTABLES_H
#define VORLA_FOUNDATION_CHARTABLES_H

#include <cstdint>

#include "foundation/pstring.h"

// Class bits of CharClassTable words tested by the foundation. Other bits
// are the concern of the subsystems that test them.
enum CharClassBits : uint16_t {
  CC_UPPER = 0x0002,  // upper-case letter
  CC_LOWER = 0x0004,  // lower-case letter
  CC_BLANK = 0x0040,  // blank, tab, line feed, carriage return
  CC_OCTAL = 0x0200,  // octal digit
  CC_DIGIT = 0x0400,  // decimal digit
  CC_HEX = 0x0800,    // hexadecimal digit
};

// Stands for characters that a translation leaves unmapped (the currency
// sign); fixed, not in the file.
constexpr unsigned char CHARSET_SUBSTITUTE_CHAR = 0xA4;

// Kinds of convert_text_charset.
enum CharsetConvertKind {
  XLAT_KIND_FROM_EXTERNAL = 0,  // and any kind not below: external text
  XLAT_KIND_FROM_OLD = 1,       // old script and document text to internal
  XLAT_KIND_TO_OLD = 3,         // internal to the old character set
  XLAT_KIND_TO_SYSTEM = 4,      // internal to the system's set
};

// Word-boundary pairs: either character of a pair ends a word.
struct CharsetBoundaryPairs {
  int count;
  unsigned char *first;   // heap block of `count` bytes, or null
  unsigned char *second;  // heap block of `count` bytes, or null
};

// The default collation definition handed to the collation: its lines.
struct CharsetCollationList {
  int count;
  LenString **entries;  // `count` heap LenStrings (NUL after each), or null
};

// Named character entities: each entry is the character's code (one
// byte), then the entity's name, then a NUL.
struct CharsetEntityTable {
  int count;
  const char *const *entries;
};

// Tables (written only by the loader, read everywhere). Each name is a
// reference to its live table, so `UpperCaseTable[c]` reads it and
// `UpperCaseTable` passes it as a pointer.

extern uint16_t (&CharClassTable)[256];
extern unsigned char (&UpperCaseTable)[256];
extern unsigned char (&LowerCaseTable)[256];
// The nine translation tables, in file order.
extern unsigned char (&OldScriptTable)[256];           // old files -> internal
extern unsigned char (&ExternalToInternalTable)[256];  // files, keyboard
extern unsigned char (&DbToInternalTable)[256];        // database client
extern unsigned char (&InternalToOldTable)[256];       // -> old character set
extern unsigned char (&InternalToSystemTable)[256];    // -> file names etc.
extern unsigned char (&InternalToDbTable)[256];        // -> database client
extern unsigned char (&InternalToDisplayTable)[256];   // -> display fonts
extern unsigned char (&PostScriptCodeTable)[256];      // -> re-encoded font
extern unsigned char (&PostScriptFlagTable)[256];      // non-zero: flagged

// The glyph name of every internal character (never null).
extern const char *(&GlyphNameTable)[256];
// The re-encoded PostScript font: the glyph name at every output code, or
// null; and the prolog text of "dup 8#ooo /name put" lines (NUL-terminated)
// with its length.
extern const char *(&PostScriptEncodingVector)[256];
extern const char *const PostScriptEncodingText;
extern const int &PostScriptEncodingTextLength;

extern CharsetBoundaryPairs WordBoundaryPairs;
extern CharsetCollationList DefaultCollationList;
extern CharsetEntityTable CharEntityTable;
// The id of the loaded character set; the message file and the documents
// and scripts written record it.
extern const uint32_t &charset_id;

// Loading

// Loads the character-set file `name`: as given, then under $HOME, then
// from the open runtime bundles. No file anywhere keeps the built-in
// tables and gives 1; a damaged file (short, or a count that overruns it,
// or a bad glyph name) is refused with a warning on standard error, keeps
// the built-in tables and gives 1. 0 when the name cannot be used for a
// stream or memory runs out.
int load_charset_file(const LenString *name);
// Puts every table back to its built-in form and frees what a load
// allocated (also the scratch buffer).
void charset_reset_builtin();
// Recomputes PostScriptCodeTable, the encoding vector and the prolog text
// from GlyphNameTable.
void charset_compute_ps_encoding();

// Queries

// True when `c` is either character of a word-boundary pair.
bool charset_is_word_boundary(int c);
// Looks up an entity name (without & and ;): a name of the entity table
// (exact case), "#xHH" or "#DDD" with a value 1 to 255. 1 and the
// character in `*out`, else 0 with the substitute character in `*out`.
int entity_to_char(const char *name, unsigned char *out);

// Translation

// dst[i] = table[src[i]] for n bytes (src and dst may be the same); with
// `substitute`, a non-zero byte whose entry is 0 becomes the substitute.
void xlat_bytes(const void *src, void *dst, long n, const unsigned char *table, int substitute);
// External text to internal, in place, with substitution.
void xlat_from_external(void *buf, long n);
// The internal character of a character a file gives by its number (its
// Unicode code point): the first 256 as external text, any other "?".
unsigned char char_from_unicode(uint32_t code);
// As xlat_from_external into `dst` (null: the scratch buffer); the length
// byte is copied. Null when the scratch buffer cannot grow.
LenString *xlat_pstr_from_external(const LenString *src, LenString *dst);
// Old script and document text to internal, in place, no substitution.
void xlat_old_script_text(void *buf, long n);
// Internal to the system's set (the display's when `display`), in place.
void xlat_to_system(void *buf, long n, int display);
// As xlat_to_system into `dst` (null: the scratch buffer). Null when the
// scratch buffer cannot grow.
LenString *xlat_pstr_to_system(const LenString *src, LenString *dst, int display);
// Database text to internal, in place.
void xlat_from_db(void *buf, long n);
LenString *xlat_pstr_from_db(LenString *s);
char *xlat_cstr_from_db(char *s);
// Internal text to the database client, in place.
void xlat_to_db(void *buf, long n);
char *xlat_cstr_to_db(char *s);
// Copies n bytes from `src` to `dst` through the table of `kind`
// (CharsetConvertKind). Returns `dst`.
void *convert_text_charset(const void *src, void *dst, long n, int kind);

// The scratch buffer: one shared heap block for translations given no
// destination. A result is valid until the next call that uses it.

// Makes the scratch buffer hold at least n + 1 bytes and returns it; null
// (error 21 posted) when it cannot grow.
char *str_scratch_reserve(long n);
// Each translates n bytes into the scratch buffer and NUL-terminates it;
// null when the scratch buffer cannot grow.
char *xlat_from_external_scratch(const void *bytes, long n);
char *xlat_old_script_scratch(const void *bytes, long n);
char *xlat_to_old_charset_scratch(const void *bytes, long n);
char *xlat_to_system_scratch(const void *bytes, long n, int display);

#endif
