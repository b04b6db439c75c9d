// Borrowing categories: a context shares another's loaded categories and
// owns only its single-byte tables, its conventions record and its parsed
// eras.
#include <cstring>

#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/locale_context.h"
#include "locale/os_services.h"
#include "locale/sections.h"

namespace {

// Lets one context use categories another has loaded. A request goes through four steps in a fixed
// order: all its categories are checked, each is shared and marked as borrowed, gl_finish_locale
// runs, and last the parts the borrower owns are built. The checks come first so that a refusal
// changes nothing in the borrower but its error. Shared pointers still belong to the source, which
// must therefore outlive the borrower.
bool loaded(const LocaleContext *ctx, int32_t category) {
  int slot = category - GL_CAT_CTYPE;
  return ctx->category_names[slot][0] && ctx->codeset_names[slot][0];
}

// Not the opposite of loaded: a category with just one of its two names set is neither, so
// check_copy refuses it on both sides.
bool unloaded(const LocaleContext *ctx, int32_t category) {
  int slot = category - GL_CAT_CTYPE;
  return !ctx->category_names[slot][0] && !ctx->codeset_names[slot][0];
}

int check_copy(LocaleContext *dest, const LocaleContext *source, int32_t first, int32_t last) {
  for (int32_t c = first; c <= last; c++) {
    int32_t error = !loaded(source, c)   ? GL_ERR_BORROW_UNLOADED
                    : !unloaded(dest, c) ? GL_ERR_BORROW_LOADED
                                         : 0;
    if (error) {
      gl_set_error(dest, error);
      return -1;
    }
  }
  return 0;
}

void share_ctype(LocaleContext *dest, const LocaleContext *source) {
  dest->ctype_trie = source->ctype_trie;
  dest->class_name_count = source->class_name_count;
  dest->class_names = source->class_names;
  dest->case_trie = source->case_trie;
  dest->case_pair_count = source->case_pair_count;
  dest->case_pairs = source->case_pairs;
  dest->case_growth = source->case_growth;
}

// Every collation field from the level count to the routine kind, with
// the derived lists.
void share_collate(LocaleContext *dest, const LocaleContext *source) {
  dest->collate_trie = source->collate_trie;
  // The block copy rests on the field order in LocaleContext: a collation field moved outside this
  // range would no longer be shared. The scratch buffers lie outside it, so the two contexts do
  // not write into the same ones.
  size_t from = offsetof(LocaleContext, collate_levels);
  size_t to = offsetof(LocaleContext, collate_kind) + sizeof dest->collate_kind;
  memcpy(reinterpret_cast<char *>(dest) + from, reinterpret_cast<const char *>(source) + from,
         to - from);
  dest->collate_growth = source->collate_growth;
  dest->ignorables = source->ignorables;
  dest->equivalents = source->equivalents;
}

// The time texts are shared; the parsed eras are the borrower's own.
void share_time(LocaleContext *dest, const LocaleContext *source) {
  dest->time = source->time;
  dest->time.era_records = nullptr;
}

void copy_category(LocaleContext *dest, const LocaleContext *source, int32_t category) {
  // Must come before the pointers are overwritten and the borrowed bit is set: with that bit set,
  // the category's earlier contents would count as another context's and not be freed.
  gl_free_category(dest, category);
  switch (category) {
    case GL_CAT_CTYPE:
      share_ctype(dest, source);
      break;
    case GL_CAT_COLLATE:
      share_collate(dest, source);
      break;
    case GL_CAT_NUMERIC:
      gl_copy_numeric(&dest->info, &source->info);
      break;
    case GL_CAT_MONETARY:
      gl_copy_monetary(&dest->info, &source->info);
      break;
    case GL_CAT_TIME:
      share_time(dest, source);
      break;
    default:
      gl_copy_messages(&dest->info, &source->info);
      break;
  }
  // Slot 0 is the character category, so the time category, slot 4, sets the bit of value 16.
  dest->borrowed |= int32_t{1} << (category - GL_CAT_CTYPE);
  int slot = category - GL_CAT_CTYPE;
  // With both names filled, loaded now holds for the borrower, so borrowing the same category
  // again is refused.
  memcpy(dest->codeset_names[slot], source->codeset_names[slot], sizeof dest->codeset_names[slot]);
  memcpy(dest->category_names[slot], source->category_names[slot],
         sizeof dest->category_names[slot]);
}

// The borrower's own parts, made once its character category is finished:
// the conventions halves, and the eras the date formatter reads.
int make_own_parts(LocaleContext *dest, int32_t category) {
  switch (category) {
    case GL_CAT_NUMERIC:
      return gl_build_conv_numeric(dest);
    case GL_CAT_MONETARY:
      return gl_build_conv_monetary(dest);
    case GL_CAT_TIME:
      return gl_parse_eras(dest);
    default:
      return 0;
  }
}

}  // namespace

int gl_copy_categories(LocaleContext *dest, LocaleContext *source, int32_t category) {
  if (category < GL_CAT_ALL || category > GL_CAT_MESSAGES) {
    gl_set_error(dest, GL_ERR_BAD_ARG);
    return -1;
  }
  int32_t first = category == GL_CAT_ALL ? GL_CAT_CTYPE : category;
  int32_t last = category == GL_CAT_ALL ? GL_CAT_MESSAGES : category;
  if (check_copy(dest, source, first, last) != 0) return -1;
  // A later failure does not undo the sharing; the borrowed bits set here still tell
  // gl_free_category what to leave alone.
  for (int32_t c = first; c <= last; c++) copy_category(dest, source, c);
  if (gl_finish_locale(dest) != 0) return -1;
  for (int32_t c = first; c <= last; c++) {
    if (make_own_parts(dest, c) != 0) return -1;
  }
  return 0;
}
