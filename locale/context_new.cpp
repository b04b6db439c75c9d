// Creating, loading with the default object, and releasing locale
// contexts.
#include <cstring>

#include "locale/codeset_names.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/locale_context.h"
#include "locale/os_services.h"

namespace {

// Builds contexts, fills them from the default object and releases them. A new context is zeroed
// and its categories reset; loading then reads the object, names the categories and finishes the
// context. When no context can be made or no object is found, the out pointer receives one of two
// static records that carry just an error, so a caller reads the error the same way as from a real
// context. After a failed load or finish it holds a real context, which the caller still has to
// free.
constexpr double NEW_CASE_GROWTH = 1.0;
constexpr double NEW_COLLATE_GROWTH = 4.0;
const char default_object[] = "default.lco";

// Null counts as static, so freeing it does nothing.
bool is_static(const LocaleContext *ctx) {
  return !ctx || ctx == &gl_no_memory_context || ctx == &gl_no_default_context;
}

// Frees every category (the single-byte tables with LC_CTYPE) and the
// record, after the log line.
void release_context(LocaleContext *ctx) {
  gl_logf("freeing locale 0x%lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(ctx)));
  for (int32_t category = GL_CAT_CTYPE; category <= GL_CAT_MESSAGES; category++)
    gl_free_category(ctx, category);
  gl_free(ctx);
}

FILE *open_default_object(LocaleContext *ctx, const char *dir) {
  FILE *stream = nullptr;
  if (dir) {
    size_t length = strlen(dir);
    // No separator is added, so dir must end with its own: "/lc/" needs 4 + 12 bytes, the 12
    // including the terminator.
    char *path = static_cast<char *>(gl_mem_alloc(length + sizeof default_object));
    if (path) {
      memcpy(path, dir, length);
      memcpy(path + length, default_object, sizeof default_object);
      stream = gl_fopen(path, "r");
      gl_free(path);
    }
  }
  // A null dir, a failed allocation and a file that does not open all end in the search.
  return stream ? stream : gl_search_open_svc(ctx, default_object, "lc", "11");
}

// Byte values widened one to one.
void widen_names(LocaleContext *ctx) {
  // The unsigned cast keeps a byte such as 0xE4 at 0xE4, where a signed char would widen to
  // 0xFFFFFFE4.
  for (int slot = 0; slot < GL_CATEGORY_SLOTS; slot++) {
    for (int i = 0; i <= GL_CODESET_NAME_BYTES; i++)
      ctx->codeset_names_wide[slot][i] = static_cast<unsigned char>(ctx->codeset_names[slot][i]);
    for (int i = 0; i < GL_CATEGORY_NAME_BYTES; i++)
      ctx->category_names_wide[slot][i] = static_cast<unsigned char>(ctx->category_names[slot][i]);
  }
}

}  // namespace

namespace {

LocaleContext error_context(int32_t error) {
  LocaleContext ctx;
  memset(&ctx, 0, sizeof ctx);
  ctx.error = error;
  return ctx;
}

}  // namespace

LocaleContext gl_no_memory_context = error_context(GL_ERR_NO_MEMORY);
LocaleContext gl_no_default_context = error_context(GL_ERR_NO_FILE);

int gl_new_context(LocaleContext **out) {
  auto *ctx = static_cast<LocaleContext *>(gl_mem_alloc(sizeof(LocaleContext)));
  if (!ctx) {
    *out = &gl_no_memory_context;
    return -1;
  }
  // If a reset below fails, release_context goes through all categories, and those not reached yet
  // must hold zeros.
  memset(ctx, 0, sizeof *ctx);
  ctx->case_growth = NEW_CASE_GROWTH;
  ctx->collate_growth = NEW_COLLATE_GROWTH;
  for (int32_t category = GL_CAT_CTYPE; category <= GL_CAT_MESSAGES; category++) {
    if (gl_reset_category(ctx, category) != 0) {
      release_context(ctx);
      *out = &gl_no_memory_context;
      return -1;
    }
  }
  *out = ctx;
  return 0;
}

int gl_load_default_locale(LocaleContext **out, const char *dir) {
  if (gl_new_context(out) != 0) return -1;
  LocaleContext *ctx = *out;
  FILE *stream = open_default_object(ctx, dir);
  if (!stream) {
    release_context(ctx);
    *out = &gl_no_default_context;
    return -1;
  }
  int failed = gl_load_lco_all(stream, ctx);
  gl_fclose(stream);
  if (failed) return -1;
  for (int slot = 0; slot < GL_CATEGORY_SLOTS; slot++)
    strcpy(ctx->category_names[slot], default_object);
  return gl_finish_locale(ctx) == 0 ? 0 : -1;
}

int gl_finish_locale(LocaleContext *ctx) {
  // gl_finish_ctype reports success as 1, unlike the 0 used here.
  if (gl_finish_ctype(ctx) != 1) return -1;
  int32_t scratch = 0;
  uint16_t ctype = gl_codeset_number(&scratch, ctx->codeset_names[0], nullptr);
  // Code sets are compared by number, so different names with the same number agree. The messages
  // category is not compared.
  for (int32_t category = GL_CAT_COLLATE; category <= GL_CAT_TIME; category++) {
    // A category not loaded yet has no code set to differ.
    int slot = category - GL_CAT_CTYPE;
    if (ctx->codeset_names[slot][0] &&
        gl_codeset_number(&scratch, ctx->codeset_names[slot], nullptr) != ctype) {
      // A mismatch is recorded but the result is still 0; gl_new_locale_from_spec turns it into a
      // failure because it tests the error word.
      gl_set_error(ctx, GL_ERR_CODESET_DIFFERS);
      break;
    }
  }
  widen_names(ctx);
  return 0;
}

int gl_load_default(LocaleContext **out) { return gl_load_default_locale(out, nullptr); }

void gl_free_context(LocaleContext *ctx) {
  if (!is_static(ctx)) release_context(ctx);
}

// Each borrowed category frees only the borrower's own parts of it (see
// gl_free_category), so a borrower releases like any other context.
void gl_release_borrowing_context(LocaleContext *ctx) { gl_free_context(ctx); }
