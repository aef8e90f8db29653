// Runs the fuzzer's target (fuzz/fuzz_translate.cpp) over the files named
// on the command line, as libFuzzer runs a corpus, but built without it: the
// seeds that make_corpus.sh makes from the fixtures become a test. The
// target aborts on a difference between the translations it compares.
//
// Each file runs as it is and then with every other choice of -e, -t and -v
// (bits 0, 3 and 4 of its first byte), each gate being tried with its pass's
// option on and off.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv)
{
    LLVMFuzzerInitialize(&argc, &argv);
    constexpr std::uint8_t option_bits = 0x01 | 0x08 | 0x10;
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        std::string input((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof()) {
            std::cerr << "fuzz_replay: cannot read " << argv[i] << '\n';
            return 1;
        }
        if (input.empty())
            continue;
        std::cerr << argv[i] << '\n';
        const auto first = static_cast<std::uint8_t>(input[0]);
        for (std::uint8_t options : {0x00, 0x01, 0x08, 0x10, 0x01 | 0x08 | 0x10}) {
            input[0] = static_cast<char>((first & ~option_bits) | (options ^ (first & option_bits)));
            LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
            ++runs;
        }
    }
    std::cout << "fuzz_replay: " << runs << " runs, no difference\n";
    return 0;
}
