// The three locale modes: the client's (CLIENT_LOCALE, the LC_ variables
// under DBNLS, else en_US.819), the server side's (SERVER_LOCALE) and the
// database's (DB_LOCALE, the LC_ variables, DBCODESET).
#include <cstdio>
#include <cstring>

#include "locale/locale_context.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_nls.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale_impl.h"

namespace {

// These values index the six names in the state, lc_names above and the keyword list behind the
// locale text, so their order is fixed. Loops also rely on it: NUMERIC to MESSAGES means
// everything but character type and collation.
enum { CTYPE, COLLATE, NUMERIC, MONETARY, TIME, MESSAGES };
enum { LOCALE_TEXT_BYTES = 320 };

const char english[] = "en_US.819";
// Marks a category that has no name yet. Only its first character is tested, so a real name must
// not begin with '0'.
const char placeholder[] = "0";

// The LC_ variable of each category; GL_MESSAGES takes LC_CTYPE's.
const char *const lc_names[SQLVAL_CATEGORIES] = {"LC_CTYPE",    "LC_COLLATE", "LC_NUMERIC",
                                                 "LC_MONETARY", "LC_TIME",    "LC_CTYPE"};

struct CodesetLocale {
  const char *codeset;
  const char *locale;
};

// Searched from the top by exact, case-sensitive comparison. Several spellings may share a locale,
// as "gb" and "gb2312" do.
const CodesetLocale codeset_locales[] = {
    {"ascii", "en_US.8859-1"}, {"8859-1", "en_US.8859-1"}, {"gb", "zh_CN.gb"},
    {"gb2312", "zh_CN.gb"},    {"ksc1", "ko_KR.ksc"},      {"ks5601", "ko_KR.ksc"},
    {"ksc", "ko_KR.ksc"},      {"jis208", "ja_JP.ujis"},   {"big5", "zh_TW.big5"},
    {"sjis208", "ja_JP.sjis"}, {"sbig5", "zh_TW.sbig5"},   {"sjis", "ja_JP.sjis"},
    {"ccdc", "zh_TW.ccdc"},    {"ujis", "ja_JP.ujis"},     {"cccii", "zh_TW.cccii"},
};

SqlvalLocaleState &st() { return *sqlval_locale_state_mut(); }

// A name longer than its field is cut, not refused. The source must not be the same field, because
// snprintf does not allow overlapping buffers.
void set_name(int category, const char *name) {
  snprintf(st().names[category], sizeof st().names[category], "%s", name);
}

bool is_placeholder(int category) { return st().names[category][0] == '0'; }

// The names of the LC_ variables listed in `categories`; false when one is
// unset (the others are still read, unset ones left as placeholders).
bool names_from_lc(const int *categories, int count) {
  bool all = true;
  for (int i = 0; i < count; ++i) {
    const char *value = sqlval_setting(lc_names[categories[i]]);
    set_name(categories[i], value ? value : placeholder);
    // The loop runs on after a missing variable, because database_names uses whatever names were
    // found and fills in the rest.
    all = all && value;
  }
  return all;
}

const int every_category[] = {CTYPE, COLLATE, NUMERIC, MONETARY, TIME, MESSAGES};

// Goes through the "GL_CTYPE = name ; ..." text, so the loader resolves each category by itself
// and the six names may differ.
LocaleContext *load_from_names() {
  char locale_text[LOCALE_TEXT_BYTES];
  sqlval_locale_spec_text(st().names, locale_text, sizeof locale_text);
  return sqlval_locale_load(locale_text);
}

// CLIENT_LOCALE with DBNLS on: the LC_ variables follow the category names.
void put_lc_variables() {
  // Stops at TIME because GL_MESSAGES shares LC_CTYPE, which the first pass has already written.
  for (int category = CTYPE; category <= TIME; ++category)
    cli_putenv(lc_names[category], st().names[category]);
}

// The client's locale object: 0, or -1 / an error.
int load_client(const char *client, LocaleContext **ctx) {
  if (client) {
    *ctx = sqlval_locale_load(client);
    // The names are recorded even when the load failed; the caller learns of the failure from the
    // return value alone.
    sqlval_set_all_names(client);
    return *ctx ? 0 : -1;
  }
  if (st().flags & SQLVAL_DBNLS_ON) {
    if (!names_from_lc(every_category, SQLVAL_CATEGORIES))
      return sqlval_set_error(SQLVAL_ERR_NLS_VARIABLE);
    *ctx = load_from_names();
    return *ctx ? 0 : -1;
  }
  *ctx = sqlval_locale_load(english);
  sqlval_set_all_names(english);
  if (!*ctx) return -1;
  const int error = cli_putenv("CLIENT_LOCALE", "en_US.8859-1");
  if (error) {
    // The object has not been adopted yet, so nobody else would free it on this path.
    gl_free_context(*ctx);
    return sqlval_set_error(error);
  }
  return 0;
}

// Has to run before load_client, database_names or database_locale_text, which choose their
// sources by SQLVAL_DBNLS_ON.
void read_nls_mode() {
  st().nls_mode = cli_nls_mode();
  if (st().nls_mode) st().flags |= SQLVAL_DBNLS_ON;
}

// The database pair between `db` and the GL_CTYPE name, then the settings.
int finish_mode(const char *db, const char *ctype) {
  // Close first: opening a pair begins by setting both slots to null, which would lose any
  // conversion still open in them.
  sqlval_close_conversions();
  if (sqlval_open_conversion_pair(db, ctype, sqlval_conversion_slot(SQLVAL_DB_TO_CLIENT),
                                  sqlval_conversion_slot(SQLVAL_CLIENT_TO_DB)) != 0)
    return -1;
  return sqlval_load_settings();
}

// The second pair, between `other` and the client's character type; its
// failure is ignored.
void open_second_pair(const char *other, const char *ctype) {
  // A failed open overwrites the last error, so the earlier value is kept and put back; callers
  // then see no trace of the attempt.
  const int error = sqlval_last_error();
  sqlval_open_conversion_pair(other, ctype, sqlval_conversion_slot(SQLVAL_ENV_TO_CLIENT),
                              sqlval_conversion_slot(SQLVAL_CTYPE_TO_OTHER));
  sqlval_set_error(error);
}

// "big5" gives zh_TW.big5; a code set that is not in the table gives en_US.819.
const char *codeset_locale(const char *codeset) {
  for (const CodesetLocale &entry : codeset_locales)
    if (strcmp(entry.codeset, codeset) == 0) return entry.locale;
  return english;
}

// Mode 4's category names; true when they came per category.
bool database_names(const char *db_locale) {
  const bool nls = st().flags & SQLVAL_DBNLS_ON;
  if (db_locale) {
    st().flags |= SQLVAL_DB_FROM_ENV;
    // Placeholders go in first so that the last loop can tell which categories are still open.
    // With DBNLS on, no CLIENT_LOCALE, DB_LOCALE=de_DE.819 and only LC_TIME=fr_FR.819 set, GL_TIME
    // becomes fr_FR.819 and the other five de_DE.819.
    for (int category = CTYPE; category <= MESSAGES; ++category) set_name(category, placeholder);
    if (nls && !sqlval_setting("CLIENT_LOCALE")) {
      const int money_number_time[] = {NUMERIC, MONETARY, TIME};
      names_from_lc(money_number_time, 3);
    }
    for (int category = CTYPE; category <= MESSAGES; ++category)
      if (is_placeholder(category)) set_name(category, db_locale);
    return true;
  }
  // One unset LC_ variable rejects the whole set; the placeholders it leaves are overwritten by
  // sqlval_set_all_names below.
  if (nls && names_from_lc(every_category, SQLVAL_CATEGORIES)) {
    st().flags |= SQLVAL_DB_FROM_ENV;
    return true;
  }
  // DBCODESET counts only with DBNLS off. SQLVAL_DB_FROM_ENV stays untouched here when the
  // built-in default is used.
  const char *codeset = nls ? nullptr : sqlval_setting("DBCODESET");
  if (codeset) st().flags |= SQLVAL_DB_FROM_ENV;
  sqlval_set_all_names(codeset ? codeset_locale(codeset) : english);
  return false;
}

bool all_names_equal() {
  for (int category = COLLATE; category <= MESSAGES; ++category)
    if (strcmp(st().names[category], st().names[CTYPE]) != 0) return false;
  return true;
}

// Another category's name re-expressed with the code set of `db`: its
// language_territory and modifier, db's code set.
void with_codeset_of(int category, const char *db) {
  // Works on local copies, so the field being replaced is never its own source. If either name
  // does not resolve, the category keeps the name it had.
  char name[SQLVAL_CATEGORY_NAME + 1], db_name[SQLVAL_CATEGORY_NAME + 1];
  if (!sqlval_canonical_name(st().names[category], name) || !sqlval_canonical_name(db, db_name))
    return;
  const char *db_codeset = strchr(db_name, '.');
  const char *dot = strchr(name, '.');
  const char *at = strchr(name, '@');
  if (!db_codeset || !dot) return;
  const char *db_at = strchr(db_codeset, '@');
  char out[SQLVAL_CATEGORY_NAME + 1];
  // The code set is copied with its leading dot and without db's modifier: canonical names
  // fr_FR.819@dict and de_DE.utf8 give fr_FR.utf8@dict.
  snprintf(out, sizeof out, "%.*s%.*s%s", int(dot - name), name,
           int(db_at ? db_at - db_codeset : long(strlen(db_codeset))), db_codeset, at ? at : "");
  set_name(category, out);
}

// The locale text mode 4 loads (the single name, or the keyword form).
void database_locale_text(const char *client, char *locale_text) {
  // Points into the live state, not at a copy. It stays valid because the loop below starts at
  // NUMERIC and never rewrites CTYPE.
  const char *db = st().names[CTYPE];
  const bool same_pair = strcmp(st().names[CTYPE], st().names[COLLATE]) == 0;
  bool single;
  // The comparison is on the text as set, before sqlval_register_names runs, so two spellings of
  // one locale count as different. A client name that differs from db always leads to the keyword
  // form.
  if (client && strcmp(client, db) == 0)
    single = all_names_equal() || same_pair;
  else if (!client && (st().flags & SQLVAL_DBNLS_ON))
    single = all_names_equal();
  else
    single = !client && same_pair;
  if (single) {
    st().flags |= SQLVAL_NAMES_UNCHANGED;
    snprintf(locale_text, LOCALE_TEXT_BYTES, "%s", db);
    return;
  }
  // GL_CTYPE and GL_COLLATE keep the database's names, while the rest follow the client in the
  // database's code set. With canonical names, database de_DE.utf8 and client fr_FR.819 give
  // fr_FR.utf8 for these four.
  for (int category = NUMERIC; category <= MESSAGES; ++category) {
    if (client && strcmp(client, db) != 0) {
      char canonical[SQLVAL_CATEGORY_NAME + 1];
      // The result can be ignored: for an unresolved name the buffer still receives the name
      // itself, less anything up to its first slash.
      sqlval_canonical_name(client, canonical);
      set_name(category, canonical);
      with_codeset_of(category, db);
    } else if (!client && (st().flags & SQLVAL_DBNLS_ON)) {
      with_codeset_of(category, db);
    } else {
      set_name(category, db);
    }
  }
  sqlval_locale_spec_text(st().names, locale_text, LOCALE_TEXT_BYTES);
}

}  // namespace

const char *sqlval_setting(const char *name) {
  const char *value = cli_getenv(name);
  return value && value[0] ? value : nullptr;
}

// The name must not point into the state's own names, since each field is written in turn.
void sqlval_set_all_names(const char *name) {
  for (int category = CTYPE; category <= MESSAGES; ++category) set_name(category, name);
}

void sqlval_register_names() {
  for (int category = CTYPE; category <= MESSAGES; ++category) {
    char canonical[SQLVAL_CATEGORY_NAME + 1];
    // The buffer is filled on failure too, so the result decides whether it replaces the name; an
    // unresolved name stays as it was.
    st().registered[category] = sqlval_canonical_name(st().names[category], canonical);
    if (st().registered[category]) set_name(category, canonical);
  }
}

void sqlval_names_from_object(const LocaleContext *ctx) {
  if (!ctx) return;
  for (int category = CTYPE; category <= MESSAGES; ++category)
    set_name(category, ctx->category_names[category]);
  sqlval_register_names();
}

int sqlval_locale_mode_client() {
  read_nls_mode();
  const char *client = sqlval_setting("CLIENT_LOCALE");
  LocaleContext *ctx = nullptr;
  const int error = load_client(client, &ctx);
  if (error) return error;
  // Adopted only after a successful load, so a failure leaves the previous client locale object in
  // use.
  sqlval_adopt_client_locale(ctx);
  // Comes before the environment is written, so the LC_ variables and DB_LOCALE receive canonical
  // names.
  sqlval_register_names();
  const bool nls = st().flags & SQLVAL_DBNLS_ON;
  if (client && nls) put_lc_variables();
  const char *db = sqlval_setting("DB_LOCALE");
  // Without DB_LOCALE the database is taken to share the client's character type, and the pair is
  // then requested between two equal names.
  if (!db) {
    db = st().names[CTYPE];
    if (client && !nls) cli_putenv("DB_LOCALE", db);
  }
  // Client and server refer to one object in this mode, so it must not be freed through both.
  st().server_locale = ctx;
  return finish_mode(db, st().names[CTYPE]);
}

int sqlval_locale_mode_server() {
  LocaleContext *client = sqlval_locale_load(english);
  if (!client) return -1;
  // CLIENT_LOCALE is not consulted here: the client side is fixed to en_US.819. It is already
  // replaced if the server's locale then fails to load.
  sqlval_adopt_client_locale(client);
  sqlval_set_all_names(english);
  const char *server = sqlval_setting("SERVER_LOCALE");
  if (!server) cli_env_set("SERVER_LOCALE", english);
  LocaleContext *loaded = sqlval_locale_load(server ? server : english);
  if (!loaded) return -1;
  st().server_locale = loaded;
  sqlval_close_conversions();
  // Only the second pair is opened in this mode; the database pair stays closed.
  open_second_pair(server ? server : english, english);
  return sqlval_load_settings();
}

int sqlval_locale_mode_database() {
  read_nls_mode();
  const char *client = sqlval_setting("CLIENT_LOCALE");
  database_names(sqlval_setting("DB_LOCALE"));
  char locale_text[LOCALE_TEXT_BYTES];
  // Needs the names chosen just above, and may rewrite four of them before the load.
  database_locale_text(client, locale_text);
  LocaleContext *ctx = sqlval_locale_load(locale_text);
  if (!ctx) return -1;
  // This mode stores one object as both client and database locale, so the old reference is
  // dropped before the adoption may free that object.
  st().database_locale = nullptr;
  sqlval_adopt_client_locale(ctx);
  st().database_locale = ctx;
  sqlval_register_names();
  const char *connect = sqlval_setting("DBCONNECT");
  if (connect && strcmp(connect, "3") == 0) cli_putenv("DBCONNECT", "1");
  sqlval_close_conversions();
  const char *server = sqlval_setting("SERVER_LOCALE");
  // Uses the canonical character type name, hence after sqlval_register_names. The loaded object
  // already has the database's character type, and no database pair is opened.
  open_second_pair(server ? server : english, st().names[CTYPE]);
  return sqlval_load_settings();
}
