// Linked into the test programs of the layers below the windows: they
// start as a program without windows does, with the model's own entries of
// the foundation's hooks and the locale's installed, every other entry on
// the quiet defaults.
#include "docfile/model_hooks.h"
#include "sqlclient/values/sqlval_locale.h"

namespace {

[[maybe_unused]] const bool installed =
    (model_hooks_install(), sqlval_install_locale_hooks(), true);

}  // namespace
