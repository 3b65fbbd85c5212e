// A call with a list of 32-bit arguments built at run time, for functions whose
// argument count is known only then. The first argument added is the first
// parameter.
#pragma once

#include <cstdint>
#include <vector>

class DynamicCall {
 public:
  // When set, the arguments stay for the next call; otherwise each call empties the list.
  bool KeepCallArguments(bool keep) { return keep_ = keep; }
  void AddCallArgument(uint32_t value) { arguments_.push_back(value); }
  // Calls `function` and returns its 32-bit result. The function may remove its
  // arguments itself or leave them to the caller: both are handled.
  uint32_t InvokeFunction(const void* function);

 private:
  bool keep_ = false;
  std::vector<uint32_t> arguments_;
};
