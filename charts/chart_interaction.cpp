// The worksheet window's events on a sheet chart and what the chart
// tells the sheet back.
#include "charts/chart_interaction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "charts/chart_driver_scope.h"
#include "charts/chart_host_hooks.h"
#include "charts/chart_object.h"
#include "charts/chart_vm.h"
#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "graphics/units.h"
#include "objects/control_ops.h"
#include "objects/frames/objtrack.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "script/recorder.h"
#include "script/run_script.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/drawing_flag.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheetwin/axis.h"
#include "sheetwin/command_hooks.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"
#include "vt/base/object.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_section.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/selection_item.h"
#include "vt/plot/plot.h"
#include "vt/plot/series.h"
#include "vt/window/selection.h"

namespace {

// The movement codes the chart takes.
enum : int {
  MOVE_UP = 1,
  MOVE_LEFT = 2,
  MOVE_DOWN = 3,
  MOVE_RIGHT = 4,
  MOVE_FIRST = 9,
  MOVE_LAST = 10,
  MOVE_KEY_UP = 17,
  MOVE_KEY_DOWN = 18,
};

int16_t in_paste = 0;
VtChart *tracked = nullptr;  // not counted: tracking ends before a chart goes
char selection_text[256];

int state_word(int flags) {
  int state = 0;
  if ((flags & TRACK_KEY_SHIFT) != 0) state |= VT_PRESS_EXTEND;
  if ((flags & TRACK_KEY_CONTROL) != 0) state |= VT_PRESS_ALTERNATE;
  return state;
}

VtPoint2i host_point(int32_t v, int32_t h) { return VtPoint2i(h, v); }

// The window showing the chart's host view, or null.
WindowRecord *host_window(const VtChart *chart) {
  const SheetView *view = chart->GetHostView();
  return view != nullptr ? view->window : nullptr;
}

// A data point's tip at the pressed point, in the chart's host window; a
// point selection made without its data source gets the chart's.
void show_point_tip(VtChart *chart, int32_t v, int32_t h) {
  auto *first = dynamic_cast<VtChartItemSelection *>(chart->GetSelectionAt(0));
  if (first == nullptr) return;
  if (auto *point = dynamic_cast<VtChDataPointSelection *>(first);
      point != nullptr && point->GetDataSource() == nullptr)
    point->SetDataSource(chart->GetDataSource());
  char text[256] = {0};
  first->GetDescriptionText(text, sizeof text);
  LenString tip[PSTR_MAX_LEN + 2];
  c_to_pstr_buf(text, tip);
  show_tip_box(host_window(chart), tip, v, h);
}

// The reference box names the item selected in the chart, as it names
// the current cell; the cell's reference comes back with the cells. An
// item without a description of its own (series or axis labels) empties
// the box, so that it never goes on naming the item selected before; the
// whole chart leaves it to the object's own name.
void show_selected_item(VtChart *chart) {
  const char *text = chart_glue_selection_text(chart, 0);
  if (text[0] == '\0' && chart_glue_selected_kind_raw(chart) == VT_ITEM_CHART) return;
  LenString reference[PSTR_MAX_LEN + 2];
  c_to_pstr_buf(text, reference);
  entry_set_reference_text(host_window(chart), reference);
}

int press_mode(VtChart *chart, int kind, int state) {
  VtChartPlot *plot = chart->GetPlot();
  const bool rotate =
      kind == VT_ITEM_PLOT && plot != nullptr && plot->Is3D() && (state & VT_PRESS_ALTERNATE) != 0;
  return rotate || chart->IsLayoutEditing() != 0 ? TRACK_CHART : TRACK_TOOL_IDLE;
}

// The series at position c of n when the selected one moves by the code;
// -1 for a code the chart does not take.
int moved_position(int code, int p, int n) {
  switch (code) {
    case MOVE_UP:
    case MOVE_LEFT:
      return p == 0 ? n - 1 : p - 1;
    case MOVE_DOWN:
    case MOVE_RIGHT:
      return p + 1 == n ? 0 : p + 1;
    case MOVE_FIRST:
      return 0;
    case MOVE_LAST:
      return n - 1;
    default:
      return -1;
  }
}

VtSeries *selected_series(VtChart *chart) {
  ChartItemId id;
  if (chart->GetSelectedItem(&id) != VT_OK || id.kind != VT_ITEM_SERIES) return nullptr;
  return vt_chart_series_at(chart, id.index[0]);
}

// The pixels of the frame in the current worksheet window, clamped into
// the chart, as twips from the chart's origin {left, top, right, bottom}.
VtRect2f frame_twips(VtChart *chart, const int16_t cells[4], const uint8_t fractions[4]) {
  const auto pack = [](int16_t low, int16_t high) {
    return static_cast<uint32_t>(static_cast<uint16_t>(low)) |
           static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16;
  };
  const uint32_t packed_fractions = fractions[0] | fractions[1] << 8 | fractions[2] << 16 |
                                    static_cast<uint32_t>(fractions[3]) << 24;
  int32_t r[4];
  sheetwin_range_rect(pack(cells[0], cells[1]), pack(cells[2], cells[3]), packed_fractions, r);
  const VtPoint2i origin = chart->GetOrigin();
  const VtPoint2i extent = chart->GetExtent();
  const auto clamp_x = [&](int32_t x) {
    return std::clamp(x, origin.x, origin.x + extent.x) - origin.x;
  };
  const auto clamp_y = [&](int32_t y) {
    return std::clamp(y, origin.y, origin.y + extent.y) - origin.y;
  };
  const VtPoint2i dpi = chart->GetResolution();
  const auto twips = [&](int32_t x, int32_t y) {
    return VtPoint2f(static_cast<float>(pixels_to_twips(dpi.x, clamp_x(x))),
                     static_cast<float>(pixels_to_twips(dpi.y, clamp_y(y))));
  };
  return VtRect2f(twips(r[1], r[0]), twips(r[3], r[2]));
}

bool is_section_kind(int kind) { return kind >= VT_ITEM_TITLE && kind <= VT_ITEM_PLOT; }

// The on-screen item of the chart's object in the current worksheet
// window, or null.
ObjectItem *item_of(VtChart *chart) {
  const WorksheetWindowTail *tail =
      current_sheet_window != nullptr ? sheetwin_tail(current_sheet_window) : nullptr;
  if (tail == nullptr || chart == nullptr) return nullptr;
  for (ObjectItem *item = tail->object_items; item != nullptr; item = item->next)
    if (item->object == chart->GetHostObject()) return item;
  return nullptr;
}

// The double-click script of an item: MSG_DOUBLE_CLICK_PART plus the
// item's code, one message for both kinds of label.
int item_script_message(int kind) {
  switch (kind) {
    case VT_ITEM_SERIES_LABEL:
    case VT_ITEM_POINT_LABEL:
      return MSG_DOUBLE_CLICK_LABEL;
    case VT_ITEM_PLOT:
      return MSG_DOUBLE_CLICK_PART + 5;
    case VT_ITEM_SERIES:
    case VT_ITEM_POINT:
      return MSG_DOUBLE_CLICK_PART + 4;
    case VT_ITEM_AXIS:
      return MSG_DOUBLE_CLICK_PART + 6;
    case VT_ITEM_AXIS_TITLE:
      return MSG_DOUBLE_CLICK_PART + 7;
    case VT_ITEM_TITLE:
    case VT_ITEM_FOOTNOTE:
    case VT_ITEM_LEGEND:
      return MSG_DOUBLE_CLICK_PART + kind;
    default:
      return MSG_DOUBLE_CLICK_PART;
  }
}

}  // namespace

void chart_glue_mouse_press(VtChart *chart, int32_t v, int32_t h, int flags) {
  const int state = state_word(flags);
  const VtPoint2i point = host_point(v, h);
  {
    ChartDriverScope driver(chart);
    chart->MousePress(state, point);
  }
  ObjectTracking &t = *objtrack();
  show_selected_item(chart);
  const int kind = chart_glue_item_kind_at_point(chart, point, 2);
  if (kind == VT_ITEM_CHART) {
    t.state = chart->GetSelectionCount() > 1 ? TRACK_TOOL_IDLE : TRACK_MOVE;
    return;
  }
  if (kind == VT_ITEM_POINT) show_point_tip(chart, v, h);
  t.state = press_mode(chart, kind, state);
  if (t.state == TRACK_CHART) tracked = chart;
}

void chart_glue_mouse_drag(VtChart *chart, int32_t v, int32_t h, int flags) {
  if (chart == nullptr) return;
  ChartDriverScope driver(chart);
  chart->MouseMove(state_word(flags), host_point(v, h));
}

void chart_glue_mouse_release(VtChart *chart, int32_t v, int32_t h, int flags) {
  if (chart != nullptr) {
    show_tip_box(host_window(chart), nullptr, v, h);
    ChartDriverScope driver(chart);
    chart->MouseRelease(state_word(flags), host_point(v, h));
  }
  objtrack()->state = TRACK_TOOL_IDLE;
  tracked = nullptr;
}

int chart_glue_item_kind_at_point(VtChart *chart, VtPoint2i point, int mode) {
  if (chart == nullptr) return 0;
  const VtPoint2i at = point - chart->GetOrigin();
  if (mode == 1) {
    VtRef<VtSelection> picked;
    picked.Adopt(chart->CopySelectionAt(at));
    const auto *item = dynamic_cast<const VtChartItemSelection *>(picked.Get());
    return item != nullptr ? item->GetItemKind() : 0;
  }
  ChartItemId id;
  return chart->GetItemAt(at, &id) == VT_OK ? id.kind : 0;
}

VtChart *chart_glue_tracked_chart() { return tracked; }

void chart_glue_forget_tracked(const VtChart *chart) {
  if (chart != nullptr && chart == tracked) tracked = nullptr;
}

int16_t chart_glue_scroll_command(VtChart *chart, int code, int argument) {
  if (chart == nullptr) return 0;
  if (code == MOVE_KEY_DOWN || code == MOVE_KEY_UP) {
    // The chart's key handling takes the repeat count; the argument has
    // no use there.
    (void)argument;
    if (code == MOVE_KEY_DOWN) {
      chart->HostKeyDown(code, 1);
    } else {
      chart->HostKeyUp(code);
    }
    return -1;
  }
  VtArray *all = chart->GetSeriesArray();
  const int n = all->GetCount();
  VtSeries *selected = selected_series(chart);
  if (selected == nullptr || n < 2) return 0;
  const int c = moved_position(code, selected->GetPosition(), n);
  if (c < 0) return 0;
  selected->SetPosition(c);
  int next = 0;
  for (int i = 0; i < all->GetSize(); i++) {
    auto *series = static_cast<VtSeries *>(all->GetAt(i));
    if (series == nullptr || series == selected) continue;
    if (next == c) next++;
    series->SetPosition(next++);
  }
  return -1;
}

void chart_glue_move_sections(VtChart *chart, const int16_t cells[4], const uint8_t fractions[4]) {
  if (chart == nullptr || chart->IsLayoutEditing() == 0) return;
  ChartDriverScope driver(chart);
  for (int i = 0; i < chart->GetSelectionCount(); i++) {
    auto *selection = dynamic_cast<VtChartItemSelection *>(chart->GetSelectionAt(i));
    if (selection == nullptr || !is_section_kind(selection->GetItemKind())) continue;
    VtChartSection *section = selection->GetSection();
    if (section == nullptr) continue;
    section->SetRect(frame_twips(chart, cells, fractions));
    section->SetPosition(VT_SECTION_FREE);
  }
  chart->InvalidateAll();
}

const char *chart_glue_selection_text(VtChart *chart, int n) {
  selection_text[0] = '\0';
  auto *selection =
      chart != nullptr ? dynamic_cast<VtChartItemSelection *>(chart->GetSelectionAt(n)) : nullptr;
  ChartItemId id;
  if (selection == nullptr || selection->GetItemId(&id) != VT_OK) id.kind = VT_ITEM_CHART;
  // The descriptions follow MSG_CHART_SELECTION, one a kind.
  const char *format = msg_cstr(MSG_CHART_SELECTION + id.kind);
  switch (id.kind) {
    case VT_ITEM_CHART:
    case VT_ITEM_TITLE:
    case VT_ITEM_FOOTNOTE:
    case VT_ITEM_LEGEND:
    case VT_ITEM_PLOT:
      format_text(selection_text, sizeof selection_text, format);
      break;
    case VT_ITEM_SERIES:
      format_text(selection_text, sizeof selection_text, format, id.index[0] + 1);
      break;
    case VT_ITEM_POINT:
    case VT_ITEM_POINT_LABEL:
      format_text(selection_text, sizeof selection_text, format, id.index[1] + 1, id.index[0] + 1);
      break;
    case VT_ITEM_AXIS:
    case VT_ITEM_AXIS_TITLE: {
      VtAxis *axis = vt_axis_for_index(chart, id.index[0]);
      format_text(selection_text, sizeof selection_text, format,
                  axis != nullptr ? axis->GetId() : 0);
      break;
    }
    default:
      break;
  }
  return selection_text;
}

void chart_glue_record_view(double rotation, double elevation) {
  if (recorder_target == nullptr) return;
  // The lines set the view of the selected charts: the chart turned is
  // selected first, though the sheet records its selection only when the
  // mouse comes up.
  sheetwin_write_selection();
  char line[256];
  format_text(line, sizeof line, msg_cstr(MSG_RECORD_CHART_ROTATION),
              static_cast<int>(std::trunc(rotation)));
  recorder_append(line, 0);
  format_text(line, sizeof line, msg_cstr(MSG_RECORD_CHART_ELEVATION),
              static_cast<int>(std::trunc(elevation)));
  recorder_append(line, 0);
}

int16_t chart_glue_set_in_paste(int16_t value) {
  in_paste = value;
  return value;
}

int16_t chart_glue_in_paste() { return in_paste; }

int chart_glue_item_script_message(VtChart *chart) {
  ChartItemId id;
  const int kind = chart != nullptr && chart->GetSelectedItem(&id) == VT_OK ? id.kind : 0;
  return item_script_message(kind);
}

int16_t chart_glue_run_item_script(VtChart *chart) {
  return run_script_message(chart_glue_item_script_message(chart));
}

void chart_glue_set_manual_layout(int value) {
  WindowRecord *front = find_window(WINDOW_KIND_WORKSHEET);
  if (front == nullptr) return;
  for (const SelectionItem *item = sheetwin_selection(front); item != nullptr; item = item->next) {
    if (item->kind != SEL_ITEM_OBJECT) continue;
    if (VtChart *chart = chart_glue_chart(static_cast<DrawObject *>(item->object))) {
      chart->SetManualLayout(value != 0 ? -1 : 0);
      chart->SetLayoutEditing(value != 0 ? -1 : 0);
    }
  }
  if (WorksheetDocument *document = sheetwin_document(front)) {
    document->modified = -1;
    document->change_counter++;
  }
}

void chart_glue_on_chart_selected(VtChart *chart) {
  ObjectItem *item = item_of(chart);
  SelectionItem *head =
      current_sheet_window != nullptr ? sheetwin_selection(current_sheet_window) : nullptr;
  if (item == nullptr || head == nullptr) return;
  SelectionItem added{};
  added.kind = SEL_ITEM_OBJECT;
  added.object = item->object;
  added.item_link = item;
  sel_list_add(head, &added);
  objsel_link_items();
}

void chart_glue_show_handles(VtChart *chart, int flag) {
  ObjectItem *item = item_of(chart);
  if (item == nullptr) return;
  if (object_drawing_flag > 1) object_drawing_flag = -1;
  // The library's flag is a truth: drawn in highlight, a second call
  // takes the handles away again, as the chart's own marks do.
  if (flag != 0) objitem_draw_handles(item, HANDLE_TOGGLE);
}
