/*
 * Builds locale contexts that free what they point to. Loading starts from empty tries, fills them
 * from the file's LC_CTYPE section and then derives the character tables; a failure on the way
 * returns null and the partial context is released.
 */
#include "locale/tests/generated_ctype.h"

#include <cstdio>

#include "locale/frame.h"
#include "locale/lco.h"
#include "locale/trie.h"

TestLocale::~TestLocale() {
  gl_trie_free(ctx.ctype_trie);
  gl_trie_free(ctx.case_trie);
  gl_free(ctx.case_pairs);
  // The names go before the array that holds them.
  for (int32_t i = 0; i < ctx.class_name_count; i++) gl_free(ctx.class_names[i].name);
  gl_free(ctx.class_names);
  gl_free(ctx.upper_table);
  gl_free(ctx.lower_table);
  gl_free(ctx.class_table);
}

std::unique_ptr<TestLocale> new_test_locale() {
  auto locale = std::make_unique<TestLocale>();
  locale->ctx.ctype_trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  locale->ctx.case_trie = gl_trie_create(2, TRIE_MARK_ENDS, nullptr);
  locale->ctx.case_growth = 1.0;
  return locale;
}

std::unique_ptr<TestLocale> load_generated_ctype(const char *path) {
  FILE *file = fopen(path, "r");
  if (!file) return nullptr;
  auto locale = new_test_locale();
  LocaleContext &ctx = locale->ctx;
  char codeset[GL_CODESET_NAME_BYTES + 1];
  int32_t error = 0;
  bool read = gl_read_lco_header(file, codeset, &error) == 1 &&
              gl_find_section_marker(file, "### LC_CTYPE", 32) == 1 &&
              gl_read_ctype_section(file, &ctx) == 0;
  fclose(file);
  if (!read) return nullptr;
  // Known once the section is read, and needed by the table set-up that follows.
  ctx.single_byte = gl_trie_max_len(ctx.ctype_trie) == 1;
  if (gl_setup_ctype_tables(&ctx) != 1) return nullptr;
  return locale;
}
