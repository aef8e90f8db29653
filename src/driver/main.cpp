// The process entry: makes the standard descriptors and the signals safe for
// the output file, hands the command line to the translator and ends the
// process with its exit code.
#include <iostream>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/output_file.h"

int main(int argc, char** argv)
{
    // Before any file is opened, so that none can become descriptor 1.
    bool output_was_closed = false;
    if (!vorn::fill_closed_standard_descriptors(output_was_closed))
        return 1;
    vorn::remove_files_on_signals();

    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv, argv + argc);
    vorn::Console console{std::cout, std::cerr, std::nullopt, output_was_closed};
    if (!output_was_closed)
        console.out_file = vorn::identity_of_descriptor(1);
    int status = vorn::run(std::move(args), console);
    std::cout.flush();
    if (!std::cout)
        status = 1;
    return status;
}
