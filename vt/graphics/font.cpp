/*
 * Manages chart fonts whose name strings are shared by reference, and converts them to and from
 * host records and archives. DefaultFont is the source of every default-constructed font and
 * supplies the fallback name. StartDefaultFont must run before such fonts are made, or they copy a
 * nameless font of size 0. The placeholder name is resolved lazily: GetName does it, and both
 * ToHostFont and WriteContents go through GetName.
 */
#include "vt/graphics/font.h"

#include <cstring>

#include "data/messages.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"

VT_CONCRETE(VtFont)

VtFont VtFont::DefaultFont{VtFont::Blank{}};

namespace {

// Stands for the host's default chart face until it is first asked for.
const char kPlaceholder[] = "UndefinedDefaultName";

// Truncated toward zero, held to the record's range; NaN is 0.
int16_t host_size(float points) {
  // NaN is the one value unequal to itself. It would pass both range tests below and reach a cast
  // that is undefined for it.
  if (!(points == points)) return 0;
  // The limits are tested before the cast, because converting a float outside the target's range
  // is undefined. So 12.9 gives 12 and 40000 gives 32767.
  if (points >= 32767.0f) return INT16_MAX;
  if (points <= -32768.0f) return INT16_MIN;
  return static_cast<int16_t>(points);
}

template <typename T>
int order(T a, T b) {
  // Gives -1, 0 or 1 without a subtraction that could overflow: for 3 and 5 it is 0 - 1 = -1.
  return (b < a) - (a < b);
}

}  // namespace

// Builds DefaultFont itself, which cannot use the default constructor because that one copies
// DefaultFont.
VtFont::VtFont(Blank) : size(0), style(0), flags(0) {}

VtFont::VtFont() : VtFont(DefaultFont) {}

VtFont::VtFont(const VtFont &other) : VtObject(other), size(0), style(0), flags(0) {
  Assign(other);
}

VtFont::VtFont(const char *face, float points, int32_t style_bits, int32_t library_flags,
               const VtColor &color)
    : size(points), style(style_bits), flags(library_flags), colour(color) {
  VtString *string = vt_new<VtString>();
  if (string == nullptr) return;
  // On failure the new string is released here, since no font has taken it over yet.
  if (string->SetText(face) != VT_OK) {
    string->Release();
    return;
  }
  name.Adopt(string);
}

void VtFont::StartDefaultFont() {
  static bool started = false;
  if (started) return;
  started = true;
  // The program holds its default font for the whole run: no Release of
  // a borrowed reference may ever destroy it.
  DefaultFont.AddRef();
  DefaultFont.name.Adopt(vt_new<VtString>(kPlaceholder));
  DefaultFont.size = 12.0f;
  DefaultFont.style = 0;
  DefaultFont.flags = kAutomatic;
  DefaultFont.colour = VtColor::Black;
}

VtString *VtFont::GetName() {
  VtString *own = name.Get();
  VtString *shared = DefaultFont.name.Get();
  // A font already sharing a resolved default string returns here, because its text is no longer
  // the placeholder. Only fonts still naming the placeholder go on.
  if (own == nullptr || shared == nullptr || !own->Equals(kPlaceholder)) return own;
  // The host's default face for charts.
  if (shared->Equals(kPlaceholder)) shared->LoadMessage(MSG_HELP_FONT0, 255);
  // A font with its own placeholder string drops it for the shared one, so later IsSame tests see
  // the same string.
  if (own != shared) name.Assign(shared);
  return shared;
}

void VtFont::Assign(const VtFont &other) {
  if (&other == this) return;
  size = other.size;
  style = other.style;
  flags = other.flags;
  colour.Assign(other.colour);
  name.Assign(other.name.Get());
}

void VtFont::CopyWithDefaultName(const VtFont &other) {
  Assign(other);
  name.Assign(DefaultFont.name.Get());
}

void VtFont::SetStyleFlag(int on) {
  if (on != 0) {
    flags &= ~kAutomatic;
  } else {
    flags |= kAutomatic;
  }
}

int VtFont::IsSame(const VtFont *other) const {
  if (other == this) return -1;
  // Names are compared by address: two fonts built separately from the same face text are not the
  // same.
  return style == other->style && size == other->size && flags == other->flags &&
                 name.Get() == other->name.Get() && !colour.Differs(other->colour)
             ? 1
             : 0;
}

bool VtFont::IsEqual(const VtObject *other) const {
  return VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo()) == 0 &&
         IsSame(static_cast<const VtFont *>(other)) != 0;
}

int VtFont::Compare(const VtObject *other) const {
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0) return byClass;
  auto *them = static_cast<const VtFont *>(other);
  if (IsSame(them) != 0) return 0;
  // A total order, so that fonts keep their places in ordered containers.
  const int keys[] = {
      order(style, them->style),
      order(flags, them->flags),
      order(size, them->size),
      order(colour.GetRed(), them->colour.GetRed()),
      order(colour.GetGreen(), them->colour.GetGreen()),
      order(colour.GetBlue(), them->colour.GetBlue()),
      order(reinterpret_cast<uintptr_t>(name.Get()), reinterpret_cast<uintptr_t>(them->name.Get())),
  };
  // The first unequal key decides. The last key is the name string's address, so the order between
  // fonts differing only there holds for this run, not across runs.
  for (int key : keys) {
    if (key != 0) return key;
  }
  return 0;
}

int VtFont::CopyFrom(const VtObject *source) {
  if (!source->IsKindOf(&classInfo)) return VT_INCOMPATIBLE;
  Assign(*static_cast<const VtFont *>(source));
  return VT_OK;
}

int VtFont::ToHostFont(HostFont *record) {
  VtString *face = GetName();
  if (face == nullptr) return VT_NO_MEMORY;
  colour.ToHostRgb(record->colour);
  record->size = host_size(size);
  // Only the low eight bits fit the record, so kAutomatic (0x400) is dropped: 0x401 is sent as 1.
  record->flags = static_cast<uint8_t>(flags);
  record->style = static_cast<uint8_t>(style);
  return face->ToCountedString(&record->name);
}

int VtFont::FromHostFont(const HostFont *record) {
  // The string is completed before any field changes, so a failure leaves the font as it was.
  VtString *face = vt_new<VtString>();
  if (face == nullptr) return VT_NO_MEMORY;
  // A record without a name gives an empty one.
  const LenString *counted = record->name;
  if (counted != nullptr &&
      face->SetTextN(reinterpret_cast<const char *>(counted + 1), counted[0]) != VT_OK) {
    face->Release();
    return VT_NO_MEMORY;
  }
  name.Adopt(face);
  size = record->size;
  style = record->style;
  colour.SetRgb(record->colour);
  return VT_OK;
}

int VtFont::WriteContents(VtArchive &archive) {
  // GetName may replace this font's name reference, so writing can change the font in memory.
  archive.WriteObject(GetName());
  archive.WriteFloat(size).WriteInt(style).WriteInt(flags);
  colour.Write(archive);
  if (archive.IsGood()) VtObject::Write(archive);
  return archive.GetStatus();
}

int VtFont::ReadContents(VtArchive &archive, int) {
  name.Adopt(archive.ReadObject(nullptr, &VtString::classInfo));
  archive.ReadFloat(&size).ReadInt(&style).ReadInt(&flags);
  colour.Read(archive);
  if (archive.IsGood()) VtObject::Read(archive);
  // Runs even when the archive has failed, so the font does not keep a null name while the default
  // has one.
  if (name.Get() == nullptr || name->IsEmpty()) name.Assign(DefaultFont.name.Get());
  return archive.GetStatus();
}
