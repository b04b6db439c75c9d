// The fixed tables of the Excel 5 writer: the number-format keys of
// Excel's built-in formats, the default XF records, the built-in FORMAT
// texts and the STYLE records.
#include "formats/excel/biff_write.h"

// Row n stands for Excel's built-in format n.
const XlwKey xlw_default_keys[XLW_DEFAULT_KEYS] = {
    {0x00, 0, 0, 0}, {0x10, 0, 0, 0}, {0x10, 0, 0, 2}, {0x10, 0, 1, 0}, {0x10, 0, 1, 2},
    {0x20, 1, 1, 0}, {0x20, 1, 1, 0}, {0x20, 1, 1, 2}, {0x20, 1, 1, 2}, {0x30, 0, 0, 0},
    {0x30, 0, 0, 2}, {0x40, 0, 0, 2}, {0x00, 0, 0, 0}, {0x00, 0, 0, 0}, {0x00, 0, 0, 0},
    {0x00, 0, 0, 0}, {0x00, 0, 0, 0}, {0x00, 0, 0, 0}, {0x00, 0, 0, 0}, {0x00, 0, 0, 0},
    {0x00, 0, 0, 0},
};

// Font, format, flags, alignment, colours, two border words, last word.
const XlwXf xlw_default_xfs[XLW_DEFAULT_XFS] = {
    {{0, 0, 0xFFF5, 0x0020, 0x20C0, 0, 0, 0}},  {{1, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{1, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{2, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{2, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},
    {{0, 0, 0xFFF5, 0xF420, 0x20C0, 0, 0, 0}},  {{0, 0, 0x0001, 0x0020, 0x20C0, 0, 0, 0}},
    {{5, 43, 0xFFF5, 0xF820, 0x20C0, 0, 0, 0}}, {{5, 41, 0xFFF5, 0xF820, 0x20C0, 0, 0, 0}},
    {{5, 44, 0xFFF5, 0xF820, 0x20C0, 0, 0, 0}}, {{5, 42, 0xFFF5, 0xF820, 0x20C0, 0, 0, 0}},
    {{5, 9, 0xFFF5, 0xF820, 0x20C0, 0, 0, 0}},
};

// Written in this order; the double quotes inside belong to the texts.
const XlwBuiltinFormat xlw_builtin_formats[8] = {
    {5, "\"$\"#,##0_);\\(\"$\"#,##0\\)"},
    {6, "\"$\"#,##0_);[Red]\\(\"$\"#,##0\\)"},
    {7, "\"$\"#,##0.00_);\\(\"$\"#,##0.00\\)"},
    {8, "\"$\"#,##0.00_);[Red]\\(\"$\"#,##0.00\\)"},
    {42, "_(\"$\"* #,##0_);_(\"$\"* \\(#,##0\\);_(\"$\"* \"-\"_);_(@_)"},
    {41, "_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)"},
    {44, "_(\"$\"* #,##0.00_);_(\"$\"* \\(#,##0.00\\);_(\"$\"* \"-\"??_);_(@_)"},
    {43, "_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)"},
};

const XlwStyle xlw_styles[6] = {{16, 3}, {17, 6}, {18, 4}, {19, 7}, {0, 0}, {20, 5}};

int xlw_kind_builtin_format(int kind) {
  switch (kind) {
    case 0x10:
    case 0x20:
    case 0x30:
    case 0x40:
    case 0x80:
    case 0x90:
      return -1;
    case 0x50:
      return 15;
    case 0x60:
      return 16;
    case 0x70:
      return 17;
    case 0xA0:
      return 19;
    case 0xB0:
      return 18;
    case 0xC0:
      return 21;
    case 0xD0:
      return 20;
    default:
      return 0;
  }
}
