// The engine's callbacks reach subroutines that remove their own arguments through
// the library's forwarders: every argument word arrives in its place and the stack
// stays balanced, so the engine goes on raising the rest of a load's callbacks.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "browserbox/convention/callback_thunk.h"
#include "engine_test_support.h"

using namespace engine_test;
using ::testing::ElementsAre;

namespace {

std::vector<std::string> seen;
// Stack frame addresses of the Finish calls, one for each finished load; equal addresses show that
// nothing was left on the stack in between.
std::vector<void*> finishFrames;
const uintptr_t kParam = 0xC0FFEE01;
// The engine's callback type returns bool, so one byte of this int counts: 0x7FFFFF01 ends in 01
// and means true, while 0x00000100 is nonzero as an int but ends in 00 and means false.
int navigationAnswer = 0x7FFFFF01;  // read by its low byte: go ahead

std::string P(void* param) { return (uintptr_t)param == kParam ? "param" : "wrong param"; }

// With __stdcall the called function removes its arguments, while the engine's __cdecl caller
// removes them too. The forwarder between them has to even this out, or each call would shift the
// stack.
int __stdcall Navigation(wkeWebView view, void* param, wkeNavigationType type, wkeString url) {
  seen.push_back("navigation " + P(param) + " " + std::to_string((int)type) + " " + Text(url));
  return navigationAnswer;
}

void __stdcall Console(wkeWebView view, void* param, wkeConsoleLevel level, wkeString message, wkeString source,
                       unsigned line, wkeString stack) {
  // The stack text is converted but cut to nothing, so its handle must be readable while its
  // content doesn't matter. The closing "end" marks that the last argument was reached.
  seen.push_back("console " + P(param) + " " + std::to_string((int)level) + " " + Text(message) + " " +
                 std::to_string(line) + " " + Text(stack).substr(0, 0) + "end");
}

void __stdcall Finish(wkeWebView view, void* param, wkeString url, wkeLoadingResult result, wkeString reason) {
  finishFrames.push_back(__builtin_frame_address(0));
  seen.push_back("finish " + P(param) + " " + std::to_string((int)result) + " [" + Text(reason) + "]");
}

void __stdcall Paint(wkeWebView view, void* param, HDC dc, int x, int y, int cx, int cy) {
  seen.push_back("paint " + P(param) + " " + (dc ? "dc " : "no dc ") + std::to_string(x) + " " + std::to_string(y) +
                 " " + std::to_string(cx) + " " + std::to_string(cy));
}

int __stdcall Visitor(void* params, const char* name, const char* value, const char* domain, const char* path,
                      int secure, int httpOnly, int* expires) {
  // Takes the parameter first and no view, unlike the other subroutines. The two flags are printed
  // without a space, so secure and httpOnly both set read "11".
  seen.push_back(std::string("cookie ") + P(params) + " " + name + "=" + value + " " + domain + " " + path + " " +
                 std::to_string(secure) + std::to_string(httpOnly) + " " + std::to_string(*expires));
  return 0;
}

TEST(Forwarders, EngineCallbacksReachStdcallSubroutinesWithEveryArgumentInPlace) {
  TestView view;
  wkeWebView v = view.get();
  void* param = reinterpret_cast<void*>(kParam);
  // The number given with each subroutine is its count of argument words, one for each parameter;
  // it must match the signature, as 5 does for Finish with view, param, url, result and reason.
  CallbackThunk* thunks[] = {MakeCallbackThunk(reinterpret_cast<const void*>(&Navigation), 4),
                             MakeCallbackThunk(reinterpret_cast<const void*>(&Console), 7),
                             MakeCallbackThunk(reinterpret_cast<const void*>(&Finish), 5),
                             MakeCallbackThunk(reinterpret_cast<const void*>(&Paint), 7),
                             MakeCallbackThunk(reinterpret_cast<const void*>(&Visitor), 8)};
  wkeOnNavigation(v, ThunkAs<wkeNavigationCallback>(thunks[0]), param);
  wkeOnConsole(v, ThunkAs<wkeConsoleCallback>(thunks[1]), param);
  wkeOnLoadingFinish(v, ThunkAs<wkeLoadingFinishCallback>(thunks[2]), param);
  wkeOnPaintUpdated(v, ThunkAs<wkePaintUpdatedCallback>(thunks[3]), param);
  wkeResize(v, 64, 32);
  ASSERT_TRUE(PumpUntilIdle());
  // Whatever the new view and its resize raised is dropped, so the trace starts with the first
  // load.
  seen.clear();

  // The second round repeats the load on the same thunks, because a stack left out of balance by
  // the first would show up only afterwards.
  for (int round = 0; round < 2; round++) {
    wkeLoadHtmlWithBaseUrl(v, "<script>console.warn('from page')</script>", "http://forward.example/");
    ASSERT_TRUE(PumpUntilIdle());
  }
  EXPECT_THAT(seen, ElementsAre("navigation param 5 http://forward.example/", "console param 2 from page 0 end",
                                "finish param 0 []", "paint param dc 0 0 64 32",
                                "navigation param 5 http://forward.example/", "console param 2 from page 0 end",
                                "finish param 0 []", "paint param dc 0 0 64 32"));
  // This list is not cleared along with the trace, so a size of 2 also shows that no load had
  // finished before the two rounds.
  ASSERT_EQ(finishFrames.size(), 2u);
  EXPECT_EQ(finishFrames[0], finishFrames[1]) << "each call left the stack as it found it";

  seen.clear();
  navigationAnswer = 0x00000100;  // low byte 0: cancel
  wkeLoadHtmlWithBaseUrl(v, "<title>Not shown</title>", "http://cancelled.example/");
  ASSERT_TRUE(PumpUntilIdle());
  // A refused navigation is the only entry: the page raises no finish and no paint.
  EXPECT_THAT(seen, ElementsAre("navigation param 5 http://cancelled.example/"));

  seen.clear();
  wkeSetCookie(v, "http://forward.example/", "k=v; secure; httponly");
  // The visitor runs inside this call, so no pumping is needed before the check.
  wkeVisitAllCookie(v, param, ThunkAs<wkeCookieVisitor>(thunks[4]));
  EXPECT_THAT(seen, ElementsAre("cookie param k=v forward.example / 11 0"));

  // The view goes first because the engine still holds pointers to the thunks, which may be freed
  // only when nothing can call them any more.
  wkeDestroyWebView(v);
  view.Forget();
  for (CallbackThunk* t : thunks) FreeThunk(t);
}

}  // namespace
