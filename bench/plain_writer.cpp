// The limit of the report throughput: a process that writes the same bytes
// as the program, with write() in 64 KiB blocks (the block of the program's
// output buffer), and does nothing else. It takes the bytes from SOURCE (the
// report a run wrote, in the page cache after that run) one block at a time
// with read(): reading the whole file into fresh memory first would cost a
// page fault per 4 KiB, slower than both the copy and the program itself.
//
//   plain_writer SOURCE DEST      creates or rewrites DEST
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr std::size_t kBlock = 64 * 1024;

bool write_all(int fd, const char* from, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const ssize_t put = write(fd, from + done, size - done);
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plain_writer SOURCE DEST\n");
    return 1;
  }
  const int in = open(argv[1], O_RDONLY);
  if (in < 0) return 2;
  const int out = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0) return 3;
  static char block[kBlock];
  for (;;) {
    std::size_t filled = 0;  // whole blocks, as the program writes them
    while (filled < kBlock) {
      const ssize_t got = read(in, block + filled, kBlock - filled);
      if (got < 0) return 2;
      if (got == 0) break;
      filled += static_cast<std::size_t>(got);
    }
    if (filled == 0) break;
    if (!write_all(out, block, filled)) return 4;
    if (filled < kBlock) break;
  }
  close(in);
  return close(out) == 0 ? 0 : 4;
}
