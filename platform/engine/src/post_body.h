// The post body of a posted load, as wkeNetGetPostBody hands it out: elements with
// a memory buffer, a file path or neither, owned by the job and gone with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "standin_probe.h"

// What a test asked the next posted loads to report (standin_set_post_body).
struct PostBodyShape {
  struct Element {
    bool present;
    int type;
    bool hasData;
    std::string data;
    bool hasPath;
    std::wstring path;
    int64_t fileStart;
    int64_t fileLength;
  };
  std::vector<Element> elements;
  bool dirty = false;
};

// The shape that posted loads report; null: one data element of the posted bytes.
std::optional<PostBodyShape>& ChosenPostBodyShape();

class PostBody {
 public:
  explicit PostBody(const PostBodyShape& shape);
  // One data element holding the posted bytes.
  explicit PostBody(const std::string& postData);
  ~PostBody();
  PostBody(const PostBody&) = delete;
  PostBody& operator=(const PostBody&) = delete;

  wkePostBodyElements* get() { return &body_; }

 private:
  void Link(const PostBodyShape& shape);

  std::vector<std::string> data_;
  std::vector<wkeMemBuf> buffers_;
  std::vector<wkePostBodyElement> elements_;
  std::vector<wkePostBodyElement*> pointers_;
  wkePostBodyElements body_ = {};
};
