// libFuzzer entry for the clip target; the work is in targets/ClipTarget.h,
// which the unit tests also use to replay the committed corpus.
#include "targets/ClipTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = lb::fuzz::RunClipInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz_clip: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
