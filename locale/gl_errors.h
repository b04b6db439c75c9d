// The locale library's error numbers and standard class masks. The numbers
// reach the SQL client, which maps some of them to its own codes: do not
// renumber.
#ifndef VORLA_LOCALE_GL_ERRORS_H
#define VORLA_LOCALE_GL_ERRORS_H

#include <cstdint>

enum GlError : int32_t {
  GL_ERR_ILLEGAL_CHAR = 1,       // no character of the code set, or above 255 in single-byte
  GL_ERR_NULL_ARG = 2,           // a required pointer argument is null
  GL_ERR_NO_MEMORY = 3,          // out of memory; also a trie or object that cannot be read
  GL_ERR_NEGATIVE_COUNT = 4,     // negative count argument
  GL_ERR_AT_START = 5,           // no character before the position
  GL_ERR_EMPTY = 6,              // empty text where a character is required
  GL_ERR_INCOMPLETE = 7,         // text ends inside a character; malformed name
  GL_ERR_NO_FILE = 8,            // data file not found; malformed counted string
  GL_ERR_BAD_ARG = 9,            // service slot, item number out of range; no era
  GL_ERR_NOT_OBJECT = 11,        // not a locale object, section missing, bad registry
  GL_ERR_CODESET_DIFFERS = 12,   // a category's code set differs from LC_CTYPE's
  GL_ERR_STREAM = 13,            // stream error writing or reading characters
  GL_ERR_TOO_SMALL = 14,         // the result does not fit the output buffer
  GL_ERR_NO_REGISTRY = 15,       // registry cannot be opened; format ends after "%"
  GL_ERR_END_OF_STREAM = 16,     // end of the stream before or inside a character
  GL_ERR_STREAM_READ = 17,       // stream read error
  GL_ERR_BORROW_UNLOADED = 18,   // borrowing a category the source has not loaded
  GL_ERR_BORROW_LOADED = 19,     // borrowing into a category already loaded
  GL_ERR_MONEY_CONVERSION = 20,  // money conversion other than "i" and "n"
  GL_ERR_KEY_TOO_LONG = 21,      // trie characters longer than the reader allows
  GL_ERR_FORMAT = 22,            // unrecognised conversion or unmatched input
  GL_ERR_DATE_FIELD_FIRST = 23,  // 23 to 31: a date or time field out of range
  GL_ERR_DATE_FIELD_LAST = 31,
  GL_ERR_PARSE_FIRST = 33,  // 33 to 48: a date or time field that cannot be parsed
  GL_ERR_PARSE_LAST = 48,
  GL_ERR_ERA_SPEC = 49,          // malformed era specification
  GL_ERR_CALENDAR = 50,          // calendar name not in the table
  GL_ERR_VERSION = 51,           // object written by another compiler version
  GL_ERR_LOAD_FAILED = 55,       // loading failed with no more precise number
  GL_ERR_ONE_LENGTH = 56,        // exactly one of two lengths is -1
  GL_ERR_NO_CTYPE = 57,          // LC_CTYPE has no usable code set
  GL_ERR_CATEGORY_CODESET = 58,  // category object of another code set
};

// Standard class masks of class tables and class tries; locale-defined
// classes take the bits from GL_CLASS_FIRST_LOCALE up. Stored in objects.
enum GlClassMask : uint16_t {
  GL_CLASS_UPPER = 1,
  GL_CLASS_LOWER = 2,
  GL_CLASS_ALPHA = 4,
  GL_CLASS_DIGIT = 8,
  GL_CLASS_SPACE = 16,
  GL_CLASS_CNTRL = 32,
  GL_CLASS_PUNCT = 64,
  GL_CLASS_GRAPH = 128,
  GL_CLASS_PRINT = 256,
  GL_CLASS_XDIGIT = 512,
  GL_CLASS_BLANK = 1024,
  GL_CLASS_FIRST_LOCALE = 2048,
};

// Categories, numbered so throughout the library.
enum GlCategory : int32_t {
  GL_CAT_ALL = 1,
  GL_CAT_CTYPE = 2,
  GL_CAT_COLLATE = 3,
  GL_CAT_NUMERIC = 4,
  GL_CAT_MONETARY = 5,
  GL_CAT_TIME = 6,
  GL_CAT_MESSAGES = 7,
};

#endif
