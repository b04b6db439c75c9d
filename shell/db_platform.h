// This platform's database services: the answers of a platform with no
// database set-up of its own, installed into the database layer's hooks
// by shell_install_foundation_hooks.
#ifndef VORLA_SHELL_DB_PLATFORM_H
#define VORLA_SHELL_DB_PLATFORM_H

#include <cstdint>

struct RegistryNode;

// Nothing to do around opening and fetching; the end answers 0.
void platform_busy_begin();
int platform_busy_end();
// Never asks a database operation to stop (0).
int platform_progress_callback(int event, void *user);
// The statement's platform number and texts are taken and ignored.
void platform_db_setting(int32_t value);
int platform_db_text_a(const char *text);
int platform_db_text_b(const char *text);
// No information texts of its own (null), and the number 2.
const char *platform_db_info_text_1();
const char *platform_db_info_text_2();
int platform_db_info_number();
// Accepts fetched bytes for a named object without reading them (1).
int platform_object_decode(RegistryNode *entry, const uint8_t *bytes, int32_t count);

#endif
