// Reading locale object files (.lco): the header, the section markers, the
// sections, the finishing steps that derive wide texts, conventions, name
// trees and eras, and the reset and release of a context's categories.
#ifndef VORLA_LOCALE_LCO_H
#define VORLA_LOCALE_LCO_H

#include <cstdint>
#include <cstdio>

#include "locale/context.h"
#include "locale/gl_errors.h"

// Reads the header lines and the code-set line into `codeset` (room for
// GL_CODESET_NAME_BYTES + 1 bytes). Returns 1 when good; 0 with 11 (file
// type) or 51 (compiler version) in `*error`.
int gl_read_lco_header(FILE *stream, char *codeset, int32_t *error);

// Reads lines of at most `piece` - 1 characters until one is exactly
// `marker` followed by a newline; the section's body follows. Returns 1 when
// found, 0 at the end of the file.
int gl_find_section_marker(FILE *stream, const char *marker, int32_t piece);

// Reads the LC_CTYPE body into a context whose class and case tries are the
// empty ones gl_reset_category makes: class trie, class names, case trie,
// case table, case expansion factor. Returns 0, or the failure (21 or 3,
// also stored in the context's error word).
int gl_read_ctype_section(FILE *stream, LocaleContext *ctx);

// Builds the single-byte tables (upper, lower, class) or, for a multibyte
// code set, leaves them; puts the matching multibyte-to-wide routines in the
// context's two conversion slots and installs the collation routines.
// Returns 1, or -1 with error 3 when memory runs out.
int gl_setup_ctype_tables(LocaleContext *ctx);

// Reads the LC_COLLATE body: the method line and, for "as_specified", the
// collation trie, counts, level directions, elements, sequences and weight
// table, then the derived tables. Returns 0, or nonzero.
int gl_read_collate_section(FILE *stream, LocaleContext *ctx);

// All six categories from one object (the default object). 0, or 1 with
// the context's error word set. The caller closes the file.
int gl_load_lco_all(FILE *stream, LocaleContext *ctx);
// One category (2 to 7) from its object; refuses an object of another code
// set than LC_CTYPE's (58). 0, or nonzero with the error word set.
int gl_load_lco_category(LocaleContext *ctx, int32_t category, FILE *stream);

// After-load steps. gl_finish_ctype: 1, or -1 (3 no memory); the others 1,
// 0 when LC_CTYPE has no usable code set (57), -1 on failure.
int gl_finish_ctype(LocaleContext *ctx);
int gl_finish_numeric(LocaleContext *ctx);
int gl_finish_monetary(LocaleContext *ctx);
int gl_finish_time(LocaleContext *ctx);
int gl_finish_messages(LocaleContext *ctx);

// Makes a category empty: new empty tries for LC_CTYPE and LC_COLLATE,
// no texts, the monetary numbers unspecified, empty name slots. 0, or -1
// with error 3 when a trie cannot be made.
int gl_reset_category(LocaleContext *ctx, int32_t category);
// Frees everything the category owns and empties its two name slots.
void gl_free_category(LocaleContext *ctx, int32_t category);
// Frees the numeric or monetary half of the conventions record.
void gl_free_conv_numeric(LocaleConv *conv);
void gl_free_conv_monetary(LocaleConv *conv);

// Parses era specification `index` of the time category into `era`. 0, or
// -1 with 49 (malformed) or 3 (no memory).
int gl_parse_era(LocaleContext *ctx, EraRecord *era, int32_t index);
// Parses every era specification and joins the eras and alternative
// digits by the code set's newline. 0, or -1 keeping no parsed eras.
int gl_load_eras(LocaleContext *ctx);
// Frees the parsed eras of the time category.
void gl_free_eras(TimeInfo *time);
// The wide twin of `text` through the context's mbstowcs_op into a new
// block at `*wide` (null for a null text). 0, or -1 (3 no memory, or the
// conversion's error).
int gl_widen(LocaleContext *ctx, GlWchar **wide, const char *text);

#endif
