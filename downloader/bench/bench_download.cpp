// Benchmark of the download engine (not a test); scripts/bench-download.sh runs it. Each mode downloads
// one file once and prints one line of name=value fields:
//   engine <url> <save path>           the engine on a real window thread, with its phases
//   object <url> <size> [<file path>]  the automation object alone, the engine's ranges on 16 threads,
//                                      the bodies dropped in memory or written to the file
//   winhttp <url> <size>               the WinHTTP C API, the same ranges and threads, into memory
#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>
#include <winhttp.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "blocks/http_request.h"
#include "engine/download_engine.h"
#include "engine/part_table.h"
#include "program/main_form.h"
#include "program/window_surface.h"
#include "program_host.h"

namespace {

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

// Private memory (anonymous pages under Wine) and working set, sampled every millisecond: Wine keeps
// no peak of private memory itself.
class MemorySampler {
 public:
  MemorySampler() : thread_([this] {
      while (!done_) {
        Sample();
        Sleep(1);
      }
    }) {}
  ~MemorySampler() { Stop(); }
  void Stop() {
    if (thread_.joinable()) {
      done_ = true;
      thread_.join();
      Sample();
    }
  }
  double PeakPrivateMiB() const { return peakPrivate_ / 1048576.0; }
  static double PeakWorkingSetMiB() {
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    return memory.PeakWorkingSetSize / 1048576.0;
  }

 private:
  void Sample() {
    PROCESS_MEMORY_COUNTERS memory = {};
    memory.cb = sizeof memory;
    GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
    peakPrivate_ = std::max(peakPrivate_, static_cast<size_t>(memory.PagefileUsage));
  }
  std::atomic<bool> done_{false};
  size_t peakPrivate_ = 0;
  std::thread thread_;
};

// The end of the latest part task, seen through the pool's task hook.
std::atomic<double> g_lastTaskEnd{0};

void __stdcall TimedTask(PoolTask task, int32_t value1, int32_t value2) {
  task(value1, value2);
  g_lastTaskEnd = Now();
}

// The program's surface on the bench's window, timing what the engine shows: the window thread's
// labels mark the phases, and every call from a worker is progress the worker pays for.
class TimingSurface : public WindowSurface {
 public:
  void ShowProgressText(const std::string& text) override {
    const double start = Now();
    WindowSurface::ShowProgressText(text);
    Account(start);
    if (OnWindowThread()) {
      if (text == "下载完毕，开始整合文件") mergeStart = start;
      if (text == "下载完成！") mergeEnd = Now();
    }
    last = text;
  }
  void SetBarPosition(int position) override {
    const double start = Now();
    WindowSurface::SetBarPosition(position);
    Account(start);
    if (OnWindowThread() && probeEnd == 0) probeEnd = start;
  }
  int BarPosition() override {
    const double start = Now();
    const int position = WindowSurface::BarPosition();
    Account(start);
    return position;
  }
  int ShowMessage(const std::string& text, int, const char*) override {
    fprintf(stderr, "message: %s\n", text.c_str());
    return 0;
  }
  void RevealSavedFile(const std::string&) override {}

  std::string last;
  double probeEnd = 0, mergeStart = 0, mergeEnd = 0;
  std::atomic<double> lastWorkerCall{0};
  std::atomic<long> workerCalls{0};
  std::atomic<long long> workerMicroseconds{0};

 private:
  static bool OnWindowThread() { return GetCurrentThreadId() == GetWindowThreadProcessId(program_host::StartWindow(), nullptr); }
  void Account(double start) {
    if (OnWindowThread()) return;
    const double end = Now();
    workerCalls++;
    workerMicroseconds += static_cast<long long>((end - start) * 1e6);
    lastWorkerCall = end;
  }
};

// The window the engine's progress goes to: the program's label, bar and save-path box.
const program_host::ControlSpec kControls[] = {
    {program_host::ControlKind::kEditBox, main_form::kSavePathBox, 69, 63, 386, 24, "", false, true, 0},
    {program_host::ControlKind::kLabel, main_form::kProgressLabel, 5, 106, 386, 20, "", false, false, 0},
    {program_host::ControlKind::kProgressBar, main_form::kProgressBar, 5, 128, 451, 24, nullptr, false, false, 0},
};
const program_host::WindowSpec kWindowSpec = {main_form::kWindow, "bench", 50, 50, 480, 200, kControls, 3};

int RunEngine(const std::string& url, const std::string& savePath) {
  if (!program_host::LoadStartWindow(kWindowSpec)) return 2;
  static DownloadContext* context = new DownloadContext;  // its threads outlive any stop
  context->pool.SetThreadCallbacks(std::nullopt, std::nullopt, &TimedTask);
  TimingSurface surface;
  DownloadEngine engine(*context, surface);
  MemorySampler memory;
  const double start = Now();
  engine.RunDownload(url, savePath);
  const double end = Now();
  memory.Stop();
  const bool done = surface.last == "下载完成！";
  const double lastCall = surface.lastWorkerCall, lastTask = g_lastTaskEnd;
  printf("engine seconds=%.3f probe=%.3f download=%.3f assembly=%.3f idle=%.3f merge=%.3f "
         "worker_progress_calls=%ld worker_progress_seconds=%.3f peak_private_mib=%.1f peak_ws_mib=%.1f result=%s\n",
         end - start, surface.probeEnd - start, lastCall - surface.probeEnd, lastTask - lastCall,
         surface.mergeStart - lastTask, surface.mergeEnd - surface.mergeStart, surface.workerCalls.load(),
         surface.workerMicroseconds / 1e6, memory.PeakPrivateMiB(), MemorySampler::PeakWorkingSetMiB(),
         done ? "done" : surface.last.c_str());
  return done ? 0 : 1;
}

// The engine's split: 16 parts, each fetched in sub-requests of at most 1048577 bytes, one after another.
struct Range {
  int64_t first, last;
};
std::vector<std::vector<Range>> EngineRanges(int64_t size) {
  PartTable table;
  table.Rebuild(DownloadEngine::kPartCount);
  std::vector<std::vector<Range>> parts;
  for (int n = 1, made = table.Split(size); n <= made; ++n) {
    parts.emplace_back();
    for (int64_t s = table[n].start; s <= table[n].end; s += DownloadEngine::kRequestSpan + 1)
      parts.back().push_back({s, std::min<int64_t>(s + DownloadEngine::kRequestSpan, table[n].end)});
  }
  return parts;
}

// Runs each part's requests on a thread of its own; prints the time and whether every range came whole.
int RunParts(const char* name, int64_t size, const std::function<bool(const Range&)>& fetch) {
  const std::vector<std::vector<Range>> parts = EngineRanges(size);
  std::atomic<int> bad{0};
  MemorySampler memory;
  const double start = Now();
  std::vector<std::thread> threads;
  for (const std::vector<Range>& ranges : parts) {
    threads.emplace_back([&] {
      for (const Range& r : ranges) {
        if (!fetch(r)) bad++;
      }
    });
  }
  for (std::thread& t : threads) t.join();
  const double end = Now();
  memory.Stop();
  printf("%s seconds=%.3f bad_ranges=%d peak_private_mib=%.1f peak_ws_mib=%.1f\n", name, end - start, bad.load(),
         memory.PeakPrivateMiB(), MemorySampler::PeakWorkingSetMiB());
  return bad == 0 ? 0 : 1;
}

// COM stays initialised on each thread for all its ranges, as it does for a part's task in the engine.
struct ComForThread {
  ComForThread() { CoInitialize(nullptr); }
  ~ComForThread() { CoUninitialize(); }
};

// The request the engine makes for a range, through the same module.
bool ObjectRange(const std::string& url, const Range& r, ByteSet& body) {
  thread_local ComForThread com;
  std::string headers;
  int status = 0;
  HttpRequestOptions options;
  options.headers = "Range : bytes=" + std::to_string(r.first) + "-" + std::to_string(r.last);
  options.responseHeaders = &headers;
  options.status = &status;
  body = HttpRequest(url, options);
  return status == 206 && static_cast<int64_t>(body.size()) == r.last - r.first + 1;
}

int RunObject(const std::string& url, int64_t size, const std::string& filePath) {
  if (filePath.empty()) {
    return RunParts("object_memory", size, [&](const Range& r) {
      ByteSet body;
      return ObjectRange(url, r, body);
    });
  }
  HANDLE file = CreateFileA(filePath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 2;
  const int result = RunParts("object_file", size, [&](const Range& r) {
    ByteSet body;
    if (!ObjectRange(url, r, body)) return false;
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(r.first);
    at.OffsetHigh = static_cast<DWORD>(r.first >> 32);
    DWORD written = 0;
    return WriteFile(file, body.data(), static_cast<DWORD>(body.size()), &written, &at) && written == body.size();
  });
  CloseHandle(file);
  return result;
}

// The WinHTTP C API: one session and connection per thread, a request per range, the body read into
// one buffer.
int RunWinHttp(const std::string& url, int64_t size) {
  wchar_t wide[2048];
  MultiByteToWideChar(CP_ACP, 0, url.c_str(), -1, wide, 2048);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256], path[1024];
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 1024;
  if (!WinHttpCrackUrl(wide, 0, 0, &parts)) return 2;
  struct Connection {
    HINTERNET session = nullptr, connection = nullptr;
    std::vector<char> buffer;
    ~Connection() {
      if (connection) WinHttpCloseHandle(connection);
      if (session) WinHttpCloseHandle(session);
    }
  };
  return RunParts("winhttp", size, [&](const Range& r) {
    thread_local Connection c;
    if (!c.session) {
      c.session = WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
      c.connection = c.session ? WinHttpConnect(c.session, host, parts.nPort, 0) : nullptr;
    }
    HINTERNET request =
        c.connection ? WinHttpOpenRequest(c.connection, L"GET", path, nullptr, nullptr, nullptr, 0) : nullptr;
    const std::wstring range = L"Range: bytes=" + std::to_wstring(r.first) + L"-" + std::to_wstring(r.last);
    bool ok = request && WinHttpSendRequest(request, range.c_str(), static_cast<DWORD>(-1), nullptr, 0, 0, 0) &&
              WinHttpReceiveResponse(request, nullptr);
    c.buffer.resize(static_cast<size_t>(r.last - r.first + 1));
    size_t got = 0;
    while (ok && got < c.buffer.size()) {
      DWORD n = 0;
      ok = WinHttpReadData(request, c.buffer.data() + got, static_cast<DWORD>(c.buffer.size() - got), &n) && n > 0;
      got += n;
    }
    if (request) WinHttpCloseHandle(request);
    return got == c.buffer.size();
  });
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "engine" && argc == 4) return RunEngine(argv[2], argv[3]);
  if (mode == "object" && (argc == 4 || argc == 5)) return RunObject(argv[2], _atoi64(argv[3]), argc == 5 ? argv[4] : "");
  if (mode == "winhttp" && argc == 4) return RunWinHttp(argv[2], _atoi64(argv[3]));
  fprintf(stderr, "usage: bench_download engine <url> <save path> | object <url> <size> [<file>] | winhttp <url> <size>\n");
  return 2;
}
