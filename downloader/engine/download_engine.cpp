#include "engine/download_engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "blocks/file_utils.h"
#include "blocks/http_request.h"
#include "blocks/http_text.h"
#include "blocks/mapped_file.h"
#include "blocks/pumping_sleep.h"
#include "core_commands.h"
#include "engine/part_files.h"
#include "engine/progress_text.h"
#include "engine/resume_file.h"

using program_host::NumberText;

namespace {
// The pool hands a task only two numbers, so the task finds its engine here.
DownloadEngine* g_activeEngine = nullptr;

std::string RangeHeader(int64_t first, int64_t last) {
  return "Range : bytes=" + NumberText(first) + "-" + NumberText(last);
}

// A whole positive decimal number and nothing else.
bool ParsePositive(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value > 0;
}

// Piece i of a part, in the part's directory.
std::string PieceFile(const std::string& partDir, int64_t i) { return partDir + NumberText(i) + ".temp"; }

// Locks for one scope.
class Held {
 public:
  explicit Held(LockObject& lock) : lock_(lock) { lock_.Enter(); }
  ~Held() { lock_.Leave(); }

 private:
  LockObject& lock_;
};

// COM for the duration of a task on a worker thread.
class ComScope {
 public:
  ComScope() : ok_(SUCCEEDED(CoInitialize(nullptr))) {}
  ~ComScope() {
    if (ok_) CoUninitialize();
  }

 private:
  bool ok_;
};
}  // namespace

DownloadEngine::DownloadEngine(DownloadContext& context, DownloadSurface& surface)
    : context_(context), surface_(surface) {}

DownloadEngine::~DownloadEngine() {
  if (g_activeEngine == this) g_activeEngine = nullptr;
}

std::string DownloadEngine::PartDir(int n) const { return tempRoot_ + NumberText(n) + "\\"; }
std::string DownloadEngine::PartFile(int n) const { return tempRoot_ + NumberText(n) + ".temp"; }

void DownloadEngine::RunDownload(const std::string& url, const std::string& savePath) {
  if (running_) return;
  running_ = true;
  g_activeEngine = this;
  url_ = url;
  savePath_ = savePath;
  // Refused before anything is fetched or written.
  if (ArchiveMerge::RefuseFolderAt(savePath_, surface_)) {
    surface_.ShowProgressText("下载失败：保存路径是一个文件夹");
    running_ = false;
    return;
  }
  parts_.Rebuild(kPartCount);
  credited_.assign(kPartCount + 1, 0);
  failures_.assign(kPartCount + 1, Failure{});
  context_.pool.Create(kPartCount);

  // Whatever an interrupted earlier run left behind must never reach this run's merge.
  tempRoot_ = kTempRoot;
  if (DirectoryExists(tempRoot_)) DeleteDirectoryTree(tempRoot_);
  EnsureDirectoryTree(tempRoot_);
  downloadedBytes_ = 0;

  if (!ProbeTotalSize(totalSize_)) {
    surface_.ShowMessage("无法得到下载文件大小，取消下载", DownloadSurface::kButtonsOk, "错误");
    running_ = false;
    return;
  }
  surface_.SetBarPosition(0);
  barPosition_ = surface_.BarPosition();
  surface_.ShowProgressText(ProgressText(0, totalSize_, barPosition_));

  const int made = parts_.Split(totalSize_);
  for (int n = 1; n <= made; ++n) {
    context_.pool.Submit(&PartTaskTrampoline, n, 0);
    surface_.ProcessMessages();
  }
  WaitAndRetryParts();

  if (AnyPartFailed()) {
    surface_.ShowProgressText("下载失败");
  } else {
    surface_.ShowProgressText("下载完毕，开始整合文件");
    const MergeOutcome merged = MergeParts();
    if (merged == MergeOutcome::kMerged) {
      DeleteDirectoryTree(tempRoot_);
      downloadedBytes_ = 0;
      surface_.ShowProgressText("下载完成！");
      surface_.RevealSavedFile(surface_.SavePathText());
    } else {
      // Part files that made no archive are no use to a later run, which starts afresh.
      DeleteDirectoryTree(tempRoot_);
      surface_.ShowProgressText(merged == MergeOutcome::kSavePathIsFolder ? "下载失败：保存路径是一个文件夹"
                                                                          : "下载失败");
    }
  }
  running_ = false;
}

bool DownloadEngine::ProbeTotalSize(int64_t& total) {
  std::string range;
  HttpRequestOptions probe;
  probe.method = 0;
  probe.headers = "Range : bytes=0-0";
  // Only the head is needed. The one byte asked for is received whole, so that the request ends by
  // itself; any longer body (the whole file from a server that ignores the range) is refused unread.
  probe.acceptHead = [&](int, const std::string& headers) {
    range = GetHeaderValue(headers, "Content-Range");
    return GetHeaderValue(headers, "Content-Length") == "1";
  };
  HttpRequest(url_, probe);
  const size_t slash = range.rfind('/');
  return ParsePositive(slash == std::string::npos ? range : range.substr(slash + 1), total);
}

void DownloadEngine::WaitAndRetryParts() {
  for (;;) {
    WaitForIdlePool();
    if (!AnyPartFailed()) return;
    const int answer = surface_.ShowMessage("部分数据下载失败，是否重试？选择【否】将删除已下载数据",
                                            DownloadSurface::kButtonsYesNo, "警告");
    if (answer != DownloadSurface::kAnswerYes) {
      DeleteDirectoryTree(tempRoot_);
      return;
    }
    // Every failed part goes on from where it stopped, whether or not its resume file was written.
    for (int n = 1; n <= parts_.PartsMade(); ++n) {
      if (failures_[n].failed) {
        failures_[n].failed = false;
        context_.pool.Submit(&PartTaskTrampoline, n, 1);
      }
      surface_.ProcessMessages();
    }
  }
}

bool DownloadEngine::AnyPartFailed() const {
  for (const Failure& failure : failures_) {
    if (failure.failed) return true;
  }
  return false;
}

// Every finished task sets the pool's task-done event, which ends a wait at once; the 500 ms deadline
// still bounds each wait. A pool that is not running has no event to wait on and is polled.
void DownloadEngine::WaitForIdlePool() {
  while (!context_.pool.IsIdle()) {
    if (context_.pool.GetState() == ThreadPool::kRunning) {
      context_.pool.WaitTaskDone(kIdleWaitMs, true);
    } else {
      PumpingSleep(kIdleWaitMs);
    }
  }
}

void __stdcall DownloadEngine::PartTaskTrampoline(int32_t partNumber, int32_t retryFlag) {
  if (g_activeEngine) g_activeEngine->DownloadPart(partNumber, retryFlag);
}

// A sub-response is data only when it is exactly the range asked for; one whose head already says
// otherwise is refused before its body is received.
bool DownloadEngine::FetchRange(int64_t first, int64_t last, std::string& body) {
  const std::string expectedRange =
      "bytes " + NumberText(first) + "-" + NumberText(last) + "/" + NumberText(totalSize_);
  const std::string expectedLength = NumberText(last - first + 1);
  HttpRequestOptions part;
  part.headers = RangeHeader(first, last);
  part.acceptHead = [&](int status, const std::string& headers) {
    const std::string length = GetHeaderValue(headers, "Content-Length");
    return status == 206 && GetHeaderValue(headers, "Content-Range") == expectedRange &&
           (length.empty() || length == expectedLength);
  };
  body = HttpRequest(url_, part);
  return static_cast<int64_t>(body.size()) == last - first + 1;
}

// The bar moves in whole percents while the label changes with every sub-request, so the bar is
// written only when its value changes, and the label shows the position the bar was given: a worker
// never waits on the window thread to read it back.
void DownloadEngine::CreditProgress(int n, int64_t delta) {
  Held held(context_.lock);
  downloadedBytes_ += delta;
  credited_[n] += delta;
  const double pct = static_cast<double>(downloadedBytes_) / static_cast<double>(totalSize_) * 100.0;
  const int position = static_cast<int>(std::lround(pct));
  if (position != barPosition_) {
    surface_.SetBarPosition(position);
    barPosition_ = position;
  }
  surface_.ShowProgressText(ProgressText(downloadedBytes_, totalSize_, barPosition_));
}

void DownloadEngine::DownloadPart(int n, int retry) {
  ComScope com;
  if (!parts_.Contains(n) || !parts_[n].filled) {
    surface_.ShowMessage("线程-" + NumberText(n) + "任务数据为空！", DownloadSurface::kButtonsOk, nullptr);
    return;
  }
  const PartRecord rec = parts_[n];
  const std::string partDir = PartDir(n);
  if (!DirectoryExists(partDir)) EnsureDirectoryTree(partDir);

  ResumePoint at = FirstRequest(rec);
  if (retry == 1) {
    at = failures_[n].resume;
    RemoveResumeFile(partDir);
  }
  int64_t cur = at.start;
  int64_t subEnd = at.end >= rec.end ? rec.end : at.end;
  int64_t k = at.seq;

  std::string buffer;
  while (cur <= rec.end && cur < totalSize_) {
    std::string body;
    if (!FetchRange(cur, subEnd, body) || !KeepBody(partDir, subEnd == rec.end, body, buffer, k)) {
      // The buffer's bytes were counted but are in no piece: the part goes on from the first of them.
      const int64_t held = static_cast<int64_t>(buffer.size());
      TakeBackCredit(n, held);
      FailPart(n, ResumePoint{cur - held, subEnd - held, k});
      return;
    }
    CreditProgress(n, static_cast<int64_t>(body.size()));
    cur = subEnd + 1;
    subEnd = cur + kRequestSpan;
    if (subEnd > rec.end) subEnd = rec.end;
    surface_.ProcessMessages();
  }

  // Pieces that no longer hold the part's bytes (one vanished or cut short) are fetched again.
  if (!PiecesHoldThePart(n, k)) {
    TakeBackCredit(n, credited_[n]);
    FailPart(n, FirstRequest(rec));
    return;
  }
  // Pieces that hold every byte but cannot be joined (one unreadable, or no room for the part file):
  // a retry only joins them.
  if (!AssemblePart(n, k)) {
    FailPart(n, ResumePoint{rec.end + 1, rec.end, k});
    return;
  }
  DeleteDirectoryTree(partDir);
}

ResumePoint DownloadEngine::FirstRequest(const PartRecord& rec) {
  return ResumePoint{rec.start, rec.start + kRequestSpan < rec.end ? rec.start + kRequestSpan : rec.end, 0};
}

// Adds an accepted body to the buffer and writes the buffer out as the next piece when it has grown
// past the threshold or the part is complete. A piece that cannot be written leaves the buffer and
// the piece count as they were before the body.
bool DownloadEngine::KeepBody(const std::string& partDir, bool partComplete, const std::string& body,
                              std::string& buffer, int64_t& k) {
  buffer += body;
  if (buffer.size() <= kPieceThreshold && !partComplete) return true;
  const std::string piece = PieceFile(partDir, k + 1);
  if (!program_host::WriteWholeFile(piece, buffer)) {
    // What a full disk let through is no piece, and it holds the room the resume file needs.
    program_host::DeleteNamedFile(piece);
    buffer.resize(buffer.size() - body.size());
    return false;
  }
  ++k;
  buffer.clear();
  return true;
}

// Bytes of part n that the progress counted and that are in no piece any more.
void DownloadEngine::TakeBackCredit(int n, int64_t bytes) {
  Held lock(context_.lock);
  downloadedBytes_ -= bytes;
  credited_[n] -= bytes;
}

// Stops a part and remembers where a retry goes on. A disk that can make no more files may refuse
// the resume file; the memory still holds the point.
void DownloadEngine::FailPart(int n, const ResumePoint& resume) {
  failures_[n] = Failure{true, resume};
  WriteResumeFile(PartDir(n), resume);
}

// Pieces 1 to k are all there and as long as the part together.
bool DownloadEngine::PiecesHoldThePart(int n, int64_t k) {
  int64_t held = 0;
  for (int64_t i = 1; i <= k; ++i) {
    const int64_t length = FileLength(PieceFile(PartDir(n), i));
    if (length < 0) return false;
    held += length;
  }
  return held == parts_[n].Length();
}

// Joins pieces 1 to k into the part file; false when a piece or the part file cannot be read or
// written. A part file left unfinished is deleted: it is no part, and it holds room the resume file
// may need.
bool DownloadEngine::AssemblePart(int n, int64_t k) {
  const uint32_t handle = MappedFileOpen(PartFile(n), 4);
  bool ok = handle != 0;
  for (int64_t i = 1; ok && i <= k; ++i) {
    ok = AppendFileTo(handle, PieceFile(PartDir(n), i));
    surface_.ProcessMessages();
  }
  if (handle) MappedFileClose(handle);
  ok = ok && FileLength(PartFile(n)) == parts_[n].Length();
  if (!ok) program_host::DeleteNamedFile(PartFile(n));
  return ok;
}

DownloadEngine::MergeOutcome DownloadEngine::MergeParts() {
  std::vector<ArchiveMerge::Part> files;
  for (int n = 1; n <= parts_.PartsMade(); ++n) files.push_back({PartFile(n), parts_[n].Length()});
  return merge_.Run(files, savePath_, surface_);
}
