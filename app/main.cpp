// The `eyrie` command: everything happens in app/run.cpp so that tests can drive it.
#include <iostream>

#include "app/run.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return eyrie::app::runEyrie(args, std::cout, std::cerr);
}
