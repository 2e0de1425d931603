// ZEV: a viewer for Shift-JIS logs of the ASAHI-NET service.
#include <memory>

#include "app/driver.h"
#include "platform/terminal_console.h"

int main(int argc, char** argv) {
  std::unique_ptr<zev::Console> console = zev::open_terminal_console();
  int status = zev::run_program(argc, argv, *console);
  console->flush();
  console->restore();
  return status;
}
