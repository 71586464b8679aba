// A one-file FUSE filesystem for the fault tests: /file holds 256 KiB of a
// known pattern, but every read that reaches past its first 64 KiB fails
// with EIO. So a program opens it, reads the first 64 KiB, then gets a read
// error partway through the file.
//
// usage: eio_fs READY_FD MOUNTPOINT
// Runs in the foreground, single-threaded, until SIGTERM unmounts it. Once
// the kernel connection is up, one byte is written to READY_FD and the
// descriptor is closed; if mounting fails the program exits non-zero with a
// message and READY_FD sees only its end.

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "eio_fs.h"

namespace {

int ready_fd = -1;

void *on_init(fuse_conn_info *, fuse_config *config)
{
    // Attributes and data must never come from the kernel's caches.
    config->direct_io = 1;
    config->kernel_cache = 0;
    config->attr_timeout = 0;
    config->entry_timeout = 0;
    if (ready_fd >= 0) {
        const char ready = 1;
        if (write(ready_fd, &ready, 1) != 1)
            std::abort();
        close(ready_fd);
        ready_fd = -1;
    }
    return nullptr;
}

int on_getattr(const char *path, struct stat *st, fuse_file_info *)
{
    std::memset(st, 0, sizeof *st);
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (std::strcmp(path, eio_fs::file_path) == 0) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = eio_fs::file_size;
        return 0;
    }
    return -ENOENT;
}

int on_open(const char *path, fuse_file_info *info)
{
    if (std::strcmp(path, eio_fs::file_path) != 0)
        return -ENOENT;
    if ((info->flags & O_ACCMODE) != O_RDONLY)
        return -EACCES;
    info->direct_io = 1;
    return 0;
}

int on_read(const char *, char *buffer, size_t size, off_t offset, fuse_file_info *)
{
    if (offset < 0 || static_cast<std::size_t>(offset) >= eio_fs::readable_size)
        return -EIO;
    // A read that begins before the fault delivers the bytes up to it only.
    std::size_t count = eio_fs::readable_size - static_cast<std::size_t>(offset);
    if (count > size)
        count = size;
    for (std::size_t i = 0; i < count; ++i)
        buffer[i] = static_cast<char>(eio_fs::byte_at(static_cast<std::size_t>(offset) + i));
    return static_cast<int>(count);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: eio_fs READY_FD MOUNTPOINT\n");
        return 2;
    }
    ready_fd = std::atoi(argv[1]);
    fuse_operations operations{};
    operations.init = on_init;
    operations.getattr = on_getattr;
    operations.open = on_open;
    operations.read = on_read;
    char foreground[] = "-f", single_thread[] = "-s";
    char *fuse_argv[] = {argv[0], foreground, single_thread, argv[2], nullptr};
    return fuse_main(4, fuse_argv, &operations, nullptr);
}
