// libFuzzer entry for the scene target; the work is in targets/SceneTarget.h,
// which the unit tests also use to replay the committed corpus.
#include "targets/SceneTarget.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = lb::fuzz::RunSceneInput(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "fuzz_scene: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
