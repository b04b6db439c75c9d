/*
 * Builds the table that maps command-line switches to X resources. Two helpers make the entries:
 * one for switches followed by a value, one for switches that stand alone.
 */
#include "shell/options_table.h"

#include <X11/Intrinsic.h>

namespace {

// The value is the argument after the switch, so "-gamma 2" stores "2" under *gamma, and the
// entry's own value field stays null.
XrmOptionDescRec separate(const char *option, const char *specifier) {
  return {const_cast<char *>(option), const_cast<char *>(specifier), XrmoptionSepArg, nullptr};
}

// A flag option: stores "on".
XrmOptionDescRec flag(const char *option, const char *specifier) {
  return {const_cast<char *>(option), const_cast<char *>(specifier), XrmoptionNoArg,
          const_cast<char *>("on")};
}

}  // namespace

// The leading "*" is a loose binding, which matches the resource at any depth. Both -uc and
// -unifiedColors feed the same resource.
XrmOptionDescRec xt_option_table[] = {
    separate("-armColor", "*armColor"),
    separate("-bottomShadowColor", "*bottomShadowColor"),
    separate("-dpix", "*dpix"),
    separate("-dpiy", "*dpiy"),
    separate("-gamma", "*gamma"),
    separate("-grayLevels", "*grayLevels"),
    flag("-initColors", "*initColors"),
    flag("-mono", "*mono"),
    flag("-noBlink", "*noBlink"),
    flag("-noLocking", "*noLocking"),
    flag("-odbc", "*odbc"),
    flag("-noSplash", "*noSplash"),
    separate("-rgbLevels", "*rgbLevels"),
    separate("-troughColor", "*troughColor"),
    separate("-selectColor", "*selectColor"),
    separate("-selectForeground", "*selectForeground"),
    separate("-topShadowColor", "*topShadowColor"),
    separate("-uc", "*unifiedColors"),
    separate("-unifiedColors", "*unifiedColors"),
    flag("-version", "*version"),
    flag("-recalcOnOpen", "*recalcOnOpen"),
    separate("-desktopGeometry", "*desktopGeometry"),
    separate("-dialogFontName", "*dialogFontName"),
    separate("-dialogFontSize", "*dialogFontSize"),
    separate("-focusDelay", "*focusDelay"),
    separate("-planes", "*planes"),
    flag("-ownColormap", "*ownColormap"),
    separate("-kqruntime", "*kqruntime"),
    flag("-dpi", "*dpi"),
};

// The count is worked out from the array's size, so it has to stay where the full array definition
// is visible.
const int xt_option_count = XtNumber(xt_option_table);
