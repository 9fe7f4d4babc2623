// libFuzzer entry for the console target; the work is in targets/ConsoleTarget.h,
// which the unit tests also use to replay the committed corpus.
#include "targets/ConsoleTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = lb::fuzz::RunConsoleInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz_console: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
