// The client's locale names: composing ll_TT.codeset@modifier, and taking
// apart a locale object path ll_tt/XXXXmod.lco.
#ifndef VORLA_LOCALE_CLIENT_NAMES_H
#define VORLA_LOCALE_CLIENT_NAMES_H

// ll_TT.codeset@modifier: the code set at most 5 hex digits, the modifier
// (optional) at most its first 4 characters. `out` takes 17 bytes. 0, or
// -1 with error 7 in `err` (when given).
int gl_locale_name(void *err, const char *language_territory, const char *codeset,
                   const char *modifier, char *out);

// From ll_tt/XXXXmod.lco: `name` ll_TT (6 bytes), `codeset` the number in
// decimal (6 bytes), `modifier` at most 4 characters (5 bytes). 0, or -1
// (error 7, except when the sixth character is not "/").
int gl_parse_locale_path(void *err, const char *path, char *name, char *codeset, char *modifier);

#endif
