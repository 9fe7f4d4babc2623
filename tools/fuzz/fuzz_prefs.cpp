// libFuzzer entry for the prefs target; the work is in targets/PrefsTarget.h,
// which the unit tests also use to replay the committed corpus.
#include "targets/PrefsTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = lb::fuzz::RunPrefsInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz_prefs: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
