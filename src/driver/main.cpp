// The process entry: hands the command line to the translator and ends the
// process with its exit code.
#include <iostream>
#include <string>
#include <vector>

#include "driver/command_line.h"

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv, argv + argc);
    int status = vorn::run(std::move(args), std::cout);
    std::cout.flush();
    if (!std::cout)
        status = 1;
    return status;
}
