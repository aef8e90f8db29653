// The output file machinery: a temporary beside the output, renamed over it
// once the last byte is written and closed; the in-place fallback where that
// cannot be done; and what a signal must remove before the process ends.
//
//   out.c -> ../keep/out.c   writes ../keep/.out.c.vorn-Xy12Ab, renames it to
//                            ../keep/out.c and leaves the link as it was.
//
// No fsync: the rename keeps a run or a crash of VORN from leaving half a
// file, and that is all it is for.
#include "driver/output_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "driver/line_reader.h"

namespace vorn {

namespace {

constexpr std::size_t write_buffer_size = std::size_t{1} << 20;
constexpr std::size_t copy_buffer_size = std::size_t{1} << 16;
constexpr int max_link_hops = 40;
constexpr int max_name_attempts = 100;

// The one piece of mutable static state in the program, and it has to be: a
// signal handler can reach nothing but static storage and may call only
// async-signal-safe functions, so the names it must unlink are copied here
// beforehand, into fixed slots that need no allocation and no lock. A path
// the system accepts is shorter than PATH_MAX. Two slots per output file (its
// temporary, and the output while it is written in place), for two files.
struct CleanupSlot {
    volatile std::sig_atomic_t armed;
    char path[PATH_MAX];
};
CleanupSlot cleanup_slots[4];

// Names `path` for removal by a signal; gives the slot, or -1 when there is
// none to give (the file is then only left behind, as after SIGKILL).
int arm_cleanup(const std::string& path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (std::size_t i = 0; i < std::size(cleanup_slots); ++i) {
        CleanupSlot& slot = cleanup_slots[i];
        if (slot.armed == 0) {
            path.copy(slot.path, path.size());
            slot.path[path.size()] = '\0';
            // The name must be complete before a handler can see the slot armed.
            std::atomic_signal_fence(std::memory_order_seq_cst);
            slot.armed = 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void disarm_cleanup(int& slot)
{
    if (slot >= 0)
        cleanup_slots[slot].armed = 0;
    slot = -1;
}

void remove_files_and_end(int signal_number)
{
    for (CleanupSlot& slot : cleanup_slots)
        if (slot.armed != 0)
            ::unlink(slot.path);
    // The signal is blocked while its handler runs: raised again with the
    // default action, it ends the process as soon as the handler returns.
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

constexpr int cleanup_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM, SIGXFSZ};

bool write_all(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        ssize_t count = ::write(fd, data, size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        data += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool close_checked(int fd)
{
    // On Linux the descriptor is closed even when close reports EINTR.
    return ::close(fd) == 0 || errno == EINTR;
}

// Everything up to and including the last '/', or "" for a name in the
// working directory.
std::string directory_of(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::optional<std::string> read_link(const std::string& path)
{
    std::string target(256, '\0');
    for (;;) {
        ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// The name that `name` leads to once every symbolic link on it is followed,
// whether or not a file exists there; nothing for a chain that does not end.
std::optional<std::string> follow_links(std::string name)
{
    for (int hop = 0; hop < max_link_hops; ++hop) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return name;
        std::optional<std::string> target = read_link(name);
        if (!target)
            return std::nullopt;
        name = (!target->empty() && (*target)[0] == '/') ? *target : directory_of(name) + *target;
    }
    return std::nullopt;
}

// Gives the new file the existing one's owner and group where this user may
// set them (as root), else its group where the user belongs to it, and its
// permission bits. Owner first: changing it clears the set-ID bits.
bool take_attributes(int fd, const struct stat& existing)
{
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0) {
        int group_only = ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid);
        static_cast<void>(group_only); // not one of the user's groups: the file keeps the user's
    }
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

bool copy_file(const std::string& from, int to)
{
    int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    std::unique_ptr<char[]> buffer = std::make_unique_for_overwrite<char[]>(copy_buffer_size);
    bool copied = true;
    for (;;) {
        ssize_t count = ::read(source, buffer.get(), copy_buffer_size);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            copied = count == 0;
            break;
        }
        if (!write_all(to, buffer.get(), static_cast<std::size_t>(count))) {
            copied = false;
            break;
        }
    }
    ::close(source);
    return copied;
}

} // namespace

void DescriptorBuffer::attach(int fd)
{
    if (!data_)
        data_ = std::make_unique_for_overwrite<char[]>(size_);
    fd_ = fd;
    failed_ = false;
    setp(data_.get(), data_.get() + size_);
}

bool DescriptorBuffer::drain()
{
    std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    if (pending > 0 && !failed_ && !write_all(fd_, pbase(), pending))
        failed_ = true;
    setp(data_.get(), data_.get() + size_);
    return !failed_;
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c)
{
    if (!data_ || !drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

// A line nearly always fits in what is left of the buffer: one copy then.
std::streamsize DescriptorBuffer::xsputn(const char* data, std::streamsize count)
{
    if (count > 0 && count <= epptr() - pptr()) {
        std::memcpy(pptr(), data, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count)); // at most the buffer's size, 1 MB
        return count;
    }
    return std::streambuf::xsputn(data, count);
}

int DescriptorBuffer::sync()
{
    return data_ && drain() ? 0 : -1;
}

OutputFile::OutputFile()
    : random_state_(static_cast<std::uint64_t>(::getpid()) ^
                    static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())),
      buffer_(write_buffer_size), stream_(&buffer_)
{
}

OutputFile::~OutputFile()
{
    if (mode_ != Mode::Closed || fd_ >= 0 || existing_fd_ >= 0)
        discard();
}

bool OutputFile::open(const std::string& name)
{
    if (name.empty())
        return false;
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        if (errno != ENOENT)
            return false;
        std::optional<std::string> target = follow_links(name); // a dangling link is followed too
        if (!target)
            return false;
        target_ = std::move(*target);
        return open_new();
    }
    if (!S_ISREG(status.st_mode)) {
        target_ = name;
        return open_direct();
    }
    // A name under /proc/self/fd may lead nowhere when followed by hand: then
    // the file is written in place, under the name it was given.
    std::optional<std::string> target = follow_links(name);
    std::optional<FileIdentity> found = target ? identity_of_path(*target) : std::nullopt;
    bool followed = found && *found == identity_of_path(name);
    target_ = followed ? std::move(*target) : name;
    return open_existing(followed);
}

bool OutputFile::open_new()
{
    if (create_temporary(nullptr))
        return true;
    // No temporary here (a name too long for the prefix, say): the file is
    // created under its own name, and a failed run deletes it as before.
    int fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    target_slot_ = arm_cleanup(target_);
    start(fd, Mode::InPlace);
    return true;
}

bool OutputFile::open_existing(bool beside_it)
{
    // Opening without truncation proves this user may write the file (a
    // rename would replace even a read-only one) and keeps a way in for
    // when the rename fails.
    int fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        ::close(fd);
        return false;
    }
    if (!S_ISREG(status.st_mode)) { // replaced since it was examined
        start(fd, Mode::Direct);
        return true;
    }
    identities_.push_back(*identity_of_descriptor(fd));
    existing_fd_ = fd;
    if (beside_it && create_temporary(&status))
        return true;
    // Not atomic: the old text goes now, and a failed run can only delete it.
    existing_fd_ = -1;
    if (::ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    target_slot_ = arm_cleanup(target_);
    start(fd, Mode::InPlace);
    return true;
}

bool OutputFile::open_direct()
{
    int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    start(fd, Mode::Direct);
    return true;
}

// Creates ".<name>.vorn-XXXXXX" beside the output, exclusively: a name that
// "*.c" never matches. A new output's temporary gets 0666 less the umask, as
// the output itself would; an existing output's gets its attributes.
bool OutputFile::create_temporary(const struct stat* existing)
{
    std::string directory = directory_of(target_);
    std::string_view name = std::string_view(target_).substr(directory.size());
    if (name.empty())
        return false;
    std::string prefix = directory + '.' + std::string(name) + ".vorn-";
    for (int attempt = 0; attempt < max_name_attempts; ++attempt) {
        std::string path = prefix + random_suffix();
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                        existing ? 0600 : 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return false;
        temporary_ = std::move(path);
        temporary_slot_ = arm_cleanup(temporary_);
        if (existing && !take_attributes(fd, *existing)) {
            ::close(fd);
            ::unlink(temporary_.c_str());
            disarm_cleanup(temporary_slot_);
            return false;
        }
        start(fd, Mode::Temporary);
        return true;
    }
    return false;
}

void OutputFile::start(int fd, Mode mode)
{
    fd_ = fd;
    mode_ = mode;
    if (std::optional<FileIdentity> identity = identity_of_descriptor(fd))
        identities_.push_back(*identity);
    buffer_.attach(fd);
    stream_.clear();
}

std::string OutputFile::random_suffix()
{
    constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
        random_state_ = random_state_ * 6364136223846793005u + 1442695040888963407u;
        suffix += letters[(random_state_ >> 33) % letters.size()];
    }
    return suffix;
}

bool OutputFile::close()
{
    if (fd_ < 0)
        return true;
    stream_.flush();
    bool written = !buffer_.failed() && !stream_.bad();
    if (!close_checked(fd_))
        written = false;
    fd_ = -1;
    return written;
}

bool OutputFile::commit()
{
    if (mode_ == Mode::Temporary) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0)
            return copy_into_place();
        disarm_cleanup(temporary_slot_);
    }
    disarm_cleanup(target_slot_);
    if (existing_fd_ >= 0)
        ::close(existing_fd_);
    existing_fd_ = -1;
    mode_ = Mode::Closed;
    return true;
}

// Renaming fails in a sticky directory holding another user's file, onto a
// bind-mounted file, and the like: the text is then copied into the output,
// which is written in place and so not atomic.
bool OutputFile::copy_into_place()
{
    int fd = existing_fd_;
    existing_fd_ = -1;
    if (fd < 0)
        fd = ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        discard();
        return false;
    }
    target_slot_ = arm_cleanup(target_);
    bool copied = ::ftruncate(fd, 0) == 0 && copy_file(temporary_, fd);
    if (!close_checked(fd))
        copied = false;
    ::unlink(temporary_.c_str());
    disarm_cleanup(temporary_slot_);
    mode_ = Mode::InPlace;
    if (!copied) {
        discard();
        return false;
    }
    disarm_cleanup(target_slot_);
    mode_ = Mode::Closed;
    return true;
}

void OutputFile::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (mode_ == Mode::Temporary) {
        ::unlink(temporary_.c_str());
        disarm_cleanup(temporary_slot_);
    } else if (mode_ == Mode::InPlace) {
        // Only a regular file: whatever has taken its name since stays.
        struct stat status {};
        if (::lstat(target_.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            ::unlink(target_.c_str());
        disarm_cleanup(target_slot_);
    }
    if (existing_fd_ >= 0)
        ::close(existing_fd_);
    existing_fd_ = -1;
    mode_ = Mode::Closed;
}

bool fill_closed_standard_descriptors(bool& output_was_closed)
{
    output_was_closed = false;
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == 1)
            output_was_closed = true;
        // The lowest free descriptor is `fd` itself, as the lower ones are open.
        int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened < 0)
            return false;
        if (opened != fd) {
            bool moved = ::dup2(opened, fd) == fd;
            ::close(opened);
            if (!moved)
                return false;
        }
    }
    return true;
}

void remove_files_on_signals()
{
    struct sigaction action {};
    action.sa_handler = remove_files_and_end;
    sigemptyset(&action.sa_mask);
    for (int signal_number : cleanup_signals)
        sigaddset(&action.sa_mask, signal_number); // one handler at a time
    for (int signal_number : cleanup_signals) {
        struct sigaction current {};
        if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal_number, &action, nullptr);
    }
}

} // namespace vorn
