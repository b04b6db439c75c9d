// A text block that shows a value: at its layout after the value changed
// it prints the value, in the format of the linked range's first cell
// when it is linked, else as the value writes itself. Registered under
// VtObject, not VtTextBlock, so a text block's CopyFrom refuses it.
//
// Stored form: the value as an object reference, then the text block
// part (its class header and contents).
#ifndef VORLA_VT_GRAPHICS_VALUE_BLOCK_H
#define VORLA_VT_GRAPHICS_VALUE_BLOCK_H

#include "vt/base/value.h"
#include "vt/graphics/color.h"
#include "vt/graphics/text_block.h"

class VtValueBlock : public VtTextBlock {
  VT_CLASS(VtValueBlock)

 public:
  explicit VtValueBlock(int32_t blockMargin = 50) : VtTextBlock(blockMargin) {}
  ~VtValueBlock() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // 1114 unless `source` is a value block, else Assign.
  int CopyFrom(const VtObject *source) override;
  // Makes the text from a changed value, then lays out as a text block.
  // 0 whatever the text block's layout answered.
  int Layout(VtDeviceDriver &driver) override;
  int CompareContents(const VtObject *) const override { return 0; }
  // A linked block takes its cell's text on notice 0 (a new value, or
  // another setting told so): with a value, the next layout makes the
  // value's text again, so a shown value never gives way to the cell's.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  // Shares the value; notifies (0), so a linked block first takes its
  // cell's text, which the next layout replaces.
  void SetValue(VtValue *shown);
  VtValue *GetValue() const { return value.Get(); }
  // The value and its flag, then the text block's Assign.
  int Assign(const VtValueBlock &other);

 protected:
  // The text was made from the current value.
  bool IsValueTextMade() const { return valueValid != 0; }

 private:
  void MakeText();

  VtRef<VtValue> value;
  int valueValid = 0;
  VtColor baseColour;  // the font's colour when the text was last made
  VtString valueText;
};

#endif
