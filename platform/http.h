// The text of HTTP/1.0 as a client speaks it: the GET request, and the
// status and content length of a reply's header.
#ifndef VORLA_PLATFORM_HTTP_H
#define VORLA_PLATFORM_HTTP_H

#include <cstddef>
#include <cstdint>

// Writes the GET request of `path` at `host`:`port` into `out`: its
// length, or -1 when it does not fit.
int platform_http_request(char *out, size_t size, const char *path, const char *host,
                          unsigned port);
// Whether the `n` bytes received end the header (an empty line).
bool platform_http_header_complete(const uint8_t *data, int64_t n);
// Copies the header's first line into `line` (at most `line_max` bytes
// and its terminator): the status number, 0 when it has none.
int platform_http_status(const char *header, char *line, int line_max);
// The content length the header announces, its field name in any case:
// 0 when none, -1 when it passes `limit`.
int64_t platform_http_content_length(const char *header, int64_t limit);

#endif
