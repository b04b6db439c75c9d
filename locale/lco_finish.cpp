// The steps after a category is read: wide twins of its texts, the
// conventions record, and for the time category eras and name trees.
#include <cstring>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/name_tree.h"
#include "locale/os_services.h"

namespace {

// Bounds both kinds of copy: a text of 255 bytes is the longest one copied, and a grouping list
// must have fewer than 256 sizes.
enum { CONV_TEXT_LIMIT = 256 };
// The largest signed char value. C's lconv uses CHAR_MAX in the same way for a number that the
// locale does not give.
constexpr signed char CONV_UNSPECIFIED = 127;

// Each category's finishing needs a finished LC_CTYPE: 1 when there is one,
// 0 (57) when its class trie holds no characters, -1 otherwise.
int ctype_ready(LocaleContext *ctx) {
  // A missing trie gives -1 and leaves the error word alone, unlike an empty trie, which is
  // reported as 57.
  if (!ctx->ctype_trie) return -1;
  if (gl_trie_max_len(ctx->ctype_trie) < 1) {
    gl_set_error(ctx, GL_ERR_NO_CTYPE);
    return 0;
  }
  // Runs for each category finished, because widening goes through mbstowcs_op, and this step puts
  // the conversion routines that match the code set into the context.
  return gl_finish_ctype(ctx) == 1 ? 1 : -1;
}

// Replaces an earlier twin, so finishing a category twice does not pile up blocks. An absent text
// gets an absent twin.
int widen_text(LocaleContext *ctx, GlText *text) { return gl_widen(ctx, &text->wide, text->text); }

int widen_texts(LocaleContext *ctx, GlText *texts[], int count) {
  for (int i = 0; i < count; i++) {
    // Stops at the first failure. Twins already made stay attached to their texts and are released
    // with the category.
    if (widen_text(ctx, texts[i]) != 0) return -1;
  }
  return 0;
}

// A conventions copy of a category text: absent when 256 bytes or longer.
int conv_copy(LocaleContext *ctx, GlText *copy, const GlText &source) {
  if (!source.text) return 0;
  size_t length = strlen(source.text);
  // An oversized text is not an error: the copy stays null and the build goes on, so readers of
  // the record must accept absent texts.
  if (length >= CONV_TEXT_LIMIT) return 0;
  copy->text = static_cast<char *>(gl_mem_alloc(length + 4));
  if (!copy->text) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  memcpy(copy->text, source.text, length);
  memset(copy->text + length, 0, 4);
  // If this fails, the narrow copy is already in the record and is released by the matching
  // gl_free_conv call, not here.
  return widen_text(ctx, copy);
}

// One byte per size (its low 8 bits), ended by a zero byte; absent for an
// empty list.
int conv_grouping(LocaleContext *ctx, char **bytes, const GlGrouping &grouping) {
  if (grouping.count <= 0 || grouping.count >= CONV_TEXT_LIMIT) return 0;
  *bytes = static_cast<char *>(gl_mem_alloc(size_t(grouping.count) + 1));
  if (!*bytes) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  // Sizes 3 and 2 become the bytes 3, 2, 0. A size of -1 becomes 0xFF, and a size of 256 would
  // become 0, the same byte that ends the list.
  for (int32_t i = 0; i < grouping.count; i++) (*bytes)[i] = char(grouping.sizes[i] & 0xFF);
  (*bytes)[grouping.count] = '\0';
  return 0;
}

int conv_copies(LocaleContext *ctx, GlText *copies[], const GlText *sources[], int count) {
  for (int i = 0; i < count; i++) {
    if (conv_copy(ctx, copies[i], *sources[i]) != 0) return -1;
  }
  return 0;
}

// Each name is stored with its array index. Null names are skipped without renumbering, so with
// entry 1 missing the third name still gets 2.
int build_trees_from(LocaleContext *ctx, NameTreeNode **slot, char *const *names, int32_t count) {
  NameTreeNode *tree = nullptr;
  for (int32_t i = 0; names && i < count; i++) {
    if (names[i] && gl_name_tree_insert(ctx, &tree, names[i], i) != 0) {
      gl_name_tree_free(ctx, tree);
      return -1;
    }
  }
  // The new tree is built aside and swapped in only when complete. A failed insertion therefore
  // leaves the slot's earlier tree in place.
  gl_name_tree_free(ctx, *slot);
  *slot = tree;
  return 0;
}

// Gathers one name from each parsed era so that the common builder can be used. With no parsed
// eras the list is null, which the builder turns into an empty tree.
int build_era_tree(LocaleContext *ctx, NameTreeNode **slot, bool short_names) {
  const TimeInfo &t = ctx->time;
  int32_t count = t.era_records ? t.era_count : 0;
  char **names =
      count ? static_cast<char **>(gl_mem_alloc(sizeof(char *) * size_t(count))) : nullptr;
  if (count && !names) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  for (int32_t i = 0; i < count; i++)
    names[i] = short_names ? t.era_records[i]->short_name : t.era_records[i]->name;
  int result = build_trees_from(ctx, slot, names, count);
  // Only the temporary pointer array is freed; the names in it belong to the era records.
  gl_free(names);
  return result;
}

int build_name_trees(LocaleContext *ctx) {
  TimeInfo &t = ctx->time;
  // The position is the value stored in the tree: 0 for am and 1 for pm.
  char *markers[] = {t.am, t.pm};
  if (build_era_tree(ctx, &t.trees[GL_TREE_ERA], false) != 0 ||
      build_era_tree(ctx, &t.trees[GL_TREE_ERA_SHORT], true) != 0)
    return -1;
  // The chain stops at the first failure. Trees already swapped in stay in their slots, where the
  // release of the time category finds them.
  return build_trees_from(ctx, &t.trees[GL_TREE_MON], t.mon, t.mon_count) != 0 ||
                 build_trees_from(ctx, &t.trees[GL_TREE_ABMON], t.abmon, t.abmon_count) != 0 ||
                 build_trees_from(ctx, &t.trees[GL_TREE_DAY], t.day, 7) != 0 ||
                 build_trees_from(ctx, &t.trees[GL_TREE_ABDAY], t.abday, 7) != 0 ||
                 build_trees_from(ctx, &t.trees[GL_TREE_ALT_DIGITS], t.alt_digits,
                                  t.alt_digit_count) != 0 ||
                 build_trees_from(ctx, &t.trees[GL_TREE_AM_PM], markers, 2) != 0
             ? -1
             : 0;
}

// Wide twins of a counted list of names, in a new array.
int widen_list(LocaleContext *ctx, GlWchar ***wide, char *const *names, int32_t count) {
  if (!names || count <= 0) return 0;
  // An existing array is reused, which requires that the count has not changed since it was made.
  if (!*wide) {
    *wide = static_cast<GlWchar **>(gl_mem_alloc(sizeof(GlWchar *) * size_t(count)));
    if (!*wide) {
      gl_set_error(ctx, GL_ERR_NO_MEMORY);
      return -1;
    }
    // Needed because gl_widen first frees what each entry holds, and an unset entry would be a
    // wild pointer.
    memset(*wide, 0, sizeof(GlWchar *) * size_t(count));
  }
  for (int32_t i = 0; i < count; i++) {
    if (gl_widen(ctx, &(*wide)[i], names[i]) != 0) return -1;
  }
  return 0;
}

// Replaces the wide twin of each time text. The joined era and digit texts must already be in
// place, which is why gl_load_eras runs earlier.
int widen_time(LocaleContext *ctx) {
  TimeInfo &t = ctx->time;
  for (int f = 0; f < GL_TIME_FORMAT_COUNT; f++) {
    if (gl_widen(ctx, &t.formats_wide[f], t.formats[f]) != 0) return -1;
  }
  if (widen_list(ctx, &t.alt_digits_wide, t.alt_digits, t.alt_digit_count) != 0 ||
      widen_list(ctx, &t.mon_wide, t.mon, t.mon_count) != 0 ||
      widen_list(ctx, &t.abmon_wide, t.abmon, t.abmon_count) != 0)
    return -1;
  for (int day = 0; day < 7; day++) {
    if (gl_widen(ctx, &t.day_wide[day], t.day[day]) != 0 ||
        gl_widen(ctx, &t.abday_wide[day], t.abday[day]) != 0)
      return -1;
  }
  GlText *joined[] = {&t.eras_joined, &t.alt_digits_joined};
  return gl_widen(ctx, &t.am_wide, t.am) != 0 || gl_widen(ctx, &t.pm_wide, t.pm) != 0 ||
                 widen_texts(ctx, joined, 2) != 0
             ? -1
             : 0;
}

}  // namespace

int gl_widen(LocaleContext *ctx, GlWchar **wide, const char *text) {
  // The slot must hold null or a block of its own, never an uninitialized pointer. It is null
  // after any failure, so the caller has nothing to undo.
  gl_free(*wide);
  *wide = nullptr;
  if (!text) return 0;
  size_t bytes = strlen(text);
  // A character takes at least one byte, so the byte length bounds the number of wide characters:
  // a text of 4 bytes needs at most 5 places with the terminator.
  GlWchar *out = static_cast<GlWchar *>(gl_mem_alloc(sizeof(GlWchar) * (bytes + 1)));
  if (!out) {
    gl_set_error(ctx, GL_ERR_NO_MEMORY);
    return -1;
  }
  // A context without a conversion routine counts as a failure. The output block is handed over
  // only after a good conversion, so it is freed here.
  if (!ctx->mbstowcs_op || ctx->mbstowcs_op(ctx, out, text, int32_t(bytes + 1)) < 0) {
    gl_free(out);
    return -1;
  }
  *wide = out;
  return 0;
}

int gl_finish_ctype(LocaleContext *ctx) {
  if (!ctx->ctype_trie) return -1;
  if (gl_trie_max_len(ctx->ctype_trie) < 1) {
    gl_set_error(ctx, GL_ERR_NO_CTYPE);
    return -1;
  }
  // If the longest key in the class trie is one byte, every character of the code set is a single
  // byte. Both flags are worked out afresh before the tables are set up.
  ctx->single_byte = gl_trie_max_len(ctx->ctype_trie) == 1;
  ctx->code_order = ctx->code_value_collation != 0;
  return gl_setup_ctype_tables(ctx);
}

int gl_build_conv_numeric(LocaleContext *ctx) {
  LocaleInfo &i = ctx->info;
  LocaleConv &c = ctx->conv;
  // Empties the record first, so that rebuilding leaks nothing and a text now missing does not
  // keep its former copy.
  gl_free_conv_numeric(&c);
  // The two arrays are paired by position, so a text added to one must be added at the same place
  // in the other.
  GlText *copies[] = {&c.decimal_point, &c.thousands_sep, &c.num_positive_sign,
                      &c.num_negative_sign};
  const GlText *sources[] = {&i.decimal_point, &i.thousands_sep, &i.num_positive_sign,
                             &i.num_negative_sign};
  if (conv_copies(ctx, copies, sources, 4) != 0) return -1;
  return conv_grouping(ctx, &c.grouping, i.grouping);
}

int gl_build_conv_monetary(LocaleContext *ctx) {
  LocaleInfo &i = ctx->info;
  LocaleConv &c = ctx->conv;
  gl_free_conv_monetary(&c);
  GlText *copies[] = {&c.int_curr_symbol,   &c.currency_symbol, &c.mon_decimal_point,
                      &c.mon_thousands_sep, &c.positive_sign,   &c.negative_sign};
  const GlText *sources[] = {&i.int_curr_symbol,   &i.currency_symbol, &i.mon_decimal_point,
                             &i.mon_thousands_sep, &i.positive_sign,   &i.negative_sign};
  if (conv_copies(ctx, copies, sources, 6) != 0) return -1;
  // The category holds 32-bit numbers and the record single bytes. The unspecified marker is
  // translated to 127, while a given number such as 2 is kept as it is.
  for (int n = 0; n < 8; n++) {
    int32_t number = i.monetary_numbers[n];
    c.monetary_numbers[n] =
        number == GL_UNSPECIFIED ? CONV_UNSPECIFIED : static_cast<signed char>(number);
  }
  return conv_grouping(ctx, &c.mon_grouping, i.mon_grouping);
}

int gl_finish_numeric(LocaleContext *ctx) {
  // The two failing results pass through unchanged, so a caller can tell an unusable code set (0)
  // from other failures (-1).
  if (int ready = ctype_ready(ctx); ready != 1) return ready;
  LocaleInfo &i = ctx->info;
  GlText *texts[] = {&i.decimal_point, &i.thousands_sep, &i.num_positive_sign,
                     &i.num_negative_sign};
  return widen_texts(ctx, texts, 4) == 0 && gl_build_conv_numeric(ctx) == 0 ? 1 : -1;
}

int gl_finish_monetary(LocaleContext *ctx) {
  if (int ready = ctype_ready(ctx); ready != 1) return ready;
  LocaleInfo &i = ctx->info;
  GlText *texts[] = {&i.int_curr_symbol,   &i.currency_symbol, &i.mon_decimal_point,
                     &i.mon_thousands_sep, &i.positive_sign,   &i.negative_sign};
  // The record is built only when all six texts were widened; on failure the parts already made
  // stay with the context.
  return widen_texts(ctx, texts, 6) == 0 && gl_build_conv_monetary(ctx) == 0 ? 1 : -1;
}

int gl_finish_messages(LocaleContext *ctx) {
  if (int ready = ctype_ready(ctx); ready != 1) return ready;
  LocaleInfo &i = ctx->info;
  GlText *texts[] = {&i.yes_expr, &i.no_expr, &i.yes_str, &i.no_str};
  // No further step follows, since these texts have no counterpart in the conventions record.
  return widen_texts(ctx, texts, 4) == 0 ? 1 : -1;
}

int gl_finish_time(LocaleContext *ctx) {
  if (int ready = ctype_ready(ctx); ready != 1) return ready;
  // The order matters: the era trees read the parsed records, and widen_time needs the joined
  // texts. Both come from this call, which is skipped when the locale has no eras.
  if (ctx->time.era_count > 0 && gl_load_eras(ctx) != 0) return -1;
  if (build_name_trees(ctx) != 0 || widen_time(ctx) != 0) return -1;
  return 1;
}
