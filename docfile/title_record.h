// A text block: a few lines drawn inside a rectangle with a backdrop.
// Old chart records keep their titles this way, and a worksheet
// document its page header and footer. The serializer's framed style
// (code 11) stores it without its rectangle.
#ifndef VORLA_DOCFILE_TITLE_RECORD_H
#define VORLA_DOCFILE_TITLE_RECORD_H

#include <cstdint>

#include "docfile/chart_dataref.h"
#include "docfile/host_forms.h"

struct PageBand;

struct TitleRecord {
  HostBackdrop backdrop;
  DataRef lines;  // cells (a line a cell along the longer side) or a literal
  // Titles and footnotes: 0 horizontal, 90 turned; axis titles: 1 vertical.
  int16_t rotation;
  // 0: a fixed 20-twip margin; n: the largest font size in twips over n.
  uint8_t margin_divisor;
  // Titles: a position code 0 to 4; page bands: 0 left, 1 right, other
  // values centred; 5 hidden everywhere.
  uint8_t placement;
  int32_t rectangle[4];  // top, left, bottom, right where last laid out
};

// A page header or footer band as a text block: its frame, its source
// range as the reference's range (kind left unset), rotation, margin
// divisor and placement; no rectangle.
void title_record_of_band(TitleRecord *block, const PageBand &band);

#endif
