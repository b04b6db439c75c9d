// Resetting and releasing one category of a locale context.
#include <cstring>

#include "locale/collate.h"
#include "locale/collate_wide.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/name_tree.h"
#include "locale/os_services.h"
#include "locale/sections.h"

namespace {

// Values are 16 bits wide, the size the LC_CTYPE reader insists on before it fills either trie. A
// null result is left to the caller, and gl_reset_category turns it into error 3.
ByteTrie *empty_trie() { return gl_trie_create(sizeof(uint16_t), TRIE_MARK_ENDS, nullptr); }

// Both pointers are cleared after the release, so a later gl_widen, which first frees the old wide
// block, does not meet a stale one.
void free_text(GlText *text) {
  gl_free(text->text);
  gl_free(text->wide);
  *text = GlText{nullptr, nullptr};
}

void free_texts(GlText *texts[], int count) {
  for (int i = 0; i < count; i++) free_text(texts[i]);
}

// Either array may be null: the era list passes no wide one. Entries go before the arrays that
// lead to them. The arrays come in by value, so the caller still holds the old pointers and must
// clear its own fields.
void free_names(char **names, GlWchar **wide, int32_t count) {
  for (int32_t i = 0; i < count; i++) {
    if (names) gl_free(names[i]);
    if (wide) gl_free(wide[i]);
  }
  gl_free(names);
  gl_free(wide);
}

// The single-byte tables are every context's own, borrowed LC_CTYPE or not.
void free_single_byte_tables(LocaleContext *ctx) {
  gl_free(ctx->upper_table);
  gl_free(ctx->lower_table);
  gl_free(ctx->class_table);
  ctx->upper_table = ctx->lower_table = nullptr;
  ctx->class_table = nullptr;
}

// Releases what the context owns, then clears every pointer and count together, so that no count
// outlives its array. The names are walked while class_name_count still describes the array.
void free_ctype(LocaleContext *ctx) {
  gl_trie_free(ctx->ctype_trie);
  gl_trie_free(ctx->case_trie);
  for (int32_t i = 0; ctx->class_names && i < ctx->class_name_count; i++)
    gl_free(ctx->class_names[i].name);
  gl_free(ctx->class_names);
  gl_free(ctx->case_pairs);
  free_single_byte_tables(ctx);
  ctx->ctype_trie = ctx->case_trie = nullptr;
  ctx->class_names = nullptr;
  ctx->case_pairs = nullptr;
  ctx->class_name_count = ctx->case_pair_count = 0;
}

// Zeroes numbers and the level order only. The trie and the other collation pointers are not
// touched, so each caller must free, forget or replace them itself.
void clear_collate(LocaleContext *ctx) {
  ctx->collate_levels = ctx->max_weight_index = 0;
  ctx->expansion_count = ctx->element_count = 0;
  ctx->max_weight = 0;
  memset(ctx->level_order, 0, sizeof ctx->level_order);
  ctx->code_value_collation = ctx->code_order = 0;
  ctx->collate_kind = 0;
}

// The texts in the category and those in the conventions record are separate blocks, because the
// record is filled with copies. Both sets are therefore freed here.
void free_numeric(LocaleContext *ctx) {
  LocaleInfo &i = ctx->info;
  GlText *texts[] = {&i.decimal_point, &i.thousands_sep, &i.num_positive_sign,
                     &i.num_negative_sign};
  free_texts(texts, 4);
  gl_free_conv_numeric(&ctx->conv);
}

void free_monetary(LocaleContext *ctx) {
  LocaleInfo &i = ctx->info;
  GlText *texts[] = {&i.int_curr_symbol,   &i.currency_symbol, &i.mon_decimal_point,
                     &i.mon_thousands_sep, &i.positive_sign,   &i.negative_sign};
  free_texts(texts, 6);
  gl_free_conv_monetary(&ctx->conv);
}

void free_messages(LocaleContext *ctx) {
  LocaleInfo &i = ctx->info;
  GlText *texts[] = {&i.yes_expr, &i.no_expr, &i.yes_str, &i.no_str};
  free_texts(texts, 4);
}

// The counts in the time record steer every list walk below, so the record is cleared only as the
// last step.
void free_time(LocaleContext *ctx) {
  TimeInfo &t = ctx->time;
  for (int day = 0; day < 7; day++) {
    char *texts[] = {t.abday[day], t.day[day]};
    for (char *text : texts) gl_free(text);
    gl_free(t.abday_wide[day]);
    gl_free(t.day_wide[day]);
  }
  free_names(t.abmon, t.abmon_wide, t.abmon_count);
  free_names(t.mon, t.mon_wide, t.mon_count);
  free_names(t.alt_digits, t.alt_digits_wide, t.alt_digit_count);
  // The era specifications have no array of wide twins; only their joined text gets one.
  free_names(t.eras, nullptr, t.era_count);
  gl_free(t.am);
  gl_free(t.pm);
  gl_free(t.am_wide);
  gl_free(t.pm_wide);
  for (NameTreeNode *tree : t.trees) gl_name_tree_free(ctx, tree);
  for (int f = 0; f < GL_TIME_FORMAT_COUNT; f++) {
    gl_free(t.formats[f]);
    gl_free(t.formats_wide[f]);
  }
  // Walks the parsed records by era_count, which must still hold its loaded value at this point.
  gl_free_eras(&t);
  free_text(&t.eras_joined);
  free_text(&t.alt_digits_joined);
  gl_clear_time(&t);
}

// Slots count from LC_CTYPE: category 2 uses slot 0 and category 7 uses slot 5. The caller must
// have checked the range, since the slot indexes the arrays directly.
void empty_slots(LocaleContext *ctx, int32_t category) {
  int slot = category - GL_CAT_CTYPE;
  memset(ctx->codeset_names[slot], 0, sizeof ctx->codeset_names[slot]);
  memset(ctx->codeset_names_wide[slot], 0, sizeof ctx->codeset_names_wide[slot]);
  memset(ctx->category_names[slot], 0, sizeof ctx->category_names[slot]);
  memset(ctx->category_names_wide[slot], 0, sizeof ctx->category_names_wide[slot]);
}

// A borrowed category: the lender's data is forgotten, the borrower's own
// parts (tables, conventions, parsed eras) freed.
void forget_borrowed(LocaleContext *ctx, int32_t category) {
  switch (category) {
    case GL_CAT_CTYPE:
      ctx->ctype_trie = ctx->case_trie = nullptr;
      ctx->class_names = nullptr;
      ctx->case_pairs = nullptr;
      ctx->class_name_count = ctx->case_pair_count = 0;
      free_single_byte_tables(ctx);
      break;
    case GL_CAT_COLLATE:
      // The collation pointers are dropped without a release, because the lender still owns and
      // uses what they point to.
      ctx->collate_trie = nullptr;
      clear_collate(ctx);
      // These two arrays lie inside the context itself, so they are wiped in place to leave no
      // entry taken from the lender.
      memset(ctx->level_weights, 0, sizeof ctx->level_weights);
      memset(ctx->byte_expansions, 0, sizeof ctx->byte_expansions);
      ctx->expansions = nullptr;
      ctx->elements = nullptr;
      ctx->element_starts = nullptr;
      ctx->ignorables = nullptr;
      ctx->equivalents = nullptr;
      collate_scratch_free(ctx);  // the borrower's own buffers
      break;
    case GL_CAT_NUMERIC:
      // Clearing the texts forgets the lender's pointers. The conventions record was built from
      // copies for this context, so it is really freed.
      gl_clear_numeric(&ctx->info);
      gl_free_conv_numeric(&ctx->conv);
      break;
    case GL_CAT_MONETARY:
      gl_clear_monetary(&ctx->info);
      gl_free_conv_monetary(&ctx->conv);
      break;
    case GL_CAT_TIME:
      // Must come before the clearing: the parsed eras belong to the borrower and are counted by
      // era_count in the same record.
      gl_free_eras(&ctx->time);
      gl_clear_time(&ctx->time);
      break;
    // Stands for LC_MESSAGES alone, since the one caller checks the range first. That category has
    // no part of the borrower's own.
    default:
      gl_clear_messages(&ctx->info);
      break;
  }
}

// Category 2 gives bit 1, category 3 gives bit 2 and category 7 gives bit 32. A category below
// LC_CTYPE would make the shift count negative, so callers test the range before calling.
int32_t category_bit(int32_t category) { return int32_t{1} << (category - GL_CAT_CTYPE); }

}  // namespace

// Also run before each rebuild of the record. It leaves all pointers null, which lets the rebuild
// skip a text and have it count as absent.
void gl_free_conv_numeric(LocaleConv *conv) {
  GlText *texts[] = {&conv->decimal_point, &conv->thousands_sep, &conv->num_positive_sign,
                     &conv->num_negative_sign};
  free_texts(texts, 4);
  gl_free(conv->grouping);
  conv->grouping = nullptr;
}

void gl_free_conv_monetary(LocaleConv *conv) {
  GlText *texts[] = {&conv->int_curr_symbol,   &conv->currency_symbol, &conv->mon_decimal_point,
                     &conv->mon_thousands_sep, &conv->positive_sign,   &conv->negative_sign};
  free_texts(texts, 6);
  gl_free(conv->mon_grouping);
  conv->mon_grouping = nullptr;
  // Zero here means an emptied record, not an unspecified number; gl_build_conv_monetary writes
  // all eight values again afterwards.
  memset(conv->monetary_numbers, 0, sizeof conv->monetary_numbers);
}

void gl_free_category(LocaleContext *ctx, int32_t category) {
  // The range test precedes the bit test to keep the shift valid. Borrowed data takes its own
  // path, because the ordinary release below would free blocks that the lender still uses.
  if (category >= GL_CAT_CTYPE && category <= GL_CAT_MESSAGES &&
      (ctx->borrowed & category_bit(category))) {
    forget_borrowed(ctx, category);
    // With the bit gone, whatever is loaded into the category next counts as owned, and a later
    // call releases it in the ordinary way.
    ctx->borrowed &= ~category_bit(category);
    empty_slots(ctx, category);
    return;
  }
  switch (category) {
    case GL_CAT_CTYPE:
      free_ctype(ctx);
      break;
    case GL_CAT_COLLATE:
      gl_free_collation(ctx);
      break;
    case GL_CAT_NUMERIC:
      free_numeric(ctx);
      break;
    case GL_CAT_MONETARY:
      free_monetary(ctx);
      break;
    case GL_CAT_TIME:
      free_time(ctx);
      break;
    case GL_CAT_MESSAGES:
      free_messages(ctx);
      break;
    // An unknown category leaves before empty_slots, which would otherwise index outside the name
    // arrays.
    default:
      return;
  }
  empty_slots(ctx, category);
}

// Overwrites pointers without freeing them, so anything the category owned must have been released
// beforehand, normally by gl_free_category.
int gl_reset_category(LocaleContext *ctx, int32_t category) {
  switch (category) {
    case GL_CAT_CTYPE:
      ctx->ctype_trie = empty_trie();
      ctx->case_trie = empty_trie();
      ctx->class_names = nullptr;
      ctx->case_pairs = nullptr;
      ctx->class_name_count = ctx->case_pair_count = 0;
      // When only one trie could be made, it stays in the context instead of being released here.
      // The name slots are also left as they were on this path.
      if (!ctx->ctype_trie || !ctx->case_trie) {
        gl_set_error(ctx, GL_ERR_NO_MEMORY);
        return -1;
      }
      break;
    case GL_CAT_COLLATE:
      clear_collate(ctx);
      ctx->collate_trie = empty_trie();
      if (!ctx->collate_trie) {
        gl_set_error(ctx, GL_ERR_NO_MEMORY);
        return -1;
      }
      break;
    case GL_CAT_NUMERIC:
      gl_clear_numeric(&ctx->info);
      break;
    case GL_CAT_MONETARY:
      gl_clear_monetary(&ctx->info);
      break;
    case GL_CAT_TIME:
      gl_clear_time(&ctx->time);
      break;
    case GL_CAT_MESSAGES:
      gl_clear_messages(&ctx->info);
      break;
    default:
      return -1;
  }
  // Reached only after a category was emptied successfully, so the slot number is in range.
  empty_slots(ctx, category);
  return 0;
}
