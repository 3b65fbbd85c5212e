// Benchmark of the forwarder pool (not a test); scripts/bench-forwarders.sh runs it. Measures what one
// make and release of a forwarder costs on this thread while 0, 1, 16 or 64 other live threads each
// hold a retained forwarder (one released while the call through it still runs). Every round measures
// every case once, for the same time, the order turned by one each round; then it prints each case's
// median, minimum and maximum and its ratio to the case with none, of the medians and within each round.
// Usage: bench_forwarders.exe [rounds, default 7]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "browserbox/convention/callback_thunk.h"

namespace {

constexpr int kCases[] = {0, 1, 16, 64};  // retained forwarders of live threads
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];
constexpr double kMeasureSeconds = 0.25;
// Between the holders' start and the measurement, in every case: the start of 64 threads goes on
// slowing this thread for a while after they have all reached their calls.
constexpr DWORD kSettleMilliseconds = 300;
constexpr int kOpsBetweenClockReads = 16;

double Now() {
  static LARGE_INTEGER frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// A thread inside a call through its own forwarder, which it has released there: the pool keeps it.
struct Holder {
  CallbackThunk* self = nullptr;
  HANDLE inside = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE finish = nullptr;  // shared by every holder of a case
  std::thread thread;
  ~Holder() { CloseHandle(inside); }
};

void __stdcall HoldInside(Holder* holder) {
  FreeThunk(holder->self);
  SetEvent(holder->inside);
  WaitForSingleObject(holder->finish, INFINITE);
}

void RunHolder(Holder* holder) {
  holder->self = MakeCallbackThunk(reinterpret_cast<const void*>(&HoldInside), 1);
  // Called as the engine calls a callback: the caller removes the argument.
  reinterpret_cast<void(__cdecl*)(Holder*)>(holder->self)(holder);
}

void Fail(const char* what) {
  std::fprintf(stderr, "bench_forwarders: %s\n", what);
  std::exit(1);
}

// Microseconds per make and release on this thread while `retained` holders wait inside their calls.
double MeasureCase(int retained) {
  HANDLE finish = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::vector<std::unique_ptr<Holder>> holders;
  for (int i = 0; i < retained; ++i) {
    holders.push_back(std::make_unique<Holder>());
    holders.back()->finish = finish;
    holders.back()->thread = std::thread(RunHolder, holders.back().get());
  }
  for (auto& holder : holders) {
    if (WaitForSingleObject(holder->inside, 20000) != WAIT_OBJECT_0) Fail("a holder did not reach its call");
  }
  if (HeldCallbackThunks() != retained) Fail("the holders' forwarders are not all kept");
  Sleep(kSettleMilliseconds);

  const void* target = reinterpret_cast<const void*>(&HoldInside);
  long ops = 0;
  const double start = Now();
  double elapsed = 0;
  do {
    for (int i = 0; i < kOpsBetweenClockReads; ++i) FreeThunk(MakeCallbackThunk(target, 1));
    ops += kOpsBetweenClockReads;
    elapsed = Now() - start;
  } while (elapsed < kMeasureSeconds);

  SetEvent(finish);
  for (auto& holder : holders) holder->thread.join();
  CloseHandle(finish);
  // The ended holders' forwarders go back to the pool, at the latest by a later make or release.
  for (const double deadline = Now() + 2; HeldCallbackThunks() != 0;) {
    if (Now() > deadline) Fail("forwarders of ended threads were not released within 2 s");
    FreeThunk(nullptr);
    Sleep(1);
  }
  return elapsed * 1e6 / static_cast<double>(ops);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
  if (rounds < 1) Fail("at least 1 round");
  std::vector<std::vector<double>> perOp(kCaseCount);   // [case][round]
  for (int round = 0; round < rounds; ++round) {
    std::vector<double> thisRound(kCaseCount);
    for (int i = 0; i < kCaseCount; ++i) {
      const int c = (i + round) % kCaseCount;
      thisRound[c] = MeasureCase(kCases[c]);
    }
    std::printf("round %d:", round);
    for (int c = 0; c < kCaseCount; ++c) {
      perOp[c].push_back(thisRound[c]);
      std::printf("  %d retained %.3f us", kCases[c], thisRound[c]);
    }
    std::printf("\n");
    std::fflush(stdout);
  }

  std::printf("\nmake+release, microseconds per operation (%d rounds of %.2f s a case)\n", rounds, kMeasureSeconds);
  std::printf("%-9s %9s %9s %9s   %s\n", "retained", "median", "min", "max",
              "ratio to none: of the medians; within each round: median, min, max");
  const double base = Median(perOp[0]);
  for (int c = 0; c < kCaseCount; ++c) {
    std::vector<double> ratios;
    for (int r = 0; r < rounds; ++r) ratios.push_back(perOp[c][r] / perOp[0][r]);
    std::printf("%-9d %9.3f %9.3f %9.3f   %.2f; %.2f, %.2f, %.2f\n", kCases[c], Median(perOp[c]),
                *std::min_element(perOp[c].begin(), perOp[c].end()),
                *std::max_element(perOp[c].begin(), perOp[c].end()), Median(perOp[c]) / base, Median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  }
  return 0;
}
