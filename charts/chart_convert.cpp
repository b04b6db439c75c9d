// A sheet chart stored as the chart library's archive.
#include "charts/chart_convert.h"

#include <cstdint>
#include <cstring>

#include "charts/chart_object.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "vt/base/archive.h"
#include "vt/base/status.h"
#include "vt/base/string_value.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_text.h"
#include "vt/lib/data_grid.h"
#include "vt/plot/plot.h"

int chart_glue_save(uint8_t **position, VtChart *chart) {
  VtStream stream(*position);
  VtArchive archive(&stream, true);
  archive.WriteObject(chart);
  *position = stream.GetCursor();
  return archive.IsGood() ? 1 : 0;
}

namespace {

// A block stored with a text of its own that its cells no longer show was
// given a literal after its range was linked: it stays as stored.
bool shows_its_cells(VtDataGrid *grid, VtGridRange *range, const VtTextBlock &block) {
  const VtString *stored = block.GetText();
  if (stored == nullptr || stored->IsEmpty()) return true;
  const VtString *cells = grid->GetCellTextAt(range, 0);
  return cells != nullptr && std::strcmp(cells->GetText(), stored->GetText()) == 0;
}

bool relinks(VtDataGrid *grid, VtGridRange *range, const VtTextBlock &block) {
  return range != nullptr && range->IsValid() && shows_its_cells(grid, range, block);
}

// The links of the texts to their cells are not stored: a text whose
// range was stored linked follows its cells again.
void relink_texts(VtChart *chart) {
  VtDataGrid *grid = chart->GetDataGrid();
  if (grid == nullptr) return;
  VtChartText *sections[] = {chart->GetTitle(), chart->GetFootnote()};
  VtGridRange *ranges[] = {grid->GetTitleRange(), grid->GetFootnoteRange()};
  for (int i = 0; i < 2; i++) {
    if (sections[i] != nullptr && relinks(grid, ranges[i], sections[i]->GetTextBlock())) {
      sections[i]->SetTextLink(grid, ranges[i]);
    }
  }
  VtChartPlot *plot = chart->GetPlot();
  for (int id = 1; plot != nullptr && id <= 4; id++) {
    VtAxis *axis = plot->GetAxis(id);
    if (axis != nullptr && relinks(grid, grid->GetAxisTitleRange(id), axis->GetTitle())) {
      axis->SetTitleLink(grid);
    }
  }
}

}  // namespace

int chart_glue_load(uint8_t **cursor, VtChart **slot, DrawObject *object) {
  *slot = nullptr;
  VtStream stream(*cursor);
  VtObject *root;
  int status;
  {
    VtArchive archive(&stream, false);
    root = archive.ReadObject(nullptr, &VtObject::classInfo);
    status = archive.GetStatus();
  }
  *cursor = stream.GetCursor();
  const bool chart = root != nullptr && root->IsKindOf(&VtChart::classInfo);
  if (status != VT_OK || !chart) {
    if (root != nullptr) root->Release();
    if (status == VT_UNKNOWN_CLASS || status == VT_OK) report_error(ERR_NOT_AVAILABLE);
    return 0;
  }
  *slot = static_cast<VtChart *>(root);
  relink_texts(*slot);
  chart_glue_set_host(*slot, object);
  return 1;
}
