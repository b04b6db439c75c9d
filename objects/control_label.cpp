// Control labels and their mnemonic marks: '@' before a character makes
// it the mnemonic, "@@" stands for one '@'.
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_ops.h"

int ctl_parse_label_mnemonic(const LenString *source, uint8_t *position, uint8_t *mnemonic,
                             LenString **label) {
  static const LenString empty[2] = {0, 0};
  *position = 0;
  *mnemonic = 0;
  if (source == nullptr || source[0] == 0) {
    mem_free_and_null(label);
    return pstr_assign(label, empty);
  }
  // The label never outgrows its source, so 255 characters and the length byte fit.
  LenString copy[257] = {0};
  int length = source[0];
  // Without a mark the first character is the mnemonic.
  *position = 1;
  *mnemonic = UpperCaseTable[source[1]];
  int out = 0;
  // Positions count in the label, not the source: "S@ave" gives "Save" with position 2 and
  // mnemonic A. A later mark replaces an earlier one, and a lone '@' at the very end is dropped
  // and takes the mnemonic away, the default first character included.
  for (int i = 1; i <= length; i++) {
    unsigned char c = source[i];
    if (c != '@') {
      copy[++out] = c;
    } else if (i == length) {
      *position = 0;
      *mnemonic = 0;
    } else if (source[i + 1] == '@') {
      copy[++out] = '@';
      i++;
    } else {
      copy[++out] = source[++i];
      *position = static_cast<uint8_t>(out);
      *mnemonic = UpperCaseTable[copy[out]];
    }
  }
  copy[0] = static_cast<LenString>(out);
  return pstr_assign(label, copy);
}

// -1 with the variant flag set, 1 without it, and 0 for a type outside this list.
int ctl_variant(const ControlRecord *control) {
  switch (control->type) {
    case CONTROL_CHOICE_PICKER:
    case CONTROL_COLOUR_PICKER:
    case CONTROL_ITEM_PICKER:
    case CONTROL_STYLE_PICKER:
    case CONTROL_TEXT_FIELD:
      return (control->flags & CONTROL_VARIANT) != 0 ? -1 : 1;
    default:
      return 0;
  }
}
