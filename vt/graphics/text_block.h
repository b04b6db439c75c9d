// A framed piece of chart text: titles, footnotes, legend texts, axis
// titles and data labels. The text is held directly or comes from one
// cell of a data grid range, which the block observes so that the text
// follows the cell. The block measures and draws through a chart driver
// and caches the measured size (sizeValid) and the layout (layoutValid)
// until a change clears them.
//
// Coordinates are the driver's: twips with y up where IsDisplay answers
// 0, device units with y down where it answers nonzero.
//
// Stored form: the placement, int autoPlacement, the backdrop, font and
// text as object references, int layoutValid, long margin, the frame,
// int sizeValid, textSize, textRect, short measureOption (from schema 2),
// then the VtObject part. The cell link is not stored.
#ifndef VORLA_VT_GRAPHICS_TEXT_BLOCK_H
#define VORLA_VT_GRAPHICS_TEXT_BLOCK_H

#include <cstdint>

#include "docfile/title_record.h"
#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"
#include "vt/base/string_value.h"
#include "vt/graphics/backdrop.h"
#include "vt/graphics/font.h"
#include "vt/graphics/text_placement.h"
#include "vt/lib/observer.h"

class VtDataGrid;
class VtDeviceDriver;
class VtGridRange;
struct VtFontMetrics;

class VtTextBlock : public VtObject, public VtObserverLink {
  VT_CLASS(VtTextBlock)

 public:
  explicit VtTextBlock(int32_t blockMargin = 50);
  ~VtTextBlock() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  bool IsEqual(const VtObject *) const override { return false; }
  // The classes' order, else CompareContents.
  int Compare(const VtObject *other) const override;
  // 1114 unless `source` is of this block's class, else Assign.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  virtual int CompareContents(const VtObject *) const { return 0; }
  // 0, 1500 when a drawing call failed, or the driver's SetFont status.
  virtual int RenderText(VtDeviceDriver &driver);
  // Layout when needed, the backdrop in the frame, the text.
  virtual int Draw(VtDeviceDriver &driver);
  // 0 with the layout valid, else 1500; 1100 without a line buffer.
  virtual int Layout(VtDeviceDriver &driver);
  // Takes a counted reference (null releases the text and does nothing
  // else); a string, even one equal to the text, ends the cell link.
  virtual void SetText(VtString *string);

  // A linked block whose range's cells changed takes the cell's text;
  // then the block's observers hear it.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  // Setters notify (1) when they change something.
  void SetJustification(int justification);
  void SetAnchor(int anchor);
  void SetOrientation(int orientation);
  void SetWordWrap(int wordWrap);
  void SetPlacement(const VtTextPlacement &newPlacement);
  void SetAutoPlacement(int on);
  void SetMargin(int32_t twips);
  void SetMeasureOption(int option);
  void SetBackdrop(VtBackdrop *shared);
  void SetFont(const VtFont &newFont);
  void SetPosition(VtPoint2i position);
  // A fixed frame of that size.
  void SetOffset(VtPoint2i size);
  void SetFrame(const VtRect2i &rect);
  // Links the text to cell `index` of `range` in `grid` (counted); a null
  // range takes the library default font.
  void SetTextLink(VtDataGrid *grid, VtGridRange *range, int index);

  VtString *GetText() const { return text.Get(); }
  VtFont &GetFont() { return font; }
  VtBackdrop *GetBackdrop() const { return backdrop.Get(); }
  const VtTextPlacement &GetPlacement() const { return placement; }
  int GetJustification() const { return placement.justification; }
  int GetAnchor() const { return placement.anchor; }
  int GetOrientation() const { return placement.orientation; }
  int32_t GetMargin() const { return margin; }
  int GetMeasureOption() const { return measureOption; }
  int GetAutoPlacement() const { return autoPlacement; }
  const VtRect2i &GetFrame() const { return frame; }
  VtPoint2i GetOffset() const { return frame.max - frame.min; }
  VtPoint2i GetTextSize() const { return textSize; }
  const VtRect2i &GetTextRect() const { return textRect; }
  VtGridRange *GetTextLink() const { return linkedRange; }
  int GetFontSize() const { return static_cast<int>(font.GetSize()); }
  void SetFontSize(float points) { font.SetSize(points); }
  const VtColor &GetFontColor() const { return font.GetColor(); }
  void SetFontColor(const VtColor &color) { font.SetColor(color); }

  // Copies the other's backdrop, text and font into this block's own
  // (made when missing; 1100 when that fails), then its placement, frame
  // and caches. The link and measureOption stay.
  int Assign(const VtTextBlock &other);
  // Fills the host's title record: the backdrop (left alone without
  // one), the lines (kind 6 the linked cells, 7 a literal text the record
  // owns, left alone with no text) and the rotation (90 stacked, else 0).
  void ToTitleRecord(TitleRecord *record) const;

 protected:
  bool IsLinked() const;
  // Clears layoutValid, and sizeValid when word wrap is on.
  void FrameChanged();
  void NotifyChange() { Notify(1, 0, nullptr); }

  VtTextPlacement placement;
  int autoPlacement = -1;
  VtRef<VtBackdrop> backdrop;
  VtFont font;
  int layoutValid = 0;
  int32_t margin;
  VtRect2i frame;
  int sizeValid = 0;
  VtRef<VtString> text;
  VtPoint2i textSize;
  VtRect2i textRect;
  int measureOption = 0;
  VtGridRange *linkedRange = nullptr;
  VtRef<VtDataGrid> linkedGrid;
  int linkedIndex = 0;

 private:
  class Lines;
  int MeasureSize(VtDeviceDriver &driver);
  void PlaceText(VtDeviceDriver &driver);
  int CountLines(VtDeviceDriver &driver, int *n);
  int RenderStacked(VtDeviceDriver &driver, const VtFontMetrics &m);
  int RenderLines(VtDeviceDriver &driver, const VtFontMetrics &m);
  // The point, alignment and angle of a line `d` from the text's edge.
  void LinePosition(int d, bool display, VtPoint2i *point, int *align, int *angle) const;
  void WriteLiteral(DataRef *ref) const;
};

#endif
