/*
 * Brings the chart library up once per process and lets it be restarted. Startup walks a constant
 * table that describes the library's classes by record, name, schema number, base list and
 * factory, and registers each row, bases first. It then builds the date names, creates the
 * environment and the units, starts the graphics part and enters one method set for each chart
 * type. A flag records that this has happened: shutdown frees just the date names, so a later
 * startup only builds those again and leaves the rest as it was.
 */
#include "vt/library_startup.h"

#include <iterator>

#include "vt/base/array.h"
#include "vt/base/bytes.h"
#include "vt/base/collection.h"
#include "vt/base/date_time.h"
#include "vt/base/numbers.h"
#include "vt/base/string_value.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/chart/axis_scale_block.h"
#include "vt/chart/category_axis.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/chart/chart_element.h"
#include "vt/chart/chart_legend.h"
#include "vt/chart/chart_section.h"
#include "vt/chart/chart_text.h"
#include "vt/chart/contour_legend.h"
#include "vt/chart/date_axis.h"
#include "vt/chart/date_interval.h"
#include "vt/chart/polar_axis.h"
#include "vt/chart/radar_axis.h"
#include "vt/chart/rotate_manager.h"
#include "vt/chart/scale_interval.h"
#include "vt/chart/select_manager.h"
#include "vt/chart/selection_classes.h"
#include "vt/chart/value_axis.h"
#include "vt/graphics/backdrop.h"
#include "vt/graphics/bicubic.h"
#include "vt/graphics/bitmap.h"
#include "vt/graphics/font.h"
#include "vt/graphics/graphics_startup.h"
#include "vt/graphics/light.h"
#include "vt/graphics/picture.h"
#include "vt/graphics/text_block.h"
#include "vt/graphics/value_block.h"
#include "vt/lib/btree.h"
#include "vt/lib/data_grid.h"
#include "vt/lib/environment.h"
#include "vt/lib/grid_range.h"
#include "vt/lib/list.h"
#include "vt/lib/map.h"
#include "vt/lib/matrix.h"
#include "vt/lib/matrix2.h"
#include "vt/lib/system_resources.h"
#include "vt/lib/units.h"
#include "vt/plot/area_method.h"
#include "vt/plot/bar_method.h"
#include "vt/plot/bubble_method.h"
#include "vt/plot/bubble_plot.h"
#include "vt/plot/chart_method.h"
#include "vt/plot/data_element.h"
#include "vt/plot/hilo_method.h"
#include "vt/plot/hilo_painter.h"
#include "vt/plot/horz_painter.h"
#include "vt/plot/line_method.h"
#include "vt/plot/method_set.h"
#include "vt/plot/pie.h"
#include "vt/plot/pie_plot.h"
#include "vt/plot/plot.h"
#include "vt/plot/plot_painter.h"
#include "vt/plot/polar_method.h"
#include "vt/plot/polar_painter.h"
#include "vt/plot/series.h"
#include "vt/plot/step_method.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/plot/surface_data.h"
#include "vt/plot/surface_desc.h"
#include "vt/plot/surface_elements.h"
#include "vt/plot/surface_plot.h"
#include "vt/plot/xlabel_painter.h"
#include "vt/plot/xy_method.h"
#include "vt/plot/xy_plot.h"
#include "vt/plot/xyz_method.h"
#include "vt/plot/xyz_plot.h"
#include "vt/window/mouse_manager.h"
#include "vt/window/selection.h"
#include "vt/window/window.h"

namespace {

// Each base list holds one class record and a closing null, so its end can be found without a
// count; RegisterClassInfo is given none. The lists have static storage, so pointers to them stay
// valid for the whole run. They hold addresses only, so they are ready before the records
// themselves are registered. VtObject, the root, has no list at all, and a class directly below it
// names this one.
VtClassInfo *const object_parent[] = {&VtObject::classInfo, nullptr};
// Surface levels and data
VtClassInfo *const band_item_parent[] = {&VtCBandItem::classInfo, nullptr};
// VtBiCubicData has no factory in the table; VtSurfaceData, which names it as its base, does, so
// only the derived class can be made through its row.
VtClassInfo *const bicubic_data_parent[] = {&VtBiCubicData::classInfo, nullptr};
// Shared by VtArray, VtBtree, VtList, VtMatrix and VtMatrix2. VtMap is not among them: its chain
// is VtMap, VtBtree, VtCollection, VtObject.
VtClassInfo *const collection_parent[] = {&VtCollection::classInfo, nullptr};
VtClassInfo *const value_parent[] = {&VtValue::classInfo, nullptr};
VtClassInfo *const btree_parent[] = {&VtBtree::classInfo, nullptr};
// Four managers share this base: select, drag, resize and the chart's rotate manager.
// VtChSelectManager reaches it one step further up, through VtSelectManager.
VtClassInfo *const mouse_manager_parent[] = {&VtMouseManager::classInfo, nullptr};
// Item selection
VtClassInfo *const select_manager_parent[] = {&VtSelectManager::classInfo, nullptr};
VtClassInfo *const selection_parent[] = {&VtSelection::classInfo, nullptr};
// Direct base of the chart, plot, axis, axis title, series and data point selections, and of two
// further bases without factories, one for text sections and one for labels.
VtClassInfo *const item_selection_parent[] = {&VtChartItemSelection::classInfo, nullptr};
// The legend selection hangs here beside title and footnote, although VtChartLegend itself derives
// from VtChartSection and not from VtChartText. The selection tree does not mirror the section
// tree.
VtClassInfo *const text_selection_parent[] = {&VtChTextSectionSelection::classInfo, nullptr};
// Used for the axis label selection alone; the axis title selection names VtChartItemSelection
// instead, so a search for VtChAxisSelection along these lists finds labels but not titles.
VtClassInfo *const axis_selection_parent[] = {&VtChAxisSelection::classInfo, nullptr};
VtClassInfo *const label_selection_parent[] = {&VtChBaseLabelSelection::classInfo, nullptr};
VtClassInfo *const window_parent[] = {&VtWindow::classInfo, nullptr};
// VtChartText, VtChartLegend and VtChartPlot are the direct sections. Titles and footnotes come
// one step lower, so the row of VtChartText has to stand between VtChartSection and them.
VtClassInfo *const section_parent[] = {&VtChartSection::classInfo, nullptr};
VtClassInfo *const text_parent[] = {&VtChartText::classInfo, nullptr};
// The stub, X-labelled 2D, pie 2D and XY painters start from here. Every other plot painter in the
// table comes from one of the last three.
VtClassInfo *const painter_parent[] = {&VtChartPlotPainter::classInfo, nullptr};
VtClassInfo *const interval_parent[] = {&VtScaleInterval::classInfo, nullptr};
VtClassInfo *const value_block_parent[] = {&VtValueBlock::classInfo, nullptr};
VtClassInfo *const element_parent[] = {&VtChartElement::classInfo, nullptr};
VtClassInfo *const axis_element_parent[] = {&VtAxisElement::classInfo, nullptr};
// Value, category and polar axes come from VtAxisPainter, not from VtAxis. Of the axis classes
// here, only VtXYAxis names VtAxis as its base.
VtClassInfo *const axis_painter_parent[] = {&VtAxisPainter::classInfo, nullptr};
// VtValuePolarAxis belongs to the value axes and VtPolarAxis does not, so the two radar axes end
// up on separate branches: VtValueRadarAxis under VtValuePolarAxis, and VtRadarAxis under
// VtPolarAxis.
VtClassInfo *const value_axis_parent[] = {&VtValueAxis::classInfo, nullptr};
VtClassInfo *const category_axis_parent[] = {&VtCategoryAxis::classInfo, nullptr};
VtClassInfo *const axis_parent[] = {&VtAxis::classInfo, nullptr};
// The legend painters form a single chain, from plain to line to band, so both lists are needed
// though each has one user.
VtClassInfo *const legend_painter_parent[] = {&VtChartLegendPainter::classInfo, nullptr};
VtClassInfo *const line_legend_parent[] = {&VtCLineLegendPainter::classInfo, nullptr};
VtClassInfo *const polar_axis_parent[] = {&VtPolarAxis::classInfo, nullptr};
VtClassInfo *const value_polar_axis_parent[] = {&VtValuePolarAxis::classInfo, nullptr};
// Data elements and bar methods
VtClassInfo *const method_parent[] = {&VtChartMethod::classInfo, nullptr};
// Series points, labels and stacks
VtClassInfo *const text_block_parent[] = {&VtTextBlock::classInfo, nullptr};
// Here the 2D method derives from the 3D one, as it also does for lines, areas and steps. The
// horizontal bars turn this round, VtBarHorz3dMethod deriving from VtBarHorz2dMethod, so the
// direction cannot be assumed for a new method.
VtClassInfo *const bar3d_parent[] = {&VtBar3dMethod::classInfo, nullptr};
VtClassInfo *const bar2d_parent[] = {&VtBar2dMethod::classInfo, nullptr};
VtClassInfo *const bar_horz2d_parent[] = {&VtBarHorz2dMethod::classInfo, nullptr};
// VtGantt3dMethod has the longest way up of the bar methods: VtBarHorz3dMethod, VtBarHorz2dMethod,
// VtBar2dMethod, VtBar3dMethod, VtChartMethod, VtObject.
VtClassInfo *const bar_horz3d_parent[] = {&VtBarHorz3dMethod::classInfo, nullptr};
// Bubble and high-low methods
VtClassInfo *const hilo_parent[] = {&VtHiLo2dMethod::classInfo, nullptr};
VtClassInfo *const hlc_parent[] = {&VtHLC2dMethod::classInfo, nullptr};
VtClassInfo *const ohlc_parent[] = {&VtOHLC2dMethod::classInfo, nullptr};
// Line methods
VtClassInfo *const line3d_parent[] = {&VtLine3dMethod::classInfo, nullptr};
// Area methods derive from VtLine3dMethod, and step methods from VtArea3dMethod in turn, so
// VtStep2dMethod counts as a step, an area and a line method along these lists.
VtClassInfo *const area3d_parent[] = {&VtArea3dMethod::classInfo, nullptr};
// Step, XY and XYZ methods
VtClassInfo *const step3d_parent[] = {&VtStep3dMethod::classInfo, nullptr};
VtClassInfo *const line2d_parent[] = {&VtLine2dMethod::classInfo, nullptr};
// Polar and radar methods
VtClassInfo *const xy_parent[] = {&VtXYMethod::classInfo, nullptr};
VtClassInfo *const polar2d_parent[] = {&VtPolar2dMethod::classInfo, nullptr};
VtClassInfo *const radar_line_parent[] = {&VtRadarLine2dMethod::classInfo, nullptr};
// 3D pies and donuts
VtClassInfo *const pie2d_parent[] = {&VtPie2D::classInfo, nullptr};
// VtDonut is a VtPie3D and that is a VtPie2D; the plot painters repeat this chain with
// VtDonut3dPlot, VtPie3dPlot and VtPie2dPlot in a separate tree.
VtClassInfo *const pie3d_parent[] = {&VtPie3D::classInfo, nullptr};
// X-labelled plot painters
VtClassInfo *const xlabel2d_parent[] = {&VtXLabeled2dPlot::classInfo, nullptr};
// The plots below this one also count as X-labelled 2D plots, since VtXLabeled3dPlot names
// VtXLabeled2dPlot as its base. Neither of the two has a factory in the table. Scatter, XYZ,
// surface and even VtContour2dPlot end up here, the last by way of VtSurface3dPlot.
VtClassInfo *const xlabel3d_parent[] = {&VtXLabeled3dPlot::classInfo, nullptr};
// Pie, XY, bubble, scatter and XYZ plot painters
VtClassInfo *const pie_plot_parent[] = {&VtPie2dPlot::classInfo, nullptr};
VtClassInfo *const pie3d_plot_parent[] = {&VtPie3dPlot::classInfo, nullptr};
VtClassInfo *const scatter_plot_parent[] = {&VtScatter3dPlot::classInfo, nullptr};
VtClassInfo *const xy_plot_parent[] = {&VtXYPlot::classInfo, nullptr};
// Horizontal bar, Gantt, hi-lo, polar and radar plot painters
VtClassInfo *const horz_bar2d_parent[] = {&VtHorzBar2dPlot::classInfo, nullptr};
// VtHorzBar3dPlot comes from VtXLabeled3dPlot and not from VtHorzBar2dPlot, unlike the bar
// methods, so a search for the 2D horizontal painter finds neither the 3D one nor its Gantt form.
VtClassInfo *const horz_bar3d_parent[] = {&VtHorzBar3dPlot::classInfo, nullptr};
VtClassInfo *const polar_plot_parent[] = {&VtPolar2dPlot::classInfo, nullptr};
VtClassInfo *const base_element_parent[] = {&VtBaseElement::classInfo, nullptr};
// The four special surface and contour elements name VtSurfaceElement, so their chain runs on
// through VtBaseElement and VtChartElement to VtObject.
VtClassInfo *const surface_element_parent[] = {&VtSurfaceElement::classInfo, nullptr};
VtClassInfo *const surface_plot_parent[] = {&VtSurface3dPlot::classInfo, nullptr};

// One row of the class table; the startup loop passes the five fields on to RegisterClassInfo in
// this order. The rows are plain aggregates of addresses and constants, so no constructor has to
// run before the table can be read.
struct ClassEntry {
  // Usually the classInfo of the class. Three axis parts and four surface elements give a
  // nameRecord instead, paired with the factory of their base.
  VtClassInfo *record;
  const char *name;
  // Belongs to the one class and is not taken from its base: VtChart has 6 over VtWindow's 2,
  // while VtSeriesLabel has 1 over VtTextBlock's 2.
  int schema;
  // Null for VtObject alone; otherwise a null-ended list whose class stands in an earlier row, as
  // VtCollection does before VtArray.
  VtClassInfo *const *parents;
  // Null where the class is just a base for others, such as VtMouseManager or VtXLabeled2dPlot;
  // code that takes a factory from here has to allow for that.
  VtFactory factory;
};

// Bases before the classes that derive from them.
const ClassEntry kClasses[] = {
    {&VtObject::classInfo, "VtObject", 1, nullptr, VtObject::Factory},
    {&VtCollection::classInfo, "VtCollection", 1, object_parent, VtCollection::Factory},
    {&VtValue::classInfo, "VtValue", 1, object_parent, VtValue::Factory},
    {&VtArray::classInfo, "VtArray", 1, collection_parent, VtArray::Factory},
    {&VtBtree::classInfo, "VtBtree", 1, collection_parent, VtBtree::Factory},
    {&VtBytes::classInfo, "VtBytes", 1, value_parent, VtBytes::Factory},
    {&VtCursor::classInfo, "VtCursor", 1, object_parent, VtCursor::Factory},
    {&VtGridRange::classInfo, "VtGridRange", 1, object_parent, VtGridRange::Factory},
    {&VtDataGrid::classInfo, "VtDataGrid", 1, object_parent, VtDataGrid::Factory},
    {&VtDateTime::classInfo, "VtDateTime", 1, value_parent, VtDateTime::Factory},
    {&VtDouble::classInfo, "VtDouble", 1, value_parent, VtDouble::Factory},
    {&VtEnvironment::classInfo, "VtEnvironment", 1, object_parent, VtEnvironment::Factory},
    {&VtFloat::classInfo, "VtFloat", 1, value_parent, VtFloat::Factory},
    {&VtInteger::classInfo, "VtInteger", 1, value_parent, VtInteger::Factory},
    {&VtIterator::classInfo, "VtIterator", 1, object_parent, VtIterator::Factory},
    {&VtList::classInfo, "VtList", 1, collection_parent, VtList::Factory},
    {&VtAssociation::classInfo, "VtAssociation", 1, object_parent, VtAssociation::Factory},
    {&VtMap::classInfo, "VtMap", 1, btree_parent, VtMap::Factory},
    {&VtMatrix::classInfo, "VtMatrix", 1, collection_parent, VtMatrix::Factory},
    {&VtMatrix2::classInfo, "VtMatrix2", 1, collection_parent, VtMatrix2::Factory},
    {&VtString::classInfo, "VtString", 1, value_parent, VtString::Factory},
    {&VtSystemResources::classInfo, "VtSystemResources", 1, object_parent,
     VtSystemResources::Factory},
    {&VtUnits::classInfo, "VtUnits", 1, object_parent, VtUnits::Factory},
    {&VtFont::classInfo, "VtFont", 1, object_parent, VtFont::Factory},
    {&VtFill::classInfo, "VtFill", 1, object_parent, VtFill::Factory},
    {&VtBackdrop::classInfo, "VtBackdrop", 1, object_parent, VtBackdrop::Factory},
    {&VtBiCubicData::classInfo, "VtBiCubicData", 1, object_parent, nullptr},
    {&VtBiCubicParser::classInfo, "VtBiCubicParser", 1, object_parent, VtBiCubicParser::Factory},
    {&VtBitmap::classInfo, "VtBitmap", 1, object_parent, VtBitmap::Factory},
    {&VtInfLight3::classInfo, "VtInfLight3", 1, object_parent, VtInfLight3::Factory},
    {&VtLight3::classInfo, "VtLight3", 1, object_parent, VtLight3::Factory},
    {&VtPict::classInfo, "VtPict", 1, object_parent, VtPict::Factory},
    {&VtPicture::classInfo, "VtPicture", 1, object_parent, VtPicture::Factory},
    {&VtTextBlock::classInfo, "VtTextBlock", 2, object_parent, VtTextBlock::Factory},
    {&VtValueBlock::classInfo, "VtValueBlock", 1, object_parent, VtValueBlock::Factory},
    {&VtWindow::classInfo, "VtWindow", 2, object_parent, VtWindow::Factory},
    {&VtMouseManager::classInfo, "VtMouseManager", 1, object_parent, nullptr},
    {&VtSelectManager::classInfo, "VtSelectManager", 1, mouse_manager_parent,
     VtSelectManager::Factory},
    {&VtDragManager::classInfo, "VtDragManager", 1, mouse_manager_parent, VtDragManager::Factory},
    {&VtResizeManager::classInfo, "VtResizeManager", 1, mouse_manager_parent,
     VtResizeManager::Factory},
    {&VtSelection::classInfo, "VtSelection", 1, object_parent, nullptr},
    {&VtChartSection::classInfo, "VtChartSection", 1, object_parent, VtChartSection::Factory},
    {&VtChart::classInfo, "VtChart", 6, window_parent, VtChart::Factory},
    {&VtChartText::classInfo, "VtChartText", 1, section_parent, VtChartText::Factory},
    {&VtChartTitle::classInfo, "VtChartTitle", 1, text_parent, VtChartTitle::Factory},
    {&VtChartFootnote::classInfo, "VtChartFootnote", 1, text_parent, VtChartFootnote::Factory},
    {&VtChartLegend::classInfo, "VtChartLegend", 1, section_parent, VtChartLegend::Factory},
    {&VtChartLegendPainter::classInfo, "VtChartLegendPainter", 1, object_parent,
     VtChartLegendPainter::Factory},
    {&VtCLineLegendPainter::classInfo, "VtCLineLegendPainter", 1, legend_painter_parent,
     VtCLineLegendPainter::Factory},
    {&VtCBandLegendPainter::classInfo, "VtCBandLegendPainter", 1, line_legend_parent,
     VtCBandLegendPainter::Factory},
    {&VtChartDataSource::classInfo, "VtChartDataSource", 1, object_parent,
     VtChartDataSource::Factory},
    {&VtChartMethod::classInfo, "VtChartMethod", 1, object_parent, VtChartMethod::Factory},
    // Series points, labels and stacks
    {&VtSeriesLabel::classInfo, "VtSeriesLabel", 1, text_block_parent, VtSeriesLabel::Factory},
    {&VtSeriesPoint::classInfo, "VtSeriesPoint", 1, object_parent, VtSeriesPoint::Factory},
    {&VtSeriesPointElement::classInfo, "VtSeriesPointElement", 1, object_parent,
     VtSeriesPointElement::Factory},
    {&VtSeriesPointLabel::classInfo, "VtSeriesPointLabel", 1, object_parent,
     VtSeriesPointLabel::Factory},
    {&VtSeriesStackData::classInfo, "VtSeriesStackData", 1, object_parent,
     VtSeriesStackData::Factory},
    {&VtSeriesStack::classInfo, "VtSeriesStack", 1, object_parent, VtSeriesStack::Factory},
    {&VtSeries::classInfo, "VtSeries", 2, object_parent, VtSeries::Factory},
    {&VtChartPlotPainter::classInfo, "VtChartPlotPainter", 1, object_parent, nullptr},
    {&VtStubPlotPainter::classInfo, "VtStubPlotPainter", 1, painter_parent,
     VtStubPlotPainter::Factory},
    {&VtChSubPlot::classInfo, "VtChSubPlot", 1, object_parent, VtChSubPlot::Factory},
    {&VtChartPlot::classInfo, "VtChartPlot", 4, section_parent, VtChartPlot::Factory},
    {&VtSurfaceDesc::classInfo, "VtSurfaceDesc", 1, object_parent, VtSurfaceDesc::Factory},
    // Surface levels and data
    {&VtCBandItem::classInfo, "VtCBandItem", 1, object_parent, VtCBandItem::Factory},
    {&VtCLineItem::classInfo, "VtCLineItem", 1, band_item_parent, VtCLineItem::Factory},
    {&VtSurfaceData::classInfo, "VtSurfaceData", 1, bicubic_data_parent, VtSurfaceData::Factory},
    // Axes and scales
    {&VtScaleInterval::classInfo, "VtScaleInterval", 1, object_parent, VtScaleInterval::Factory},
    {&VtPercentInterval::classInfo, "VtPercentInterval", 1, interval_parent,
     VtPercentInterval::Factory},
    {&VtLogInterval::classInfo, "VtLogInterval", 1, interval_parent, VtLogInterval::Factory},
    {&VtDateInterval::classInfo, "VtDateInterval", 1, interval_parent, VtDateInterval::Factory},
    {&VtAxisScaleBlock::classInfo, "VtAxisScaleBlock", 1, value_block_parent,
     VtAxisScaleBlock::Factory},
    {&VtAxisPainter::classInfo, "VtAxisPainter", 1, object_parent, VtAxisPainter::Factory},
    {&VtAxis::classInfo, "VtAxis", 3, object_parent, VtAxis::Factory},
    {&VtValueAxis::classInfo, "VtValueAxis", 1, axis_painter_parent, VtValueAxis::Factory},
    {&VtXYAxis::classInfo, "VtXYAxis", 1, axis_parent, VtXYAxis::Factory},
    {&VtXYZAxis::classInfo, "VtXYZAxis", 1, value_axis_parent, VtXYZAxis::Factory},
    {&VtDateAxis::classInfo, "VtDateAxis", 1, value_axis_parent, VtDateAxis::Factory},
    {&VtPolarAxis::classInfo, "VtPolarAxis", 1, axis_painter_parent, VtPolarAxis::Factory},
    {&VtRadarAxis::classInfo, "VtRadarAxis", 1, polar_axis_parent, VtRadarAxis::Factory},
    {&VtValuePolarAxis::classInfo, "VtValuePolarAxis", 1, value_axis_parent,
     VtValuePolarAxis::Factory},
    {&VtValueRadarAxis::classInfo, "VtValueRadarAxis", 1, value_polar_axis_parent,
     VtValueRadarAxis::Factory},
    // Category axes
    {&VtCategoryAxis::classInfo, "VtCategoryAxis", 1, axis_painter_parent, VtCategoryAxis::Factory},
    {&VtZClusteredAxis::classInfo, "VtZClusteredAxis", 1, category_axis_parent,
     VtZClusteredAxis::Factory},
    // Chart elements
    {&VtChartElement::classInfo, "VtChartElement", 1, object_parent, nullptr},
    {&VtBaseElement::classInfo, "VtBaseElement", 1, element_parent, VtBaseElement::Factory},
    {&VtAxisElement::classInfo, "VtAxisElement", 1, element_parent, VtAxisElement::Factory},
    // The axis parts answer as axis elements; by name they make one.
    {&VtAxisLineElement::nameRecord, "VtAxisLineElement", 1, axis_element_parent,
     VtAxisElement::Factory},
    {&VtAxisLabelElement::nameRecord, "VtAxisLabelElement", 1, axis_element_parent,
     VtAxisElement::Factory},
    {&VtAxisTitleElement::nameRecord, "VtAxisTitleElement", 1, axis_element_parent,
     VtAxisElement::Factory},
    // Item selection
    {&VtChSelectManager::classInfo, "VtChSelectManager", 1, select_manager_parent,
     VtChSelectManager::Factory},
    {&VtChRotateManager::classInfo, "VtChRotateManager", 1, mouse_manager_parent,
     VtChRotateManager::Factory},
    {&VtChartItemSelection::classInfo, "VtChartItemSelection", 1, selection_parent, nullptr},
    {&VtChartSelection::classInfo, "VtChartSelection", 1, item_selection_parent,
     VtChartSelection::Factory},
    {&VtChTextSectionSelection::classInfo, "VtChTextSectionSelection", 1, item_selection_parent,
     nullptr},
    {&VtChTitleSelection::classInfo, "VtChTitleSelection", 1, text_selection_parent,
     VtChTitleSelection::Factory},
    {&VtChFootnoteSelection::classInfo, "VtChFootnoteSelection", 1, text_selection_parent,
     VtChFootnoteSelection::Factory},
    {&VtChLegendSelection::classInfo, "VtChLegendSelection", 1, text_selection_parent,
     VtChLegendSelection::Factory},
    {&VtChPlotSelection::classInfo, "VtChPlotSelection", 1, item_selection_parent,
     VtChPlotSelection::Factory},
    {&VtChAxisSelection::classInfo, "VtChAxisSelection", 1, item_selection_parent,
     VtChAxisSelection::Factory},
    {&VtChAxisLabelSelection::classInfo, "VtChAxisLabelSelection", 1, axis_selection_parent,
     VtChAxisLabelSelection::Factory},
    {&VtChAxisTitleSelection::classInfo, "VtChAxisTitleSelection", 1, item_selection_parent,
     VtChAxisTitleSelection::Factory},
    {&VtChSeriesSelection::classInfo, "VtChSeriesSelection", 1, item_selection_parent,
     VtChSeriesSelection::Factory},
    {&VtChDataPointSelection::classInfo, "VtChDataPointSelection", 1, item_selection_parent,
     VtChDataPointSelection::Factory},
    {&VtChBaseLabelSelection::classInfo, "VtChBaseLabelSelection", 1, item_selection_parent,
     nullptr},
    {&VtChSeriesLabelSelection::classInfo, "VtChSeriesLabelSelection", 1, label_selection_parent,
     VtChSeriesLabelSelection::Factory},
    {&VtChDataPointLabelSelection::classInfo, "VtChDataPointLabelSelection", 1,
     label_selection_parent, VtChDataPointLabelSelection::Factory},
    // Data elements and bar methods
    {&VtDataElement::classInfo, "VtDataElement", 1, element_parent, VtDataElement::Factory},
    {&VtBar3dMethod::classInfo, "VtBar3dMethod", 1, method_parent, VtBar3dMethod::Factory},
    {&VtBar2dMethod::classInfo, "VtBar2dMethod", 1, bar3d_parent, VtBar2dMethod::Factory},
    {&VtBarHorz2dMethod::classInfo, "VtBarHorz2dMethod", 1, bar2d_parent,
     VtBarHorz2dMethod::Factory},
    {&VtBarHorz3dMethod::classInfo, "VtBarHorz3dMethod", 1, bar_horz2d_parent,
     VtBarHorz3dMethod::Factory},
    {&VtBarZClust3dMethod::classInfo, "VtBarZClust3dMethod", 1, bar2d_parent,
     VtBarZClust3dMethod::Factory},
    {&VtGantt2dMethod::classInfo, "VtGantt2dMethod", 1, bar_horz2d_parent,
     VtGantt2dMethod::Factory},
    {&VtGantt3dMethod::classInfo, "VtGantt3dMethod", 1, bar_horz3d_parent,
     VtGantt3dMethod::Factory},
    {&VtDates2dMethod::classInfo, "VtDates2dMethod", 1, bar2d_parent, VtDates2dMethod::Factory},
    // Bubble and high-low methods
    {&VtBubble2dMethod::classInfo, "VtBubble2dMethod", 1, method_parent, VtBubble2dMethod::Factory},
    {&VtHiLo2dMethod::classInfo, "VtHiLo2dMethod", 1, method_parent, VtHiLo2dMethod::Factory},
    {&VtHLC2dMethod::classInfo, "VtHLC2dMethod", 1, hilo_parent, VtHLC2dMethod::Factory},
    {&VtHLCRight2dMethod::classInfo, "VtHLCRight2dMethod", 1, hlc_parent,
     VtHLCRight2dMethod::Factory},
    {&VtOHLC2dMethod::classInfo, "VtOHLC2dMethod", 1, hlc_parent, VtOHLC2dMethod::Factory},
    {&VtOHLCBar2dMethod::classInfo, "VtOHLCBar2dMethod", 1, ohlc_parent,
     VtOHLCBar2dMethod::Factory},
    // Pies
    {&VtSlice::classInfo, "VtSlice", 1, object_parent, VtSlice::Factory},
    {&VtPie2D::classInfo, "VtPie2D", 1, object_parent, VtPie2D::Factory},
    {&VtPie3D::classInfo, "VtPie3D", 1, pie2d_parent, VtPie3D::Factory},
    {&VtDonut::classInfo, "VtDonut", 1, pie3d_parent, VtDonut::Factory},
    // Line methods
    {&VtLine3dMethod::classInfo, "VtLine3dMethod", 1, method_parent, VtLine3dMethod::Factory},
    {&VtLine2dMethod::classInfo, "VtLine2dMethod", 1, line3d_parent, VtLine2dMethod::Factory},
    {&VtArea3dMethod::classInfo, "VtArea3dMethod", 1, line3d_parent, VtArea3dMethod::Factory},
    {&VtArea2dMethod::classInfo, "VtArea2dMethod", 1, area3d_parent, VtArea2dMethod::Factory},
    // Step, XY and XYZ methods
    {&VtStep3dMethod::classInfo, "VtStep3dMethod", 1, area3d_parent, VtStep3dMethod::Factory},
    {&VtStep2dMethod::classInfo, "VtStep2dMethod", 1, step3d_parent, VtStep2dMethod::Factory},
    {&VtXYMethod::classInfo, "VtXYMethod", 1, line2d_parent, VtXYMethod::Factory},
    {&VtXYZ3dMethod::classInfo, "VtXYZ3dMethod", 1, method_parent, VtXYZ3dMethod::Factory},
    // Polar and radar methods
    {&VtPolar2dMethod::classInfo, "VtPolar2dMethod", 1, xy_parent, VtPolar2dMethod::Factory},
    {&VtRadarLine2dMethod::classInfo, "VtRadarLine2dMethod", 1, polar2d_parent,
     VtRadarLine2dMethod::Factory},
    {&VtRadarArea2dMethod::classInfo, "VtRadarArea2dMethod", 1, radar_line_parent,
     VtRadarArea2dMethod::Factory},
    // X-labelled plot painters
    {&VtXLabeled2dPlot::classInfo, "VtXLabeled2dPlot", 1, painter_parent, nullptr},
    {&VtBar2dPlot::classInfo, "VtBar2dPlot", 1, xlabel2d_parent, VtBar2dPlot::Factory},
    {&VtLine2dPlot::classInfo, "VtLine2dPlot", 1, xlabel2d_parent, VtLine2dPlot::Factory},
    {&VtArea2dPlot::classInfo, "VtArea2dPlot", 1, xlabel2d_parent, VtArea2dPlot::Factory},
    {&VtStep2dPlot::classInfo, "VtStep2dPlot", 1, xlabel2d_parent, VtStep2dPlot::Factory},
    {&VtCombo2dPlot::classInfo, "VtCombo2dPlot", 1, xlabel2d_parent, VtCombo2dPlot::Factory},
    {&VtXLabeled3dPlot::classInfo, "VtXLabeled3dPlot", 1, xlabel2d_parent, nullptr},
    {&VtBar3dPlot::classInfo, "VtBar3dPlot", 1, xlabel3d_parent, VtBar3dPlot::Factory},
    {&VtLine3dPlot::classInfo, "VtLine3dPlot", 1, xlabel3d_parent, VtLine3dPlot::Factory},
    {&VtArea3dPlot::classInfo, "VtArea3dPlot", 1, xlabel3d_parent, VtArea3dPlot::Factory},
    {&VtStep3dPlot::classInfo, "VtStep3dPlot", 1, xlabel3d_parent, VtStep3dPlot::Factory},
    {&VtCombo3dPlot::classInfo, "VtCombo3dPlot", 1, xlabel3d_parent, VtCombo3dPlot::Factory},
    {&VtZClustBar3dPlot::classInfo, "VtZClustBar3dPlot", 1, xlabel3d_parent,
     VtZClustBar3dPlot::Factory},
    // Pie, XY, scatter and XYZ plot painters
    {&VtPie2dPlot::classInfo, "VtPie2dPlot", 1, painter_parent, VtPie2dPlot::Factory},
    {&VtPie3dPlot::classInfo, "VtPie3dPlot", 1, pie_plot_parent, VtPie3dPlot::Factory},
    {&VtDonut3dPlot::classInfo, "VtDonut3dPlot", 1, pie3d_plot_parent, VtDonut3dPlot::Factory},
    {&VtXYPlot::classInfo, "VtXYPlot", 1, painter_parent, VtXYPlot::Factory},
    {&VtBubble2dPlot::classInfo, "VtBubble2dPlot", 1, xy_plot_parent, VtBubble2dPlot::Factory},
    {&VtScatter3dPlot::classInfo, "VtScatter3dPlot", 1, xlabel3d_parent, VtScatter3dPlot::Factory},
    {&VtXYZ3dPlot::classInfo, "VtXYZ3dPlot", 1, scatter_plot_parent, VtXYZ3dPlot::Factory},
    // Horizontal bar, Gantt, hi-lo, polar and radar plot painters
    {&VtHorzBar2dPlot::classInfo, "VtHorzBar2dPlot", 1, xlabel2d_parent, VtHorzBar2dPlot::Factory},
    {&VtGantt2dPlot::classInfo, "VtGantt2dPlot", 1, horz_bar2d_parent, VtGantt2dPlot::Factory},
    {&VtHorzBar3dPlot::classInfo, "VtHorzBar3dPlot", 1, xlabel3d_parent, VtHorzBar3dPlot::Factory},
    {&VtGantt3dPlot::classInfo, "VtGantt3dPlot", 1, horz_bar3d_parent, VtGantt3dPlot::Factory},
    {&VtHiLo2dPlot::classInfo, "VtHiLo2dPlot", 1, xlabel2d_parent, VtHiLo2dPlot::Factory},
    {&VtPolar2dPlot::classInfo, "VtPolar2dPlot", 1, xy_plot_parent, VtPolar2dPlot::Factory},
    {&VtRadar2dPlot::classInfo, "VtRadar2dPlot", 1, polar_plot_parent, VtRadar2dPlot::Factory},
    // Surface and contour elements: every kind makes a plain element
    {&VtSurfaceElement::classInfo, "VtSurfaceElement", 1, base_element_parent,
     VtSurfaceElement::Factory},
    {&VtSurfaceBaseElement::nameRecord, "VtSurfaceBaseElement", 1, surface_element_parent,
     VtSurfaceElement::Factory},
    {&VtSurfaceDispElement::nameRecord, "VtSurfaceDispElement", 1, surface_element_parent,
     VtSurfaceElement::Factory},
    {&VtSurfaceProjElement::nameRecord, "VtSurfaceProjElement", 1, surface_element_parent,
     VtSurfaceElement::Factory},
    {&VtContourDispElement::nameRecord, "VtContourDispElement", 1, surface_element_parent,
     VtSurfaceElement::Factory},
    // Surface and contour plot painters
    {&VtSurface3dPlot::classInfo, "VtSurface3dPlot", 1, xlabel3d_parent, VtSurface3dPlot::Factory},
    {&VtContour2dPlot::classInfo, "VtContour2dPlot", 1, surface_plot_parent,
     VtContour2dPlot::Factory},
};
// A new class needs its changes made together: a base list if none fits, a row below that of its
// base, and this count. The assertion stops the build when a row is added or lost by accident, but
// it does not check the order or the bases of the rows.
static_assert(std::size(kClasses) == 171);

// The method set of every chart type, by type code; shared by all charts.
void register_method_sets() {
  // Static locals are built on the first call and last until the program ends, so the pointers
  // given to the method table stay valid. The numbers passed here are separate from the type
  // codes, which come from the places in the array below.
  static VtBarMethodSet bar3d(0, 27), bar2d(1, 28), barHorz3d(2, 29), barHorz2d(3, 30),
      barZClust3d(4, 31);
  // These take a single number, again not the type code: line3d is given 5 but stands at position
  // 2 below and is registered as type 2.
  static VtSingleMethodSet line3d(5), line2d(6), area3d(7), area2d(8), step3d(9), step2d(10),
      pie3d(23), pie2d(24), donut3d(25), xy(11), polar2d(12), bubble2d(15), gantt2d(21),
      gantt3d(22), surface3d(32), contour2d(33), scatter3d(34), xyz3d(34);
  static VtCombo3dMethodSet combo3d;
  static VtCombo2dMethodSet combo2d;
  static VtRadarMethodSet radar2d;
  static VtHiLoMethodSet hiLo2d;
  // The position is the type code, so the order must be kept: bar3d is 0, combo3d is 8, xy is 16
  // and xyz3d is 26. More sets than kVtChartTypeCount would not compile, but a larger count would
  // leave null pointers at the end without a compile error, so count and list have to change
  // together.
  VtChartMethodSet *const sets[kVtChartTypeCount] = {
      &bar3d,   &bar2d,   &line3d,    &line2d,    &area3d,    &area2d,      &step3d,
      &step2d,  &combo3d, &combo2d,   &barHorz3d, &barHorz2d, &barZClust3d, &pie3d,
      &pie2d,   &donut3d, &xy,        &polar2d,   &radar2d,   &bubble2d,    &hiLo2d,
      &gantt2d, &gantt3d, &surface3d, &contour2d, &scatter3d, &xyz3d,
  };
  for (int type = 0; type < kVtChartTypeCount; ++type) method_table_register(sets[type], type);
}

// Set by the first startup and not cleared by shutdown, since the work it stands for is not undone
// there. It is a plain bool, so calls to startup and shutdown must not overlap in different
// threads.
bool started = false;

}  // namespace

void VtChartLibraryStartup() {
  // A second full run would register the classes again and make another VtUnits, which would find
  // the first one current, print its message and stay empty. A repeated call therefore only sees
  // to the date names.
  if (started) {
    VtDateTime::BuildNames();  // again after a shutdown freed them
    return;
  }
  // Set before the work, not after it, so a call that came in from one of the steps below would
  // take the short way above instead of registering everything twice.
  started = true;
  // Rows are taken in table order, which is what puts a base on record before its derived classes:
  // VtObject goes first, then VtCollection, and later VtArray.
  for (const ClassEntry &c : kClasses) {
    RegisterClassInfo(c.record, c.name, c.schema, c.parents, c.factory);
  }
  // The host's date names, the current environment and the units stay
  // for the whole run; the units' names come from the host's messages.
  VtDateTime::BuildNames();
  vt_new<VtEnvironment>();
  // The pointer is not kept: the constructor makes the object current, and the static functions
  // find it there. If it cannot be made, conversions still work, but looking up a unit name gives
  // VT_OUT_OF_RANGE.
  vt_new<VtUnits>();
  vt_graphics_startup();
  register_method_sets();
}

// Gives back only what a repeated startup builds again. Classes, environment, units and method
// sets stay, and so does the flag, which sends the next VtChartLibraryStartup straight to
// BuildNames.
void VtChartLibraryShutdown() { VtDateTime::ReleaseNames(); }
