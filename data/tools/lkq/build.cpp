// Runs the lines of the generator's list. Charmaps and locale sources are
// read once each, however many objects use them.
#include "data/tools/lkq/build.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "data/tools/lkq/calendars.h"
#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/codeset.h"
#include "data/tools/lkq/ctype.h"
#include "data/tools/lkq/cvo_write.h"
#include "data/tools/lkq/lco_write.h"
#include "data/tools/lkq/source.h"
#include "data/tools/lkq/translit.h"
#include "locale/codeset_builtin.h"

namespace lkq {

namespace {

using CodesetList = std::vector<std::pair<std::string, uint16_t>>;

// What the steps of one run share. paths and error refer to the caller's objects, so a Build must
// not outlive the build_from_list call that made it.
struct Build {
  const BuildPaths &paths;
  std::string &error;
  SourceLibrary sources;
  std::map<std::string, Charmap> charmaps;
  CodesetList extra_codesets;  // the list's own, written after the built-in ones
  Translit translit;           // the sources' transliterations, read once
};

// The number of a code-set name: the list's extra code sets, then the
// library's built-in table.
bool codeset_number(const CodesetList &extras, const std::string &name, uint16_t &number) {
  // The extras are searched first, so a list entry takes precedence over a built-in row of the
  // same name, and the first of two equal extras wins. When nothing matches, number is left as it
  // was.
  for (const auto &[extra, value] : extras) {
    if (extra == name) return number = value, true;
  }
  int count = 0;
  const BuiltinCodeset *rows = gl_builtin_codesets(&count);
  for (int i = 0; i < count; i++) {
    if (name == rows[i].name) return number = rows[i].number, true;
  }
  return false;
}

// Makes each leading part in turn: a/b/c gives a, a/b and a/b/c. The search starts at 1 so that
// the leading slash of an absolute path does not yield an empty part. A part that exists already
// counts as made.
bool make_dirs(const std::string &path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

// Writes through a temporary file renamed into place, so that a failed
// build leaves no half-written object behind.
template <typename Write>
bool write_file(Build &b, const std::string &relative, Write write) {
  std::string path = b.paths.out + "/" + relative;
  std::string dir = path.substr(0, path.rfind('/'));
  std::string temp = path + ".tmp";
  if (!make_dirs(dir)) {
    b.error = dir + ": cannot be made";
    return false;
  }
  FILE *stream = std::fopen(temp.c_str(), "w");
  if (!stream) {
    b.error = temp + ": cannot be written";
    return false;
  }
  bool ok = write(stream);
  // fclose stands first so that the stream is closed even when write failed, and its result counts
  // because buffered output may fail only at this point. The rename has to wait until the contents
  // are complete.
  ok = std::fclose(stream) == 0 && ok;
  if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    std::remove(temp.c_str());
    if (b.error.empty()) b.error = path + ": cannot be written";
    b.error = relative + ": " + b.error;
  }
  return ok;
}

// Reads a charmap on first use and keeps it; one that fails to read is not stored. The pointers
// handed out stay valid while more charmaps are added, since std::map does not move its elements,
// and a conversion may hold two at once.
const Charmap *charmap_named(Build &b, const std::string &name) {
  auto found = b.charmaps.find(name);
  if (found != b.charmaps.end()) return &found->second;
  Charmap map;
  std::string base = b.paths.charmaps + "/" + name;
  struct stat info;
  std::string path = stat((base + ".gz").c_str(), &info) == 0 ? base + ".gz" : base;
  if (!charmap_read_file(path, map, b.error)) return nullptr;
  return &b.charmaps.emplace(name, std::move(map)).first->second;
}

// Four digits hold any uint16_t: 1208 gives 04b8. The fixed width keeps the two numbers in a
// conversion's file name apart.
std::string hex4(uint16_t number) {
  char text[8];
  std::snprintf(text, sizeof text, "%04x", number);
  return text;
}

std::string lowered(std::string text) {
  for (char &c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool number_of(Build &b, const std::string &name, uint16_t &number) {
  if (codeset_number(b.extra_codesets, name, number)) return true;
  b.error = name + ": no such code set";
  return false;
}

bool write_registry(Build &b) {
  return write_file(b, "cm3/registry", [&](FILE *out) {
    std::fprintf(out, "# Code-set names and numbers: the library's built-in table and more\n");
    int count = 0;
    const BuiltinCodeset *rows = gl_builtin_codesets(&count);
    for (int i = 0; i < count; i++) std::fprintf(out, "%s %u\n", rows[i].name, rows[i].number);
    for (const auto &[name, number] : b.extra_codesets)
      std::fprintf(out, "%s %u\n", name.c_str(), number);
    return true;
  });
}

// A locale line's options after its charmap: calendar=NAME (the time
// section's calendar and its month names) and collation=thai_smo (the
// fixed Thai order; the object's name ends in "smo").
struct LocaleOptions {
  CalendarNames calendar{"gregorian", {}};
  std::string collation_method;
  std::string name_suffix;
};

// Reads the words from index first on; a repeated option overrides the earlier one. An unknown
// calendar or collation value falls through to the same error as an unknown key, and so does a
// word without an equals sign.
bool read_options(Build &b, const std::vector<std::string> &f, size_t first, LocaleOptions &out) {
  for (size_t i = first; i < f.size(); i++) {
    size_t equals = f[i].find('=');
    std::string key = f[i].substr(0, equals);
    std::string value = equals == std::string::npos ? "" : f[i].substr(equals + 1);
    if (key == "calendar" && calendar_named(value, out.calendar)) continue;
    if (key == "collation" && value == "thai_smo") {
      out.collation_method = value;
      out.name_suffix = "smo";
      continue;
    }
    b.error = f[i] + ": no such option";
    return false;
  }
  return true;
}

bool build_locale(Build &b, const std::string &relative, const std::string &source_name,
                  const std::string &codeset, const std::string &charmap_name,
                  const LocaleOptions &options = {}) {
  const Charmap *map = charmap_named(b, charmap_name);
  LocaleSource source;
  if (!map || !source_load(b.sources, source_name, source, b.error)) return false;
  auto ctype = source.categories.find("LC_CTYPE");
  if (ctype == source.categories.end()) {
    b.error = source_name + ": has no LC_CTYPE";
    return false;
  }
  CtypeTable table = ctype_build(ctype->second, *map);
  CollateTable collate;
  if (!collate_build(b.paths.locales, source_name, *map, collate, b.error)) return false;
  // input holds the addresses of the locals above, so the object must be written before this
  // function returns.
  LcoInput input{&source,          map,
                 &table,           &collate,
                 codeset,          source_name + " " + charmap_name,
                 options.calendar, options.collation_method,
                 &b.translit};
  return write_file(b, "lc11/" + relative,
                    [&](FILE *out) { return lco_write(out, input, b.error); });
}

// A name with the iconv: prefix is opened through iconv under the rest of the name; any other
// names a charmap, and the set then depends on the entry in b.charmaps.
bool open_codeset(Build &b, const std::string &charmap_name, Codeset &set) {
  const std::string iconv_prefix = "iconv:";
  if (charmap_name.compare(0, iconv_prefix.size(), iconv_prefix) == 0)
    return codeset_from_iconv_ebcdic(charmap_name.substr(iconv_prefix.size()), set, b.error);
  const Charmap *map = charmap_named(b, charmap_name);
  if (map) codeset_from_charmap(*map, set);
  return map != nullptr;
}

// The words are: conversion, source code set, its charmap, target code set, its charmap. The
// code-set names give only the numbers in the file name, so 37 to 1208 becomes cv9/002504b8.cvo,
// while the charmap words choose the tables.
bool build_conversion(Build &b, const std::vector<std::string> &f) {
  uint16_t from, to;
  if (!number_of(b, f[1], from) || !number_of(b, f[3], to)) return false;
  Codeset source, target;
  bool ok = open_codeset(b, f[2], source) && open_codeset(b, f[4], target) &&
            write_file(b, "cv9/" + hex4(from) + hex4(to) + ".cvo", [&](FILE *out) {
              return cvo_write(out, source, target, f[2] + " to " + f[4], b.error);
            });
  // Reached on failure too, so that an iconv descriptor opened on the way is released.
  codeset_close(source);
  codeset_close(target);
  return ok;
}

// Both locale forms check the code-set name, but the default form does not use its number. If C
// has the number 874, the line "locale L C M collation=thai_smo" writes lc11/l/036asmo.lco. A
// known keyword with the wrong count of words ends as a malformed line.
bool run_line(Build &b, const std::vector<std::string> &f) {
  uint16_t number;
  if (f[0] == "default" && f.size() == 4)
    return number_of(b, f[2], number) && build_locale(b, "default.lco", f[1], f[2], f[3]);
  LocaleOptions options;
  if (f[0] == "locale" && f.size() >= 4)
    return number_of(b, f[2], number) && read_options(b, f, 4, options) &&
           build_locale(b, lowered(f[1]) + "/" + hex4(number) + options.name_suffix + ".lco", f[1],
                        f[2], f[3], options);
  if (f[0] == "conversion" && f.size() == 5) return build_conversion(b, f);
  b.error = "malformed line";
  return false;
}

}  // namespace

bool build_from_list(const std::string &list_path, const BuildPaths &paths, std::string &error) {
  std::ifstream list(list_path);
  if (!list) {
    error = list_path + ": cannot be read";
    return false;
  }
  Build b{paths,
          error,
          {paths.locales, {"LC_CTYPE", "LC_NUMERIC", "LC_MONETARY", "LC_TIME", "LC_MESSAGES"}, {}},
          {},
          {},
          {}};
  // Jobs are held back until the whole list is read, so a line may use a code set declared further
  // down, and a malformed codeset line stops the run before anything is written.
  std::vector<std::vector<std::string>> jobs;
  std::string line;
  for (int number = 1; std::getline(list, line); number++) {
    std::istringstream words(line);
    std::vector<std::string> f;
    for (std::string word; words >> word;) f.push_back(word);
    if (f.empty() || f[0][0] == '#') continue;
    char *end = nullptr;
    // end stays null unless the line has three words, so the size test below must come before *end
    // is read. The *end test rejects trailing text such as 12x, and the limit rejects 65536, which
    // does not fit a uint16_t.
    unsigned long value = f.size() == 3 ? std::strtoul(f[2].c_str(), &end, 10) : 0;
    if (f[0] != "codeset") {
      jobs.push_back(f);
    } else if (f.size() == 3 && *end == '\0' && value <= 0xFFFF) {
      b.extra_codesets.emplace_back(f[1], static_cast<uint16_t>(value));
    } else {
      error = list_path + ":" + std::to_string(number) + ": malformed codeset line";
      return false;
    }
  }
  translit_load(paths.locales, "translit_combining", b.translit);
  translit_load(paths.locales, "translit_neutral", b.translit);
  if (!write_registry(b)) return false;
  for (const auto &job : jobs) {
    if (!run_line(b, job)) {
      std::string named;
      for (const std::string &word : job) named += word + " ";
      error = list_path + ": " + named + ": " + error;
      return false;
    }
  }
  return true;
}

}  // namespace lkq
