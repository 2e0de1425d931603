// Converts readable UTF-8 test texts to the Shift-JIS (CP932) bytes the
// program works in, or to EUC-JP, through the system's iconv.
#pragma once

#include <iconv.h>

#include <string>

#include <gtest/gtest.h>

namespace zev::testing {

// text in the charset to, from the charset from; the test fails when iconv
// cannot convert all of it.
inline std::string convert_for_test(const char* to, const char* from, const std::string& text) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::string in = text;
  std::string out(in.size() * 2 + 8, '\0');
  char* ip = in.data();
  size_t il = in.size();
  char* op = out.data();
  size_t ol = out.size();
  EXPECT_NE(iconv(cd, &ip, &il, &op, &ol), static_cast<size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - ol);
  return out;
}

inline std::string to_cp932(const std::string& utf8) { return convert_for_test("CP932", "UTF-8", utf8); }

// The variant of EUC-JP that holds CP932's vendor characters too.
inline std::string to_euc_jp(const std::string& utf8) { return convert_for_test("EUC-JP-MS", "UTF-8", utf8); }

}  // namespace zev::testing
