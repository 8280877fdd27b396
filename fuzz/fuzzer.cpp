// libFuzzer's entry, built once per target with PW_FUZZ_ENTRY naming the function of entries.h.

#include <cstddef>
#include <cstdint>

#include "fuzz/entries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::PW_FUZZ_ENTRY({data, size});
  return 0;
}
