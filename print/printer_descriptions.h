// The printer description: font sets, paper sets, resolution sets,
// printer classes and printers, and the print command's option texts,
// read once at start-up from a keyword file and kept for the life of the
// process. Keywords are message texts, matched after the file is
// upper-cased outside its quoted values.
#ifndef VORLA_PRINT_PRINTER_DESCRIPTIONS_H
#define VORLA_PRINT_PRINTER_DESCRIPTIONS_H

#include <sys/stat.h>

#include <cstdint>

#include "foundation/pstring.h"

// Printer faces and the family names that map onto them.
struct FontSet {
  LenString *name;       // owned, case kept
  LenString **faces;     // owned, file order, a null entry after the last
  LenString **families;  // owned, file order, a null entry after the last
  int16_t in_use;        // 1 once a class names the set
  FontSet *next;
};

// One paper (width and height in twips) or one resolution (horizontal
// and vertical dots per inch). Sizes not given stay 0.
struct MeasureEntry {
  LenString *name;  // owned
  uint16_t across;
  uint16_t down;
};

// A paper set (default 1-based) or a resolution set (default 0-based).
struct MeasureSet {
  LenString *name;  // owned
  MeasureEntry *entries;
  int16_t count;
  int16_t in_use;  // 1 once a class names the set (paper sets only)
  int16_t default_entry;
  MeasureSet *next;
};
using PaperSet = MeasureSet;
using ResolutionSet = MeasureSet;

// Class options: the printer type in the low bits, then one of these.
enum : uint8_t { PRINTER_CLASS_MONOCHROME = 8, PRINTER_CLASS_COLOUR = 16 };

struct PrinterClass {
  LenString *name;  // owned
  FontSet *fonts;
  PaperSet *papers;
  ResolutionSet *resolutions;  // null: the printer prints at 300 x 300
  uint8_t options;             // type 0, 1, 2 or 4 plus PRINTER_CLASS_*
  int16_t in_use;
  PrinterClass *next;
};

struct PrinterEntry {
  LenString *name;  // owned, case kept
  PrinterClass *printer_class;
  int16_t paper_number;      // 1-based in the class's paper set
  int16_t resolution_index;  // 0-based in the class's resolution set
  int16_t landscape;
};

struct PrinterDescription {
  LenString print_argument[PSTR_MAX_LEN + 1];
  LenString copies_prefix[PSTR_MAX_LEN + 1];
  LenString printer_prefix[PSTR_MAX_LEN + 1];
  FontSet *font_sets;  // each list newest first
  PaperSet *paper_sets;
  ResolutionSet *resolution_sets;
  PrinterClass *classes;
  PrinterEntry *printers;  // file order
  int16_t printer_count;
};
extern PrinterDescription printer_description;

// Loading

// Finds the file of message 4002, reads and parses it (counting its line
// ends in prdesc_line_counter). 1, or 0 after writing what went wrong on
// standard error.
int printer_descriptions_load();
// Parses an upper-cased text into the lists, then adds the built-in
// description when it defined no printer. 1, or 0 on a parse error
// (sections finished before it stay).
int printer_descriptions_parse(char *text);
// Frees every list and empties the option texts, so that another
// description can be read.
void printer_descriptions_clear();
// The file's status; -1 on failure.
int fstat_fd(int fd, struct stat *status);

// Sections: each takes the position of its keyword and gives the position
// after it, or null on a parse error (the partly built section freed). A
// section the end of the text cuts off is dropped, giving the end.

char *prdesc_parse_font_set(char *position);
char *prdesc_parse_paper_set(char *position);
char *prdesc_parse_resolution_set(char *position);
char *prdesc_parse_class(char *position);
char *prdesc_parse_class_options(char *position, uint8_t *options);
char *prdesc_parse_printer(char *position);

// Text helpers

// The next double quote at or after the position (line ends counted), or
// null at the end of the text.
char *prdesc_find_quote(char *position);
// Copies from just after an opening quote up to the closing one into
// `value` (a 256-byte buffer); the closing quote's position, or null when
// it is missing or the value passes 255 bytes.
char *prdesc_copy_quoted(LenString *value, char *position);
// Past the digits at the position.
char *prdesc_skip_digits(char *position);
// Past the keyword that matches at the position (runs of spaces as
// match_config_keyword takes them).
char *prdesc_skip_keyword(char *position, const char *keyword);

// Lookups by exact name, newest first; null when none.

FontSet *font_set_find(const LenString *name);
PaperSet *paper_set_find(const LenString *name);
ResolutionSet *resolution_set_find(const LenString *name);
PrinterClass *printer_class_find(const LenString *name);

// Freeing

// Frees the names of a null-terminated array and the array.
void prdesc_free_list(LenString ***names);
void prdesc_free_font_set(FontSet *set);
void prdesc_free_measure_set(MeasureSet *set);

#endif
