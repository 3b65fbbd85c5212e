// Getting a resource: http and https through WinHTTP, file: URLs from disk. The work
// runs on its own thread; the result is handed back on the thread of a task window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct FetchRequest {
  std::string url;  // UTF-8
  std::string method = "GET";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string userAgent;
  std::string proxy;  // "host:port" for an HTTP proxy, empty for none
  bool followRedirects = true;  // false: a 3xx answer is the result, with its Location
};

struct FetchResult {
  bool ok = false;  // a response arrived (any status)
  int status = 0;
  std::string finalUrl;
  std::string location;  // of a redirect not followed
  std::string contentType;
  std::string body;
  std::vector<std::string> setCookies;
  int expectedLength = -1;
  std::string error;  // why no response arrived
};

void FetchAsync(HWND taskWindow, FetchRequest request, std::function<void(FetchResult&)> done);
// Fetches started and not yet handed back.
int FetchesInFlight();
// The local path of a file: URL (percent escapes decoded, '/' turned into '\').
std::wstring FilePathOfUrl(const std::string& url);
std::string FileUrlOfPath(const std::wstring& path);
