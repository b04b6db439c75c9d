// The labels of an old chart record's source range: when the record
// arranges its series automatically, the cells at the range's top-left
// corner decide whether its first row and first column hold labels, and
// the range splits into a title cell, a row of labels, a column of labels
// and the data.
#ifndef VORLA_CHARTS_CHART_SOURCE_LABELS_H
#define VORLA_CHARTS_CHART_SOURCE_LABELS_H

struct ChartRecord;
struct WorksheetDocument;

// Cell classes.
enum : int {
  CHART_CELL_OTHER = 1,   // empty, an error, anything else
  CHART_CELL_LABEL = 2,   // text, or a number formatted as a date or time
  CHART_CELL_NUMBER = 5,  // any other number
};

// The class of the cell at (row, column) of the document's current sheet:
// text and numbers whose format family (bits 4 to 7) lies in 5..13 are
// labels.
int chart_cell_class(const WorksheetDocument *document, int row, int column);
// Splits the record's source range into its title, row-label and
// column-label references and its data range, reading the cells of the
// current document (nothing happens unless the arrangement is automatic).
// A literal title stays.
void chart_split_source_range(ChartRecord *record);

#endif
