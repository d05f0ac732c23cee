// The floor for whole-run timings: a process that does the least a run must
// do. It reads the base name from standard input, reads the whole data file
// NAME.dad and writes a small report NAME.res (the data file's first line).
// What the program takes beyond this is its own work.
#include <cstdio>
#include <cstring>
#include <string>

int main() {
  char name[256];
  if (std::fgets(name, sizeof name, stdin) == nullptr) return 1;
  name[std::strcspn(name, "\r\n")] = '\0';
  const std::string base(name);
  std::FILE* data = std::fopen((base + ".dad").c_str(), "rb");
  if (data == nullptr) return 2;
  std::string bytes;
  char chunk[4096];
  for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, data)) > 0;) bytes.append(chunk, got);
  std::fclose(data);
  std::FILE* report = std::fopen((base + ".res").c_str(), "wb");
  if (report == nullptr) return 3;
  const std::size_t first_line = bytes.find('\n');
  std::fwrite(bytes.data(), 1, first_line == std::string::npos ? bytes.size() : first_line + 1, report);
  return std::fclose(report) == 0 ? 0 : 4;
}
