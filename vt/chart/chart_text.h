// The chart's title and footnote: sections whose content is one text
// block. The block is measured and wrapped to the region the section is
// offered; a text section without text is hidden, and one whose text
// comes from a cell range follows the worksheet. Title and footnote
// differ only in their defaults and in the source number with which they
// tell the chart of a change (27 title, 28 footnote).
//
// Stored form: the text block as an object reference, then the section
// part; title and footnote add nothing but their class header.
#ifndef VORLA_VT_CHART_CHART_TEXT_H
#define VORLA_VT_CHART_CHART_TEXT_H

#include "vt/chart/chart_section.h"
#include "vt/graphics/text_block.h"

class VtDataGrid;
class VtGridRange;

constexpr int VT_TEXT_SECTION_TAG = 20143;
// The sources with which the title and the footnote notify.
constexpr int VT_TITLE_SOURCE = 27;
constexpr int VT_FOOTNOTE_SOURCE = 28;

class VtChartText : public VtChartSection {
  VT_CLASS(VtChartText)

 public:
  VtChartText() = default;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // The section part, then the text block; 1114 for a source that is not
  // of this class.
  int CopyFrom(const VtObject *source) override;
  int CompareSection(const VtChartSection *other) const override;
  void DrawContents(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart) override;
  // The block's laid-out size, wrapped to the width (a rotated block to
  // the height) it is offered.
  int MeasureContent(VtRenderDriverBase &driver, VtPoint2f available, VtChart *chart,
                     VtPoint2f *size) override;
  int GetTagCode() const override { return VT_TEXT_SECTION_TAG; }
  // A fresh text block and spacing 100 after the section's defaults.
  int SetDefaults() override;
  virtual int CompareText(const VtChartText *other) const;

  // Null clears the text. Both show or hide the section by its text.
  void SetText(VtString *text);
  VtString *GetText() const { return textBlock.GetText(); }
  void SetTextLink(VtDataGrid *grid, VtGridRange *range);
  VtGridRange *GetTextLink() const { return textBlock.GetTextLink(); }
  void SetFont(const VtFont &font);
  VtFont &GetFont() { return textBlock.GetFont(); }
  VtTextBlock &GetTextBlock() { return textBlock; }
  const VtTextPlacement &GetTextPlacement() const { return textBlock.GetPlacement(); }
  void ToTitleRecord(TitleRecord *record) const { textBlock.ToTitleRecord(record); }
  // Shown (1) with a text of at least one character, else hidden.
  void UpdateShownFromText();

 protected:
  // The text defaults, then hidden at `position` without a further
  // notification.
  int SetHiddenDefaults(int position);
  // Tells the chart: (change << 8) | source, the change code as data.
  void NotifyChart(int16_t change, int source);

 private:
  VtTextBlock textBlock;
};

class VtChartTitle : public VtChartText {
  VT_CLASS(VtChartTitle)

 public:
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  int CompareText(const VtChartText *other) const override;
  void SectionChanged(int16_t change) override { NotifyChart(change, VT_TITLE_SOURCE); }
  // Item selection
  VtSelection *CreateSelection() override;
  // Hidden at the top centre.
  int SetDefaults() override;
  virtual int CompareTitle(const VtChartTitle *other) const;
};

class VtChartFootnote : public VtChartText {
  VT_CLASS(VtChartFootnote)

 public:
  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  int CompareText(const VtChartText *other) const override;
  void SectionChanged(int16_t change) override { NotifyChart(change, VT_FOOTNOTE_SOURCE); }
  // Item selection
  VtSelection *CreateSelection() override;
  // Hidden at the bottom left.
  int SetDefaults() override;
  virtual int CompareFootnote(const VtChartFootnote *other) const;
};

#endif
