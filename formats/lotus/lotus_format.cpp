// Format bytes: bits 4-6 the type, bits 0-3 its decimals or, for type 7,
// the special format.
#include "formats/lotus/lotus_format.h"

#include "foundation/picture.h"

namespace {

// Attribute bits of types 0-6, the decimals added.
constexpr uint16_t TYPE_ATTRIBUTES[7] = {0x0010, 0x0040, 0x0320, 0x0030, 0x0310, 0, 0};

// Attribute bits of the special formats 0x70-0x7F.
constexpr uint16_t SPECIAL_ATTRIBUTES[16] = {
    0,      0,      0x0050, 0x0060, 0x0070, 0, LOTUS_ATTRIBUTE_HIDDEN, 0x00A0, 0x00B0, 0x0080,
    0x0090, 0x00C0, 0x00D0, 0,      0,      0};

// Special format bytes of native kinds 5-13; 0 where WKS has none.
struct KindFormat {
  uint8_t format;
  // Set for the four time kinds, 10-13, which become general format when the target is WKS.
  bool wk1_only;
};
// Indexed by kind - 5, the inverse of SPECIAL_ATTRIBUTES: 0x0080 is kind 8, entry 3, giving 0x79,
// and 0x79 reads back as 0x0080. A change to one table needs the same change in the other.
constexpr KindFormat KIND_FORMATS[9] = {{0x72, false}, {0x73, false}, {0x74, false},
                                        {0x79, false}, {0x7A, false}, {0x77, true},
                                        {0x78, true},  {0x7B, true},  {0x7C, true}};

constexpr uint16_t COMMA_BITS = 0x0300;

// What the first section of a picture shows.
struct PictureParts {
  // `hour` stands for any time part: minutes or seconds alone set it too.
  bool day, month, month_name, year, hour, second, am_pm;
};

PictureParts picture_parts(const uint8_t *picture) {
  PictureParts parts{};
  const int length = picture[0];
  for (int i = 1; i <= length; i++) {
    switch (picture[i]) {
      case PIC_SECTION:
        return parts;
      case PIC_LITERAL:
      case PIC_FILL:
        // Skipped so that an operand equal to a picture code is not counted as a part.
        i++;  // the operand
        break;
      case PIC_QUOTED:
        while (i < length && picture[i + 1] != '"') i++;
        // In an unclosed quote this moves past `length`, which ends the loop.
        i++;  // the closing quote
        break;
      case PIC_DAY:
      case PIC_DAY_2:
      case PIC_WEEKDAY_SHORT:
      case PIC_WEEKDAY_FULL:
        parts.day = true;
        break;
      case PIC_MONTH:
      case PIC_MONTH_2:
        parts.month = true;
        break;
      case PIC_MONTH_SHORT:
      case PIC_MONTH_FULL:
        parts.month = parts.month_name = true;
        break;
      case PIC_YEAR_2:
      case PIC_YEAR_4:
        parts.year = true;
        break;
      case PIC_HOUR12:
      case PIC_HOUR12_2:
      case PIC_HOUR:
      case PIC_HOUR_2:
      case PIC_MINUTE:
      case PIC_MINUTE_2:
        parts.hour = true;
        break;
      case PIC_SECOND:
      case PIC_SECOND_2:
        parts.hour = parts.second = true;
        break;
      case PIC_AMPM_A:
      case PIC_AMPM_B:
      case PIC_AMPM_C:
      case PIC_AMPM_D:
        parts.am_pm = true;
        break;
      default:
        break;
    }
  }
  return parts;
}

}  // namespace

uint16_t lotus_format_to_attribute(uint8_t format) {
  // The mask drops the protection bit, so 0x82 and 0x02 give the same attribute.
  const int type = (format >> 4) & 7;
  const int low = format & 0x0F;
  if (type == 7) return SPECIAL_ATTRIBUTES[low];
  // 0x42 is type 4 with 2 decimals: 0x0310 + 2 = 0x0312.
  return static_cast<uint16_t>(TYPE_ATTRIBUTES[type] + low);
}

uint8_t lotus_format_from_attribute(uint16_t attribute, bool wk1) {
  const int kind = (attribute >> 4) & 0x0F;
  // With bit 15 set the low four bits are not taken as decimals, and 0 is written.
  const int decimals = (attribute & 0x8000) ? 0 : attribute & 0x0F;
  switch (kind) {
    case 1:
      // 0x0312 gives 0x42, while 0x0012, without the comma bits, gives 0x02.
      return static_cast<uint8_t>(((attribute & 0x0F00) == COMMA_BITS ? 0x40 : 0x00) + decimals);
    case 2:
      return static_cast<uint8_t>(0x20 + decimals);
    case 3:
      return static_cast<uint8_t>(0x30 + decimals);
    case 4:
      return static_cast<uint8_t>(0x10 + decimals);
    default:
      break;
  }
  if (kind >= 5 && kind <= 13) {
    const KindFormat &k = KIND_FORMATS[kind - 5];
    return k.wk1_only && !wk1 ? LOTUS_FORMAT_GENERAL : k.format;
  }
  return LOTUS_FORMAT_GENERAL;
}

uint8_t lotus_format_from_picture(const uint8_t *picture, bool wk1) {
  const PictureParts p = picture_parts(picture);
  // Dates are tested before times, so a picture showing both keeps only its date. Fuller dates
  // come first, since the later tests would match them too.
  if (p.day && p.month && p.year) return p.month_name ? 0x72 : 0x79;
  if (p.day && p.month) return p.month_name ? 0x73 : 0x7A;
  if (p.month && p.year) return 0x74;
  // What is left is a single part, or day and year without a month.
  if (p.day || p.month || p.year) return 0x79;
  // An AM/PM mark alone sets no `hour` and so ends here as general.
  if (!p.hour || !wk1) return LOTUS_FORMAT_GENERAL;
  if (p.am_pm) return p.second ? 0x77 : 0x78;
  return p.second ? 0x7B : 0x7C;
}
