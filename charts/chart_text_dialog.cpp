/*
 * Asks the user for the text of a chart title, footnote or axis title and applies the answer by
 * running a script statement. The question starts with the part's present text; the answer is
 * quoted as a script literal and put into the statement that the part's row of a table supplies. A
 * title or footnote that exists but is hidden gets a second statement in the same run, which
 * positions it.
 */
#include "charts/chart_text_dialog.h"

#include <cstddef>
#include <cstdio>

#include "charts/chart_vm.h"
#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "script/run_script.h"
#include "sheet/user_hooks.h"
#include "vt/base/string_value.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_text.h"
#include "vt/graphics/text_block.h"

namespace {

// The longest answer a string literal of a statement holds, and its NUL.
constexpr size_t kAnswerMax = 256;

struct PartStatements {
  int label;
  const char *set;   // formatted with the quoted text
  const char *show;  // added when the part is hidden; "" none
};

// Indexed directly by ChartTextPart, so the rows must keep the enum's order.
constexpr PartStatements kParts[] = {
    {MSG_FIELD_CHART_TITLE, "CHART TITLE TEXT %s", "; CHART TITLE POSITION CENTER"},
    {MSG_FIELD_CHART_FOOTNOTE, "CHART FOOTNOTE TEXT %s", "; CHART FOOTNOTE POSITION CENTER"},
    {MSG_FIELD_CHART_AXIS_TITLE, "CHART AXIS TITLE TEXT %s", ""},
};

VtChartText *text_section(VtChart *chart, ChartTextPart part) {
  if (part == CHART_TEXT_TITLE) return chart->GetTitle();
  return part == CHART_TEXT_FOOTNOTE ? chart->GetFootnote() : nullptr;
}

// The part's text now; null without one.
const VtString *current_text(VtChart *chart, ChartTextPart part) {
  if (part != CHART_TEXT_AXIS_TITLE) {
    const VtChartText *section = text_section(chart, part);
    return section != nullptr ? section->GetText() : nullptr;
  }
  // Axis number 0 picks the first axis selected inside the chart.
  VtAxis *axis = chart_glue_find_axis(chart, 0);
  return axis != nullptr ? axis->GetTitle().GetText() : nullptr;
}

// An axis title has no section here, so it never counts as hidden.
bool hidden(VtChart *chart, ChartTextPart part) {
  const VtChartText *section = text_section(chart, part);
  return section != nullptr && section->IsShown() == 0;
}

}  // namespace

void chart_text_dialog_ask(VtChart *chart, ChartTextPart part) {
  if (chart == nullptr) return;
  const PartStatements &words = kParts[part];
  char answer[kAnswerMax] = "";
  if (const VtString *text = current_text(chart, part); text != nullptr)
    std::snprintf(answer, sizeof answer, "%s", text->GetText());
  if (!user_hooks.ask_text(msgfile_cstr(MSG_CHART_TEXT_TITLE), msgfile_cstr(words.label), answer,
                           sizeof answer))
    return;
  // Every character may come back doubled, and the quotes round it.
  char literal[2 * kAnswerMax + 4];
  if (!script_quote_cstr(answer, literal, sizeof literal)) return;
  // The 96 spare bytes cover the fixed words: for the footnote, 20 characters before the literal
  // and 32 after it.
  char statement[sizeof literal + 96];
  const int length = std::snprintf(statement, sizeof statement, words.set, literal);
  if (hidden(chart, part) && length > 0)
    std::snprintf(statement + length, sizeof statement - length, "%s", words.show);
  run_script_text_ex(statement, 1);
}
