#include "sheet/user_hooks.h"

namespace {

int no_answer(const char *, int) { return 0; }
int no_notice(const char *) { return 0; }

}  // namespace

constexpr UserHooks user_quiet_hooks = {
    .ask = no_answer,
    .notice = no_notice,
};

UserHooks user_hooks = user_quiet_hooks;
