#include "sqlclient/values/sqlval_locale.h"

#include "locale/client_hooks.h"
#include "sqlclient/values/sqlval_context.h"

CodesetConversion *fs_conversion = nullptr;

namespace {

LocaleContext *client_locale = nullptr;
CodesetConversion *conversion_slots[SQLVAL_CONVERSION_SLOTS] = {};

CodesetConversion *current_fs_conversion() { return fs_conversion; }

}  // namespace

LocaleContext *sqlval_client_locale() { return client_locale; }

void sqlval_set_client_locale(LocaleContext *ctx) { client_locale = ctx; }

CodesetConversion *sqlval_conversion(SqlvalConversionSlot slot) { return conversion_slots[slot]; }

// No locale mode is set up yet: the state counts as ready.
int sqlval_locale_not_ready() { return 0; }

int sqlval_last_requested_mode() { return 1; }

void sqlval_install_locale_hooks() {
  static const LocaleClientHooks hooks = {sqlval_set_error, current_fs_conversion};
  gl_install_client_hooks(&hooks);
}
