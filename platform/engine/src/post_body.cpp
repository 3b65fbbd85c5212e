/*
 * Builds the linked C structures that describe a posted body, either from a chosen shape or from
 * the posted bytes alone. The structures point into vectors of the same object, which therefore
 * must not be resized after Link.
 */
#include "post_body.h"

#include "strings.h"

std::optional<PostBodyShape>& ChosenPostBodyShape() {
  static std::optional<PostBodyShape> shape;
  return shape;
}

PostBody::PostBody(const PostBodyShape& shape) { Link(shape); }

PostBody::PostBody(const std::string& postData) {
  PostBodyShape shape;
  shape.elements.push_back({true, wkeHttBodyElementTypeData, true, postData, false, std::wstring(), 0, -1});
  Link(shape);
}

// Built once, so that the addresses it hands out stay put while the job lives.
void PostBody::Link(const PostBodyShape& shape) {
  size_t count = shape.elements.size();
  // All vectors get their full size before any address is taken; growing them in the loop would
  // move what earlier elements point to.
  data_.resize(count);
  buffers_.resize(count);
  elements_.resize(count);
  pointers_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const PostBodyShape::Element& e = shape.elements[i];
    // An absent element keeps its place in the list as a null pointer.
    if (!e.present) continue;
    wkeMemBuf* buffer = nullptr;
    if (e.hasData) {
      data_[i] = e.data;
      // Empty data still gets a buffer, with a null address and length 0; an element without data
      // gets no buffer.
      buffers_[i] = wkeMemBuf{(int)sizeof(wkeMemBuf), data_[i].empty() ? nullptr : &data_[i][0], (int)data_[i].size()};
      buffer = &buffers_[i];
    }
    wkeString path = e.hasPath ? NewString(e.path) : nullptr;
    elements_[i] = wkePostBodyElement{(int)sizeof(wkePostBodyElement), e.type, buffer, path, e.fileStart, e.fileLength};
    pointers_[i] = &elements_[i];
  }
  body_ = wkePostBodyElements{(int)sizeof(wkePostBodyElements), count ? pointers_.data() : nullptr, (int)count,
                              shape.dirty ? 1 : 0};
}

PostBody::~PostBody() {
  for (wkePostBodyElement& e : elements_) DeleteString(e.filePath);
}
