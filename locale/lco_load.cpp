// Loading a locale object into a context: all six categories from the
// default object, or one category from its own object.
#include <cstring>

#include "locale/codeset_names.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/os_services.h"
#include "locale/sections.h"

namespace {

// Fills a LocaleContext from an open stream by reading the header and then, for each section,
// searching forward for its marker and handing the stream to that section's reader. The markers
// are looked for in a fixed order, since nothing here rewinds the stream. Text sections also get a
// finishing step; the LC_CTYPE and LC_COLLATE sections have only a reader. Both loaders return 0
// on success and 1 on failure, and what was stored before a failure stays in the context.
enum { ALL_MARKER_PIECE = 32, CATEGORY_MARKER_PIECE = 128 };

typedef int (*InfoReader)(FILE *stream, LocaleInfo *info, int32_t *error);
typedef int (*Finisher)(LocaleContext *ctx);

struct TextCategory {
  int32_t category;
  const char *marker;
  const char *read_failure;
  const char *finish_failure;
  Finisher finish;
};

// The order matters: gl_load_lco_all searches for these markers from first to last, and a search
// reads past any section it does not want. An entry moved ahead of its place in the object would
// make the sections it skipped unreachable.
const TextCategory text_categories[] = {
    {GL_CAT_NUMERIC, "### LC_NUMERIC", "Failed to read numeric information",
     "Failed to initialize numeric information", gl_finish_numeric},
    {GL_CAT_MONETARY, "### LC_MONETARY", "Failed to read monetary information",
     "Failed to initialize monetary information", gl_finish_monetary},
    {GL_CAT_TIME, "### LC_TIME", "Failed to read time information",
     "Failed to initialize time information", gl_finish_time},
    {GL_CAT_MESSAGES, "### LC_MESSAGES", "Failed to read messages information",
     "Failed to initialize messages information", gl_finish_messages},
};

// Indexed by category minus GL_CAT_CTYPE, so LC_CTYPE must stay first.
const char *const markers[] = {"### LC_CTYPE", "### LC_COLLATE"};

int fail(LocaleContext *ctx, int32_t error) {
  gl_set_error(ctx, error);
  return 1;
}

// The default branch serves LC_MESSAGES, because callers pass only categories listed in
// text_categories.
int read_info_section(FILE *stream, LocaleContext *ctx, int32_t category, int32_t *error) {
  switch (category) {
    case GL_CAT_NUMERIC:
      return gl_read_numeric_section(stream, &ctx->info, error);
    case GL_CAT_MONETARY:
      return gl_read_monetary_section(stream, &ctx->info, error);
    case GL_CAT_TIME:
      return gl_read_time_section(stream, &ctx->time, error);
    default:
      return gl_read_messages_section(stream, &ctx->info, error);
  }
}

// Reads one text category's section and finishes it, logging a failure.
int load_text_section(FILE *stream, LocaleContext *ctx, const TextCategory &c) {
  int32_t error = 0;
  // Readers report through a local error number, which has to be copied into the context here.
  if (read_info_section(stream, ctx, c.category, &error) != 0) {
    gl_set_error(ctx, error);
    gl_log(c.read_failure);
    return 1;
  }
  // Success is 1 for a finisher but 0 for a reader. A finisher's failure is logged, and no error
  // number is stored at this point.
  if (c.finish(ctx) != 1) {
    gl_log(c.finish_failure);
    return 1;
  }
  return 0;
}

int read_binary_section(FILE *stream, LocaleContext *ctx, int32_t category) {
  return category == GL_CAT_CTYPE ? gl_read_ctype_section(stream, ctx)
                                  : gl_read_collate_section(stream, ctx);
}

const TextCategory *text_category(int32_t category) {
  for (const TextCategory &c : text_categories) {
    if (c.category == category) return &c;
  }
  return nullptr;
}

// Two code-set names are one code set when the registry gives them one
// number; the lookup's own errors are not the caller's.
bool codesets_differ(const char *a, const char *b) {
  int32_t scratch = 0;
  return gl_codeset_number(&scratch, a, nullptr) != gl_codeset_number(&scratch, b, nullptr);
}

}  // namespace

int gl_load_lco_all(FILE *stream, LocaleContext *ctx) {
  char codeset[GL_CODESET_NAME_BYTES + 1];
  int32_t error = 0;
  if (!gl_read_lco_header(stream, codeset, &error)) return fail(ctx, error);
  // One object holds every category, so its single code-set name goes into each slot.
  for (int slot = 0; slot < GL_CATEGORY_SLOTS; slot++) {
    memcpy(ctx->codeset_names[slot], codeset, sizeof codeset);
  }
  for (int32_t i = 0; i < 2; i++) {
    if (!gl_find_section_marker(stream, markers[i], ALL_MARKER_PIECE))
      return fail(ctx, GL_ERR_NOT_OBJECT);
    if (read_binary_section(stream, ctx, GL_CAT_CTYPE + i) != 0) return 1;
  }
  for (const TextCategory &c : text_categories) {
    if (!gl_find_section_marker(stream, c.marker, ALL_MARKER_PIECE))
      return fail(ctx, GL_ERR_NOT_OBJECT);
    if (load_text_section(stream, ctx, c) != 0) return 1;
  }
  return 0;
}

int gl_load_lco_category(LocaleContext *ctx, int32_t category, FILE *stream) {
  if (category < GL_CAT_CTYPE || category > GL_CAT_MESSAGES) return fail(ctx, GL_ERR_BAD_ARG);
  // The header's name is written straight into the category's slot, so it replaces the old name
  // even when a later step fails. The range check above keeps this index from going negative.
  char *codeset = ctx->codeset_names[category - GL_CAT_CTYPE];
  int32_t error = 0;
  if (!gl_read_lco_header(stream, codeset, &error)) return fail(ctx, error);
  // Slot 0 belongs to LC_CTYPE. Loading that category therefore compares the new name with itself,
  // while another category needs LC_CTYPE's name in place first.
  if (codesets_differ(codeset, ctx->codeset_names[0])) return fail(ctx, GL_ERR_CATEGORY_CODESET);
  const TextCategory *text = text_category(category);
  const char *marker = text ? text->marker : markers[category - GL_CAT_CTYPE];
  if (!gl_find_section_marker(stream, marker, CATEGORY_MARKER_PIECE))
    return fail(ctx, GL_ERR_NOT_OBJECT);
  return text ? load_text_section(stream, ctx, *text) : read_binary_section(stream, ctx, category);
}
