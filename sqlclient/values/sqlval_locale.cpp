/*
 * Holds the client's locale state and hands it to the value routines: the locale objects, the
 * code-set conversions and the bits of the modes set up so far. A routine that needs a locale
 * calls sqlval_locale_not_ready, which runs sqlval_locale_init for the remembered mode if nothing
 * is set up. The set-up of a mode fills the shared state, and the mode's bit is added once it
 * succeeds. Changes of the conventions also reset the numeric symbols, so that number texts follow
 * the new locale. sqlval_locale_install and sqlval_locale_restore swap a locale in for a while and
 * must be paired.
 */
#include "sqlclient/values/sqlval_locale.h"

#include <cstring>

#include "locale/client_fs.h"
#include "locale/client_hooks.h"
#include "locale/conversion.h"
#include "locale/locale_context.h"
#include "locale/locale_item.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/values/sqlval_context.h"
#include "sqlclient/values/sqlval_locale_impl.h"
#include "sqlclient/values/sqlval_numeric.h"

CodesetConversion *fs_conversion = nullptr;

namespace {

// The remembered mode starts as the client's, so the first set-up on demand is the client mode.
SqlvalLocaleState state = {nullptr, nullptr, nullptr, nullptr, 0, 0, SQLVAL_MODE_CLIENT,
                           0,       0,       {},      {}};
CodesetConversion *conversion_slots[SQLVAL_CONVERSION_SLOTS] = {};
// What sqlval_locale_install replaced.
CodesetConversion *saved_pair[2] = {};
// There is one level of saving: a second install before the restore overwrites what the first one
// kept.
LocaleContext *installed_previous = nullptr;

CodesetConversion *current_fs_conversion() { return fs_conversion; }

// The numeric symbols are reloaded from `ctx`'s conventions (none: the
// value context's own fields).
void take_conventions(LocaleContext *ctx) {
  ValueContext *vc = sqlval_context();
  if (vc) vc->conventions = ctx ? gl_localeconv(ctx) : nullptr;
  sqlval_numeric_symbols_reset();
}

// One context may fill several roles; this check keeps it from being freed while another role
// still points to it.
bool owned_elsewhere(const LocaleContext *ctx) {
  return ctx == state.server_locale || ctx == state.database_locale || ctx == state.saved_locale;
}

int run_mode(int mode) {
  switch (mode) {
    case SQLVAL_MODE_CLIENT:
      return sqlval_locale_mode_client();
    case SQLVAL_MODE_SERVER:
      return sqlval_locale_mode_server();
    case SQLVAL_MODE_DATABASE:
      return sqlval_locale_mode_database();
    default:
      return sqlval_set_error(SQLVAL_ERR_BAD_MODE);
  }
}

// LKQ8BITFSYS: "1" sets the 8-bit file-system flag, "0" clears it.
void read_8bit_fsys() {
  // An unset variable or another value leaves the flag as it was.
  const char *value = cli_getenv("LKQ8BITFSYS");
  if (value && strcmp(value, "1") == 0) gl_8bit_fsys_flag = 1;
  if (value && strcmp(value, "0") == 0) gl_8bit_fsys_flag = 0;
}

}  // namespace

SqlvalLocaleState *sqlval_locale_state_mut() { return &state; }
const SqlvalLocaleState *sqlval_locale_state() { return &state; }

CodesetConversion **sqlval_conversion_slot(SqlvalConversionSlot slot) {
  // The file-name conversion lives in its own exported variable, so access by slot has to go
  // through here and not straight to the array.
  return slot == SQLVAL_CTYPE_TO_OTHER ? &fs_conversion : &conversion_slots[slot];
}

CodesetConversion *sqlval_conversion(SqlvalConversionSlot slot) {
  return *sqlval_conversion_slot(slot);
}

void sqlval_close_conversions() {
  for (int slot = 0; slot < SQLVAL_CONVERSION_SLOTS; ++slot) {
    // Going through the slot function closes fs_conversion too, and clearing the pointer keeps a
    // second call from closing it again.
    CodesetConversion **held = sqlval_conversion_slot(SqlvalConversionSlot(slot));
    if (*held) gl_close_conversion(*held);
    *held = nullptr;
  }
}

LocaleContext *sqlval_client_locale() { return state.client_locale; }

void sqlval_adopt_client_locale(LocaleContext *ctx) {
  LocaleContext *old = state.client_locale;
  state.client_locale = ctx;
  // The old context is released after the new one is in place, unless it is the same object or
  // still used in another role.
  if (old && old != ctx && !owned_elsewhere(old)) gl_free_context(old);
}

// Unlike sqlval_adopt_client_locale, this frees nothing: the replaced context is left to whoever
// owns it.
void sqlval_set_client_locale(LocaleContext *ctx) {
  state.client_locale = ctx;
  state.initialised_modes |= SQLVAL_MODE_CLIENT;
  take_conventions(nullptr);
}

int sqlval_locale_not_ready() {
  // Value routines called during the set-up get 0 here, which stops them from starting the set-up
  // again.
  if (state.initialised_modes || state.initialising) return 0;
  return sqlval_locale_init(state.last_requested_mode);
}

int sqlval_last_requested_mode() { return state.last_requested_mode; }

int sqlval_locale_init(int mode) {
  if (sqlval_register_os_services(mode) != 0) return -1;
  if (state.initialised_modes & mode) return 0;
  state.initialising = 1;
  sqlval_set_error(0);
  if (run_mode(mode) != 0) {
    // Clearing the flag lets a later call try again; the mode bit and the remembered mode are set
    // on success alone.
    state.initialising = 0;
    const int last = sqlval_last_error();
    return last ? sqlval_locale_error(last) : -1;
  }
  state.last_requested_mode = mode;
  read_8bit_fsys();
  state.initialised_modes |= mode;
  state.initialising = 0;
  sqlval_set_error(0);
  return 0;
}

int sqlval_locale_init_ex(int mode) {
  if (sqlval_locale_init(mode) != 0) return -1;
  sqlval_numeric_symbols_load();
  return 0;
}

void sqlval_locale_install(LocaleContext *client, LocaleContext *saved,
                           CodesetConversion *ctype_to_other, CodesetConversion *env_to_client) {
  // The previous client locale and conversions are kept without being closed, because the restore
  // puts these same pointers back.
  installed_previous = state.client_locale;
  state.saved_locale = saved;
  state.client_locale = client;
  saved_pair[0] = fs_conversion;
  saved_pair[1] = conversion_slots[SQLVAL_ENV_TO_CLIENT];
  fs_conversion = ctype_to_other;
  conversion_slots[SQLVAL_ENV_TO_CLIENT] = env_to_client;
  sqlval_names_from_object(client);
  take_conventions(client);
}

// The installed objects are dropped from the state but not freed, so their owner has to release
// them.
void sqlval_locale_restore() {
  state.client_locale = installed_previous;
  state.saved_locale = nullptr;
  fs_conversion = saved_pair[0];
  conversion_slots[SQLVAL_ENV_TO_CLIENT] = saved_pair[1];
  sqlval_names_from_object(state.client_locale);
  take_conventions(state.client_locale);
}

void sqlval_install_locale_hooks() {
  // The table is static so that its address stays valid after the return. The conversion is passed
  // as a function, so a later swap of fs_conversion is seen at the next call.
  static const LocaleClientHooks hooks = {sqlval_set_error, current_fs_conversion};
  gl_install_client_hooks(&hooks);
}
