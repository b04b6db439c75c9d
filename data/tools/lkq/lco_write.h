// Writes locale object files (.lco): the header, then the six sections
// LC_CTYPE, LC_COLLATE, LC_NUMERIC, LC_MONETARY, LC_TIME and LC_MESSAGES
// in the text form the library reads.
#ifndef VORLA_DATA_TOOLS_LKQ_LCO_WRITE_H
#define VORLA_DATA_TOOLS_LKQ_LCO_WRITE_H

#include <cstdio>
#include <string>

#include "data/tools/lkq/calendars.h"
#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/collate.h"
#include "data/tools/lkq/ctype.h"
#include "data/tools/lkq/source.h"
#include "data/tools/lkq/translit.h"

namespace lkq {

struct LcoInput {
  const LocaleSource *source = nullptr;
  const Charmap *charmap = nullptr;
  const CtypeTable *ctype = nullptr;
  const CollateTable *collate = nullptr;
  std::string codeset_name;  // the code-set line: a name of the registry
  std::string origin;        // a header comment: what the object was made from
  CalendarNames calendar{"gregorian", {}};
  std::string collation_method;        // "thai_smo" for the fixed Thai order; empty: the table
  const Translit *translit = nullptr;  // for characters the charmap lacks
};

// Writes the object; false with a message when a text of the source has a
// character outside the charmap, or the stream fails.
bool lco_write(FILE *stream, const LcoInput &input, std::string &error);

// The bytes of a source text in the charmap's code set, a character the
// charmap lacks written as its first transliteration the charmap has;
// false (naming the character) when there is none.
bool encode_text(const std::vector<uint32_t> &text, const Charmap &map, std::string &bytes,
                 std::string &error, const Translit *translit = nullptr);

}  // namespace lkq

#endif
