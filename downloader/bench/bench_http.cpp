// Fetches a file in ranged requests of 1048577 bytes through HttpRequest, one after another, and
// prints the throughput. Usage: bench_http <url> <size in bytes>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "http_request.h"

// Requests run strictly one after another, so the time includes each round trip, and the first
// reply of the wrong length ends the run with exit code 1.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_http <url> <size>\n");
    return 2;
  }
  const std::string url = argv[1];
  const long long size = std::atoll(argv[2]);
  const long long span = 1048577;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  long long received = 0;
  int requests = 0;
  for (long long first = 0; first < size; first += span, ++requests) {
    // Range ends are inclusive, so the last byte is first + span - 1, cut to size - 1 for the
    // final piece. With size 2000000 the requests are 0-1048576 and 1048577-1999999, the second
    // one 951423 bytes long.
    long long last = first + span - 1 < size - 1 ? first + span - 1 : size - 1;
    HttpRequestOptions options;
    options.headers = "Range : bytes=" + std::to_string(first) + "-" + std::to_string(last);
    ByteSet body = HttpRequest(url, options);
    // A reply longer than the range fails as well as a short one, so a finished run has received
    // exactly size bytes.
    if (static_cast<long long>(body.size()) != last - first + 1) {
      std::fprintf(stderr, "request %d: %zu bytes instead of %lld\n", requests, body.size(), last - first + 1);
      return 1;
    }
    received += static_cast<long long>(body.size());
  }
  QueryPerformanceCounter(&end);
  double seconds = static_cast<double>(end.QuadPart - start.QuadPart) / static_cast<double>(frequency.QuadPart);
  std::printf("HttpRequest: %lld bytes in %d requests, %.3f s, %.1f MiB/s\n", received, requests, seconds,
              static_cast<double>(received) / 1048576.0 / seconds);
  return 0;
}
