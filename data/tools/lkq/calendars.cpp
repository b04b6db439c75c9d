// Month names of the calendars the locale sources lack. Hebrew months in
// the library's order of month name indexes: Tishrei to Elul, then Adar I
// and Adar II of leap years (written with an apostrophe: ISO-8859-8 has no
// geresh). Islamic months Muharram to Dhu al-Hijja.
#include "data/tools/lkq/calendars.h"

namespace lkq {

namespace {

const char32_t *const hebrew_months[] = {
    U"תשרי", U"חשון", U"כסלו", U"טבת", U"שבט",  U"אדר",    U"ניסן",
    U"אייר", U"סיון", U"תמוז", U"אב",  U"אלול", U"אדר א'", U"אדר ב'",
};

const char32_t *const islamic_months[] = {
    U"محرم", U"صفر",   U"ربيع الأول", U"ربيع الآخر", U"جمادى الأولى", U"جمادى الآخرة",
    U"رجب",  U"شعبان", U"رمضان",      U"شوال",       U"ذو القعدة",    U"ذو الحجة",
};

template <size_t N>
std::vector<std::vector<uint32_t>> names_of(const char32_t *const (&names)[N]) {
  std::vector<std::vector<uint32_t>> out;
  for (const char32_t *name : names) {
    std::vector<uint32_t> text;
    for (const char32_t *c = name; *c; c++) text.push_back(static_cast<uint32_t>(*c));
    out.push_back(text);
  }
  return out;
}

}  // namespace

bool calendar_named(const std::string &name, CalendarNames &out) {
  out.name = name;
  if (name == "gregorian") {
    out.months.clear();
  } else if (name == "hebrew") {
    out.months = names_of(hebrew_months);
  } else if (name == "islamic") {
    out.months = names_of(islamic_months);
  } else {
    return false;
  }
  return true;
}

}  // namespace lkq
