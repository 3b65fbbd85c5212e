#pragma once
#include <windows.h>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/archive_merge.h"
#include "engine/download_context.h"
#include "engine/download_surface.h"
#include "engine/part_table.h"
#include "engine/resume_file.h"

// Fetches one remote file into the save path in up to 16 ranged parts run on the context's pool,
// with per-part resume files, the retry question and the merge. One run at a time.
class DownloadEngine {
 public:
  static constexpr int kPartCount = 16;
  static constexpr int kRequestSpan = 1048576;  // a sub-request asks for this many bytes plus one
  static constexpr size_t kPieceThreshold = 10485760;
  static constexpr int kIdleWaitMs = 500;
  static constexpr const char* kTempRoot = "D:\\01-Download\\pxDownload\\";

  DownloadEngine(DownloadContext& context, DownloadSurface& surface);
  ~DownloadEngine();
  DownloadEngine(const DownloadEngine&) = delete;
  DownloadEngine& operator=(const DownloadEngine&) = delete;

  // Runs on the window thread until the run has ended; a call during a run returns at once.
  void RunDownload(const std::string& url, const std::string& savePath);
  bool Running() const { return running_; }
  // At the end of the process, which can come while the merge processes messages: the merge leaves
  // no side file beside the save path. The part files stay.
  void RemoveUnfinishedArchive() { merge_.RemoveUnfinished(); }

 private:
  void WaitAndRetryParts();
  void WaitForIdlePool();
  bool AnyPartFailed() const;
  void DownloadPart(int n, int retry);
  static void __stdcall PartTaskTrampoline(int32_t partNumber, int32_t retryFlag);

  bool ProbeTotalSize(int64_t& total);
  bool FetchRange(int64_t first, int64_t last, std::string& body);
  bool KeepBody(const std::string& partDir, bool partComplete, const std::string& body, std::string& buffer,
                int64_t& k);
  static ResumePoint FirstRequest(const PartRecord& rec);
  void FailPart(int n, const ResumePoint& resume);
  bool PiecesHoldThePart(int n, int64_t k);
  bool AssemblePart(int n, int64_t k);
  void CreditProgress(int n, int64_t delta);
  void TakeBackCredit(int n, int64_t bytes);
  using MergeOutcome = ArchiveMerge::Outcome;
  MergeOutcome MergeParts();
  std::string PartDir(int n) const;
  std::string PartFile(int n) const;

  DownloadContext& context_;
  DownloadSurface& surface_;
  bool running_ = false;
  std::string url_;
  std::string savePath_;
  std::string tempRoot_;
  PartTable parts_;
  int64_t totalSize_ = 0;
  int64_t downloadedBytes_ = 0;  // changed only under the context lock
  int barPosition_ = 0;          // what the bar was last given; under the context lock while parts run
  // Per part, what downloadedBytes_ holds of it: changed under the context lock, and only by the
  // part's own task.
  std::vector<int64_t> credited_;
  // Per part, whether its last attempt failed and where a retry goes on: written by the part's own
  // task, read and cleared by the window thread while the pool is idle. The resume file holds the
  // same point when the disk let it be written; a retry follows this record, not the file.
  struct Failure {
    bool failed = false;
    ResumePoint resume;
  };
  std::vector<Failure> failures_;
  ArchiveMerge merge_;
};
