// libFuzzer target: translates arbitrary bytes under option combinations
// taken from the input, with include inlining confined to a scratch folder.
//
// Input layout: the first byte chooses the options and the entry point, the
// rest is the source. If the source holds a form feed pair ("\f\f"), the
// text after it becomes the header fuzz.h, so inlined files are fuzzed too.
//
//   bit 0  -e      bit 1  -i      bit 2  -il (with bit 1)
//   bit 3  -t      bit 4  -v      bit 5  through the command line (run)
//   bit 6  --strict
//
// Confinement: the process works in a scratch folder made at start-up, with
// INCLUDE naming two folders inside it and no empty entry (an empty entry
// would be joined into a path from the root). A '/' on a line that holds
// "include" is turned into '_' before translation, so no include name can be
// absolute or climb out with "..". Nothing is read or written elsewhere.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/command_line.h"
#include "driver/translator.h"

namespace {

namespace fs = std::filesystem;

fs::path scratch_folder;

void remove_scratch_folder()
{
    std::error_code ec;
    fs::current_path(scratch_folder.parent_path(), ec);
    fs::remove_all(scratch_folder, ec);
}

void write_file(const fs::path& path, std::string_view text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Headers that the fuzzed source can name: a guarded one, one found only
// through INCLUDE, one that includes itself, and a folder named like a header.
void make_scratch_folder()
{
    std::string pattern = (fs::temp_directory_path() / "vorn-fuzz.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
        std::abort();
    fs::path root = pattern;
    scratch_folder = root;
    std::atexit(remove_scratch_folder);
    fs::create_directories(root / "inc");
    fs::create_directories(root / "sub");
    fs::create_directories(root / "run");
    fs::create_directories(root / "dir.h");
    write_file(root / "a.h", "#ifndef A_H\n#define A_H\nenum a { A1, A2 = 0x10, A3 };\n"
                             "int a_f(const char *s, void (*cb)(int));\n#endif\n");
    write_file(root / "inc" / "b.h", "// b.h\n#if defined(B)\n#elif X\nint b = __LINE__;\n#endif\n");
    write_file(root / "sub" / "c.h", "#include \"a.h\"\nchar *c = __FILE__;\n");
    write_file(root / "self.h", "#include \"self.h\"\n");
    fs::current_path(root);
    setenv("INCLUDE", "inc;sub", 1);
    setenv("SOURCE_DATE_EPOCH", "668164024", 1);
}

// Keeps include names inside the scratch folder: see the file comment.
std::string confine_includes(std::string_view text)
{
    std::string result(text);
    std::size_t start = 0;
    while (start < result.size()) {
        std::size_t end = result.find('\n', start);
        if (end == std::string::npos)
            end = result.size();
        std::string_view line(result.data() + start, end - start);
        if (line.find("include") != std::string_view::npos) {
            for (std::size_t i = start; i < end; ++i)
                if (result[i] == '/')
                    result[i] = '_';
        }
        start = end + 1;
    }
    return result;
}

void translate_in_memory(const vorn::Options& options, const std::string& source)
{
    std::ostringstream messages;
    vorn::Context ctx(messages);
    ctx.options = options;
    ctx.date_text = "Mar 05 1991";
    ctx.time_text = "09:07:04";
    ctx.file.message_file_name = "fuzz.c";
    std::istringstream in(source);
    std::ostringstream out;
    vorn::translate_file(ctx, in, out);
}

void translate_through_command_line(std::uint8_t choice, const std::string& source)
{
    write_file("run/in.c", source);
    std::vector<std::string> args = {"vorn"};
    if (choice & 0x01)
        args.push_back("-e");
    if (choice & 0x02)
        args.push_back((choice & 0x04) ? "-IL" : "-i");
    if (choice & 0x08)
        args.push_back("-t");
    if (choice & 0x10)
        args.push_back("-v");
    if (choice & 0x40)
        args.push_back("--strict");
    args.push_back("run/in.c");
    args.push_back("run/out.c");
    std::ostringstream console;
    vorn::run(args, console);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    make_scratch_folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::uint8_t choice = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string_view header;
    std::size_t split = rest.find("\f\f");
    if (split != std::string_view::npos) {
        header = rest.substr(split + 2);
        rest = rest.substr(0, split);
    }
    write_file("fuzz.h", confine_includes(header));
    std::string source = confine_includes(rest);

    if (choice & 0x20) {
        translate_through_command_line(choice, source);
        return 0;
    }
    vorn::Options options;
    options.convert_enums = !(choice & 0x01);
    options.include_inline = (choice & 0x02) != 0;
    options.include_local_only = (choice & 0x02) && (choice & 0x04);
    options.convert_trigraphs = !(choice & 0x08);
    options.convert_voids = !(choice & 0x10);
    options.strict = (choice & 0x40) != 0;
    translate_in_memory(options, source);
    return 0;
}
