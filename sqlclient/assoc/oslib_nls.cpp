/*
 * Keeps the client's private locale object and derives its character class and case tables from
 * it. Each category change goes through take_categories, which builds the next locale on the
 * current one; a change of character types must be followed by build_tables, or the tables would
 * describe the old locale. cli_nls_setup takes the categories from the settings and then saves
 * three of these, so that cli_nls_refresh can later tell which names changed.
 */
#include "sqlclient/assoc/oslib_nls.h"

#include <cctype>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_ctype.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_process.h"
#include "sqlclient/assoc/oslib_string.h"

namespace {

struct NlsState {
  bool done;        // the one-time set-up ran
  locale_t locale;  // the categories the client took
  char *saved[3];   // DBNLS, LC_CTYPE, LC_COLLATE as last saved
};
NlsState nls = {};

// The order is that of nls.saved, and cli_nls_refresh relies on it by using 1 and 2 directly.
constexpr const char *kSavedNames[3] = {"DBNLS", "LC_CTYPE", "LC_COLLATE"};

int saved_index(const char *name) {
  for (int i = 0; name != nullptr && i < 3; i++)
    if (std::strcmp(kSavedNames[i], name) == 0) return i;
  return -1;
}

// Replaces the client's categories of `mask` by those of `name`; false
// when the name does not load. A null name keeps them, as a query would.
bool take_categories(int mask, const char *name) {
  if (name == nullptr) return true;
  locale_t base = cli_nls_locale();
  if (base == nullptr) return false;
  // On success newlocale takes over base, which must not be used again, so nls.locale moves to the
  // result at once. On failure base is unchanged and the client keeps its former categories.
  locale_t changed = newlocale(mask, name, base);
  if (changed == nullptr) return false;
  nls.locale = changed;
  return true;
}

uint8_t class_from(int c, locale_t locale) {
  uint8_t bits = 0;
  if (isupper_l(c, locale)) bits |= CLI_UPPER;
  if (islower_l(c, locale)) bits |= CLI_LOWER;
  if (isdigit_l(c, locale)) bits |= CLI_DIGIT;
  if (isspace_l(c, locale)) bits |= CLI_SPACE;
  if (ispunct_l(c, locale)) bits |= CLI_PUNCT;
  if (iscntrl_l(c, locale)) bits |= CLI_CNTRL;
  if (isxdigit_l(c, locale)) bits |= CLI_XDIGIT;
  // Blank as the client means it: a blank that is not a control character.
  if (isblank_l(c, locale) && !iscntrl_l(c, locale)) bits |= CLI_BLANK;
  return bits;
}

// The client's tables from the character types of its locale object; the
// client record's copies follow.
void build_tables() {
  locale_t locale = cli_nls_locale();
  if (locale == nullptr) return;
  // The class table is shifted by one: the class of 'A', code 65, stands at 66, and entry 0
  // answers for -1 with no class. The case tables are not shifted.
  cli_ctype[0] = 0;
  for (int c = 0; c < 256; c++) {
    cli_ctype[c + 1] = class_from(c, locale);
    cli_lower_table[c] = static_cast<uint8_t>(tolower_l(c, locale));
    cli_upper_table[c] = static_cast<uint8_t>(toupper_l(c, locale));
  }
  // Without a record only the shared tables change; process_create copies them when the record is
  // made.
  CliProcess *record = cli_session_globals();
  if (record == nullptr) return;
  std::memcpy(record->ctype, cli_ctype, sizeof record->ctype);
  std::memcpy(record->lower, cli_lower_table, sizeof record->lower);
  std::memcpy(record->upper, cli_upper_table, sizeof record->upper);
}

bool saved_differs(int index, const char *value) {
  const char *saved = nls.saved[index];
  // Two nulls are equal, but a null against a text is a change.
  if (saved == nullptr || value == nullptr) return saved != value;
  return std::strcmp(saved, value) != 0;
}

// One category of the set-up: `error` when its name does not load.
int setup_category(int mask, const char *variable, int error) {
  return take_categories(mask, cli_getenv(variable)) ? 0 : error;
}

}  // namespace

locale_t cli_nls_locale() {
  if (nls.locale == nullptr) nls.locale = newlocale(LC_ALL_MASK, "C", nullptr);
  return nls.locale;
}

int cli_nls_mode() {
  const char *value = cli_getenv("DBNLS");
  // Only a one-character value can switch the mode on, so "10" gives 0 just as an absent value
  // does.
  if (value == nullptr || value[0] == '\0' || value[1] != '\0') return 0;
  return value[0] == '1' ? 1 : value[0] == '2' ? 2 : 0;
}

int cli_nls_init() {
  if (nls.done) return 0;
  // Marked before the work, so the set-up is attempted once, whatever its result.
  nls.done = true;
  if (cli_nls_mode() == 0) {
    cli_ctype_plain();
    return 0;
  }
  // "" takes the character types the process environment names.
  if (!take_categories(LC_CTYPE_MASK, "")) return -1;
  build_tables();
  return 0;
}

int cli_nls_set_ctype(const char *locale) {
  if (cli_session_globals() == nullptr) return CLI_NLS_NO_RECORD;
  if (!take_categories(LC_CTYPE_MASK, locale)) return CLI_NLS_BAD_CTYPE;
  build_tables();
  return 0;
}

const char *cli_setlocale_collate(const char *locale, int *error) {
  *error = 0;
  if (!take_categories(LC_COLLATE_MASK, locale)) {
    *error = CLI_NLS_BAD_COLLATE;
    return nullptr;
  }
  // A null name changed nothing, but null is the sign of failure here, so the answer is "C".
  return locale != nullptr ? locale : "C";
}

// The first failure ends the set-up: categories already taken stay taken, and nothing is saved.
int cli_nls_setup() {
  CliProcess *record = cli_session_globals();
  if (record == nullptr) return CLI_NLS_NO_RECORD;
  int mode = cli_nls_mode();
  int error = 0;
  if (cli_setlocale_collate(cli_getenv("LC_COLLATE"), &error) == nullptr) return error;
  if ((error = cli_nls_set_ctype(cli_getenv("LC_CTYPE"))) != 0) return error;
  if ((error = setup_category(LC_MONETARY_MASK, "LC_MONETARY", CLI_NLS_BAD_MONETARY)) != 0)
    return error;
  if ((error = setup_category(LC_NUMERIC_MASK, "LC_NUMERIC", CLI_NLS_BAD_NUMERIC)) != 0)
    return error;
  if ((error = setup_category(LC_TIME_MASK, "LC_TIME", CLI_NLS_BAD_TIME)) != 0) return error;
  if (mode != 0) record->nls_flags |= CLI_NLS_RUNNING;
  // The names were taken just above, so this call only saves them.
  error = cli_nls_refresh(0);
  return error != 0 ? error : mode;
}

int cli_nls_refresh(int apply) {
  const char *dbnls = cli_getenv("DBNLS");
  cli_nls_set_saved("DBNLS", dbnls != nullptr ? dbnls : "0");
  const char *ctype = cli_getenv("LC_CTYPE");
  // The comparison must come before the save below, which would make both values equal. A name
  // that fails to load is not saved, so the next refresh with apply tries it again.
  if (apply && saved_differs(1, ctype)) {
    int error = cli_nls_set_ctype(ctype);
    if (error != 0) return error;
  }
  cli_nls_set_saved("LC_CTYPE", ctype);
  const char *collate = cli_getenv("LC_COLLATE");
  if (apply && saved_differs(2, collate)) {
    int error = 0;
    if (cli_setlocale_collate(collate, &error) == nullptr) return error;
  }
  cli_nls_set_saved("LC_COLLATE", collate);
  return 0;
}

// The text still belongs to nls and is freed when the same name is saved again.
const char *cli_nls_saved(const char *name) {
  int index = saved_index(name);
  return index >= 0 ? nls.saved[index] : nullptr;
}

void cli_nls_set_saved(const char *name, const char *locale) {
  int index = saved_index(name);
  if (index < 0) return;
  // Copied before the old text is freed, so locale may be the very text cli_nls_saved returned.
  char *copy = cli_text_copy(locale);
  mem_free_and_null(&nls.saved[index]);
  nls.saved[index] = copy;
}
