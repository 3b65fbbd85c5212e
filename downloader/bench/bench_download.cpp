// Benchmark of the download engine (not a test): `bench_download engine <url> <save path>` downloads
// through the engine and prints its time and peak memory; `bench_download winhttp <url> <size>` reads
// the same file into memory with 16 plain threads over the WinHTTP API, the platform's own ceiling.
#include <windows.h>
#include <psapi.h>
#include <winhttp.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/download_engine.h"

namespace {

// A window-less surface: the engine's progress goes nowhere, its questions are answered No.
class QuietSurface : public DownloadSurface {
 public:
  void ShowProgressText(const std::string& text) override {
    if (text == "下载完毕，开始整合文件") QueryPerformanceCounter(&mergeStart);
    last = text;
  }
  void SetBarPosition(int position) override { bar = position; }
  int BarPosition() override { return bar; }
  std::string SavePathText() override { return std::string(); }
  int ShowMessage(const std::string& text, int, const char*) override {
    fprintf(stderr, "message: %s\n", text.c_str());
    return 0;
  }
  void RevealSavedFile(const std::string&) override {}
  void ProcessMessages() override {}
  std::string last;
  int bar = 0;
  LARGE_INTEGER mergeStart = {};
};

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

int RunEngine(const std::string& url, const std::string& savePath) {
  static DownloadContext* context = new DownloadContext;  // its threads outlive any stop
  QuietSurface surface;
  DownloadEngine engine(*context, surface);
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  engine.RunDownload(url, savePath);
  QueryPerformanceCounter(&end);
  PROCESS_MEMORY_COUNTERS memory = {};
  memory.cb = sizeof memory;
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  printf("engine: %.3f s (merge %.3f s), label \"%s\", peak working set %.1f MiB, peak pagefile usage %.1f MiB\n",
         Seconds(start, end), Seconds(surface.mergeStart, end), surface.last == "下载完成！" ? "done" : surface.last.c_str(),
         memory.PeakWorkingSetSize / 1048576.0, memory.PeakPagefileUsage / 1048576.0);
  return surface.last == "下载完成！" ? 0 : 1;
}

// One thread's share: GET with a Range header, the body read into one buffer of the thread.
bool ReadRange(const std::wstring& host, INTERNET_PORT port, const std::wstring& path, int64_t first,
               int64_t last, std::vector<char>& buffer) {
  HINTERNET session = WinHttpOpen(L"bench", WINHTTP_ACCESS_TYPE_NO_PROXY, nullptr, nullptr, 0);
  HINTERNET connection = session ? WinHttpConnect(session, host.c_str(), port, 0) : nullptr;
  HINTERNET request = connection ? WinHttpOpenRequest(connection, L"GET", path.c_str(), nullptr, nullptr,
                                                      nullptr, 0)
                                 : nullptr;
  const std::wstring range = L"Range: bytes=" + std::to_wstring(first) + L"-" + std::to_wstring(last);
  size_t got = 0;
  bool ok = request && WinHttpSendRequest(request, range.c_str(), static_cast<DWORD>(-1), nullptr, 0, 0, 0) &&
            WinHttpReceiveResponse(request, nullptr);
  buffer.resize(static_cast<size_t>(last - first + 1));
  while (ok && got < buffer.size()) {
    DWORD n = 0;
    ok = WinHttpReadData(request, buffer.data() + got, static_cast<DWORD>(buffer.size() - got), &n) && n > 0;
    got += n;
  }
  if (request) WinHttpCloseHandle(request);
  if (connection) WinHttpCloseHandle(connection);
  if (session) WinHttpCloseHandle(session);
  return got == buffer.size();
}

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

  constexpr int kThreads = 16;
  const int64_t share = (size + kThreads - 1) / kThreads;
  std::vector<std::vector<char>> buffers(kThreads);
  std::vector<int> ok(kThreads, 0);
  LARGE_INTEGER start, end;
  QueryPerformanceCounter(&start);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] {
      const int64_t first = i * share;
      const int64_t last = std::min(size, first + share) - 1;
      ok[i] = ReadRange(host, parts.nPort, path, first, last, buffers[i]);
    });
  }
  for (std::thread& t : threads) t.join();
  QueryPerformanceCounter(&end);
  int good = 0;
  for (int v : ok) good += v;
  printf("winhttp 16 threads: %.3f s, %d of 16 ranges complete\n", Seconds(start, end), good);
  return good == kThreads ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "engine") return RunEngine(argv[2], argv[3]);
  if (argc == 4 && std::string(argv[1]) == "winhttp") return RunWinHttp(argv[2], _atoi64(argv[3]));
  fprintf(stderr, "usage: bench_download engine <url> <save path> | winhttp <url> <size>\n");
  return 2;
}
