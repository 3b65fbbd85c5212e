/*
 * Creates, finds and deletes network jobs, and reads and changes their header lists. A set holds
 * the address of every job from creation to deletion, so a handle can be checked without following
 * it.
 */
#include "net_job.h"

#include <set>

#include "text.h"
#include "view.h"

namespace {
std::set<NetJob*>& Live() {
  static std::set<NetJob*> live;
  return live;
}
}  // namespace

NetJob* NewJob(View* view, const std::string& url, bool post, const std::string& postData) {
  auto* job = new NetJob;
  job->view = view;
  job->taskWindow = view->taskWindow;
  job->url = url;
  job->method = post ? kWkeRequestTypePost : kWkeRequestTypeGet;
  job->hasPost = post;
  job->postData = postData;
  SetHeader(job->requestHeaders, "User-Agent", view->userAgent);
  SetHeader(job->requestHeaders, "Accept", "text/html,application/xhtml+xml,*/*");
  if (post) SetHeader(job->requestHeaders, "Content-Type", "application/x-www-form-urlencoded");
  Live().insert(job);
  return job;
}

// The handle is only compared, so one whose job is already deleted gives null.
NetJob* FindJob(wkeNetJob handle) { return Live().count(handle) ? handle : nullptr; }

void DeleteJob(NetJob* job) {
  // Erasing first makes a second delete of the same job do nothing.
  if (Live().erase(job)) delete job;
}

const std::string* FindHeader(const HeaderList& headers, const std::string& name) {
  for (auto& h : headers)
    if (Lower(h.first) == Lower(name)) return &h.second;
  return nullptr;
}

// Replaces the first header of that name in place, whatever its case and keeping its old spelling;
// otherwise appends one.
void SetHeader(HeaderList& headers, const std::string& name, const std::string& value) {
  for (auto& h : headers) {
    if (Lower(h.first) == Lower(name)) {
      h.second = value;
      return;
    }
  }
  headers.emplace_back(name, value);
}
