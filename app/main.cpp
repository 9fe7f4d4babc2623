#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::puts("lastbell: the front-end is not built yet; run ./scripts/test");
    return 0;
}
