// The printer description's lists: lookups by exact name, freeing, and the
// small text helpers of its parser.
#include <initializer_list>

#include "foundation/memory.h"
#include "graphics/pairlist.h"
#include "print/printer_descriptions.h"

// Being global it starts zeroed, so the lists are empty and the count is 0 before the first parse.
PrinterDescription printer_description;

namespace {

// The first of a newest-first list whose name is exactly `name`.
template <typename T>
T *find_named(T *list, const LenString *name) {
  // When two entries share a name, the one added later is found and hides the older.
  for (; list != nullptr; list = list->next)
    if (pstr_compare(list->name, name) == 0) return list;
  return nullptr;
}

}  // namespace

FontSet *font_set_find(const LenString *name) {
  return find_named(printer_description.font_sets, name);
}

PaperSet *paper_set_find(const LenString *name) {
  return find_named(printer_description.paper_sets, name);
}

ResolutionSet *resolution_set_find(const LenString *name) {
  return find_named(printer_description.resolution_sets, name);
}

PrinterClass *printer_class_find(const LenString *name) {
  return find_named(printer_description.classes, name);
}

// Relies on the null entry that ends the array, so an array still being built needs one before it
// can be freed here.
void prdesc_free_list(LenString ***names) {
  if (*names == nullptr) return;
  for (LenString **name = *names; *name != nullptr; name++) mem_free_and_null(name);
  mem_free_and_null(names);
}

// Does not take the set out of its list, and clears only its own copy of the pointer. The caller
// must unlink the set first, as printer_descriptions_clear does.
void prdesc_free_font_set(FontSet *set) {
  mem_free_and_null(&set->name);
  prdesc_free_list(&set->faces);
  prdesc_free_list(&set->families);
  mem_free_and_null(&set);
}

// Entries up to count have their names freed, so count must cover just the entries that are filled
// in. Unlinking is the caller's task here too.
void prdesc_free_measure_set(MeasureSet *set) {
  mem_free_and_null(&set->name);
  for (int i = 0; i < set->count; i++) mem_free_and_null(&set->entries[i].name);
  mem_free_and_null(&set->entries);
  mem_free_and_null(&set);
}

void printer_descriptions_clear() {
  PrinterDescription &d = printer_description;
  while (FontSet *set = d.font_sets) {
    // The head moves on before the set is freed, because the next pointer lies inside it.
    d.font_sets = set->next;
    prdesc_free_font_set(set);
  }
  for (MeasureSet **list : {&d.paper_sets, &d.resolution_sets}) {
    while (MeasureSet *set = *list) {
      *list = set->next;
      prdesc_free_measure_set(set);
    }
  }
  // A class owns only its name; the sets it points to were freed through their own lists above.
  while (PrinterClass *c = d.classes) {
    d.classes = c->next;
    mem_free_and_null(&c->name);
    mem_free_and_null(&c);
  }
  for (int i = 0; i < d.printer_count; i++) mem_free_and_null(&d.printers[i].name);
  mem_free_and_null(&d.printers);
  // Also zeroes the printer count and the option texts, which are arrays inside the structure and
  // need no freeing.
  d = PrinterDescription{};
}

char *prdesc_find_quote(char *position) {
  for (; *position != '"'; position++) {
    if (*position == '\0') return nullptr;
    if (*position == '\r' || *position == '\n') prdesc_line_counter++;
  }
  return position;
}

// The text A4 before a closing quote is stored as the length 2 followed by the two characters. The
// length byte is written only on success, so after a null result the value must not be read.
char *prdesc_copy_quoted(LenString *value, char *position) {
  int length = 0;
  for (; *position != '"'; position++) {
    // A value runs to its closing quote and fits a LenString.
    if (*position == '\0' || length == PSTR_MAX_LEN) return nullptr;
    if (*position == '\r' || *position == '\n') prdesc_line_counter++;
    value[++length] = static_cast<unsigned char>(*position);
  }
  value[0] = static_cast<unsigned char>(length);
  return position;
}

char *prdesc_skip_digits(char *position) {
  while (*position >= '0' && *position <= '9') position++;
  return position;
}

// Compares nothing, so the keyword must already have matched. A run of spaces counts as one on
// either side: "PAPER SET" passes over "PAPER   SET" whole.
char *prdesc_skip_keyword(char *position, const char *keyword) {
  while (*keyword != '\0' && *position != '\0') {
    if (*position == ' ' && *keyword == ' ') {
      while (*position == ' ') position++;
      while (*keyword == ' ') keyword++;
    } else {
      position++, keyword++;
    }
  }
  return position;
}
