// The question for a chart's own text: its title, its footnote or the
// title of the axis selected in it.
#ifndef VORLA_CHARTS_CHART_TEXT_DIALOG_H
#define VORLA_CHARTS_CHART_TEXT_DIALOG_H

class VtChart;

enum ChartTextPart { CHART_TEXT_TITLE, CHART_TEXT_FOOTNOTE, CHART_TEXT_AXIS_TITLE };

// Asks for the part's text, filled with the text it has, and sets the
// answer with the statement a script would write (showing a hidden title
// or footnote at the centre), so that the recorder writes that statement
// and not the question. Cancel changes nothing.
void chart_text_dialog_ask(VtChart *chart, ChartTextPart part);

#endif
