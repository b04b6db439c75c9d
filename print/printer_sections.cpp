// The sections of a printer description: font sets, paper and resolution
// sets, classes and printer lines, each parsed from its keyword on.
#include <cstring>
#include <initializer_list>

#include "extern/keyword_scan.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/pairlist.h"
#include "print/printer_descriptions.h"

namespace {

enum {
  KW_FACE = 5002,
  KW_MONOCHROME = 5003,
  KW_COLOUR = 5004,
  KW_END_SET = 5020,
  KW_END_CLASS = 5021,
  KW_FONT_SET = 5017,
  KW_PAPER_SET = 5018,
  KW_CLASS = 5019,
  KW_PRINTER = 5022,
  KW_FAMILY = 5023,
  KW_OPTIONS = 5026,
  KW_RESOLUTION_SET = 5027,
};

// The printer types in the order they are tried, with their codes.
const struct {
  int keyword;
  uint8_t code;
} kPrinterTypes[] = {{5005, 0}, {5006, 1}, {5007, 2}, {5008, 4}};

// The keywords of a paper or resolution set's body.
struct MeasureKeywords {
  int default_entry, entry, across, down;
  int16_t first;  // number of the first entry as the default stores it
  MeasureSet **list;
};

const MeasureKeywords kPaperKeywords = {5031, 5016, 5024, 5025, 1, &printer_description.paper_sets};
const MeasureKeywords kResolutionKeywords = {5032, 5028, 5029,
                                             5030, 0,    &printer_description.resolution_sets};

int32_t *lines() { return &prdesc_line_counter; }

char *blanks(char *position) { return scan_config_blanks(position, lines()); }

bool at(const char *position, int keyword) {
  return match_config_keyword(position, msgfile_cstr(keyword)) != 0;
}

char *past(char *position, int keyword) {
  return prdesc_skip_keyword(position, msgfile_cstr(keyword));
}

// The quoted value after the keyword at the position; its closing quote.
char *quoted_after(char *position, int keyword, LenString *value) {
  char *quote = prdesc_find_quote(past(position, keyword));
  return quote != nullptr ? prdesc_copy_quoted(value, quote + 1) : nullptr;
}

// A copy of the value at the end of a null-terminated array.
bool append_name(LenString ***names, const LenString *value) {
  int count = 0;
  while (*names != nullptr && (*names)[count] != nullptr) count++;
  LenString *copy = pstr_dup(value);
  if (copy == nullptr) return false;
  const size_t slot = sizeof(LenString *);
  if (!mem_resize(names, *names == nullptr ? 0 : (count + 1) * slot, (count + 2) * slot)) {
    mem_free_and_null(&copy);
    return false;
  }
  (*names)[count] = copy;
  return true;
}

bool append_entry(MeasureSet *set, const LenString *value) {
  LenString *copy = pstr_dup(value);
  if (copy == nullptr) return false;
  const size_t size = sizeof(MeasureEntry);
  if (!mem_resize(&set->entries, set->count * size, (set->count + 1) * size)) {
    mem_free_and_null(&copy);
    return false;
  }
  set->entries[set->count++].name = copy;
  return true;
}

// "%d" after the keyword, kept in 16 bits; null without a number.
char *number_after(char *position, int keyword, uint16_t *out) {
  position = past(position, keyword);
  while (*position == ' ' || *position == '\r' || *position == '\n') {
    if (*position != ' ') ++*lines();
    position++;
  }
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') position++;
  if (*position < '0' || *position > '9') return nullptr;
  uint32_t value = 0;
  for (const char *digit = position; *digit >= '0' && *digit <= '9'; digit++)
    value = value * 10 + uint32_t(*digit - '0');
  *out = uint16_t(negative ? 0u - value : value);
  return prdesc_skip_digits(position);
}

// The name after a section's keyword into a new owned text.
char *section_name(char *position, int keyword, LenString **name) {
  LenString value[PSTR_MAX_LEN + 1];
  char *end = quoted_after(position, keyword, value);
  if (end == nullptr) return nullptr;
  *name = pstr_dup(value);
  return *name != nullptr ? end : nullptr;
}

bool has_name(const LenString *name) { return name != nullptr && name[0] != 0; }

// One word of a font set's body; false on a parse error.
bool font_set_word(FontSet *set, char **position) {
  LenString value[PSTR_MAX_LEN + 1];
  for (int keyword : {KW_FACE, KW_FAMILY}) {
    if (!at(*position, keyword)) continue;
    *position = quoted_after(*position, keyword, value);
    return *position != nullptr &&
           append_name(keyword == KW_FACE ? &set->faces : &set->families, value);
  }
  return false;
}

// One word of a paper or resolution set's body; false on a parse error.
bool measure_word(MeasureSet *set, const MeasureKeywords &k, char **position) {
  LenString value[PSTR_MAX_LEN + 1];
  for (int keyword : {k.default_entry, k.entry}) {
    if (!at(*position, keyword)) continue;
    *position = quoted_after(*position, keyword, value);
    if (*position == nullptr || !append_entry(set, value)) return false;
    if (keyword == k.default_entry) set->default_entry = int16_t(set->count - 1 + k.first);
    return true;
  }
  for (int keyword : {k.across, k.down}) {
    if (!at(*position, keyword)) continue;
    // A size belongs to the latest entry: none yet is an error.
    if (set->count == 0) return false;
    MeasureEntry &latest = set->entries[set->count - 1];
    *position =
        number_after(*position, keyword, keyword == k.across ? &latest.across : &latest.down);
    return *position != nullptr;
  }
  return false;
}

// The words of a section's body up to its end keyword: `word` takes one
// (false: a parse error), `link` puts a complete section in its list
// (false: something is missing). The position after the section, the
// text's end when the end cut it off (the section dropped), or null;
// `linked` tells whether the section now belongs to its list.
template <typename Word, typename Link>
char *section_body(char *position, int end_keyword, Word word, Link link, bool *linked) {
  *linked = false;
  while (position != nullptr) {
    position = blanks(position);
    if (*position == '\0') return position;
    if (at(position, end_keyword)) {
      if (!link()) return nullptr;
      *linked = true;
      return skip_to_line_end(position);
    }
    if (!word(&position)) return nullptr;
  }
  return nullptr;
}

char *parse_measure_set(char *position, int keyword, const MeasureKeywords &k) {
  auto *set = static_cast<MeasureSet *>(mem_alloc_zero(sizeof(MeasureSet)));
  if (set == nullptr) return nullptr;
  set->default_entry = k.first;
  bool linked = false;
  position = section_name(position, keyword, &set->name);
  if (position != nullptr) {
    position = section_body(
        position, KW_END_SET, [&](char **cursor) { return measure_word(set, k, cursor); },
        [&] {
          if (!has_name(set->name) || set->count == 0) return false;
          set->next = *k.list;
          *k.list = set;
          return true;
        },
        &linked);
  }
  if (!linked) prdesc_free_measure_set(set);
  return position;
}

// One word of a class's body; false on a parse error.
bool class_word(PrinterClass *c, char **position) {
  LenString value[PSTR_MAX_LEN + 1];
  if (at(*position, KW_OPTIONS)) {
    *position = prdesc_parse_class_options(past(*position, KW_OPTIONS), &c->options);
    return *position != nullptr;
  }
  for (int keyword : {KW_PAPER_SET, KW_FONT_SET, KW_RESOLUTION_SET}) {
    if (!at(*position, keyword)) continue;
    *position = quoted_after(*position, keyword, value);
    if (*position == nullptr) return false;
    if (keyword == KW_PAPER_SET) return (c->papers = paper_set_find(value)) != nullptr;
    if (keyword == KW_FONT_SET) return (c->fonts = font_set_find(value)) != nullptr;
    return (c->resolutions = resolution_set_find(value)) != nullptr;
  }
  return false;
}

void free_class(PrinterClass *c) {
  mem_free_and_null(&c->name);
  mem_free_and_null(&c);
}

}  // namespace

char *prdesc_parse_font_set(char *position) {
  auto *set = static_cast<FontSet *>(mem_alloc_zero(sizeof(FontSet)));
  if (set == nullptr) return nullptr;
  bool linked = false;
  position = section_name(position, KW_FONT_SET, &set->name);
  if (position != nullptr) {
    position = section_body(
        position, KW_END_SET, [&](char **cursor) { return font_set_word(set, cursor); },
        [&] {
          if (!has_name(set->name) || set->faces == nullptr || set->families == nullptr)
            return false;
          set->next = printer_description.font_sets;
          printer_description.font_sets = set;
          return true;
        },
        &linked);
  }
  if (!linked) prdesc_free_font_set(set);
  return position;
}

char *prdesc_parse_paper_set(char *position) {
  return parse_measure_set(position, KW_PAPER_SET, kPaperKeywords);
}

char *prdesc_parse_resolution_set(char *position) {
  return parse_measure_set(position, KW_RESOLUTION_SET, kResolutionKeywords);
}

char *prdesc_parse_class_options(char *position, uint8_t *options) {
  position = blanks(position);
  int type = -1;
  for (const auto &t : kPrinterTypes) {
    if (!at(position, t.keyword)) continue;
    type = t.code;
    position = blanks(past(position, t.keyword));
    break;
  }
  if (type < 0) return nullptr;
  if (at(position, KW_COLOUR))
    type += PRINTER_CLASS_COLOUR;
  else if (at(position, KW_MONOCHROME))
    type += PRINTER_CLASS_MONOCHROME;
  else
    return nullptr;
  *options = uint8_t(type);
  return skip_to_line_end(position);
}

char *prdesc_parse_class(char *position) {
  auto *c = static_cast<PrinterClass *>(mem_alloc_zero(sizeof(PrinterClass)));
  if (c == nullptr) return nullptr;
  bool linked = false;
  position = section_name(position, KW_CLASS, &c->name);
  if (position != nullptr) {
    position = section_body(
        position, KW_END_CLASS, [&](char **cursor) { return class_word(c, cursor); },
        [&] {
          if (!has_name(c->name) || c->fonts == nullptr || c->papers == nullptr) return false;
          c->fonts->in_use = c->papers->in_use = 1;
          c->next = printer_description.classes;
          printer_description.classes = c;
          return true;
        },
        &linked);
  }
  if (!linked) free_class(c);
  return position;
}

char *prdesc_parse_printer(char *position) {
  LenString value[PSTR_MAX_LEN + 1];
  char *end = quoted_after(position, KW_PRINTER, value);
  if (end == nullptr) return nullptr;
  char *word = blanks(end);
  if (!at(word, KW_CLASS)) return nullptr;
  LenString class_name[PSTR_MAX_LEN + 1];
  end = quoted_after(word, KW_CLASS, class_name);
  PrinterClass *c = end != nullptr ? printer_class_find(class_name) : nullptr;
  if (c == nullptr) return nullptr;
  PrinterDescription &d = printer_description;
  const size_t size = sizeof(PrinterEntry);
  LenString *name = pstr_dup(value);
  if (name == nullptr) return nullptr;
  if (!mem_resize(&d.printers, d.printer_count * size, (d.printer_count + 1) * size)) {
    mem_free_and_null(&name);
    return nullptr;
  }
  PrinterEntry &entry = d.printers[d.printer_count++];
  entry.name = name;
  entry.printer_class = c;
  entry.paper_number = c->papers->default_entry;
  entry.resolution_index = c->resolutions != nullptr ? c->resolutions->default_entry : 0;
  entry.landscape = 0;
  c->in_use = 1;
  return skip_to_line_end(end);
}
