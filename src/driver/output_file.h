// A named output file that holds either its old text or the whole new one,
// never half of either, and the process set-up that keeps it so when the
// run is stopped: closed standard descriptors filled, signals that remove
// the file in progress.
//
//   vorn in.c out.c  writes .out.c.vorn-Xy12Ab beside out.c, then renames it.
//
// Devices and FIFOs are written directly, as they have no old text to keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "driver/translator.h"

struct stat;

namespace vorn {

// A stream buffer over a file descriptor that writes in large blocks. A
// failed write is remembered, and nothing more is written after it.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(std::size_t size) : size_(size) {}

    // Writes to `fd` from now on, with an empty buffer and no failure.
    void attach(int fd);

    // True once a write has failed.
    bool failed() const { return failed_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;

private:
    bool drain();

    std::size_t size_;
    std::unique_ptr<char[]> data_; // allocated at the first attach
    int fd_ = -1;
    bool failed_ = false;
};

// One named output file. open, then write the stream, then close, and then
// either commit (the run succeeded) or discard (it failed); a file neither
// committed nor discarded is discarded when the object goes.
class OutputFile {
public:
    OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Opens the output `name`. A regular file, existing or new, is written
    // as a new temporary file beside the file that `name` leads to (links
    // followed); where no temporary can be made, an existing file is written
    // in place. A device or a FIFO is written directly. False when the output
    // cannot be written: an existing file this user may not write, a new one
    // that cannot be created, a directory.
    bool open(const std::string& name);

    // Where the text goes.
    std::ostream& stream() { return stream_; }

    // The files being written (the temporary and the existing output), which
    // the run must never read.
    const std::vector<FileIdentity>& identities() const { return identities_; }

    // Flushes and closes the file being written. False on a write failure.
    bool close();

    // After close: renames the temporary over the output, or copies it into
    // the output where renaming fails. False when that fails; the output is
    // then as discard leaves it.
    bool commit();

    // After a failed run: removes the temporary, so the output is as it was;
    // an output written in place has lost its old text and is deleted; a
    // device or a FIFO is left alone.
    void discard();

private:
    enum class Mode { Closed, Temporary, InPlace, Direct };

    bool open_new();
    bool open_existing(bool beside_it);
    bool open_direct();
    bool create_temporary(const struct stat* existing);
    bool copy_into_place();
    void start(int fd, Mode mode);
    std::string random_suffix();

    Mode mode_ = Mode::Closed;
    std::string target_;        // the output file, links followed
    std::string temporary_;     // the temporary file beside it
    int fd_ = -1;               // the file being written
    int existing_fd_ = -1;      // the existing output, open for writing but untouched
    int target_slot_ = -1;      // cleanup slot naming target_ while it is written in place
    int temporary_slot_ = -1;   // cleanup slot naming temporary_
    std::uint64_t random_state_; // for the temporary's name
    std::vector<FileIdentity> identities_;
    DescriptorBuffer buffer_;
    std::ostream stream_;
};

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file opened later takes its place and receives what is meant for
// it. Sets `output_was_closed` when descriptor 1 was closed. False when a
// closed descriptor cannot be filled.
bool fill_closed_standard_descriptors(bool& output_was_closed);

// Has SIGHUP, SIGINT, SIGQUIT, SIGPIPE, SIGTERM and SIGXFSZ remove the
// files in progress and then end the process with the same signal. A signal
// that is ignored when this is called stays ignored.
void remove_files_on_signals();

} // namespace vorn
