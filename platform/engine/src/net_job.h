// A network job: the engine's handle of one load while the load hooks see it.
// The program can read and change its request, hold it, hand it data or cancel it.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine_api.h"
#include "post_body.h"

struct View;
typedef std::vector<std::pair<std::string, std::string>> HeaderList;

struct EngineNetJobTag {
  View* view = nullptr;
  HWND taskWindow = nullptr;  // of the view's thread; the job may outlive the view
  std::string url;  // UTF-8
  wkeRequestType method = kWkeRequestTypeGet;
  HeaderList requestHeaders;
  HeaderList responseHeaders;
  std::string mime;     // of the response
  bool hasData = false;  // the program supplied the response body
  std::string data;
  bool hasPost = false;
  std::string postData;
  bool hooked = false;  // the program wants the end of the load reported
  bool held = false;    // the load waits for wkeNetContinueJob
  bool cancelled = false;
  std::function<void()> resume;

  // What wkeNetGetPostBody hands out, made on its first call
  std::unique_ptr<PostBody> postBody;
};
typedef EngineNetJobTag NetJob;

NetJob* NewJob(View* view, const std::string& url, bool post, const std::string& postData);
NetJob* FindJob(wkeNetJob handle);
void DeleteJob(NetJob* job);
// A header's value from a list, the name compared without regard to case; null when absent.
const std::string* FindHeader(const HeaderList& headers, const std::string& name);
void SetHeader(HeaderList& headers, const std::string& name, const std::string& value);
