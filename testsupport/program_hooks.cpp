// Linked into the test programs of every layer above the foundation: they
// start as vorlapro does, with the shell's foundation hooks installed
// before the first test runs. The foundation's own tests run without it,
// on the quiet defaults.
#include "shell/foundation_hooks.h"

namespace {

[[maybe_unused]] const bool installed = (shell_install_foundation_hooks(), true);

}  // namespace
