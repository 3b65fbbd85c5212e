#pragma once
#include <cstdint>
#include <string>

// The file beside the save path that a merge writes until the archive is whole. It lies in the save
// path's folder, so that replacing the save path with it is a rename on one volume.
//
// Creates the side file of `savePath` with the mapped-file module and gives its handle, `path` its
// name: the save path with ".temp" after it, or with ".1.temp" up to ".9.temp" when that name is
// taken. The first name that is free or holds a side file an earlier merge left (a plain file,
// deleted here) is used; a folder, a read-only file or one that cannot be deleted is someone else's.
// A name that would pass the path limits has characters at the end of the file's name cut to make
// way for its tail, so it is never longer than the save path. 0 when none could be made; `noRoom`
// then tells whether the disk had no room for it.
uint32_t CreateSideFile(const std::string& savePath, std::string& path, bool& noRoom);
