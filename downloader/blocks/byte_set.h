#pragma once
#include <string>

// A counted block of bytes (a body, a file's contents, a UTF-16 text). std::string carries any byte,
// zeros included, and its size() is the byte count.
using ByteSet = std::string;
