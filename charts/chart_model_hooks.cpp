// The charts' entries into the model's chart hooks.
#include "charts/chart_command.h"
#include "charts/chart_convert.h"
#include "charts/chart_device.h"
#include "charts/chart_glue.h"
#include "charts/chart_host_hooks.h"
#include "charts/chart_object.h"
#include "charts/chart_queries.h"
#include "charts/vt_application.h"
#include "script/dispatch.h"
#include "sheet/chart_hooks.h"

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
      .set_paste_flag = chart_set_paste_flag,
      .chart_of = chart_glue_chart,
      .place = chart_glue_place,
      .release = chart_glue_free,
      .copy = chart_glue_copy,
      .window_activated = chart_glue_window_activated,
      .clear_selection = chart_clear_selection,
      .any_reference = chart_any_reference,
      .selected_item_kind_at = chart_glue_selected_item_kind_at,
      .selected_item_value = chart_glue_selected_item_value,
      .is_manual_layout = chart_glue_is_manual_layout,
  };
  exec_install_chart_command(exec_chart_command);
  chart_query_answer = chart_queries_answer;
}
