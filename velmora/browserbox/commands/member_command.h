// The frame shared by every member command of the browser box: find the box's
// view from argument 1, read the declared arguments from argument 2 onward by
// the operation's parameter types, call that one EngineView operation, and store
// its result by its return type. Without a view, and on a thread that does not
// own the box's windows, no engine call is made and the empty value of the
// result type is stored.
//
//   CommandEntry loadUrl = MemberCommand<&EngineView::LoadUrl>;
#pragma once

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "browserbox/convention/command_frame.h"
#include "browserbox/unit/browser_unit.h"
#include "browserbox/view/engine_view.h"

namespace member_command {

// How a declared argument is read and handed to the operation; texts and byte
// sets as the command's own copies, released when the command ends.
template <typename T, typename = void>
struct Argument;

template <>
struct Argument<const char*> {
  Argument(const CommandArgs& args, int index) : copy(args.Text(index)) {}
  const char* get() const { return copy.get(); }
  OwnedText copy;
};

template <>
struct Argument<const ByteSet*> {
  Argument(const CommandArgs& args, int index) : copy(args.Bytes(index)) {}
  const ByteSet* get() const { return copy.get(); }
  OwnedBytes copy;
};

template <>
struct Argument<bool> {
  Argument(const CommandArgs& args, int index) : value(args.Bool(index)) {}
  bool get() const { return value; }
  bool value;
};

template <>
struct Argument<float> {
  Argument(const CommandArgs& args, int index) : value(args.Float(index)) {}
  float get() const { return value; }
  float value;
};

// Integers of 32 bits and less (a short is the low half of the first 32 bits).
template <typename T>
struct Argument<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  Argument(const CommandArgs& args, int index) : value(static_cast<T>(args.Uint(index))) {}
  T get() const { return value; }
  T value;
};

// Engine handles, subroutine addresses and program addresses: the 32-bit value.
template <typename T>
struct Argument<T*, std::enable_if_t<!std::is_same_v<T, const char> && !std::is_same_v<T, const ByteSet>>> {
  Argument(const CommandArgs& args, int index) : value(static_cast<T*>(args.Pointer(index))) {}
  T* get() const { return value; }
  T* value;
};

inline void Store(CommandResult& result, bool value) { result.SetBool(value); }
inline void Store(CommandResult& result, int32_t value) { result.SetInt(value); }
inline void Store(CommandResult& result, float value) { result.SetFloat(value); }
inline void Store(CommandResult& result, int64_t value) { result.SetInt64(value); }
inline void Store(CommandResult& result, OwnedText value) { result.SetText(std::move(value)); }
inline void Store(CommandResult& result, OwnedBytes value) { result.SetBytes(std::move(value)); }
template <typename T>
void Store(CommandResult& result, T* handle) {
  result.SetUint(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle)));
}

// What a byte-set result is without a view: "W" results are UTF-16 text, whose
// empty value still holds its terminator.
enum class EmptyBytes { kWideText, kNoBytes };

template <typename R, EmptyBytes E>
void StoreEmpty(CommandResult& result) {
  if constexpr (std::is_void_v<R>) {
    // a command without a result leaves the record untouched
  } else if constexpr (std::is_same_v<R, OwnedText>) {
    result.SetEmptyText();
  } else if constexpr (std::is_same_v<R, OwnedBytes>) {
    if (E == EmptyBytes::kWideText) result.SetEmptyWideBytes();
    else result.SetEmptyBytes();
  } else if constexpr (std::is_same_v<R, int64_t>) {
    result.SetInt64(0);
  } else if constexpr (std::is_same_v<R, float>) {
    result.SetFloat(0.0f);
  } else {
    result.SetUint(0);
  }
}

template <typename Operation>
struct OperationTraits;
template <typename R, typename... P>
struct OperationTraits<R (EngineView::*)(P...)> {
  using Result = R;
  using Parameters = std::tuple<std::decay_t<P>...>;
};
template <typename R, typename... P>
struct OperationTraits<R (EngineView::*)(P...) const> : OperationTraits<R (EngineView::*)(P...)> {};

template <auto Operation, size_t... I>
void Call(EngineView& view, const CommandArgs& args, CommandResult& result, std::index_sequence<I...>) {
  using Traits = OperationTraits<decltype(Operation)>;
  std::tuple<Argument<std::tuple_element_t<I, typename Traits::Parameters>>...> held{
      Argument<std::tuple_element_t<I, typename Traits::Parameters>>(args, static_cast<int>(I) + 2)...};
  if constexpr (std::is_void_v<typename Traits::Result>) {
    (view.*Operation)(std::get<I>(held).get()...);
  } else {
    Store(result, (view.*Operation)(std::get<I>(held).get()...));
  }
}

// Which box a command reaches: one with a live view, or (for the commands that
// read or replace the view handle itself) any box.
enum class Lookup { kLiveView, kAnyView };

template <auto Operation, EmptyBytes E, Lookup L>
void __cdecl Run(ArgumentValue* resultRecord, int32_t, ArgumentValue* argumentArray) {
  CommandArgs args(argumentArray);
  CommandResult result(resultRecord);
  UnitArgument unit = args.Unit(1);
  EngineView* view = L == Lookup::kLiveView ? FindUnitView(unit) : FindUnitWrapper(unit);
  using Traits = OperationTraits<decltype(Operation)>;
  if (!view) {
    StoreEmpty<typename Traits::Result, E>(result);
    return;
  }
  Call<Operation>(*view, args, result,
                  std::make_index_sequence<std::tuple_size_v<typename Traits::Parameters>>{});
}

}  // namespace member_command

// The entry of a member command that calls `Operation` on the box's view.
template <auto Operation>
constexpr CommandEntry MemberCommand =
    member_command::Run<Operation, member_command::EmptyBytes::kWideText, member_command::Lookup::kLiveView>;
// The same for a byte-set result that is not text: its empty value holds no bytes.
template <auto Operation>
constexpr CommandEntry MemberBytesCommand =
    member_command::Run<Operation, member_command::EmptyBytes::kNoBytes, member_command::Lookup::kLiveView>;
// The same for the two commands that read or replace the view handle itself,
// which also run on a box whose view handle is 0.
template <auto Operation>
constexpr CommandEntry MemberHandleCommand =
    member_command::Run<Operation, member_command::EmptyBytes::kWideText, member_command::Lookup::kAnyView>;
