/* The close's reference: bytes already in memory written as a careful program writes them:
 * a new file beside the target, write, fsync, rename over the target, fsync of the folder.
 * The bytes are those of PREFIX_FILE then those of SOURCE, read before the clock starts.
 * Prints the CPU and wall seconds of the write, for the benchmark. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <libgen.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static double seconds(clockid_t clock)
{
    struct timespec now;
    clock_gettime(clock, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static void fail(const char *what)
{
    perror(what);
    exit(1);
}

static size_t fileSize(int fd, const char *name)
{
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0)
        fail(name);
    return (size_t)status.st_size;
}

static void readAll(int fd, const char *name, char *bytes, size_t size)
{
    for (size_t done = 0; done < size;) {
        const ssize_t count = read(fd, bytes + done, size - done);
        if (count <= 0)
            fail(name);
        done += (size_t)count;
    }
    close(fd);
}

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s SOURCE TARGET PREFIX_FILE\n", argv[0]);
        return 2;
    }
    const char *source = argv[1], *target = argv[2], *prefix = argv[3];
    const int prefixFd = open(prefix, O_RDONLY | O_CLOEXEC), sourceFd = open(source, O_RDONLY | O_CLOEXEC);
    const size_t prefixSize = fileSize(prefixFd, prefix), size = prefixSize + fileSize(sourceFd, source);
    char *bytes = malloc(size + 1);
    readAll(prefixFd, prefix, bytes, prefixSize);
    readAll(sourceFd, source, bytes + prefixSize, size - prefixSize);
    char temporary[4096], folder[4096];
    snprintf(temporary, sizeof temporary, "%s.new", target);
    snprintf(folder, sizeof folder, "%s", target);

    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID), wall = seconds(CLOCK_MONOTONIC);
    const int out = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        fail(temporary);
    for (size_t done = 0; done < size;) {
        const ssize_t count = write(out, bytes + done, size - done);
        if (count <= 0)
            fail(temporary);
        done += (size_t)count;
    }
    if (fsync(out) != 0 || close(out) != 0)
        fail(temporary);
    if (rename(temporary, target) != 0)
        fail(target);
    const int dir = open(dirname(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || fsync(dir) != 0)
        fail(folder);
    close(dir);
    printf("%.9f %.9f\n", seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu, seconds(CLOCK_MONOTONIC) - wall);
    free(bytes);
    return 0;
}
