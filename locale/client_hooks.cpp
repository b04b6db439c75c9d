// The SQL client's entries, reached only through this table.
#include "locale/client_hooks.h"

namespace {

LocaleClientHooks client_hooks = {nullptr, nullptr};

}  // namespace

void gl_install_client_hooks(const LocaleClientHooks *hooks) {
  client_hooks = hooks ? *hooks : LocaleClientHooks{nullptr, nullptr};
}

int gl_client_set_error(int code) {
  return client_hooks.set_error ? client_hooks.set_error(code) : code;
}

CodesetConversion *gl_client_fs_conversion() {
  return client_hooks.fs_conversion ? client_hooks.fs_conversion() : nullptr;
}
