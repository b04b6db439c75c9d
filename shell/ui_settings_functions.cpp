// The functions through which scripts read the interface's settings: the
// notices and alerts switches, the modal
// state, the program's title, the screen redraw switches and the window a
// temporary sheet switch is in force in.
#include "shell/ui_settings_functions.h"

#include <iterator>

#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "sheet/repaint.h"
#include "sheetwin/sheet_window.h"
#include "shell/message_box.h"
#include "shell/window_commands.h"
#include "shell/window_registry.h"

namespace {

enum : int {
  FN_NOTICES = 124,
  FN_MODAL_STATE = 128,
  FN_TITLE = 141,
  FN_REDRAW = 181,
  FN_SWITCHED_WINDOW = 182,
  FN_SELECTION_REDRAW = 185,
  FN_ALERTS = 196,
  FN_PANE_SETTING = 197,
};
// The modal state word: the nested modal windows in the low five bits,
// bit 15 while any is open.
constexpr uint16_t MODAL_COUNT_MASK = 0x1F;
constexpr uint16_t MODAL_OPEN = 0x8000;

uint16_t modal_state_word() {
  const uint16_t count = static_cast<uint16_t>(modal_run_count) & MODAL_COUNT_MASK;
  return count != 0 ? (count | MODAL_OPEN) : 0;
}

double setting(int id) {
  switch (id) {
    case FN_NOTICES:
      return notices_enabled;
    case FN_MODAL_STATE:
      return modal_state_word();
    case FN_REDRAW:
      return screen_updating[0];
    case FN_SWITCHED_WINDOW: {
      const WindowRecord *w = sheetwin_temp_switched_window();
      return w != nullptr ? win_position_in_order(w) : 0;
    }
    case FN_SELECTION_REDRAW:
      return screen_updating[1] != 0;
    case FN_ALERTS:
      return alerts_enabled;
    default:
      // No pane setting is kept: panes follow the window's split.
      return 0;
  }
}

ValueRecord *without_arguments(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  const int id = opcode - OP_PAGE239_BASE;
  if (id == FN_TITLE) {
    val_set_cstring(v, title_string != nullptr ? title_string : "");
  } else {
    v->number = setting(id);
  }
  return v;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_NOTICES), without_arguments},         {row(FN_MODAL_STATE), without_arguments},
    {row(FN_TITLE), without_arguments},           {row(FN_REDRAW), without_arguments},
    {row(FN_SWITCHED_WINDOW), without_arguments}, {row(FN_SELECTION_REDRAW), without_arguments},
    {row(FN_ALERTS), without_arguments},          {row(FN_PANE_SETTING), without_arguments},
};

}  // namespace

const FunctionList ui_settings_function_list = {rows, std::size(rows)};
