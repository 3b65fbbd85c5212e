/*
 * Loads file, http and https URLs, each on a thread of its own, and hands the result to a callback
 * posted as a task to the caller's window. FetchAsync moves the request into a heap-allocated Job
 * that the thread takes over, picks a loader for by scheme, and frees before posting. Failures
 * travel the same way, as net:: error text in the result. An atomic count of running fetches rises
 * before the thread starts and falls just before the callback, or when no task can be posted.
 */
#include "fetch.h"

#include <winhttp.h>

#include <atomic>
#include <memory>

#include "task_queue.h"
#include "text.h"

namespace {

// Atomic because it is raised on the calling thread but may be lowered on a worker when posting
// fails.
std::atomic<int> inFlight{0};

const char* MimeOfPath(const std::wstring& path) {
  std::wstring lower = path;
  for (wchar_t& c : lower) c = (wchar_t)towlower(c);
  auto endsWith = [&](const wchar_t* ext) {
    size_t n = wcslen(ext);
    // The length test comes first: without it the subtraction would wrap for a short path, and
    // compare would throw for a position past the end.
    return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
  };
  if (endsWith(L".html") || endsWith(L".htm")) return "text/html";
  if (endsWith(L".txt")) return "text/plain";
  if (endsWith(L".js")) return "application/javascript";
  if (endsWith(L".css")) return "text/css";
  return "application/octet-stream";
}

void ReadFileUrl(const FetchRequest& req, FetchResult& out) {
  std::wstring path = FilePathOfUrl(req.url);
  // Sharing only reads makes the open fail while another process has the file open for writing.
  // Whatever the cause, a failed open is reported as file not found.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    out.error = "net::ERR_FILE_NOT_FOUND";
    return;
  }
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got) out.body.append(chunk, got);
  CloseHandle(file);
  out.ok = true;
  // A file read reports the HTTP success status, so callers can treat both kinds of result alike.
  out.status = 200;
  out.finalUrl = req.url;
  out.contentType = MimeOfPath(path);
  out.expectedLength = (int)out.body.size();
}

// Reads one header in two steps, first its size and then its text; a missing header gives an empty
// string. The index, when given, selects among repeated headers and is advanced by WinHTTP.
std::wstring QueryText(HINTERNET request, DWORD what, DWORD* index) {
  DWORD size = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, nullptr, &size, index);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0) return std::wstring();
  std::wstring text(size / sizeof(wchar_t), L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, &text[0], &size, index))
    return std::wstring();
  // The first size counts the terminator and the second does not: "text/html" asks for 20 bytes,
  // then reports 18, which leaves 9 characters.
  text.resize(size / sizeof(wchar_t));
  return text;
}

void FetchHttp(const FetchRequest& req, FetchResult& out) {
  std::wstring url = FromUtf8(req.url);
  URL_COMPONENTS parts = {};
  parts.dwStructSize = sizeof parts;
  wchar_t host[256] = {}, path[4096] = {}, extra[4096] = {};
  parts.lpszHostName = host;
  parts.dwHostNameLength = 256;
  parts.lpszUrlPath = path;
  parts.dwUrlPathLength = 4096;
  parts.lpszExtraInfo = extra;
  parts.dwExtraInfoLength = 4096;
  // A host, path or query too long for its buffer makes this fail as well, and is then reported as
  // an invalid URL.
  if (!WinHttpCrackUrl(url.c_str(), 0, 0, &parts)) {
    out.error = "net::ERR_INVALID_URL";
    return;
  }
  std::wstring proxy = FromUtf8(req.proxy);
  HINTERNET session = WinHttpOpen(FromUtf8(req.userAgent).c_str(),
                                  proxy.empty() ? WINHTTP_ACCESS_TYPE_NO_PROXY : WINHTTP_ACCESS_TYPE_NAMED_PROXY,
                                  proxy.empty() ? WINHTTP_NO_PROXY_NAME : proxy.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
  HINTERNET connection = session ? WinHttpConnect(session, host, parts.nPort, 0) : nullptr;
  // Cracking splits the query from the path, but the request needs both: "/a" and "?b=1" become
  // "/a?b=1".
  std::wstring object = std::wstring(path) + extra;
  HINTERNET request =
      connection ? WinHttpOpenRequest(connection, FromUtf8(req.method).c_str(), object.c_str(), nullptr,
                                      WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                      parts.nScheme == INTERNET_SCHEME_HTTPS ? WINHTTP_FLAG_SECURE : 0)
                 : nullptr;
  bool sent = false;
  if (request) {
    // Milliseconds for resolving, connecting, sending and receiving, set before the request is
    // sent so that they apply to it.
    WinHttpSetTimeouts(request, 10000, 10000, 15000, 15000);
    // WinHTTP follows redirects by default. Turned off, the redirect response itself comes back,
    // with its target in location.
    if (!req.followRedirects) {
      DWORD feature = WINHTTP_DISABLE_REDIRECTS;
      WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &feature, sizeof feature);
    }
    std::wstring headers;
    for (auto& h : req.headers) headers += FromUtf8(h.first + ": " + h.second + "\r\n");
    // The -1 lets WinHTTP measure the zero-terminated headers itself. The body length is given
    // twice, as data sent now and as the total, because nothing is written afterwards.
    sent = WinHttpSendRequest(request, headers.empty() ? WINHTTP_NO_ADDITIONAL_HEADERS : headers.c_str(),
                              (DWORD)-1L, req.body.empty() ? WINHTTP_NO_REQUEST_DATA : (void*)req.body.data(),
                              (DWORD)req.body.size(), (DWORD)req.body.size(), 0) &&
           WinHttpReceiveResponse(request, nullptr);
  }
  if (!sent) {
    out.error = "net::ERR_CONNECTION_FAILED (" + std::to_string(GetLastError()) + ")";
  } else {
    // ok means that a response arrived, not that it was a success: a 404 also gets here, and
    // status tells them apart.
    out.ok = true;
    DWORD status = 0, size = sizeof status;
    WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                        &status, &size, WINHTTP_NO_HEADER_INDEX);
    out.status = (int)status;
    out.contentType = ToUtf8(QueryText(request, WINHTTP_QUERY_CONTENT_TYPE, WINHTTP_NO_HEADER_INDEX));
    out.location = ToUtf8(QueryText(request, WINHTTP_QUERY_LOCATION, WINHTTP_NO_HEADER_INDEX));
    std::wstring length = QueryText(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_NO_HEADER_INDEX);
    if (!length.empty()) out.expectedLength = _wtoi(length.c_str());
    for (DWORD index = 0;;) {
      DWORD before = index;
      std::wstring cookie = QueryText(request, WINHTTP_QUERY_SET_COOKIE, &index);
      // Stops when no cookie is left, or when the index did not move, which would otherwise repeat
      // the same cookie forever. Two cookies take the index from 0 to 1 to 2, and the third query
      // comes back empty.
      if (cookie.empty() || index == before) break;
      out.setCookies.push_back(ToUtf8(cookie));
    }
    // After redirects this is the address actually reached. The first query only asks for the size
    // in bytes; if the second fails, the requested URL stands in.
    DWORD urlSize = 0;
    WinHttpQueryOption(request, WINHTTP_OPTION_URL, nullptr, &urlSize);
    std::wstring finalUrl(urlSize / sizeof(wchar_t), L'\0');
    if (urlSize && WinHttpQueryOption(request, WINHTTP_OPTION_URL, &finalUrl[0], &urlSize)) {
      finalUrl.resize(wcslen(finalUrl.c_str()));
      out.finalUrl = ToUtf8(finalUrl);
    } else {
      out.finalUrl = req.url;
    }
    char chunk[65536];
    DWORD got = 0;
    while (WinHttpReadData(request, chunk, sizeof chunk, &got) && got) out.body.append(chunk, got);
  }
  // Closed in the reverse order of opening. A handle is null when its step or an earlier one
  // failed, hence the tests.
  if (request) WinHttpCloseHandle(request);
  if (connection) WinHttpCloseHandle(connection);
  if (session) WinHttpCloseHandle(session);
}

// Carries a fetch to its thread. The thread deletes it, or FetchAsync does when the thread could
// not be started.
struct Job {
  HWND taskWindow;
  FetchRequest request;
  std::function<void(FetchResult&)> done;
};

DWORD WINAPI FetchThread(void* argument) {
  auto* job = static_cast<Job*>(argument);
  // Shared because the posted closure may be copied; the copies then refer to one result instead
  // of duplicating the body.
  auto result = std::make_shared<FetchResult>();
  std::string scheme = Lower(job->request.url.substr(0, job->request.url.find(':')));
  if (scheme == "file") {
    ReadFileUrl(job->request, *result);
  } else if (scheme == "http" || scheme == "https") {
    FetchHttp(job->request, *result);
  } else {
    result->error = "net::ERR_UNKNOWN_URL_SCHEME";
  }
  // The callback and window are taken out first, since the closure runs later and must not refer
  // to the deleted job.
  auto done = std::move(job->done);
  HWND window = job->taskWindow;
  delete job;
  bool posted = PostTask(window, [done, result] {
    // Lowered before the callback, so a callback that asks FetchesInFlight does not count its own
    // fetch.
    inFlight--;
    done(*result);
  });
  // The closure will not run in this case, so the count is lowered here and the callback is not
  // called.
  if (!posted) inFlight--;
  return 0;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

void FetchAsync(HWND taskWindow, FetchRequest request, std::function<void(FetchResult&)> done) {
  // Raised before the thread exists, because a quick fetch could otherwise lower the count first
  // and take it below zero.
  inFlight++;
  auto* job = new Job{taskWindow, std::move(request), std::move(done)};
  HANDLE thread = CreateThread(nullptr, 0, FetchThread, job, 0, nullptr);
  if (thread) {
    // Closing the handle does not stop the thread; it only gives up a reference nobody waits on.
    CloseHandle(thread);
    return;
  }
  FetchResult failed;
  failed.error = "net::ERR_INSUFFICIENT_RESOURCES";
  auto callback = std::move(job->done);
  delete job;
  inFlight--;
  // Even this failure is posted, so the callback does not run inside FetchAsync. The closure is
  // mutable because the callback takes its result by non-const reference.
  PostTask(taskWindow, [callback, failed]() mutable { callback(failed); });
}

int FetchesInFlight() { return inFlight; }

std::wstring FilePathOfUrl(const std::string& url) {
  std::string rest = url.substr(url.find(':') + 1);
  while (!rest.empty() && rest[0] == '/') rest.erase(0, 1);
  std::string decoded;
  for (size_t i = 0; i < rest.size(); i++) {
    // Only a percent sign with two hex digits after it is decoded; otherwise it stays as an
    // ordinary character. Decoding yields bytes, so "%C3%A9" becomes one letter only in the UTF-8
    // conversion at the end.
    if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
      decoded += (char)(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
      i += 2;
    } else {
      decoded += rest[i] == '/' ? '\\' : rest[i];
    }
  }
  return FromUtf8(decoded);
}

std::string FileUrlOfPath(const std::wstring& path) {
  std::string url = "file:///";
  // Replacing byte by byte is sound in UTF-8, where a backslash byte does not occur inside a
  // longer character. Nothing is percent-encoded, so a space stays a space.
  for (char c : ToUtf8(path)) url += c == '\\' ? '/' : c;
  return url;
}
