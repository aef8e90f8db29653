// Reading the input and inlined files: bytes come from a source (a file
// descriptor, or text in memory), a LineReader cuts them into lines.
//
//   "int a;\r\nb\x1A\n" read in blocks gives the lines "int a;" and "b".
//
// A read error is kept apart from the end of the input: read_line returns
// false for both, and failed() tells them apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/translator.h"

namespace vorn {

// Where a LineReader takes its bytes from.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    // Copies at most `size` bytes into `data`. Returns the count copied, 0 at
    // the end of the input, or -1 after a read error.
    virtual long read_some(char* data, std::size_t size) = 0;
};

// Text held in memory, handed out as it is; the text must outlive the source.
class TextSource : public ByteSource {
public:
    explicit TextSource(std::string_view text) : text_(text) {}
    long read_some(char* data, std::size_t size) override;

private:
    std::string_view text_;
    std::size_t next_ = 0;
};

// A regular file open for reading; the descriptor is closed with the object.
class InputFile : public ByteSource {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() override;

    // Opens `path` when it names a regular file (or a link to one). A
    // directory, a device or a pipe gives false and is never opened, so a
    // pipe is never waited on; so does a file that cannot be opened.
    bool open(const std::string& path);

    // The device and inode of the open file.
    FileIdentity identity() const { return identity_; }

    // read(2), tried again when a signal interrupts it.
    long read_some(char* data, std::size_t size) override;

private:
    int fd_ = -1;
    FileIdentity identity_;
};

// Block sizes: the input is read in blocks that stay in the cache while
// their lines are cut from them (larger ones read no faster); inlined files,
// which may be open 64 at a time, in blocks of the same size.
inline constexpr std::size_t input_block_size = std::size_t{1} << 16;
inline constexpr std::size_t include_block_size = std::size_t{1} << 16;

// Cuts the bytes of a source into lines. Carriage returns and Ctrl-Z bytes
// are dropped from each block as it arrives, and its line feeds are marked
// in a bit mask then, so that a line is found without searching for it and
// costs no allocation once `line` has grown to fit it.
class LineReader {
public:
    explicit LineReader(ByteSource& source, std::size_t block_size = input_block_size);

    // Reads the next line, without its line feed, into `line`. Returns false
    // when no further line exists: at the end of the input, or after a read
    // error (then failed() is true).
    bool read_line(std::string& line);

    // True once the source has reported a read error.
    bool failed() const { return failed_; }

    // False when the last line read holds no NUL byte for certain: each
    // block is searched for one as it arrives, so a line need not be.
    bool line_may_hold_nul() const { return line_may_hold_nul_; }

private:
    bool refill();
    void mark_line_feeds();
    std::size_t next_line_feed() const;

    ByteSource& source_;
    std::size_t block_size_;
    std::unique_ptr<char[]> block_; // allocated at the first read
    std::unique_ptr<std::uint64_t[]> line_feeds_; // bit i of word w: a line feed at byte 64 w + i
    std::size_t next_ = 0;          // first byte of the block not yet returned
    std::size_t end_ = 0;           // end of the block's kept bytes
    bool at_end_ = false;
    bool failed_ = false;
    bool block_holds_nul_ = false;   // the block holds a NUL byte somewhere
    bool line_may_hold_nul_ = false; // the last line came (in part) from such a block
};

// Opens the file an #include names, as inlining looks for it: a "quoted"
// name as written, then in each directory of INCLUDE (used as written,
// separated by ';', an empty one trying "/name"); a <name> only in INCLUDE.
// Gives the path that opened, or nothing.
std::optional<std::string> open_include_file(InputFile& file, const std::string& name, bool quoted);

// Opens the file a "quoted" #include names as a C compiler looks for it:
// in each of `directories` in turn ("" is the working directory; the first
// is that of the file holding the #include), then in each directory of
// INCLUDE; a name that begins with '/' only as written. Gives the path
// that opened, or nothing.
std::optional<std::string> open_header_file(InputFile& file, const std::string& name,
                                            const std::vector<std::string>& directories);

// The identity of the file that `path` names, links followed, or nothing
// when it cannot be examined.
std::optional<FileIdentity> identity_of_path(const std::string& path);

// The identity of the file open on descriptor `fd`, or nothing.
std::optional<FileIdentity> identity_of_descriptor(int fd);

} // namespace vorn
