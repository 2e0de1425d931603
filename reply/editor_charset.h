// The reply file and the PADFILE as an editor on a UTF-8 terminal gets
// them: in UTF-8 for the editor, back in Shift-JIS afterwards, whole or not
// at all.
#pragma once

#include <cstddef>
#include <string>

namespace zev {

// Rewrites the Shift-JIS reply file at path in UTF-8; a byte that has no
// character becomes '?', as the screen shows it. False when the file
// cannot be read or written.
bool reply_file_to_utf8(const std::string& path);

enum class BackOutcome {
  written,        // path holds the Shift-JIS text
  unconvertible,  // a character Shift-JIS cannot hold; nothing written
  no_text,        // the edited file cannot be read (the editor removed it)
  failed,         // no file could be written
};

struct BackToShiftJis {
  BackOutcome outcome = BackOutcome::failed;
  size_t line = 0;   // unconvertible: the first line (from 1) holding such a character
  std::string path;  // written: a new private temporary file
};

// Converts the edited UTF-8 reply file at path to Shift-JIS, into a new
// private temporary file that the caller removes.
BackToShiftJis reply_file_from_utf8(const std::string& path);

enum class CopyOutcome {
  ready,           // path holds the PADFILE in UTF-8
  not_round_trip,  // the PADFILE does not come back the same from UTF-8
  failed,          // it cannot be read, or no copy can be written
};

struct PadfileUtf8Copy {
  CopyOutcome outcome = CopyOutcome::failed;
  size_t line = 0;          // not_round_trip: the first line (from 1) that would change
  std::string path;         // ready: a new private temporary file, removed by the caller
  std::string handed_out;   // ready: the bytes written to it
};

// Makes a UTF-8 copy of the PADFILE at pad_path for the editor, when every
// byte of it converts to UTF-8 and back unchanged. A PADFILE that does not
// exist gives an empty copy.
PadfileUtf8Copy make_padfile_utf8_copy(const std::string& pad_path);

enum class WriteBackOutcome {
  unchanged,      // the copy is as it was handed out: the PADFILE was not touched
  replaced,       // the PADFILE holds the copy's text in Shift-JIS
  unconvertible,  // a character Shift-JIS cannot hold: the PADFILE was not touched
  failed,         // the copy cannot be read or the new PADFILE not written: not touched
};

struct PadfileWriteBack {
  WriteBackOutcome outcome = WriteBackOutcome::failed;
  size_t line = 0;  // unconvertible: the first line (from 1) holding such a character
};

// Puts the edited copy back in the PADFILE's place, in Shift-JIS with CR LF
// line ends, in one step: a new file beside the PADFILE, with its mode,
// renamed over it. The PADFILE is never left half-written.
PadfileWriteBack write_back_padfile(const std::string& pad_path, const PadfileUtf8Copy& copy);

}  // namespace zev
