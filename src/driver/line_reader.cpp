// Byte sources and the line reader. A block is read whole, cleaned of
// carriage returns and Ctrl-Z bytes (searched for, and compacted only when
// found), then handed out line by line; a line that runs past the block's
// end is continued from the next.
//
//   blocks "a\r\nb" and "c\n" give the lines "a" and "bc".
//
// A failed read ends the lines like the end of the input does, but is
// remembered, so the caller can report it instead of taking it for the end.
#include "driver/line_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorn {

namespace {

FileIdentity identity_of(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool is_dropped(char c)
{
    return c == '\r' || c == 0x1A;
}

// Removes the dropped bytes from the `count` bytes at `start` and returns how
// many are kept. Most blocks hold none: two memchr calls show it, and only a
// block that holds one is compacted, from the first one on.
std::size_t drop_bytes(char* start, std::size_t count)
{
    char* first = static_cast<char*>(std::memchr(start, '\r', count));
    const std::size_t before = first == nullptr ? count : static_cast<std::size_t>(first - start);
    if (char* ctrl_z = static_cast<char*>(std::memchr(start, 0x1A, before)))
        first = ctrl_z;
    if (first == nullptr)
        return count;
    return static_cast<std::size_t>(std::remove_if(first, start + count, is_dropped) - start);
}

} // namespace

long TextSource::read_some(char* data, std::size_t size)
{
    std::size_t count = std::min(size, text_.size() - next_);
    std::memcpy(data, text_.data() + next_, count);
    next_ += count;
    return static_cast<long>(count);
}

InputFile::~InputFile()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool InputFile::open(const std::string& path)
{
    // The type is checked before opening, so a device or a pipe is never
    // opened, and again on the open file, which may have been replaced.
    struct stat status {};
    if (fd_ >= 0 || ::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    identity_ = identity_of(status);
    return true;
}

long InputFile::read_some(char* data, std::size_t size)
{
    for (;;) {
        ssize_t count = ::read(fd_, data, size);
        if (count >= 0)
            return static_cast<long>(count);
        if (errno != EINTR)
            return -1;
    }
}

LineReader::LineReader(ByteSource& source, std::size_t block_size)
    : source_(source), block_size_(std::max<std::size_t>(block_size, 1))
{
}

// Reads blocks until one keeps a byte after the dropped ones are removed.
bool LineReader::refill()
{
    if (!block_) {
        block_ = std::make_unique_for_overwrite<char[]>(block_size_);
        line_feeds_ = std::make_unique_for_overwrite<std::uint64_t[]>(block_size_ / 64 + 1);
    }
    while (!at_end_ && !failed_) {
        long count = source_.read_some(block_.get(), block_size_);
        if (count < 0) {
            failed_ = true;
        } else if (count == 0) {
            at_end_ = true;
        } else {
            char* start = block_.get();
            next_ = 0;
            end_ = drop_bytes(start, static_cast<std::size_t>(count));
            block_holds_nul_ = std::memchr(start, '\0', end_) != nullptr;
            if (end_ > 0) {
                mark_line_feeds();
                return true;
            }
        }
    }
    return false;
}

// Sixteen bytes at a time with SSE2 where the machine has it, the rest of
// the block one byte at a time.
void LineReader::mark_line_feeds()
{
    const char* data = block_.get();
    std::size_t word = 0;
#if defined(__SSE2__)
    const __m128i line_feed = _mm_set1_epi8('\n');
    const auto marks_of = [data, line_feed](std::size_t at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feed))));
    };
    for (; 64 * word + 64 <= end_; ++word) {
        const std::size_t at = 64 * word;
        line_feeds_[word] = marks_of(at) | marks_of(at + 16) << 16 | marks_of(at + 32) << 32 | marks_of(at + 48) << 48;
    }
#endif
    for (; 64 * word < end_; ++word) {
        std::uint64_t marks = 0;
        for (std::size_t at = 64 * word; at < std::min(end_, 64 * word + 64); ++at)
            marks |= static_cast<std::uint64_t>(data[at] == '\n') << (at % 64);
        line_feeds_[word] = marks;
    }
}

// The first line feed from next_ on, or end_ when the block holds none.
std::size_t LineReader::next_line_feed() const
{
    std::size_t word = next_ / 64;
    std::uint64_t marks = line_feeds_[word] & (~std::uint64_t{0} << (next_ % 64));
    while (marks == 0) {
        if (64 * ++word >= end_)
            return end_;
        marks = line_feeds_[word];
    }
    return 64 * word + static_cast<std::size_t>(std::countr_zero(marks));
}

bool LineReader::read_line(std::string& line)
{
    // Nearly every line ends in the block it begins in: one copy.
    if (next_ < end_) {
        const std::size_t line_feed = next_line_feed();
        if (line_feed < end_) {
            line.assign(block_.get() + next_, line_feed - next_);
            next_ = line_feed + 1;
            line_may_hold_nul_ = block_holds_nul_;
            return true;
        }
    }
    line.clear();
    line_may_hold_nul_ = false;
    for (;;) {
        if (next_ == end_ && !refill())
            return !failed_ && !line.empty();
        line_may_hold_nul_ = line_may_hold_nul_ || block_holds_nul_;
        const std::size_t line_feed = next_line_feed();
        line.append(block_.get() + next_, line_feed - next_);
        if (line_feed < end_) {
            next_ = line_feed + 1;
            return true;
        }
        next_ = end_;
    }
}

namespace {

// Opens `name` in the first directory of INCLUDE that holds it.
std::optional<std::string> open_in_include_path(InputFile& file, const std::string& name)
{
    const char* value = std::getenv("INCLUDE");
    if (value == nullptr)
        return std::nullopt;
    std::string_view dirs = value;
    for (std::size_t start = 0;;) {
        std::size_t semicolon = dirs.find(';', start);
        std::string path(dirs.substr(start, semicolon - start));
        path += '/';
        path += name;
        if (file.open(path))
            return path;
        if (semicolon == std::string_view::npos)
            return std::nullopt;
        start = semicolon + 1;
    }
}

} // namespace

std::optional<std::string> open_include_file(InputFile& file, const std::string& name, bool quoted)
{
    if (quoted && file.open(name))
        return name;
    return open_in_include_path(file, name);
}

std::optional<std::string> open_header_file(InputFile& file, const std::string& name,
                                            const std::vector<std::string>& directories)
{
    if (!name.empty() && name.front() == '/')
        return file.open(name) ? std::optional<std::string>(name) : std::nullopt;
    for (const std::string& dir : directories) {
        std::string path = dir.empty() ? name : dir + (dir.back() == '/' ? "" : "/") + name;
        if (file.open(path))
            return path;
    }
    return open_in_include_path(file, name);
}

std::optional<FileIdentity> identity_of_path(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

std::optional<FileIdentity> identity_of_descriptor(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return std::nullopt;
    return identity_of(status);
}

} // namespace vorn
