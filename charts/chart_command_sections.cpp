// Groups 1 to 3 of the chart attribute command: title, footnote, legend.
#include "charts/chart_command_impl.h"
#include "charts/chart_text_dialog.h"
#include "docfile/chart_dataref.h"
#include "script/args.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/chart_text.h"
#include "vt/lib/data_grid.h"

namespace {

// Places, hides and fills a chart's title, footnote and legend from one clause. Title and footnote
// share all their code: the `footnote` flag picks the text section, the position table and the
// matching range in the data grid. Text either follows a cell range, through a link between
// section and grid, or is set from a literal. A position code is looked up in a table per section,
// and kHideCode is tested apart because it lies past the end of those tables.
constexpr int kHideCode = 5;
constexpr int16_t kSectionChanged = 32;

// Position code 0..4 to library position, by section.
constexpr int kTitlePositions[] = {0, 2, 1, 1, 1};
// Indexed by position code, so code 1 puts a footnote at 7 where the title table gives 2. Codes 2,
// 3 and 4 share one place in both tables.
constexpr int kFootnotePositions[] = {5, 7, 6, 6, 6};
constexpr int kLegendPositions[] = {3, 4, 6, 1, 0};

// Can return null; the callers test for it before they use the section.
VtChartText *text_section(VtChart *chart, int footnote) {
  if (footnote != 0) return chart->GetFootnote();
  return chart->GetTitle();
}

VtGridRange *grid_range(VtDataGrid *grid, int footnote) {
  return footnote != 0 ? grid->GetFootnoteRange() : grid->GetTitleRange();
}

void place_section(ChartClause &c, int footnote) {
  VtChartText *section = text_section(c.chart, footnote);
  const int code = clause_byte(c);
  const int position = clause_table(footnote != 0 ? kFootnotePositions : kTitlePositions, code);
  // The code is read before this test, so the cursor moves on even when the section is missing or
  // the code is unknown.
  if (section == nullptr || (code != kHideCode && position < 0)) return;
  if (code == kHideCode) {
    section->SetShown(0);
    return;
  }
  const VtString *text = section->GetText();
  // A section without text is not turned on, but it still takes the position below.
  if (text != nullptr && text->GetText()[0] != '\0') section->SetShown(-1);
  section->SetPosition(position);
}

// The section's text follows the range's cells.
void link_range(VtChart *chart, int footnote, const GridRangeRecord &range) {
  VtDataGrid *grid = chart->GetDataGrid();
  VtChartText *section = text_section(chart, footnote);
  if (grid == nullptr || section == nullptr) return;
  if (footnote != 0) {
    grid->SetFootnoteRange(range);
  } else {
    grid->SetTitleRange(range);
  }
  VtString *text = section->GetText();
  // The cells' text is written straight into the section's own string, before the link is made and
  // the change is announced.
  if (text != nullptr) grid->GetLabelTextAt(range, text);
  // The link uses the grid's stored range, not the caller's `range`, so that range must have been
  // set above.
  section->SetTextLink(grid, grid_range(grid, footnote));
  section->SectionChanged(kSectionChanged);
}

// The text of a literal, or the grid's own title text, or none.
void set_text(VtChart *chart, int footnote, const LiteralText *literal) {
  VtChartText *section = text_section(chart, footnote);
  VtDataGrid *grid = chart->GetDataGrid();
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  if (section == nullptr || !text) return;
  // A literal wins over the grid. Without one, the section goes back to the grid's own title or
  // footnote text.
  if (literal != nullptr && literal->text != nullptr) {
    text->AppendCounted(literal->text);
    section->SetText(text.Get());
    return;
  }
  // A missing grid counts as not found, so the branch for 0 below can rely on the grid being
  // there.
  const int found = grid == nullptr ? -1
                    : footnote != 0 ? grid->GetFootnoteText(text.Get())
                                    : grid->GetTitleText(text.Get());
  if (found == 0) {
    // The text just fetched only shows that the grid has one; the section is linked to the range
    // instead of receiving this copy.
    section->SetTextLink(grid, grid_range(grid, footnote));
  } else {
    section->SetText(nullptr);
  }
}

void text_from_reference(ChartClause &c, int footnote) {
  DataRef ref{};
  GridRangeRecord range{};
  const int source = clause_read_title_source(c, &ref, &range);
  if (source > 0) {
    link_range(c.chart, footnote, range);
  } else if (source == 0) {
    // A reference that is no literal passes null, which makes set_text fall back to the grid's
    // text.
    set_text(c.chart, footnote, ref.kind == DATAREF_LITERAL ? ref.literal : nullptr);
    VtChartText *section = text_section(c.chart, footnote);
    if (section != nullptr) section->SectionChanged(kSectionChanged);
  }
  // Reached for every result, -1 included, and only after set_text has used the literal that the
  // reference holds.
  chart_dataref_clear(&ref);
}

}  // namespace

void chart_clause_title(ChartClause &c, int footnote) {
  GridRangeRecord range{};
  switch (clause_byte(c)) {
    case 0:
      place_section(c, footnote);
      break;
    case 2:
      if (!clause_selected_cells(&range)) return;
      link_range(c.chart, footnote, range);
      // Must follow link_range, which has by then given the title its new range. The footnote has
      // no such step.
      if (footnote == 0 && c.chart->GetTitle() != nullptr) c.chart->GetTitle()->SetContentValid(0);
      break;
    case 3:
      text_from_reference(c, footnote);
      break;
    case 4:
      // Asked once for all the selected charts: the answer's statement
      // reaches every one of them.
      if (c.chart == clause_first_chart())
        chart_text_dialog_ask(c.chart, footnote != 0 ? CHART_TEXT_FOOTNOTE : CHART_TEXT_TITLE);
      break;
    default:
      break;
  }
}

void chart_clause_legend(ChartClause &c) {
  VtChartLegend *legend = c.chart->GetLegend();
  const int code = clause_byte(c);
  const int position = clause_table(kLegendPositions, code);
  // The hide code is 5 and the table ends at 4, so its lookup gives -1; without the first test
  // hiding would be refused as an unknown code.
  if (legend == nullptr || (code != kHideCode && position < 0)) return;
  if (code == kHideCode) {
    legend->SetShown(0);
    return;
  }
  // Unlike a title, the legend is shown for any valid position, with no test for content.
  legend->SetShown(-1);
  legend->SetPosition(position);
}
