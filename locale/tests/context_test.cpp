// Locale contexts: loading by locale specification, the environment and the
// default object, borrowing, release; name search trees; locale items.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/lco.h"
#include "locale/locale_context.h"
#include "locale/locale_item.h"
#include "locale/name_tree.h"
#include "locale/os_services.h"
#include "locale/tests/lco_fixture.h"

namespace {

// A folder holding en_US as en.lco, n.lco and l.lco.
struct Objects {
  TempFolder folder;
  Objects() {
    // One object text goes out under all three names, so only the category names tell which file a
    // category was loaded from.
    std::string en = generated_object("en_us/0333.lco");
    for (const char *name : {"en.lco", "n.lco", "l.lco"}) folder.write(name, en);
  }
  const char *dir() const { return folder.path().c_str(); }
};

// Joins the names in slot order: character, collation, numeric, monetary, time, messages. The
// third entry is therefore the numeric one and the fifth the time one, which the expected strings
// in the tests rely on.
std::string names_of(const LocaleContext *ctx) {
  std::string names;
  for (int slot = 0; slot < GL_CATEGORY_SLOTS; slot++)
    names += std::string(ctx->category_names[slot]) + ";";
  return names;
}

TEST(LocaleContexts, APlainNameLoadsEveryCategory) {
  LocaleEnvironment environment;
  Objects objects;
  Context c;
  char *text = gl_set_locale(c.ctx, GL_CAT_ALL, "en.lco", objects.dir());
  EXPECT_STREQ(text,
               "GL_CTYPE = en.lco ; GL_COLLATE = en.lco ; GL_NUMERIC = en.lco ; "
               "GL_MONETARY = en.lco ; GL_TIME = en.lco ; GL_MESSAGES = en.lco ; ");
  gl_free(text);
  EXPECT_EQ(c->error, 0);
  // Slot 4 is the time category; its wide name starts with the same letter as "en.lco".
  EXPECT_EQ(c->category_names_wide[4][0], GlWchar('e'));
  // A null specification asks for the current name and loads nothing. For a single category the
  // answer is the bare name, without the keyword list that GL_CAT_ALL gives.
  text = gl_set_locale(c.ctx, GL_CAT_TIME, nullptr, nullptr);
  EXPECT_STREQ(text, "en.lco");
  gl_free(text);
}

TEST(LocaleContexts, AnEmptySpecificationReadsTheEnvironment) {
  LocaleEnvironment environment;
  Objects objects;
  // GL_NUMERIC decides its own category, and GL_LANG fills in the five that have no variable of
  // their own set.
  environment.set("GL_NUMERIC", "n.lco");
  environment.set("GL_LANG", "l.lco");
  Context c;
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL, "", objects.dir()));
  EXPECT_EQ(names_of(c.ctx), "l.lco;l.lco;n.lco;l.lco;l.lco;l.lco;");
  // GL_ALL outranks GL_NUMERIC, which is still set to n.lco. Only the numeric category is loaded
  // again, so the other five keep l.lco.
  environment.set("GL_ALL", "en.lco");
  gl_free(gl_set_locale(c.ctx, GL_CAT_NUMERIC, "", objects.dir()));
  EXPECT_EQ(names_of(c.ctx), "l.lco;l.lco;en.lco;l.lco;l.lco;l.lco;");
  EXPECT_EQ(c->error, 0);
}

TEST(LocaleContexts, KeywordsNameTheirCategories) {
  LocaleEnvironment environment;
  Objects objects;
  Context c;
  // The keywords come out of slot order, the blanks around the equals signs vary, and a blank
  // alone separates the first pair from the second. GL_TIME stands first here, yet its n.lco must
  // land in the fifth place of the result.
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL,
                        "GL_TIME=  n.lco GL_CTYPE = en.lco ; GL_COLLATE = en.lco ; GL_NUMERIC = "
                        "l.lco ; GL_MONETARY = en.lco ; GL_MESSAGES =en.lco",
                        objects.dir()));
  EXPECT_EQ(names_of(c.ctx), "en.lco;en.lco;l.lco;en.lco;n.lco;en.lco;");
}

TEST(LocaleContexts, NativeWithoutAFolderIsTheDefaultObject) {
  LocaleEnvironment environment;
  Context c;
  char *text = gl_set_locale(c.ctx, GL_CAT_MESSAGES, "native", nullptr);
  EXPECT_EQ(text, nullptr);  // no character category to match yet
  EXPECT_EQ(c->error, GL_ERR_CATEGORY_CODESET);
  // Cleared by hand, so that the zero expected at the end speaks only for the calls from here on.
  c->error = 0;
  // Once every category comes from the default object, asking for the messages category gives back
  // the word "native" and not a file name.
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL, "native", nullptr));
  text = gl_set_locale(c.ctx, GL_CAT_MESSAGES, nullptr, nullptr);
  EXPECT_STREQ(text, "native");
  gl_free(text);
  EXPECT_STREQ(c->info.yes_str.text, "yes");
  EXPECT_EQ(c->error, 0);
}

TEST(LocaleContexts, SpecificationLengthsAndCategories) {
  LocaleEnvironment environment;
  Context c;
  // The limit lies between 311 and 312 characters: 312 is refused as a bad argument, while 311
  // gets as far as the file search and fails there with GL_ERR_NO_FILE.
  EXPECT_EQ(gl_set_locale(c.ctx, GL_CAT_ALL, std::string(312, 'a').c_str(), nullptr), nullptr);
  EXPECT_EQ(c->error, GL_ERR_BAD_ARG);
  c->error = 0;
  EXPECT_EQ(gl_set_locale(c.ctx, 8, "en.lco", nullptr), nullptr);
  EXPECT_EQ(c->error, GL_ERR_BAD_ARG);
  c->error = 0;
  EXPECT_EQ(gl_set_locale(c.ctx, GL_CAT_ALL, std::string(311, 'a').c_str(), nullptr), nullptr);
  EXPECT_EQ(c->error, GL_ERR_NO_FILE);
}

// At namespace scope because the hook below is a plain function pointer and can't capture a local
// list.
std::vector<std::string> opened_paths;

// Notes the path and then opens the file as usual, so the load under test runs its normal course.
FILE *recording_fopen(const char *path, const char *mode) {
  opened_paths.push_back(path);
  return fopen(path, mode);
}

TEST(LocaleContexts, TheDefaultObjectsFolder) {
  LocaleEnvironment environment;
  gl_set_os_service(nullptr, GL_SVC_FOPEN, reinterpret_cast<GlServiceFn>(recording_fopen));
  std::string searched = generated_lkq_dir() + "/lc11/default.lco";
  // The folder is joined to the file name as it stands: "/opt/x" makes the first path
  // "/opt/xdefault.lco", so a caller has to supply the closing slash. In both rounds the load
  // still succeeds, from the last path tried.
  for (const char *dir : {"/opt/x/", "/opt/x"}) {
    // Emptied in each round, since at(0) has to be the first path of this round.
    opened_paths.clear();
    LocaleContext *ctx = nullptr;
    EXPECT_EQ(gl_load_default_locale(&ctx, dir), 0) << dir;
    EXPECT_EQ(opened_paths.at(0), std::string(dir) + "default.lco");
    EXPECT_EQ(opened_paths.back(), searched);
    EXPECT_STREQ(ctx->category_names[0], "default.lco");
    gl_free_context(ctx);
  }
  gl_set_os_service(nullptr, GL_SVC_FOPEN, nullptr);
  environment.set("TALMORANDIR", "/nowhere");
  LocaleContext *ctx = nullptr;
  EXPECT_EQ(gl_load_default(&ctx), -1);
  // A failed load leaves the caller with a shared static context, not a null pointer.
  EXPECT_EQ(ctx, &gl_no_default_context);
  // Releasing the static contexts or a null pointer has to be harmless, so callers can release
  // whatever a load gave them. The error kept in gl_no_memory_context must survive it.
  gl_free_context(ctx);
  gl_free_context(&gl_no_memory_context);
  gl_free_context(nullptr);
  EXPECT_EQ(gl_no_memory_context.error, GL_ERR_NO_MEMORY);
}

TEST(LocaleContexts, ANewContextFromASpecification) {
  LocaleEnvironment environment;
  LocaleContext *ctx = nullptr;
  EXPECT_EQ(gl_new_locale_from_spec(&ctx, "ja_JP.ujis", 0, nullptr), 0);
  // The category takes the name of the object file that the specification led to, not the
  // specification itself.
  EXPECT_STREQ(ctx->category_names[0], "ja_jp/e007.lco");
  EXPECT_EQ(ctx->single_byte, 0);
  gl_free_context(ctx);
}

TEST(LocaleContexts, BorrowingSharesAndReleasesOnlyItsOwn) {
  LocaleEnvironment environment;
  Context lender;
  gl_free(gl_set_locale(lender.ctx, GL_CAT_ALL, "ja_jp/e007.lco", nullptr));
  ASSERT_EQ(lender->error, 0);
  LocaleContext *borrower = nullptr;
  ASSERT_EQ(gl_new_context(&borrower), 0);
  EXPECT_EQ(gl_copy_categories(borrower, lender.ctx, GL_CAT_ALL), 0);
  // Equal pointers show that the borrower shares the lender's texts and character table. The conv
  // texts and the era records below differ in address, so those are the borrower's own copies with
  // equal contents.
  EXPECT_EQ(borrower->info.decimal_point.text, lender->info.decimal_point.text);
  EXPECT_EQ(borrower->ctype_trie, lender->ctype_trie);
  EXPECT_NE(borrower->conv.decimal_point.text, lender->conv.decimal_point.text);
  ASSERT_NE(borrower->time.era_records, nullptr);
  EXPECT_NE(borrower->time.era_records, lender->time.era_records);
  EXPECT_STREQ(borrower->time.era_records[0]->name, lender->time.era_records[0]->name);
  // A category can be borrowed only while the borrower has none loaded for it; here the time
  // category is already there from the borrowing above.
  EXPECT_EQ(gl_copy_categories(borrower, lender.ctx, GL_CAT_TIME), -1);
  EXPECT_EQ(borrower->error, GL_ERR_BORROW_LOADED);
  Context empty;
  Context unloaded;
  // The lender must have loaded the category, or there is nothing to share.
  EXPECT_EQ(gl_copy_categories(empty.ctx, unloaded.ctx, GL_CAT_TIME), -1);
  EXPECT_EQ(empty->error, GL_ERR_BORROW_UNLOADED);
  // A borrowed category loaded again forgets the lender's data only.
  gl_free(gl_set_locale(borrower, GL_CAT_NUMERIC, "en_us/0333.lco", nullptr));
  EXPECT_NE(borrower->info.decimal_point.text, lender->info.decimal_point.text);
  // The borrower goes first, while the lender is still alive. Reading the lender's decimal point
  // afterwards shows that its data was not released along with the borrower.
  gl_release_borrowing_context(borrower);
  gl_release_borrowing_context(&gl_no_memory_context);
  EXPECT_STREQ(lender->info.decimal_point.text, ".");
}

TEST(LocaleNameTrees, ShortestNameFirstAnyCase) {
  LocaleEnvironment environment;
  Context c;
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL, "en_us/0333.lco", nullptr));
  NameTreeNode *tree = nullptr;
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "Jan", 0), 0);
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "January", 0), 0);
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "June", 5), 0);
  // The same name again with another value: the later value, 6, is the one found below.
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "June", 6), 0);
  const GlWchar january[] = {'J', 'A', 'N', 'U', 'A', 'R', 'Y', ' ', '5', 0};
  const GlWchar june[] = {'j', 'u', 'N', 'E', 0};
  const GlWchar x[] = {'x', 0};
  int32_t length = -1, value = -1;
  EXPECT_EQ(gl_name_tree_find(c.ctx, tree, january, &length, &value), 0);
  // The text "JANUARY 5" matches both Jan and January, and the search stops at the shorter, hence
  // 3 characters. Both names carry the value 0, so only the length tells them apart.
  EXPECT_EQ(length, 3);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(gl_name_tree_find(c.ctx, tree, june, &length, &value), 0);
  EXPECT_EQ(length, 4);
  EXPECT_EQ(value, 6);
  EXPECT_EQ(tree->next_sibling, nullptr);  // one path for the letter j
  EXPECT_EQ(gl_name_tree_find(c.ctx, tree, x, &length, &value), -1);
  // An empty name matches before any character is read: x, which failed above, now gives length 0
  // and value 7.
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "", 7), 0);
  EXPECT_EQ(gl_name_tree_find(c.ctx, tree, x, &length, &value), 0);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(value, 7);
  // The test built this tree and has to free it; the day tree used next belongs to the context.
  gl_name_tree_free(c.ctx, tree);

  const GlWchar tuesday[] = {'T', 'U', 'E', 'S', 'D', 'A', 'Y', 0};
  EXPECT_EQ(gl_name_tree_find(c.ctx, c->time.trees[GL_TREE_DAY], tuesday, &length, &value), 0);
  EXPECT_EQ(value, 2);
  EXPECT_EQ(length, 7);
}

TEST(LocaleNameTrees, MultibyteNames) {
  LocaleEnvironment environment;
  Context c;
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL, "ja_jp/e007.lco", nullptr));
  ASSERT_EQ(c->error, 0);
  // The full month names of ja_JP are "1月" to "12月": the shortest first.
  GlWchar december[] = {'1', '2', 0xB7EE, 0};
  int32_t length = -1, value = -1;
  EXPECT_EQ(gl_name_tree_find(c.ctx, c->time.trees[GL_TREE_MON], december, &length, &value), 0);
  // The value counts months from 0, so December is 11. The length counts wide characters, not
  // bytes: '1', '2' and the one two-byte character make 3.
  EXPECT_EQ(value, 11);
  EXPECT_EQ(length, 3);
  NameTreeNode *tree = nullptr;
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "\xa4\xa2", 1), 0);
  // The same two bytes in the opposite order, so a lookup that mixed up the bytes of a character
  // would find 1 instead of 2.
  ASSERT_EQ(gl_name_tree_insert(c.ctx, &tree, "\xa2\xa4", 2), 0);
  GlWchar second[] = {0xA2A4, 0};
  EXPECT_EQ(gl_name_tree_find(c.ctx, tree, second, &length, &value), 0);
  EXPECT_EQ(value, 2);
  gl_name_tree_free(c.ctx, tree);
}

TEST(LocaleItems, ItemsByNumber) {
  LocaleEnvironment environment;
  Context en;
  gl_free(gl_set_locale(en.ctx, GL_CAT_ALL, "en_us/0333.lco", nullptr));
  EXPECT_STREQ(gl_locale_item(en.ctx, 1), "Sunday");
  EXPECT_STREQ(gl_locale_item(en.ctx, 8), "Sun");
  // Full month names start at item 15 and short ones at item 35, with room for twenty each:
  // December is 15 + 11 = 26 and Dec is 35 + 11 = 46.
  EXPECT_STREQ(gl_locale_item(en.ctx, 26), "December");
  EXPECT_STREQ(gl_locale_item(en.ctx, 46), "Dec");
  EXPECT_STREQ(gl_locale_item(en.ctx, 73), "gregorian\n");
  // "gregorian" has nine letters, so index 9 is the newline.
  EXPECT_EQ(gl_locale_item_wide(en.ctx, 73)[9], GlWchar('\n'));
  EXPECT_STREQ(gl_locale_item(en.ctx, 55), ".");
  EXPECT_STREQ(gl_locale_item(en.ctx, 57), "yes");
  EXPECT_STREQ(gl_locale_item(en.ctx, 60), "8859-1");
  EXPECT_EQ(gl_locale_item_wide(en.ctx, 59)[0], GlWchar('$'));
  EXPECT_EQ(gl_locale_item(en.ctx, 70), nullptr);  // no eras
  // Cleared so that the check below covers items 74 and -1 alone. Those give null without an
  // error, whereas a month the locale lacks gives null with GL_ERR_BAD_ARG.
  en->error = 0;
  EXPECT_EQ(gl_locale_item(en.ctx, 74), nullptr);
  EXPECT_EQ(gl_locale_item(en.ctx, -1), nullptr);
  EXPECT_EQ(en->error, 0);
  EXPECT_EQ(gl_locale_item(en.ctx, 27), nullptr);  // a thirteenth month
  EXPECT_EQ(en->error, GL_ERR_BAD_ARG);
  // Both functions hand out the address of the context's own conv, so the result lives no longer
  // than the context.
  EXPECT_EQ(gl_localeconv(en.ctx), &en->conv);
  EXPECT_EQ(gl_time_data(en.ctx), &en->conv);

  Context he;
  gl_free(gl_set_locale(he.ctx, GL_CAT_ALL, "he_il/0394.lco", nullptr));
  EXPECT_STREQ(gl_locale_item(he.ctx, 73), "hebrew\n");
  EXPECT_STREQ(gl_locale_item(he.ctx, 28), "\xe0\xe3\xf8 \xe1'");  // Adar II
  // Item 29 would be a fifteenth month; this calendar has names for fourteen, the last at 15 + 13
  // = 28.
  EXPECT_EQ(gl_locale_item(he.ctx, 29), nullptr);
  Context ja;
  gl_free(gl_set_locale(ja.ctx, GL_CAT_ALL, "ja_jp/e007.lco", nullptr));
  EXPECT_NE(gl_locale_item(ja.ctx, 66), nullptr);
  // The item that was null for English, which has no eras, exists here.
  EXPECT_NE(gl_locale_item_wide(ja.ctx, 70), nullptr);
}

TEST(LocaleItems, TwentyMonths) {
  LocaleEnvironment environment;
  TempFolder folder;
  // The English object with its time section replaced by one of twenty months, the most that the
  // item numbers have room for.
  folder.write("m.lco",
               with_section(generated_object("en_us/0333.lco"), "LC_TIME", time_body(20, 20)));
  Context c;
  gl_free(gl_set_locale(c.ctx, GL_CAT_ALL, "m.lco", folder.path().c_str()));
  ASSERT_EQ(c->error, 0);
  // Month index 19 is the last in each range: 15 + 19 = 34 for the full name and 35 + 19 = 54 for
  // the short one.
  EXPECT_STREQ(gl_locale_item(c.ctx, 34), "mon19");
  EXPECT_STREQ(gl_locale_item(c.ctx, 54), "am19");
  EXPECT_EQ(c->error, 0);
}

TEST(LocaleItems, DateFormatMeasures) {
  LocaleEnvironment environment;
  Context en;
  gl_free(gl_set_locale(en.ctx, GL_CAT_ALL, "en_us/0333.lco", nullptr));
  int32_t longest = gl_datefmt_max_bytes(en.ctx, 1, "%A %d");
  EXPECT_EQ(longest, 12);  // Wednesday, a blank and two digits
  EXPECT_EQ(gl_format_number(en.ctx, 1, "%A %d"), longest);
  const GlWchar wide[] = {'%', 'B', 0};
  EXPECT_EQ(gl_datefmt_max_chars(en.ctx, 1, wide), 9);  // September
  // Both measures take 1 as the second argument and answer 2 with -1.
  EXPECT_EQ(gl_datefmt_max_bytes(en.ctx, 2, "%A"), -1);
  EXPECT_EQ(gl_datefmt_max_chars(en.ctx, 2, wide), -1);
}

TEST(LocaleItems, VersionTexts) {
  EXPECT_STREQ(gl_registry_version(), "3");
  EXPECT_STREQ(gl_lco_version(), "11");
  EXPECT_STREQ(gl_cvo_version(), "9");
  EXPECT_NE(strstr(gl_version_banner(), "3.03.UC1"), nullptr);
}

}  // namespace
