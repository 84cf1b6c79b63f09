/* The start-up's reference: a file read whole into fresh memory, as plainly as C does it.
 * Prints the CPU and wall seconds of the read (open to last byte), for the benchmark. */
#define _GNU_SOURCE
#include <fcntl.h>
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

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID), wall = seconds(CLOCK_MONOTONIC);
    const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        perror(argv[1]);
        return 1;
    }
    const size_t size = (size_t)status.st_size;
    char *bytes = malloc(size + 1);
    size_t done = 0;
    while (done < size) {
        const ssize_t count = read(fd, bytes + done, size - done);
        if (count <= 0) {
            perror(argv[1]);
            return 1;
        }
        done += (size_t)count;
    }
    close(fd);
    /* One look at the bytes, so that the read cannot be thought away. */
    unsigned sum = 0;
    for (size_t i = 0; i < size; i += 4096)
        sum += (unsigned char)bytes[i];
    printf("%.9f %.9f %u\n", seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu, seconds(CLOCK_MONOTONIC) - wall, sum & 1);
    free(bytes);
    return 0;
}
