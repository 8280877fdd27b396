// UTF-8 checks shared by the reader (ids must decode) and the writer (ids must encode).
#pragma once

#include <string_view>

namespace nrbf {

// Strict: no overlong forms, no surrogate code points, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace nrbf
