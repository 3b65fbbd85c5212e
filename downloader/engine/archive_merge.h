#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/download_surface.h"

// Joins the part files, in order, into the archive at the save path. They are joined in a side file
// beside the save path, which replaces the file there only once it is whole: a merge that fails
// leaves no partial archive, and the file that was at the save path stays as it was. A whole archive
// that cannot replace that file stays beside it under its side name.
class ArchiveMerge {
 public:
  struct Part {
    std::string file;
    int64_t length;
  };
  // After every outcome but kMerged a box has said why. kPartMissing and kSavePathIsFolder come
  // before any part is used up.
  enum class Outcome { kMerged, kFailed, kPartMissing, kSavePathIsFolder };

  // A folder at the save path can never be replaced by the archive: true, after a box that says so,
  // when one is there.
  static bool RefuseFolderAt(const std::string& savePath, DownloadSurface& surface);
  // Runs on the window thread, whose messages it processes after each part.
  Outcome Run(const std::vector<Part>& parts, const std::string& savePath, DownloadSurface& surface);
  // For the end of the process, which may come while Run processes messages: the side file of a
  // merge under way is closed and deleted. The part files stay.
  void RemoveUnfinished();

 private:
  std::string side_;     // the side file while Run writes it
  uint32_t handle_ = 0;  // its mapped-file handle
};
