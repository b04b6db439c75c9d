// Reading the printer description file, its top level, and the built-in
// description that stands in for whatever the file leaves undefined.
#include "print/printer_descriptions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "extern/bundle.h"
#include "extern/keyword_scan.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "graphics/pairlist.h"

namespace {

enum { MSG_PRINTER_FILE = 4002 };

// The option texts and where each keyword puts its value.
struct OptionKeyword {
  int keyword;
  LenString *text;
};

// The sections in the order their keywords are tried.
const struct {
  int keyword;
  char *(*parse)(char *);
} kSections[] = {
    {5017, prdesc_parse_font_set},       {5018, prdesc_parse_paper_set},
    {5027, prdesc_parse_resolution_set}, {5019, prdesc_parse_class},
    {5022, prdesc_parse_printer},
};

const char *kw(int n) { return msgfile_cstr(n); }

// An option keyword's quoted value at the position into its text; the
// closing quote, or null.
char *option_value(char *position, bool *matched) {
  PrinterDescription &d = printer_description;
  const OptionKeyword options[] = {
      {5009, d.print_argument}, {5010, d.copies_prefix}, {5011, d.printer_prefix}};
  for (const OptionKeyword &o : options) {
    if (!match_config_keyword(position, kw(o.keyword))) continue;
    *matched = true;
    char *quote = prdesc_find_quote(prdesc_skip_keyword(position, kw(o.keyword)));
    return quote != nullptr ? prdesc_copy_quoted(o.text, quote + 1) : nullptr;
  }
  *matched = false;
  return nullptr;
}

// One top-level clause; the position after it, or null on a parse error.
char *top_level_clause(char *position) {
  bool matched = false;
  char *end = option_value(position, &matched);
  if (matched) return end;
  for (const auto &section : kSections)
    if (match_config_keyword(position, kw(section.keyword))) return section.parse(position);
  return nullptr;
}

// Parses one built-in section written out by `format_text`.
template <typename... Args>
bool parse_builtin(char *(*parse)(char *), const char *format, const Args &...args) {
  char text[2048];
  format_text(text, sizeof text, format, args...);
  return parse(text) != nullptr;
}

// The name of the set to use: the existing set's when there is one, else
// `fallback`, the built-in set `format` describes, which `parse` adds.
template <typename... Args>
bool builtin_set(const LenString *existing, LenString *name, const char *fallback,
                 char *(*parse)(char *), const char *format, const Args &...args) {
  if (existing != nullptr) {
    std::memcpy(name, existing, existing[0] + 1u);
    return true;
  }
  c_to_pstr(fallback, name);
  return parse_builtin(parse, format, args...);
}

const LenString *name_of(const FontSet *set) { return set != nullptr ? set->name : nullptr; }
const LenString *name_of(const MeasureSet *set) { return set != nullptr ? set->name : nullptr; }

bool builtin_fonts(LenString *name) {
  LenString wanted[PSTR_MAX_LEN + 1];
  const FontSet *set = font_set_find(c_to_pstr("Postscript", wanted));
  if (set == nullptr) set = font_set_find(c_to_pstr("postscript", wanted));
  return builtin_set(
      name_of(set), name, "Postscript", prdesc_parse_font_set,
      "%s \"Postscript\"\n %s \"Courier\"\n %s \"Courier-Bold\"\n %s \"Courier-BoldOblique\"\n"
      " %s \"Courier-Oblique\"\n %s \"Helvetica\"\n %s \"Helvetica-Bold\"\n"
      " %s \"Helvetica-BoldOblique\"\n %s \"Helvetica-Oblique\"\n %s \"Symbol\"\n"
      " %s \"Times-Roman\"\n %s \"Times-Bold\"\n %s \"Times-BoldItalic\"\n %s \"Times-Italic\"\n"
      " %s \"Courier\"\n %s \"Helvetica\"\n %s \"Symbol\"\n %s \"Times\"\n %s\n",
      kw(5017), kw(5002), kw(5002), kw(5002), kw(5002), kw(5002), kw(5002), kw(5002), kw(5002),
      kw(5002), kw(5002), kw(5002), kw(5002), kw(5002), kw(5023), kw(5023), kw(5023), kw(5023),
      kw(5020));
}

bool builtin_papers(LenString *name) {
  return builtin_set(name_of(printer_description.paper_sets), name, "dummypaper",
                     prdesc_parse_paper_set,
                     "%s \"dummypaper\"\n %s \"US Letter\" %s 12240 %s 15840\n"
                     " %s \"US Legal\" %s 12240 %s 20160\n %s \"A4\" %s 11894 %s 16834\n"
                     " %s \"B5\" %s 10325 %s 14573\n %s\n",
                     kw(5018), kw(5031), kw(5024), kw(5025), kw(5016), kw(5024), kw(5025), kw(5016),
                     kw(5024), kw(5025), kw(5016), kw(5024), kw(5025), kw(5020));
}

bool builtin_resolutions(LenString *name) {
  return builtin_set(name_of(printer_description.resolution_sets), name, "dummyres",
                     prdesc_parse_resolution_set,
                     "%s \"dummyres\"\n %s \"300x300\" %s 300 %s 300\n %s\n", kw(5027), kw(5032),
                     kw(5029), kw(5030), kw(5020));
}

// One printer, "File", of a monochrome PostScript class.
bool add_builtin() {
  LenString fonts[PSTR_MAX_LEN + 1], papers[PSTR_MAX_LEN + 1], resolutions[PSTR_MAX_LEN + 1];
  if (!builtin_fonts(fonts) || !builtin_papers(papers) || !builtin_resolutions(resolutions))
    return false;
  char font_name[PSTR_MAX_LEN + 1], paper_name[PSTR_MAX_LEN + 1], resolution_name[PSTR_MAX_LEN + 1];
  pstr_to_c(fonts, font_name);
  pstr_to_c(papers, paper_name);
  pstr_to_c(resolutions, resolution_name);
  return parse_builtin(prdesc_parse_class,
                       "%s \"dummyprclass\"\n %s %s %s\n %s \"%s\"\n %s \"%s\"\n %s \"%s\"\n %s\n",
                       kw(5019), kw(5026), kw(5005), kw(5003), kw(5027), resolution_name, kw(5018),
                       paper_name, kw(5017), font_name, kw(5021)) &&
         parse_builtin(prdesc_parse_printer, "%s \"File\" %s \"dummyprclass\"\n", kw(5022),
                       kw(5019));
}

// Where the description's bytes are: a descriptor at their first byte
// and their count.
struct Source {
  int fd;
  off_t size;
};

// The file on disk, opened and measured.
bool open_on_disk(const char *path, Source *source) {
  source->fd = open(path, O_RDONLY | O_CLOEXEC);
  if (source->fd < 0) {
    std::fprintf(stderr, "Couldn't open file '%s' for reading.\n", path);
    return false;
  }
  struct stat status;
  if (fstat_fd(source->fd, &status) < 0) {
    std::fprintf(stderr, "%s: Couldn't stat file '%s'.\n", kw(MSG_PRINTER_FILE), path);
    close(source->fd);
    return false;
  }
  source->size = status.st_size;
  return true;
}

// The entry of an open runtime bundle: a descriptor of its own, placed at
// the entry's first byte.
bool open_in_bundle(int bundle, const LenString *name, const char *path, Source *source) {
  StreamRecord entry{};
  entry.descriptor = -1;
  source->fd = -1;
  if (stream_init(&entry, name, 0, STREAM_MODE_READ) == IO_OK &&
      open_bundle_entry(bundle, &entry, 0)) {
    // A duplicate shares the position, which closing the stream keeps.
    source->fd = dup(entry.descriptor);
    source->size = entry.size;
  }
  stream_dispose(&entry);
  if (source->fd < 0) std::fprintf(stderr, "Couldn't open file '%s' for reading.\n", path);
  return source->fd >= 0;
}

// Reads the source whole into a new NUL-terminated text and closes it;
// null after saying why on standard error.
char *read_whole(Source source, const char *path) {
  char *text = static_cast<char *>(mem_alloc_zero_quiet(size_t(source.size) + 1));
  if (text == nullptr) {
    std::fprintf(stderr, "Couldn't get memory for file '%s'.\n", path);
  } else if (read(source.fd, text, size_t(source.size)) != source.size) {
    std::fprintf(stderr, "Read error on file '%s'.\n", path);
    mem_free_and_null(&text);
  }
  close(source.fd);
  return text;
}

}  // namespace

int fstat_fd(int fd, struct stat *status) { return fstat(fd, status); }

int printer_descriptions_parse(char *text) {
  for (char *position = text;;) {
    position = scan_config_blanks(position, &prdesc_line_counter);
    if (*position == '\0') break;
    position = top_level_clause(position);
    if (position == nullptr) return 0;
  }
  return printer_description.printer_count > 0 || add_builtin() ? 1 : 0;
}

int printer_descriptions_load() {
  prdesc_line_counter = 0;
  LenString name[PSTR_MAX_LEN + 1], found[PSTR_MAX_LEN + 2];
  c_to_pstr(kw(MSG_PRINTER_FILE), name);
  // 1: on disk at `found`; above 1: the open bundle that holds the name.
  const int where = find_file(name, found);
  if (where == 0) {
    std::fprintf(stderr, "Couldn't find file '%s'.\n", kw(MSG_PRINTER_FILE));
    return 0;
  }
  char path[PSTR_MAX_LEN + 1];
  pstr_to_c(found, path);
  Source source{};
  if (where == 1 ? !open_on_disk(path, &source) : !open_in_bundle(where, name, path, &source))
    return 0;
  char *text = read_whole(source, path);
  if (text == nullptr) return 0;
  upcase_outside_quotes(text);
  const int parsed = printer_descriptions_parse(text);
  mem_free_and_null(&text);
  if (!parsed)
    std::fprintf(stderr, "Error occurred during parsing of: '%s', line#: %d\n", path,
                 int(prdesc_line_counter + 1));
  return parsed;
}
