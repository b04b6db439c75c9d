// The X resources of the application class: read once right after the
// display opens, into AppResources and the settings derived from them
// (focus policy, display facts, colour options, the Motif font list, the
// database back end).
#ifndef VORLA_SHELL_RESOURCES_H
#define VORLA_SHELL_RESOURCES_H

#include <X11/Intrinsic.h>
#include <Xm/Xm.h>

#include <cstdint>

// The application resources, in table order. Texts belong to the
// resource database.
struct AppResources {
  char *name, *title;
  char *foreground, *background, *top_shadow_color, *bottom_shadow_color;
  char *select_color, *select_foreground, *trough_color, *arm_color;
  char *gamma, *rgb_levels;
  int unified_colors, gray_levels, planes, dpix, dpiy;
  Boolean init_colors, no_blink, mono, no_locking, version, recalc_on_open, odbc, no_splash;
  char *desktop_geometry;
  char *font;
  char *dialog_font_name;
  int dialog_font_size;
  int focus_delay;
  Boolean own_colormap, dpi;
  char *kqruntime;
};

extern AppResources app_resources;
extern XtResource app_resource_table[];
extern const int app_resource_count;

// Settings derived from the resources.
extern bool motif_wm_running;
extern bool caret_blink_enabled;  // unless noBlink
extern XmFontList app_font_list;  // from the "font" resource; null: Motif's defaults

// Reads the resources of `shell` (an application shell on the display)
// in start-up order. Ends the process with status 1 when the database
// back end cannot be selected.
void read_x_resources(Widget shell);

// The keyboard focus policy from the window-manager resource's value
// (null: none): explicit unless it says "pointer"; "Vorla.PCWM" true
// forces explicit.
bool focus_is_explicit(const char *policy, const char *pc_wm);

#endif
