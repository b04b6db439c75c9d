// The messages of the external-program protocol: 264 bytes each, the code
// at 0, a 256-byte payload at 4 (a number as a double in its first 8
// bytes, a text as a LenString, an error as a 16-bit code), and at 260 the
// argument count of a call or the value type of any other message.
// Integers and doubles are little-endian.
#ifndef VORLA_EXTERN_EXTERNAL_MESSAGE_H
#define VORLA_EXTERN_EXTERNAL_MESSAGE_H

#include <cstdint>

enum {
  EXT_MESSAGE_SIZE = 264,
  EXT_PAYLOAD_SIZE = 256,
};

enum ExternalCode {
  EXT_CALL = 3,      // program to external: a function name and its argument count
  EXT_ARGUMENT = 4,  // program to external: one argument
  EXT_QUIT = 5,      // program to external
  EXT_LIST_END = 9,  // external to program: the function list is complete
  EXT_ARRAY_PART = 10,
};

enum ExternalValueType { EXT_NUMBER = 0, EXT_TEXT = 1, EXT_ERROR = 2, EXT_ARRAY = 6 };

struct ExternalMessage {
  int32_t code;
  uint8_t payload[EXT_PAYLOAD_SIZE];
  int32_t word;  // argument count, or value type in the low 16 bits
};

void ext_message_put(uint8_t bytes[EXT_MESSAGE_SIZE], const ExternalMessage &m);
ExternalMessage ext_message_get(const uint8_t bytes[EXT_MESSAGE_SIZE]);
double ext_payload_number(const ExternalMessage &m);
void ext_payload_set_number(ExternalMessage *m, double number);

// Writes one message whole: 1, or 0 when the pipe failed.
int ext_message_write(int descriptor, const ExternalMessage &m);
// Reads one message whole, waiting in slices that watch the interrupt
// keys: 1; 0 when the pipe failed or ended; -1 when the user interrupted.
int ext_message_read(int descriptor, ExternalMessage *m);

#endif
