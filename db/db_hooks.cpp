#include "db/db_hooks.h"

#include <ctime>

namespace {

int64_t system_seconds() { return static_cast<int64_t>(std::time(nullptr)); }
void *no_library(const char *) { return nullptr; }
void *no_symbol(void *, const char *) { return nullptr; }
int no_close(void *) { return 0; }
void *no_shell() { return nullptr; }
const LenString *no_app_name() { return nullptr; }
PictRecord *no_picture(const uint8_t *, int32_t) { return nullptr; }
void no_free(PictRecord *) {}

}  // namespace

const DbHooks db_default_hooks = {system_seconds, no_library,  no_symbol,  no_close,
                                  no_shell,       no_app_name, no_picture, no_free};

DbHooks db_hooks = db_default_hooks;
