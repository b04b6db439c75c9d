/*
 * Fills the hook table with functions that find no control, so a call through control_hooks has a
 * target from the start.
 */
#include "formula/control_hooks.h"

#include "foundation/errors.h"

namespace {

// The error of a control that is not there.
constexpr int ERROR_NO_CONTROL = 66;

// The outputs stay unwritten, so a caller must look at the null result first.
ControlRecord *none_named(WindowRecord *, const LenString *, int, int16_t *, int16_t *, int error) {
  report_error(error);
  return nullptr;
}

ControlRecord *none_numbered(WindowRecord *, int, int, int16_t *, int16_t *, int error) {
  report_error(error);
  return nullptr;
}

int no_control(ControlRecord *, int, const ValueRecord *) { return ERROR_NO_CONTROL; }

int no_current_control(int, int, ValueRecord *) { return ERROR_NO_CONTROL; }

int no_item(const ControlRecord *, const LenString *) { return 0; }

}  // namespace

const ControlHooks control_hooks_none = {
    .find_by_name = none_named,
    .find_by_number = none_numbered,
    .set_value = no_control,
    .read_item = no_current_control,
    .item_position = no_item,
};

// A copy, so replacing its functions leaves control_hooks_none intact.
ControlHooks control_hooks = control_hooks_none;
