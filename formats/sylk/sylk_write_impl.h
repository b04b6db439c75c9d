// The state of one SYLK export, shared by the writer's steps.
#ifndef VORLA_FORMATS_SYLK_SYLK_WRITE_IMPL_H
#define VORLA_FORMATS_SYLK_SYLK_WRITE_IMPL_H

#include <string>
#include <unordered_map>
#include <vector>

#include "formats/foreign_writers.h"

struct WorksheetDocument;

// The nine date and time pictures, for the format kinds 5 to 13.
constexpr int SYLK_DATE_PICTURES = 9;

struct SylkWriter {
  ExportByteSink sink;
  WorksheetDocument *document;
  int sheet;
  int last_row;  // of the used range, 0-based; -1 for an empty sheet
  int last_column;
  // Number pictures: attribute word to picture number.
  std::unordered_map<uint16_t, int> number_pictures;
  std::vector<uint16_t> number_order;
  // Custom pictures and fonts by format entry; -1 where there is none.
  std::vector<int> entry_picture;
  std::vector<int> entry_font;
  std::vector<std::string> custom_pictures;  // their texts, in number order
  std::vector<std::string> fonts;            // font records from font 5
  int written_row;                           // 1-based, of the last ;Y
  int written_column;
  int problems;
  int stop_asking;
};

// Writes `line` with its bytes above 127 escaped and a line feed; false
// (message 1072 posted) when the sink fails.
bool sylk_write_line(SylkWriter *w, const std::string &line);
// Collects the pictures and fonts the sheet's cells and formats use.
void sylk_collect_formats(SylkWriter *w);
// The picture text of a number format's attribute word.
std::string sylk_number_picture(uint16_t attribute);
// The F and C records of every cell; false when the export must end.
bool sylk_write_cells(SylkWriter *w);

#endif
