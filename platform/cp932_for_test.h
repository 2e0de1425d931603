// Converts readable UTF-8 test texts to the Shift-JIS (CP932) bytes the
// program works in, through the system's iconv.
#pragma once

#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

namespace zev::testing {

inline std::string to_cp932(const std::string& utf8) {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = utf8;
  std::string out(in.size() * 2 + 8, '\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << utf8;
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

}  // namespace zev::testing
