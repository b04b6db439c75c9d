// The protocol family's part of a hand-off to another process of this
// program: 60 bytes (state, version, mode, the names in force and the
// association's transport names), then the session layer's part.
#include <cstring>

#include "sqlclient/assoc/driver.h"
#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"

namespace {

// Moves an association's family state between processes as one fixed record, followed by the lower
// layer's own data. pf_export and pf_import must share this layout and take the two parts in the
// same order. Version -1 in the record tells the importer to read transport data, any other value
// session data. The three words use 12 of the 60 bytes and the three texts 24, which leaves 24 for
// the names.
struct FamilyWords {
  int32_t state;
  int32_t version;
  int32_t mode;
  NetNames names;
  char prefix[8];
  char protocol[8];
  char unused[8];
};
static_assert(sizeof(FamilyWords) == 60, "the family's hand-off record has 60 bytes");

}  // namespace

int pf_export(NvcControl *control, PfState *pf, NvcPack *pack) {
  NvcAssoc *assoc = control->ascid;
  if (pf == nullptr || !nvc_assoc_valid(assoc)) return nvc_fail(control, NVC_EBADASSOC, nullptr);
  // Zeroing covers the unused bytes too, so no stray memory goes into the pack.
  FamilyWords words = {};
  words.state = pf->state;
  words.version = pf->version;
  words.mode = pf->mode;
  words.names = pf->names;
  std::memcpy(words.prefix, assoc->prefix, sizeof words.prefix);
  std::memcpy(words.protocol, assoc->protocol, sizeof words.protocol);
  if (nvc_pack_put(pack, &words, sizeof words) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  int result = pf->version == -1 ? sl_transport_export(control, pack) : sl_export(control, pack);
  // The record already holds the earlier state, so the importer takes up that one and not
  // PF_STATE_EXPORTED. After a failure pf keeps its state here.
  if (result == 0) pf->state = PF_STATE_EXPORTED;
  return result;
}

int pf_import(NvcControl *control, PfState *pf, NvcPack *pack) {
  NvcAssoc *assoc = control->ascid;
  FamilyWords words = {};
  if (nvc_pack_get(pack, &words, sizeof words) != 0)
    return nvc_fail(control, NVC_EINTERNAL, nullptr);
  std::memcpy(assoc->prefix, words.prefix, sizeof assoc->prefix);
  std::memcpy(assoc->protocol, words.protocol, sizeof assoc->protocol);
  pf->version = words.version;
  pf->mode = words.mode;
  pf->names = words.names;
  // The version has to be restored before this line, since it picks the reader that matches what
  // the exporter wrote.
  int result = pf->version == -1 ? sl_transport_import(control, pack) : sl_import(control, pack);
  pf->state = result == 0 ? words.state : PF_STATE_FAILED;
  return result;
}
