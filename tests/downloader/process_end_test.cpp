#include <gtest/gtest.h>

#include <windows.h>

#include "program/process_end.h"
#include "recording_surface.h"

namespace {

TEST(ProcessEnd, WithoutADownloadTheObjectsAreFreed) {
  RecordingSurface surface;
  auto* context = new DownloadContext;
  auto* engine = new DownloadEngine(*context, surface);
  EXPECT_TRUE(FreeDownloadObjectsAtProcessEnd(engine, context));
  EXPECT_EQ(engine, nullptr);
  EXPECT_EQ(context, nullptr);
}

// After a download the pool runs on with its workers waiting for parts. Ending the process must find
// every one of them still waiting, none on its way out, and what they reach still in place.
TEST(ProcessEnd, AStartedPoolKeepsEveryWorkerAndWhatTheyReach) {
  RecordingSurface surface;
  DownloadContext context;
  DownloadContext* contextPointer = &context;
  DownloadEngine engine(context, surface);
  DownloadEngine* enginePointer = &engine;
  ASSERT_TRUE(context.pool.Create(16));
  const LONG workers = context.pool.GetThreadCount();

  EXPECT_FALSE(FreeDownloadObjectsAtProcessEnd(enginePointer, contextPointer));
  EXPECT_EQ(enginePointer, &engine);
  EXPECT_EQ(contextPointer, &context);
  Sleep(300);  // a worker told to stop is gone well within this
  EXPECT_EQ(context.pool.GetState(), ThreadPool::kRunning);
  EXPECT_EQ(context.pool.GetThreadCount(), workers);
  context.pool.Stop(ThreadPool::kDropAndWait);
}

}  // namespace
