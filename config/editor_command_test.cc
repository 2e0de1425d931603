/*
 * Checks the command line that editor_command builds, both as text and by letting a real shell
 * split it. The fallback test changes the process environment, so it removes VISUAL and EDITOR
 * again before it ends.
 */
#include "config/editor_command.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <cstring>
#include <string>

namespace zev {
namespace {

Settings with_editor(const char* editor) {
  Settings settings;
  // At most 14 bytes are copied; the last byte of the zeroed array stays as the NUL.
  std::strncpy(settings.editor, editor, sizeof settings.editor - 1);
  return settings;
}

// What /bin/sh makes of the command line: the words it hands to printf.
std::string run_in_shell(const std::string& command) {
  // popen hands the line to /bin/sh, so its quoting rules are the real ones.
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "popen failed";
  std::string out;
  char buf[256];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  pclose(pipe);
  return out;
}

TEST(EditorCommand, PathKeepsItsSlashesAndIsQuoted) {
  EXPECT_EQ(editor_command(with_editor("myedit"), "c:/log/pad.txt"), "myedit 'c:/log/pad.txt'");
  EXPECT_EQ(editor_command(with_editor("myedit"), "it's"), "myedit 'it'\\''s'");
}

TEST(EditorCommand, NoByteOfThePathChangesTheCommand) {
  const std::string paths[] = {
      "/tmp/my dir/it's $(touch /tmp/zev_pwned) `id` ; | & > \"x\" \\ * ?.txt",
      "'",
      "''",
      "/tmp/\x95\x5c\x8e\xa6.txt",  // Shift-JIS with 0x5C as second byte
      "-rf",
  };
  // The editor is printf: it prints back each word the shell gave it.
  for (const std::string& path : paths) {
    // printf repeats its format for each further argument, so a path split into two words would
    // print two bracket pairs and fail the comparison.
    std::string out = run_in_shell(editor_command(with_editor("printf [%s]"), path));
    // "-rf" comes back as "./-rf", which an editor can't take for an option.
    std::string expected = path[0] == '-' ? "./" + path : path;
    EXPECT_EQ(out, "[" + expected + "]") << path;
  }
}

TEST(EditorCommand, EmptyPathGivesNoArgument) {
  EXPECT_EQ(editor_command(with_editor("myedit"), ""), "myedit ");
}

TEST(EditorCommand, EditorIsUsedAsWritten) {
  EXPECT_EQ(editor_command(with_editor("vim -n"), "/a"), "vim -n '/a'");
}

TEST(EditorCommand, FallsBackToVisualThenEditorThenVi) {
  Settings none;
  setenv("VISUAL", "nano -w", 1);
  setenv("EDITOR", "ed", 1);
  EXPECT_EQ(editor_command(none, "/a"), "nano -w '/a'");
  // An empty VISUAL counts like a missing one, so EDITOR is used.
  setenv("VISUAL", "", 1);
  EXPECT_EQ(editor_command(none, "/a"), "ed '/a'");
  unsetenv("VISUAL");
  EXPECT_EQ(editor_command(none, "/a"), "ed '/a'");
  unsetenv("EDITOR");
  EXPECT_EQ(editor_command(none, "/a"), "vi '/a'");
  EXPECT_EQ(editor_command(none, ""), "vi ");
  setenv("VISUAL", "nano", 1);
  EXPECT_EQ(editor_command(with_editor("myedit"), "/a"), "myedit '/a'");
  unsetenv("VISUAL");
}

}  // namespace
}  // namespace zev
