// KARVELO's entry point: runs start-up and the chosen mode; the status it
// answers is the process exit status (-1 reaches the shell as 255).
#include "frame/console.h"
#include "frame/dos.h"
#include "entry/startup.h"

int main(int argc, char** argv) {
  int status = entry::StartUp(argc, argv, frame::DosVersionMajor());
  frame::ConsoleFlush();
  return status & 0xFF;
}
