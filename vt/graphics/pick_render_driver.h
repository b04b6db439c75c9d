// The chart's fourth driver: a render driver whose device is a pick driver
// of its own, so that a pick pass projects the chart exactly as the
// screen shows it and tests what would be drawn. It shares the chart
// render driver's view; fonts go to the text driver alone.
#ifndef VORLA_VT_GRAPHICS_PICK_RENDER_DRIVER_H
#define VORLA_VT_GRAPHICS_PICK_RENDER_DRIVER_H

#include "vt/graphics/pick_driver.h"
#include "vt/graphics/render_driver.h"

class VtPickRenderDriver : public VtRenderDriver {
 public:
  // Measures with `text` and asks `display` for the resolution; neither
  // is owned.
  VtPickRenderDriver(VtBaseTextDriver *text, VtDisplayDriver *display);

  int SetFont(const VtFont &font) override { return textDriver->SetFont(font); }
  // The rectangle as an area.
  int DrawPicture(intptr_t picture, int mode, const VtRect2i &rect) override;
  VtRect2i GetPickRect() override { return pick.GetPickRect(); }
  VtPoint2i GetPickPoint() override { return pick.GetPickPoint(); }
  void ClearPickTarget() override { pick.ClearPickTarget(); }
  void SetPickTarget(VtPickTarget *target) override { pick.SetPickTarget(target); }
  void SetPickTargetPart(VtPickTarget *target, intptr_t key) override {
    pick.SetPickTargetPart(target, key);
  }
  void SetPickTargetKey(VtPickTarget *target, intptr_t key) override {
    pick.SetPickTargetKey(target, key);
  }
  VtPickTarget *GetPickTarget() override { return pick.GetPickTarget(); }
  intptr_t GetPickKey() override { return pick.GetPickKey(); }
  int GetPickMode() override { return pick.GetPickMode(); }
  void SetPickPrecedence(int value) override { pick.SetPickPrecedence(value); }
  int GetPickPrecedence() override { return pick.GetPickPrecedence(); }
  // Text in a plane of the scene: its box as an area, unless the text
  // mode in force is 0. -1 when not tested.
  int DrawTextPlane(const char *text) override;

  void BeginPick(int mode, const VtRect2f &rect) { pick.BeginPick(mode, rect); }
  int EndPick() { return pick.EndPick(); }
  VtPickDriver &GetPickDriver() { return pick; }

 private:
  VtPickDriver pick;
};

#endif
