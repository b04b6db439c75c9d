/*
 * Packs messages into their fixed byte layout and moves them whole through pipes, carrying on
 * after partial transfers. Writing packs first and then loops until all bytes are out; reading
 * collects all bytes before it unpacks them. Only reading watches for an interrupt.
 */
#include "extern/external_message.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/byteorder.h"
#include "foundation/hooks.h"

namespace {

constexpr int WAIT_SLICE_MS = 100;

// Waits until the descriptor can be read: 1; -1 when an interrupt key was
// pressed meanwhile.
int wait_readable(int descriptor) {
  pollfd p{descriptor, POLLIN, 0};
  for (;;) {
    const int n = poll(&p, 1, WAIT_SLICE_MS);
    // A closed pipe or a poll error also counts as readable, so that the read that follows reports
    // it. A signal only leads on to the interrupt check.
    if (n > 0 || (n < 0 && errno != EINTR)) return 1;
    if (foundation_hooks.poll_interrupt()) return -1;
  }
}

}  // namespace

void ext_message_put(uint8_t bytes[EXT_MESSAGE_SIZE], const ExternalMessage &m) {
  le_put_u32(bytes, static_cast<uint32_t>(m.code));
  std::memcpy(bytes + 4, m.payload, EXT_PAYLOAD_SIZE);
  le_put_u32(bytes + 4 + EXT_PAYLOAD_SIZE, static_cast<uint32_t>(m.word));
}

ExternalMessage ext_message_get(const uint8_t bytes[EXT_MESSAGE_SIZE]) {
  ExternalMessage m{};
  m.code = static_cast<int32_t>(le_get_u32(bytes));
  std::memcpy(m.payload, bytes + 4, EXT_PAYLOAD_SIZE);
  m.word = static_cast<int32_t>(le_get_u32(bytes + 4 + EXT_PAYLOAD_SIZE));
  return m;
}

double ext_payload_number(const ExternalMessage &m) {
  // Goes through an integer, so the byte order in the message does not depend on the machine's.
  const uint64_t bits = le_get_u64(m.payload);
  double number;
  std::memcpy(&number, &bits, sizeof number);
  return number;
}

void ext_payload_set_number(ExternalMessage *m, double number) {
  uint64_t bits;
  std::memcpy(&bits, &number, sizeof bits);
  le_put_u64(m->payload, bits);
}

int ext_message_write(int descriptor, const ExternalMessage &m) {
  uint8_t bytes[EXT_MESSAGE_SIZE];
  ext_message_put(bytes, m);
  size_t done = 0;
  while (done < sizeof bytes) {
    const ssize_t n = write(descriptor, bytes + done, sizeof bytes - done);
    if (n < 0 && errno == EINTR) continue;
    // Zero counts as failure too, or the loop could go round without progress.
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  return 1;
}

int ext_message_read(int descriptor, ExternalMessage *m) {
  uint8_t bytes[EXT_MESSAGE_SIZE];
  size_t done = 0;
  while (done < sizeof bytes) {
    // An interrupt can come after part of a message was taken; those bytes are gone, so the pipe
    // no longer stands at a message start.
    if (wait_readable(descriptor) < 0) return -1;
    const ssize_t n = read(descriptor, bytes + done, sizeof bytes - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return 0;
    done += static_cast<size_t>(n);
  }
  *m = ext_message_get(bytes);
  return 1;
}
