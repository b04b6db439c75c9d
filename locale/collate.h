// Collation: reading a locale's LC_COLLATE section into the context, the
// tables derived from it, and the comparison and transform routines that
// the set-up installs in the context's three collation slots.
#ifndef VORLA_LOCALE_COLLATE_H
#define VORLA_LOCALE_COLLATE_H

#include <cstdint>
#include <cstdio>

#include "locale/context.h"

// Weight entries of a level: exactly 1 ignores the element; bit 14 makes
// bits 0 to 13 the number of a WeightSequence; bit 15 asks for a tie-break
// by character code between equal values.
enum : uint16_t {
  GL_WEIGHT_IGNORE = 1,
  GL_WEIGHT_EXPANDS = 0x4000,
  GL_WEIGHT_CODE_TIE = 0x8000,
  GL_WEIGHT_VALUE = 0x3FFF,
};
enum { GL_COLLATE_AS_SPECIFIED = 1, GL_COLLATE_THAI = 2 };

// One element (hex1 length, hex4 index, hex8 codes) or one sequence (hex1
// count, hex8 codes) of the section; raise collate_growth past their
// length. 0, or -1 with 3 (no memory) or 11 (a length outside 1 to 15 or
// an index past the highest element index).
int gl_read_collating_element(LocaleContext *ctx, FILE *stream, CollatingElement *element);
int gl_read_weight_sequence(LocaleContext *ctx, FILE *stream, WeightSequence *sequence);
// The lists the SQL client reads: ignorable texts and equivalent pairs,
// from the weight table (step 7 of the reader). 0, or -1 with 1 or 3.
int gl_build_collate_lists(LocaleContext *ctx);
// The single-byte routines' tables: byte_expansions and element_starts.
// 0, or -1 with 3.
int gl_build_byte_tables(LocaleContext *ctx);
// Frees everything the collation category owns and empties its fields;
// collate_growth keeps its value.
void gl_free_collation(LocaleContext *ctx);

// The general routines, on wide characters (any code set).
int gl_wcoll_core(LocaleContext *ctx, const GlWchar *a, int32_t a_count, const GlWchar *b,
                  int32_t b_count);
int gl_wcscoll(LocaleContext *ctx, const GlWchar *a, const GlWchar *b);
int gl_coll_general_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                      int32_t b_len);
int gl_coll_general(LocaleContext *ctx, const char *a, const char *b);
// Sort keys: memcmp of two keys orders as the general comparison. The
// result is the key's full length; size or more means `dest` was short.
int32_t gl_xfrm_general(LocaleContext *ctx, char *dest, const char *text, int32_t size);
int32_t gl_wxfrm_core(LocaleContext *ctx, char *dest, const GlWchar *text, int32_t size);

// Single-byte code sets: plain, following sequences, recognising elements.
int gl_coll_bytes_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b, int32_t b_len);
int gl_coll_bytes(LocaleContext *ctx, const char *a, const char *b);
int gl_coll_bytes_seq_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                        int32_t b_len);
int gl_coll_bytes_seq(LocaleContext *ctx, const char *a, const char *b);
int gl_coll_bytes_elem_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b,
                         int32_t b_len);
int gl_coll_bytes_elem(LocaleContext *ctx, const char *a, const char *b);

// The fixed Thai order, on TIS-620 bytes.
int gl_coll_thai_n(LocaleContext *ctx, const char *a, int32_t a_len, const char *b, int32_t b_len);
int gl_coll_thai(LocaleContext *ctx, const char *a, const char *b);
int32_t gl_xfrm_thai(LocaleContext *ctx, char *dest, const char *text, int32_t size);

#endif
