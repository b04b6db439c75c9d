// A sheet chart stored as the chart library's archive.
#include "charts/chart_convert.h"

#include <cstdint>

#include "charts/chart_object.h"
#include "data/messages.h"
#include "foundation/errors.h"
#include "vt/base/archive.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"

int chart_glue_save(uint8_t **position, VtChart *chart) {
  VtStream stream(*position);
  VtArchive archive(&stream, true);
  archive.WriteObject(chart);
  *position = stream.GetCursor();
  return archive.IsGood() ? 1 : 0;
}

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
  chart_glue_set_host(*slot, object);
  return 1;
}
