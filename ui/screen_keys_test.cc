// kScreenKeys, which the manual page's test reads, against what the screens
// do: every key a screen acts on is listed for it, and every listed key
// that can be typed as one key acts there.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/key.h"
#include "ui/article_viewer.h"
#include "ui/confirm_box.h"
#include "ui/keys.h"
#include "ui/list_browser.h"
#include "ui/ui_test_support.h"

namespace zev {
namespace {

// What a run on a script left: the bytes drawn, the keys not read, and the
// screen's result.
struct Outcome {
  std::string output;
  size_t keys_left = 0;
  int result = 0;
  bool operator==(const Outcome&) const = default;
};

struct ProbeKey {
  Key key;
  std::string name;
};

// Every byte (named as the manual page names it; letters lower-cased, as
// the screens compare them) and every named key the console delivers.
std::vector<ProbeKey> probe_keys() {
  std::vector<ProbeKey> keys;
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<unsigned char>(b);
    std::string name;
    if (byte == static_cast<unsigned char>(kEnter)) {
      name = "Enter";
    } else if (byte == static_cast<unsigned char>(kEsc)) {
      name = "ESC";
    } else if (byte == ' ') {
      name = "Space";
    } else if (byte > ' ' && byte < 0x7F) {
      name = std::string(1, static_cast<char>(lower_key(byte)));
    } else {
      name = "byte " + std::to_string(b);
    }
    keys.push_back({b, name});
  }
  keys.push_back({kKeyPageUp, "PgUp"});
  keys.push_back({kKeyPageDown, "PgDn"});
  keys.push_back({kKeyHome, "Home"});
  keys.push_back({kKeyEnd, "End"});
  return keys;
}

std::set<std::string> listed_keys(std::string_view screen) {
  for (const ScreenKeys& keys : kScreenKeys) {
    if (keys.screen != screen) continue;
    std::istringstream names{std::string(keys.names)};
    std::set<std::string> out;
    for (std::string name; names >> name;) out.insert(name);
    return out;
  }
  ADD_FAILURE() << "no keys listed for " << screen;
  return {};
}

// Runs the screen on before + key + after for every probe key and compares
// with before + after: the names of the keys that changed anything.
template <typename Run>
std::set<std::string> acting_keys(Run run, const std::vector<Key>& before, const std::vector<Key>& after) {
  std::vector<Key> plain = before;
  plain.insert(plain.end(), after.begin(), after.end());
  const Outcome baseline = run(plain);
  std::set<std::string> acting;
  for (const ProbeKey& probe : probe_keys()) {
    std::vector<Key> script = before;
    script.push_back(probe.key);
    script.insert(script.end(), after.begin(), after.end());
    if (!(run(script) == baseline)) acting.insert(probe.name);
  }
  return acting;
}

// The names a key can be probed by: one character, or a key the console
// delivers as one (the arrows arrive as the digits and are not probed).
bool probed(const std::string& name) {
  return name.size() == 1 || name == "Enter" || name == "ESC" || name == "Space" || name == "PgUp" ||
         name == "PgDn" || name == "Home" || name == "End";
}

void expect_listed_exactly(std::string_view screen, const std::set<std::string>& acting) {
  const std::set<std::string> listed = listed_keys(screen);
  for (const std::string& name : acting) EXPECT_TRUE(listed.count(name)) << screen << " acts on " << name;
  for (const std::string& name : listed) {
    if (probed(name)) {
      EXPECT_TRUE(acting.count(name)) << screen << " lists " << name << " but ignores it";
    }
  }
}

ScriptedConsole console_with(const std::vector<Key>& script) {
  ScriptedConsole console;
  for (Key key : script) console.push_key(key);
  return console;
}

class ScreenKeysTest : public testing::InTempDir {
 protected:
  void SetUp() override {
    InTempDir::SetUp();
    std::string body;
    for (int i = 0; i < 30; ++i) body += "line " + std::to_string(i) + "\n";
    testing::write_log("test.log", "=== <1> conf, ID0001(handle) 1\n\x95\x57\x91\xe8: s\n---\n" + body);
    std::strcpy(settings_.editor, "true");
    std::strcpy(settings_.padfile, "pad.txt");
  }
  Settings settings_;
};

TEST_F(ScreenKeysTest, ListActsOnTheListedKeysOnly) {
  std::vector<IndexRecord> records;
  for (int16_t i = 0; i < 9; ++i) {
    IndexRecord r = testing::make_record(i, "conf", "handle", "r" + std::to_string(i));
    r.lines = 30;
    records.push_back(r);
  }
  testing::write_index(records);
  settings_.vsize = 3;
  auto run = [&](const std::vector<Key>& script) {
    ScriptedConsole console = console_with(script);
    run_list_browser("test.log", settings_, ListBounds{8, 2}, console);
    return Outcome{console.output, console.keys_left(), 0};
  };
  // From the second page (so that going back has somewhere to go), ending on q.
  expect_listed_exactly("List", acting_keys(run, {'d'}, {'q'}));
}

TEST_F(ScreenKeysTest, ViewerActsOnTheListedKeysOnly) {
  TextReader log;
  ASSERT_TRUE(log.open("test.log"));
  IndexRecord entry = testing::make_record(1, "conf", "handle", "s");
  entry.lines = 30;
  settings_.vsize = 10;
  auto run = [&](const std::vector<Key>& script) {
    ScriptedConsole console = console_with(script);
    int result = view_article(entry, log, settings_, console);
    return Outcome{console.output, console.keys_left(), result};
  };
  // The list holds the keys of viewer_keys=extended too.
  settings_.viewer_keys_extended = true;
  // From the second page (so that going back shows), one page on afterwards
  // (so that a key that leaves shows).
  expect_listed_exactly("Viewer", acting_keys(run, {'x'}, {'x'}));
}

TEST_F(ScreenKeysTest, ConfirmationBoxActsOnTheListedKeysOnly) {
  auto run = [&](const std::vector<Key>& script) {
    ScriptedConsole console = console_with(script);
    int result = ask_confirm(console, "Write?");
    // The box draws its choice again after every key, so what it drew tells nothing.
    return Outcome{"", console.keys_left(), result};
  };
  // Afterwards NO is chosen: a key that answers or moves the choice shows.
  expect_listed_exactly("Confirmation box", acting_keys(run, {}, {'6', kEnter}));
}

}  // namespace
}  // namespace zev
