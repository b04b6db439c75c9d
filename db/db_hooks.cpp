/*
 * Gives the database layer an answer for each hook before the shell installs its own, so a call
 * through `db_hooks` does not meet a null pointer. Apart from the clock, these answers are null, 0
 * or no action.
 */
#include "db/db_hooks.h"

#include <ctime>

namespace {

int64_t system_seconds() { return static_cast<int64_t>(std::time(nullptr)); }
void *no_shell() { return nullptr; }
const LenString *no_app_name() { return nullptr; }
PictRecord *no_picture(const uint8_t *, int32_t) { return nullptr; }
void no_free(PictRecord *) {}
void nothing() {}
int no_answer() { return 0; }
// 0 means go on, so an operation runs to its end.
int never_stop(int, void *) { return 0; }
void no_setting(int32_t) {}
int no_text(const char *) { return 0; }
const char *no_info_text() { return nullptr; }
int no_decoder(RegistryNode *, const uint8_t *, int32_t) { return 0; }

}  // namespace

// Designated initializers must follow the struct's order; a hook left out here would be null.
const DbHooks db_default_hooks = {
    .now_seconds = system_seconds,
    .top_shell = no_shell,
    .runtime_app_name = no_app_name,
    .decode_picture = no_picture,
    .free_picture = no_free,
    .busy_begin = nothing,
    .busy_end = no_answer,
    .progress = never_stop,
    .db_setting = no_setting,
    .db_text_a = no_text,
    .db_text_b = no_text,
    .info_text_1 = no_info_text,
    .info_text_2 = no_info_text,
    .info_number = no_answer,
    .object_decode = no_decoder,
};

DbHooks db_hooks = db_default_hooks;
