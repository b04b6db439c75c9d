/*
 * Builds locale data in memory for tests. Strings, lists and era records live in containers of a
 * LocaleData object, and its context receives bare pointers into them, so the object must outlive
 * any use of those pointers. make_en_locale starts from the Latin character set and fills in
 * numbers, names and time formats; money, eras and alternative digits are layered on afterwards by
 * separate calls.
 */
#include "locale/tests/locale_data_fixture.h"

#include "locale/mbwide.h"
#include "locale/tests/charset_fixture.h"

char *LocaleData::text(const std::string &s) {
  // A deque does not move its elements when it grows at the end, so pointers returned earlier stay
  // valid. In a vector, short strings stored inline would move on reallocation.
  texts.push_back(s);
  return texts.back().data();
}

GlWchar *LocaleData::wide(const std::string &s) {
  std::vector<GlWchar> w;
  // Reading each byte as unsigned char keeps high bytes positive: 0xE9 becomes 0xE9, not a
  // sign-extended value where char is signed.
  for (unsigned char c : s) w.push_back(c);
  w.push_back(0);
  wides.push_back(std::move(w));
  return wides.back().data();
}

GlText LocaleData::gltext(const std::string &s) { return GlText{text(s), wide(s)}; }

void LocaleData::grouping(GlGrouping *g, std::initializer_list<int32_t> sizes) {
  *g = GlGrouping{};
  for (int32_t size : sizes) g->sizes[g->count++] = size;
}

void LocaleData::add_era(int32_t direction, int32_t offset, int32_t start_y, int32_t start_m,
                         int32_t start_d, int32_t end_y, int32_t end_m, int32_t end_d,
                         int32_t open_end, const std::string &name,
                         const std::string &year_format) {
  // The record takes day, month, year, while the parameters arrive as year, month, day. The second
  // text is the first byte of the name.
  eras.push_back(EraRecord{direction, offset, start_d, start_m, start_y, end_d, end_m, end_y,
                           open_end, text(name), text(name.substr(0, 1)), text(year_format),
                           wide(year_format)});
  era_pointers.push_back(&eras.back());
  // The pointer vector may reallocate on each push, so the context's pointer is refreshed after
  // every added era.
  ctx().time.era_records = era_pointers.data();
  ctx().time.era_count = static_cast<int32_t>(era_pointers.size());
}

void LocaleData::set_alt_digits(const std::vector<std::string> &digits) {
  text_lists.emplace_back();
  wide_lists.emplace_back();
  for (const std::string &d : digits) {
    text_lists.back().push_back(text(d));
    wide_lists.back().push_back(wide(d));
  }
  // Taken only after the loop, because push_back on the inner vectors may move their storage.
  ctx().time.alt_digits = text_lists.back().data();
  ctx().time.alt_digits_wide = wide_lists.back().data();
  ctx().time.alt_digit_count = static_cast<int32_t>(digits.size());
}

namespace {

void names(LocaleData &data, const std::vector<std::string> &list, char ***out, GlWchar ***wide,
           int32_t *count) {
  data.text_lists.emplace_back();
  data.wide_lists.emplace_back();
  for (const std::string &s : list) {
    data.text_lists.back().push_back(data.text(s));
    data.wide_lists.back().push_back(data.wide(s));
  }
  *out = data.text_lists.back().data();
  *wide = data.wide_lists.back().data();
  if (count) *count = static_cast<int32_t>(list.size());
}

void fixed_names(LocaleData &data, const std::vector<std::string> &list, char **out,
                 GlWchar **wide) {
  // The output arrays belong to the caller and must have room for the whole list.
  for (size_t i = 0; i < list.size(); i++) {
    out[i] = data.text(list[i]);
    wide[i] = data.wide(list[i]);
  }
}

}  // namespace

std::unique_ptr<LocaleData> make_en_locale() {
  auto data = std::make_unique<LocaleData>();
  data->locale = make_latin_locale();
  LocaleContext &ctx = data->ctx();
  ctx.mbstowcs_op = gl_sb_mbstowcs;
  LocaleInfo &info = ctx.info;
  info.decimal_point = data->gltext(".");
  info.thousands_sep = data->gltext("");
  info.num_positive_sign = data->gltext("+");
  info.num_negative_sign = data->gltext("-");
  for (int32_t &n : info.monetary_numbers) n = GL_UNSPECIFIED;
  TimeInfo &t = ctx.time;
  t.calendar = 1;
  fixed_names(*data, {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}, t.abday, t.abday_wide);
  fixed_names(*data, {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"},
              t.day, t.day_wide);
  names(*data, {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"},
        &t.abmon, &t.abmon_wide, &t.abmon_count);
  names(*data,
        {"January", "February", "March", "April", "May", "June", "July", "August", "September",
         "October", "November", "December"},
        &t.mon, &t.mon_wide, &t.mon_count);
  t.am = data->text("AM");
  t.pm = data->text("PM");
  t.am_wide = data->wide("AM");
  t.pm_wide = data->wide("PM");
  // The initializers must cover GL_TIME_FORMAT_COUNT entries; a larger count would leave null
  // pointers here, from which text() cannot build a string.
  const char *formats[GL_TIME_FORMAT_COUNT] = {
      "%m/%d/%Y", "%a %d %b %Y %r", "%r", "%I:%M:%S %p", "", "", ""};
  for (int i = 0; i < GL_TIME_FORMAT_COUNT; i++) {
    t.formats[i] = data->text(formats[i]);
    t.formats_wide[i] = data->wide(formats[i]);
  }
  return data;
}

void set_dollar_money(LocaleData &data) {
  LocaleInfo &info = data.ctx().info;
  info.currency_symbol = data.gltext("$");
  info.int_curr_symbol = data.gltext("USD ");
  info.mon_decimal_point = data.gltext(".");
  info.mon_thousands_sep = data.gltext(",");
  data.grouping(&info.mon_grouping, {3});
  info.positive_sign = data.gltext("");
  info.negative_sign = data.gltext("-");
  // The values are positional and must follow the order of monetary_numbers.
  const int32_t numbers[8] = {2, 2, 1, 0, 1, 0, 1, 1};
  for (int i = 0; i < 8; i++) info.monetary_numbers[i] = numbers[i];
}
