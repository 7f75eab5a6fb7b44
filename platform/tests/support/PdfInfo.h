// What poppler's pdfinfo reads from a PDF file: the page count and the
// first page's size in points. Tests define OVO_PDFINFO as the program's path.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>

namespace ovotest {

struct PdfInfo {
  bool ok = false;  // pdfinfo ran and read the file
  int pages = 0;
  double widthPt = 0;
  double heightPt = 0;
};

inline PdfInfo ReadPdfInfo(const std::string& program, const std::string& path) {
  PdfInfo info;
  const std::string cmd = "'" + program + "' '" + path + "' 2>/dev/null";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return info;
  std::string out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  const int rc = ::pclose(p);
  std::istringstream lines(out);
  std::string line;
  bool pages = false, size = false;
  while (std::getline(lines, line)) {
    if (line.rfind("Pages:", 0) == 0) {
      pages = std::sscanf(line.c_str(), "Pages: %d", &info.pages) == 1;
    } else if (line.rfind("Page size:", 0) == 0) {
      size = std::sscanf(line.c_str(), "Page size: %lf x %lf", &info.widthPt, &info.heightPt) == 2;
    }
  }
  info.ok = rc == 0 && pages && size;
  return info;
}

}  // namespace ovotest
