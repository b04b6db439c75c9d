// Writes locale object files (.lco): the header, then the six sections
// LC_CTYPE, LC_COLLATE, LC_NUMERIC, LC_MONETARY, LC_TIME and LC_MESSAGES
// in the text form the library reads.
#ifndef VORLA_DATA_TOOLS_LKQ_LCO_WRITE_H
#define VORLA_DATA_TOOLS_LKQ_LCO_WRITE_H

#include <cstdio>
#include <string>

#include "data/tools/lkq/charmap.h"
#include "data/tools/lkq/ctype.h"
#include "data/tools/lkq/source.h"

namespace lkq {

struct LcoInput {
  const LocaleSource *source = nullptr;
  const Charmap *charmap = nullptr;
  const CtypeTable *ctype = nullptr;
  std::string codeset_name;  // the code-set line: a name of the registry
  std::string origin;        // a header comment: what the object was made from
};

// Writes the object; false with a message when a text of the source has a
// character outside the charmap, or the stream fails.
bool lco_write(FILE *stream, const LcoInput &input, std::string &error);

// The bytes of a source text in the charmap's code set; false (naming the
// character) when one is not in the charmap.
bool encode_text(const std::vector<uint32_t> &text, const Charmap &map, std::string &bytes,
                 std::string &error);

}  // namespace lkq

#endif
