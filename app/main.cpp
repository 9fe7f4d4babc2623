/*
 * Passes argv, without the program name, to RunLastbell and returns its result as the exit status;
 * an escaping exception is printed and gives 1.
 */
#include "app/App.h"
#include "app/ContentLocator.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    try {
        return lb::app::RunLastbell(args, lb::app::ExecutablePath(argc > 0 ? argv[0] : nullptr),
                                    std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "lastbell: stopped by an unexpected failure: " << e.what() << '\n';
        return 1;
    }
}
