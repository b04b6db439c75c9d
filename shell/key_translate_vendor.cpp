// The server vendors' keyboard repairs and the keypad folding.
#include <X11/keysym.h>

#include <cstring>

#include "shell/key_translate.h"
#include "shell/key_translate_impl.h"

KeyVendorFlags key_vendor = {-1, -1, -1, -1};
// Zero is a valid mask, meaning no Num Lock modifier, so -1 has to mark the one not yet computed.
int32_t numlock_mask = -1;

namespace {

// Compares with 1 because an untested flag is -1, which would count as true.
bool any_vendor() {
  return key_vendor.sun == 1 || key_vendor.sgi == 1 || key_vendor.hp == 1 || key_vendor.ibm == 1;
}

// Sun's right-hand keypad sends R keys while Num Lock is off.
KeySym sun_repair(KeySym keysym) {
  switch (keysym) {
    case XK_R7:
      return XK_Home;
    case XK_R9:
      return XK_Prior;
    case XK_R13:
      return XK_End;
    case XK_R15:
      return XK_Next;
    default:
      return keysym;
  }
}

// SGI sends the navigation symbols even while Num Lock is on.
KeySym sgi_repair(KeySym keysym) {
  // Indexed by the distance from XK_KP_Home, so the order must follow the keysym values: XK_KP_Up
  // lies 2 further on and gives '8'. The result is a plain character, which key_keypad_fold passes
  // through unchanged.
  static const char digits[] = "7486293150.";  // KP_Home .. KP_Delete
  if (keysym >= XK_KP_Home && keysym <= XK_KP_Delete)
    return static_cast<unsigned char>(digits[keysym - XK_KP_Home]);
  return keysym;
}

// HP and IBM send the digits even while Num Lock is off.
KeySym hp_ibm_repair(KeySym keysym) {
  // Indexed by digit: XK_KP_7 gives XK_KP_Home, still a keypad symbol, which key_keypad_fold turns
  // into XK_Home.
  static const KeySym moves[] = {XK_KP_Insert, XK_KP_End,   XK_KP_Down, XK_KP_Next, XK_KP_Left,
                                 XK_KP_Begin,  XK_KP_Right, XK_KP_Home, XK_KP_Up,   XK_KP_Prior};
  if (keysym == XK_KP_Decimal) return XK_KP_Delete;
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return moves[keysym - XK_KP_0];
  return keysym;
}

}  // namespace

void key_vendor_test(const char *vendor) {
  // The whole vendor string must match; a longer or differently spelled one leaves the flag 0.
  auto is = [vendor](const char *name) -> int16_t { return std::strcmp(vendor, name) == 0; };
  key_vendor.sun = is("X11/NeWS - Sun Microsystems Inc.") || is("Sun Microsystems, Inc.");
  key_vendor.sgi = is("Silicon Graphics");
  key_vendor.hp = is("Hewlett-Packard Company");
  key_vendor.ibm = is("International Business Machines");
}

int32_t key_numlock_compute(Display *display) {
  KeyCode numlock = XKeysymToKeycode(display, XK_Num_Lock);
  // Unused slots of the modifier map hold 0, so a search for keycode 0 would match an empty slot.
  if (numlock == 0) return 0;
  XModifierKeymap *map = XGetModifierMapping(display);
  if (map == nullptr) return 0;
  int32_t mask = 0;
  for (int i = 0; i < 8 * map->max_keypermod; i++) {
    if (map->modifiermap[i] == numlock) {
      // The map holds eight rows of max_keypermod keycodes, one row a modifier: with 4 keys a row,
      // index 17 is in row 4 and gives 1 << 4, Mod2Mask.
      mask = 1 << (i / map->max_keypermod);
      break;
    }
  }
  XFreeModifiermap(map);
  return mask;
}

void key_vendor_ensure(Display *display) {
  // The test sets all four flags to 0 or 1, so later calls skip it.
  if (key_vendor.sun < 0 || key_vendor.sgi < 0 || key_vendor.hp < 0 || key_vendor.ibm < 0)
    key_vendor_test(ServerVendor(display));
}

KeySym key_vendor_repair(Display *display, KeySym keysym, unsigned state) {
  if (!any_vendor()) return keysym;
  if (numlock_mask == -1) numlock_mask = key_numlock_compute(display);
  // With a mask of 0, Num Lock counts as off: the Sun, HP and IBM repairs then apply and the SGI
  // one does not.
  bool numlock_on = (state & static_cast<unsigned>(numlock_mask)) != 0;
  if (key_vendor.sun == 1 && !numlock_on) keysym = sun_repair(keysym);
  if (key_vendor.sgi == 1 && numlock_on) keysym = sgi_repair(keysym);
  if ((key_vendor.hp == 1 || key_vendor.ibm == 1) && !numlock_on) keysym = hp_ibm_repair(keysym);
  return keysym;
}

KeySym key_keypad_fold(KeySym keysym) {
  static const KeySym moves[] = {XK_Home, XK_Left,  XK_Up,   XK_Right,
                                 XK_Down, XK_Prior, XK_Next, XK_End};  // KP_Home .. KP_End
  static const char operators[] = "*+,-./";                            // KP_Multiply .. KP_Divide
  // XK_KP_Begin lies just past this range and comes back unchanged.
  if (keysym >= XK_KP_Home && keysym <= XK_KP_End) return moves[keysym - XK_KP_Home];
  if (keysym >= XK_KP_Multiply && keysym <= XK_KP_Divide)
    return static_cast<unsigned char>(operators[keysym - XK_KP_Multiply]);
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return '0' + (keysym - XK_KP_0);
  switch (keysym) {
    case XK_KP_Space:
      return ' ';
    case XK_KP_Tab:
      return XK_Tab;
    // Linefeed rather than Return keeps the keypad's Enter distinct from the main one.
    case XK_KP_Enter:
      return XK_Linefeed;
    case XK_KP_Insert:
      return XK_Insert;
    case XK_KP_Delete:
      return XK_Delete;
    case XK_KP_Equal:
      return '=';
    default:
      return keysym;
  }
}
