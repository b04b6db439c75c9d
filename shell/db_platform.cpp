/*
 * Fixed answers and empty bodies: no function here reads an argument or keeps state, so calls may
 * come in any order and a busy begin needs no matching end.
 */
#include "shell/db_platform.h"

void platform_busy_begin() {}

int platform_busy_end() { return 0; }

int platform_progress_callback(int, void *) { return 0; }

void platform_db_setting(int32_t) {}

int platform_db_text_a(const char *) { return 0; }

int platform_db_text_b(const char *) { return 0; }

const char *platform_db_info_text_1() { return nullptr; }

const char *platform_db_info_text_2() { return nullptr; }

int platform_db_info_number() { return 2; }

int platform_object_decode(RegistryNode *, const uint8_t *, int32_t) { return 1; }
