// Status codes of the chart library: 0 for success.
#ifndef VORLA_VT_BASE_STATUS_H
#define VORLA_VT_BASE_STATUS_H

enum VtStatus : int {
  VT_OK = 0,
  VT_NOTHING_DONE = 1000,
  VT_INCONSISTENT = 1003,  // a tree's structure, or no room in a ragged matrix
  VT_NOT_SUPPORTED = 1004,
  VT_NO_MEMORY = 1100,
  VT_OUT_OF_RANGE = 1101,  // also a class not registered, when storing
  VT_NOT_FOUND = 1102,
  VT_CONVERSION = 1103,       // a value to or from text, or no free matrix cell
  VT_WRONG_DIRECTION = 1104,  // reading a storing archive, or the reverse
  // The other meanings of the same number, each by its own name.
  VT_NO_TEXT_FORM = 1104,  // a value without a text form (a byte string)
  VT_MISSING_PART = 1104,  // a window, chart, plot, series or part it needs is absent
  VT_NOT_ENABLED = 1104,   // layout editing, selection or invalidation is off
  VT_NO_ITEM = 1104,       // a selection that names no chart item
  VT_BAD_INDEX = 1104,     // a negative point number
  VT_STREAM_BAD = 1105,
  VT_UNKNOWN_CLASS = 1107,
  VT_NEWER_SCHEMA = 1108,
  VT_WRONG_CLASS = 1109,
  VT_NO_TARGET = 1110,
  VT_OPEN_FAILED = 1111,
  VT_TEXT_CUT = 1113,
  VT_INCOMPATIBLE = 1114,
  VT_DUPLICATE_KEY = 1115,
  VT_NOT_DRAWN = 1500,  // a driver not attached, or the device refused
  VT_FONT_UNAVAILABLE = 1502,
  VT_FONT_SUBSTITUTED = 1504,  // another face stands in for the font
  VT_NO_DATA = 2000,           // surface levels without data
  VT_NO_PLOT_DATA = 2002,      // a plot laid out without a data source
};

#endif
