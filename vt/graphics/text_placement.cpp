/*
 * Stores and loads the four placement values; both methods must keep the same order and widths.
 */
#include "vt/graphics/text_placement.h"

int VtTextPlacement::WriteContents(VtArchive &archive) const {
  archive.WriteInt(wordWrap)
      .WriteShort(static_cast<int16_t>(justification))
      .WriteShort(static_cast<int16_t>(anchor))
      .WriteShort(static_cast<int16_t>(orientation));
  return archive.GetStatus();
}

int VtTextPlacement::ReadContents(VtArchive &archive) {
  int16_t across = 0;
  int16_t down = 0;
  int16_t turn = 0;
  archive.ReadInt(&wordWrap).ReadShort(&across).ReadShort(&down).ReadShort(&turn);
  // The shorts are widened into the int fields only if the whole read succeeded.
  if (!archive.IsGood()) return archive.GetStatus();
  justification = across;
  anchor = down;
  orientation = turn;
  return archive.GetStatus();
}
