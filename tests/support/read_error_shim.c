/* A read(2) that fails like a failing disk, for the shell tests, loaded with
 * LD_PRELOAD:
 *
 *   VORN_FAIL_READ_FILE=big.c VORN_FAIL_READ_AFTER=65536 VORN_FAIL_READ_MARK=fired
 *
 * Reads of that file deliver its first 65536 bytes, then fail with EIO, and
 * the first failure creates the file "fired", so that a test can tell that the
 * error really was injected (a read the C library makes internally passes
 * this shim by). Reads of any other file go through untouched. The counters
 * are static: a preloaded library has nowhere else to keep them.
 */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static ssize_t (*real_read)(int, void *, size_t);
static int target_known;
static struct stat target;
static size_t delivered;

static int is_target(int fd)
{
    struct stat status;
    if (!target_known) {
        const char *name = getenv("VORN_FAIL_READ_FILE");
        target_known = name != NULL && stat(name, &target) == 0 ? 1 : -1;
    }
    return target_known == 1 && fstat(fd, &status) == 0 && status.st_dev == target.st_dev &&
           status.st_ino == target.st_ino;
}

static void mark_fired(void)
{
    const char *mark = getenv("VORN_FAIL_READ_MARK");
    if (mark != NULL) {
        int fd = open(mark, O_WRONLY | O_CREAT, 0644);
        if (fd >= 0)
            close(fd);
    }
}

ssize_t read(int fd, void *data, size_t size)
{
    if (real_read == NULL)
        *(void **)&real_read = dlsym(RTLD_NEXT, "read"); /* the POSIX way to take a function from dlsym */
    if (!is_target(fd))
        return real_read(fd, data, size);
    const char *after = getenv("VORN_FAIL_READ_AFTER");
    size_t limit = after != NULL ? (size_t)strtoull(after, NULL, 10) : 0;
    if (delivered >= limit) {
        mark_fired();
        errno = EIO;
        return -1;
    }
    if (size > limit - delivered)
        size = limit - delivered;
    ssize_t count = real_read(fd, data, size);
    if (count > 0)
        delivered += (size_t)count;
    return count;
}

/* What read becomes when the caller is built with _FORTIFY_SOURCE. */
ssize_t __read_chk(int fd, void *data, size_t size, size_t room)
{
    (void)room;
    return read(fd, data, size);
}
