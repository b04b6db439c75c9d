// What the tab bar's and edit bar's files share: the window's parts, the
// port and cursor bracket every drawing runs in, and the small shapes
// (bevel frames, fills, lines, framed pictures) they are drawn from.
#ifndef VORLA_SHEETWIN_TABS_IMPL_H
#define VORLA_SHEETWIN_TABS_IMPL_H

#include <cstdint>

#include "sheet/color_spec.h"

struct Port;
struct SheetLayout;
struct WindowRecord;
struct WorksheetDocument;

// Steps of 40 pixels scroll the tabs.
constexpr int32_t TAB_SCROLL_STEP = 40;

// Drawing into a window: its port made current (a null window changes
// nothing yet); the destructor makes the previous port current again.
class TabsPortScope {
 public:
  explicit TabsPortScope(WindowRecord *window);
  ~TabsPortScope();
  TabsPortScope(const TabsPortScope &) = delete;
  TabsPortScope &operator=(const TabsPortScope &) = delete;

 private:
  Port *saved_port_;
};

// The busy cursor shown while it lives; the cursor before comes back.
class TabsBusyCursor {
 public:
  TabsBusyCursor();
  ~TabsBusyCursor();
  TabsBusyCursor(const TabsBusyCursor &) = delete;
  TabsBusyCursor &operator=(const TabsBusyCursor &) = delete;

 private:
  int16_t saved_cursor_;
};

// The window's layout while it is a worksheet window with its tab bar
// shown and laid out for the document's sheets as they are; else null.
SheetLayout *tabs_layout_of(WindowRecord *window);
// The tab position of the window's sheet, or -1.
int tabs_window_position(WindowRecord *window);
// The number of tabs of the window's document.
int tabs_count(WindowRecord *window);
// A tab's left and right edges as drawn (shifted by the tab scroll).
int32_t tabs_shifted_left(const SheetLayout *layout, int position);
int32_t tabs_shifted_right(const SheetLayout *layout, int position);
// Whether (v, h) lies strictly inside the rectangle.
bool tabs_strictly_inside(const int32_t r[4], int32_t v, int32_t h);

// Shapes, through the current device table
void tabs_fill(ColorSpec colour, int32_t top, int32_t left, int32_t bottom, int32_t right);
void tabs_line(ColorSpec colour, int32_t top, int32_t left, int32_t bottom, int32_t right);
// A one-pixel bevel around the rectangle: lit top and left when raised,
// lit bottom and right when pressed.
void tabs_bevel_frame(const int32_t r[4], int pressed);
// The rectangle inset by the device's border insets of a bevel frame
// (at least the bevel's own pixel).
void tabs_bevel_inside(const int32_t r[4], int pressed, int32_t out[4]);
// The named picture with its mask (the name with "m" appended) stretched
// into the rectangle, clipped to it. Nothing when the picture is missing.
void tabs_draw_picture(const char *name, const int32_t r[4]);

#endif
