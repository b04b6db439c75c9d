// The charts' entries into the model's chart hooks.
#include "charts/chart_command.h"
#include "charts/chart_convert.h"
#include "charts/chart_device.h"
#include "charts/chart_glue.h"
#include "charts/chart_host_hooks.h"
#include "charts/chart_interaction.h"
#include "charts/chart_item_style.h"
#include "charts/chart_object.h"
#include "charts/chart_queries.h"
#include "charts/chart_record.h"
#include "charts/chart_select.h"
#include "charts/vt_application.h"
#include "objects/chart_interaction_hooks.h"
#include "script/dispatch.h"
#include "sheet/chart_hooks.h"

// Fills the tables through which chart code is called by pointer. Each table is assigned whole, so
// a member not named here goes back to its default instead of keeping an earlier value. The named
// members have to stay in the order in which the struct declares them.
void chart_glue_install_hooks() {
  chart_hooks = ChartHooks{
      .start = vt_application_startup,
      .save = chart_glue_save,
      .load = chart_glue_load,
      .to_record = chart_glue_to_record,
      .from_record = chart_glue_from_record,
      .selected_item_kind = chart_glue_selected_item_kind,
      .relink_ranges = chart_glue_relink_ranges,
      .clear_selected_item = chart_clear_selected_item,
      .set_in_paste = chart_glue_set_in_paste,
      .chart_of = chart_glue_chart,
      .release = chart_glue_free,
      .copy = chart_glue_copy,
      .any_reference = chart_any_reference,
      .colour_display = chart_record_colour_display,
  };
  // The entries for a chart edited in its window. Forgetting a tracked chart that is freed needs
  // no entry here: chart_glue_free, installed above as release, calls chart_glue_forget_tracked
  // itself.
  chart_interaction_hooks = ChartInteractionHooks{
      .place = chart_glue_place,
      .window_activated = chart_glue_window_activated,
      .clear_selection = chart_glue_clear_selection,
      .select_whole = chart_glue_select_whole_if_none,
      .selected_item_kind_at = chart_glue_selected_item_kind_at,
      .selected_item_value = chart_glue_selected_item_value,
      .is_manual_layout = chart_glue_is_manual_layout,
      .mouse_press = chart_glue_mouse_press,
      .mouse_drag = chart_glue_mouse_drag,
      .mouse_release = chart_glue_mouse_release,
      .tracked_chart = chart_glue_tracked_chart,
      .scroll_command = chart_glue_scroll_command,
      .move_sections = chart_glue_move_sections,
      .selection_text = chart_glue_selection_text,
      .run_item_script = chart_glue_run_item_script,
      .set_manual_layout = chart_glue_set_manual_layout,
      .select_items = chart_glue_select_items,
  };
  // These three are installed outside the two tables: the command function and the save hooks
  // through calls of their own, the query answer by assigning its pointer.
  exec_install_chart_command(exec_chart_command);
  chart_record_install_save_hooks();
  chart_query_answer = chart_queries_answer;
}
