// The locale context: one record per loaded locale, with the records its
// categories fill. Created, filled and freed by the locale object loader;
// every other part of the library reads it.
#ifndef VORLA_LOCALE_CONTEXT_H
#define VORLA_LOCALE_CONTEXT_H

#include <cstdint>

#include "locale/trie.h"

// Wide characters: the bytes of the multibyte character, first byte most
// significant (A4 A2 is 0xA4A2). Wide texts end with a 0 element.
using GlWchar = uint32_t;

struct LocaleContext;
struct NameTreeNode;
struct CollateScratch;

// Collation and conversion operations a loader installs in the context.
typedef int (*GlStrcollOp)(LocaleContext *ctx, const char *a, const char *b);
typedef int (*GlStrncollOp)(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                            int32_t b_len);
typedef int32_t (*GlStrxfrmOp)(LocaleContext *ctx, char *dest, const char *source, int32_t size);
typedef int32_t (*GlMbstowcsOp)(LocaleContext *ctx, GlWchar *dest, const char *text, int32_t count);
typedef int32_t (*GlMbstowcsLenOp)(LocaleContext *ctx, GlWchar *dest, const char *text,
                                   int32_t length, int32_t count);

enum { GL_GROUPING_ROOM = 15, GL_MAX_LEVELS = 8, GL_CATEGORY_SLOTS = 6 };
enum { GL_CODESET_NAME_BYTES = 20, GL_CATEGORY_NAME_BYTES = 32 };
enum { GL_UNSPECIFIED = 2147483647 };

// A text as read (ended by four zero bytes) and its wide twin; both owned.
struct GlText {
  char *text;
  GlWchar *wide;
};

// A grouping: a count and up to 15 sizes (gl_read_int_list's layout).
struct GlGrouping {
  int32_t count;
  int32_t sizes[GL_GROUPING_ROOM];
};

// Numeric, monetary and message texts of a locale.
struct LocaleInfo {
  GlText decimal_point;
  GlText thousands_sep;
  GlGrouping grouping;
  GlText int_curr_symbol;
  GlText currency_symbol;
  GlText mon_decimal_point;
  GlText mon_thousands_sep;
  GlGrouping mon_grouping;
  GlText positive_sign;
  GlText negative_sign;
  GlText num_positive_sign;  // sign of a positive exponent
  GlText num_negative_sign;
  // Monetary numbers, GL_UNSPECIFIED when the locale leaves one open:
  // int_frac_digits, frac_digits, p_cs_precedes, p_sep_by_space,
  // n_cs_precedes, n_sep_by_space, p_sign_posn, n_sign_posn.
  int32_t monetary_numbers[8];
  GlText yes_expr;
  GlText no_expr;
  GlText yes_str;
  GlText no_str;
};

// A parsed era specification.
struct EraRecord {
  int32_t direction;  // +1 '+', -1 '-'
  int32_t offset;
  int32_t start_day;
  int32_t start_month;
  int32_t start_year;
  int32_t end_day;
  int32_t end_month;
  int32_t end_year;
  int32_t open_end;  // +1 "+*", -1 "-*", 0 a dated end
  char *name;
  char *short_name;
  char *year_format;
  GlWchar *year_format_wide;
};

// The name search trees of the time category, in TimeInfo's order.
enum {
  GL_TREE_ABDAY,
  GL_TREE_DAY,
  GL_TREE_ABMON,
  GL_TREE_MON,
  GL_TREE_ERA_SHORT,
  GL_TREE_ERA,
  GL_TREE_ALT_DIGITS,
  GL_TREE_AM_PM,
  GL_TREE_COUNT
};
enum { GL_TIME_FORMAT_COUNT = 7 };

// Calendar and time texts of a locale. Formats in the order date,
// date-and-time, time, 12-hour time, era date, era date-and-time, era time.
struct TimeInfo {
  int32_t calendar;  // 1 gregorian, 2 hebrew, 3 islamic, 4 arabic; 0 reset
  char *abday[7];    // Sunday first
  GlWchar *abday_wide[7];
  char *day[7];
  GlWchar *day_wide[7];
  char **abmon;
  GlWchar **abmon_wide;
  int32_t abmon_count;
  char **mon;
  GlWchar **mon_wide;
  int32_t mon_count;
  char *am;
  char *pm;
  GlWchar *am_wide;
  GlWchar *pm_wide;
  char **alt_digits;
  GlWchar **alt_digits_wide;
  int32_t alt_digit_count;
  NameTreeNode *trees[GL_TREE_COUNT];
  char *formats[GL_TIME_FORMAT_COUNT];
  GlWchar *formats_wide[GL_TIME_FORMAT_COUNT];
  char **eras;
  EraRecord **era_records;
  int32_t era_count;
  GlText eras_joined;
  GlText alt_digits_joined;
};

enum { GL_FMT_D, GL_FMT_D_T, GL_FMT_T, GL_FMT_T_AMPM, GL_FMT_ERA_D, GL_FMT_ERA_D_T, GL_FMT_ERA_T };

// The conventions record: copies of the category texts (absent when 256
// bytes or longer), groupings as one byte per size, numbers as signed
// chars (127 unspecified).
struct LocaleConv {
  GlText decimal_point;
  GlText thousands_sep;
  char *grouping;
  GlText int_curr_symbol;
  GlText currency_symbol;
  GlText mon_decimal_point;
  GlText mon_thousands_sep;
  char *mon_grouping;
  GlText positive_sign;
  GlText negative_sign;
  GlText num_positive_sign;
  GlText num_negative_sign;
  signed char monetary_numbers[8];
};

// One-to-many collation: the code values collated in an element's place.
struct WeightSequence {
  int32_t count;
  GlWchar *codes;
};

// Many-to-one collation: characters that collate as one unit.
struct CollatingElement {
  int32_t count;
  GlWchar *codes;
  uint16_t weight_index;
};

// A locale-defined character class: mask 2048 << bit.
struct ClassName {
  int32_t bit;
  char *name;
};

struct CasePair {
  GlWchar upper;
  GlWchar lower;
};

struct EquivalentPair {
  char *text;
  char *representative;
};

struct LocaleContext {
  int32_t error;  // through gl_errno_ptr only
  GlStrcollOp strcoll_op;
  GlStrncollOp strncoll_op;
  GlStrxfrmOp strxfrm_op;
  GlMbstowcsOp mbstowcs_op;
  GlMbstowcsLenOp mbstowcs_len_op;
  uint8_t *upper_table;    // single-byte code sets: 256 entries
  uint8_t *lower_table;    // single-byte code sets: 256 entries
  uint16_t *class_table;   // single-byte code sets: 256 masks
  int32_t single_byte;     // the longest character is one byte
  int32_t code_order;      // collates by code value only
  ByteTrie *ctype_trie;    // class mask of every character
  ByteTrie *collate_trie;  // weight index of every character
  int32_t collate_levels;
  int32_t max_weight_index;
  int32_t expansion_count;
  int32_t element_count;
  uint32_t max_weight;
  int32_t level_order[GL_MAX_LEVELS];      // 1 forward, 2 backward
  uint16_t *level_weights[GL_MAX_LEVELS];  // max_weight_index + 1 each
  WeightSequence *expansions;
  CollatingElement *elements;
  int32_t code_value_collation;
  WeightSequence **byte_expansions[GL_MAX_LEVELS];  // 256 entries per level
  int32_t *element_starts;                          // 256 flags, or null
  int32_t collate_kind;                             // 0 none, 1 "as_specified", 2 "thai_smo"
  LocaleInfo info;
  TimeInfo time;

  // The loader's own fields. Category slots are indexed category - 2.
  char codeset_names[GL_CATEGORY_SLOTS][GL_CODESET_NAME_BYTES + 1];
  GlWchar codeset_names_wide[GL_CATEGORY_SLOTS][GL_CODESET_NAME_BYTES + 1];
  char category_names[GL_CATEGORY_SLOTS][GL_CATEGORY_NAME_BYTES];
  GlWchar category_names_wide[GL_CATEGORY_SLOTS][GL_CATEGORY_NAME_BYTES];
  int32_t class_name_count;
  ClassName *class_names;
  ByteTrie *case_trie;  // index into case_pairs of every character
  int32_t case_pair_count;
  CasePair *case_pairs;  // entries 1 to case_pair_count; 0 unused
  double case_growth;    // bounds how much a text grows when its case changes
  double collate_growth;
  CollateScratch *collate_scratch;  // the general collation routines' buffers, or null
  char **ignorables;                // null-ended, or null
  EquivalentPair *equivalents;      // ended by a null text, or null
  LocaleConv conv;
  // Bit (category - 2) is set for each category shared from another
  // context: only the borrower's own parts of it are freed here.
  int32_t borrowed;
};

#endif
