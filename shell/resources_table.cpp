// The resource table of AppResources, one row per field in field order.
#include <X11/StringDefs.h>

#include <cstddef>

#include "shell/resources.h"

// All null and zero until read_x_resources has run, so the fallbacks in the table are not visible
// before that.
AppResources app_resources;

namespace {

// The default has the same type as the field, so Xt stores the pointer without converting it. A
// null fallback leaves the field null, which readers test for as "not set". The casts are there
// because XtResource holds non-const strings.
XtResource text(const char *name, const char *class_name, size_t offset,
                const char *fallback = nullptr) {
  return {const_cast<char *>(name),      const_cast<char *>(class_name),
          const_cast<char *>(XtRString), sizeof(char *),
          static_cast<Cardinal>(offset), const_cast<char *>(XtRString),
          const_cast<char *>(fallback)};
}

// XtRImmediate makes Xt take the default address itself as the value instead of following it. The
// int is widened to pointer size first: 9999 becomes a pointer whose bits are 9999. A value from
// the database arrives as text and is converted to int by Xt.
XtResource integer(const char *name, const char *class_name, size_t offset, int fallback) {
  return {const_cast<char *>(name),
          const_cast<char *>(class_name),
          const_cast<char *>(XtRInt),
          sizeof(int),
          static_cast<Cardinal>(offset),
          const_cast<char *>(XtRImmediate),
          reinterpret_cast<XtPointer>(static_cast<intptr_t>(fallback))};
}

// The size must be that of Boolean, which is narrower than int; a larger size would overwrite the
// neighbouring fields. The default is False in every such row.
XtResource boolean(const char *name, const char *class_name, size_t offset) {
  return {const_cast<char *>(name),          const_cast<char *>(class_name),
          const_cast<char *>(XtRBoolean),    sizeof(Boolean),
          static_cast<Cardinal>(offset),     const_cast<char *>(XtRImmediate),
          reinterpret_cast<XtPointer>(False)};
}

// The default of unifiedColors and grayLevels, where the other integer rows use 0.
constexpr int kAutomatic = 9999;

}  // namespace

#define AT(field) offsetof(AppResources, field)

// Xt finds a field by its offset alone, so the helper used for a row must match the field's type:
// a text row on a Boolean field would write a whole pointer over it and its neighbours. The array
// is not const because Xt takes a non-const resource list.
XtResource app_resource_table[] = {
    text(XtNname, "Name", AT(name)),
    text(XtNtitle, "Title", AT(title)),
    text(XtNforeground, XtCForeground, AT(foreground)),
    text(XtNbackground, XtCBackground, AT(background)),
    text("topShadowColor", "TopShadowColor", AT(top_shadow_color)),
    text("bottomShadowColor", "BottomShadowColor", AT(bottom_shadow_color)),
    text("selectColor", "SelectColor", AT(select_color), "black"),
    text("selectForeground", "SelectForeground", AT(select_foreground)),
    text("troughColor", "TroughColor", AT(trough_color)),
    text("armColor", "ArmColor", AT(arm_color)),
    text("gamma", "Gamma", AT(gamma)),
    text("rgbLevels", "RgbLevels", AT(rgb_levels)),
    integer("unifiedColors", "UnifiedColors", AT(unified_colors), kAutomatic),
    integer("grayLevels", "GrayLevels", AT(gray_levels), kAutomatic),
    integer("planes", "Planes", AT(planes), 0),
    integer("dpix", "Dpix", AT(dpix), 0),
    integer("dpiy", "Dpiy", AT(dpiy), 0),
    boolean("initColors", "InitColors", AT(init_colors)),
    boolean("noBlink", "NoBlink", AT(no_blink)),
    boolean("mono", "Mono", AT(mono)),
    boolean("noLocking", "NoLocking", AT(no_locking)),
    boolean("version", "Version", AT(version)),
    boolean("recalcOnOpen", "RecalcOnOpen", AT(recalc_on_open)),
    boolean("odbc", "ODBC", AT(odbc)),
    boolean("noSplash", "NOSPLASH", AT(no_splash)),
    text("desktopGeometry", "desktopGeometry", AT(desktop_geometry), ""),
    text(XtNfont, XtCFont, AT(font)),
    text("dialogFontName", "dialogFontName", AT(dialog_font_name)),
    integer("dialogFontSize", "dialogFontSize", AT(dialog_font_size), 0),
    integer("focusDelay", "FocusDelay", AT(focus_delay), 0),
    boolean("ownColormap", "ownColormap", AT(own_colormap)),
    boolean("dpi", "dpi", AT(dpi)),
    text("kqruntime", "kqruntime", AT(kqruntime)),
};

#undef AT

// Counted here, where the array's size is known; the header declares the table without one.
const int app_resource_count = XtNumber(app_resource_table);
