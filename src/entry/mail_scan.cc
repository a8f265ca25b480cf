// Mail-scan mode: finishes a pending move, opens the base, announces the scan,
// and for every message the walk selects clears RequestFailed, hands the
// message to request processing, retires it, and appends its debug copy when
// one is due.
#include "entry/mail_scan.h"

#include <memory>
#include <new>

#include "areas/move.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "msgbase/scan.h"
#include "requests/debug_copy.h"
#include "requests/process.h"

namespace entry {

namespace {

// Handles the message the walk stopped at. Returns 0, or -1 when its header
// could not be written back (logged).
int HandleMessage(msgbase::ScanWalk& walk, unsigned char* body) {
  msgbase::ReadSelectedBody(walk, body);
  requests::g_request_failed = false;
  requests::ProcessRequest(walk.header, body);
  if (msgbase::RetireSelected(walk) != 0) return -1;
  // Request processing may have changed the buffer: the copy shows the body as stored.
  msgbase::ReadSelectedBody(walk, body);
  if (frame::DebugOn() || requests::g_request_failed) {
    requests::DumpDebugMessage(body, msgbase::BodyLength(walk.header));
  }
  return 0;
}

int WalkMessages(msgbase::ScanWalk& walk) {
  std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[msgbase::kMessageText]);
  if (!body) {
    frame::LogError(frame::Msg(31), static_cast<int>(msgbase::kMessageText));
    return -1;
  }
  if (msgbase::StartWalk(walk) != 0) return -1;
  for (;;) {
    int next = msgbase::NextSelected(walk);
    if (next <= 0) return next;
    if (HandleMessage(walk, body.get()) != 0) return -1;
  }
}

}  // namespace

int ScanMessages() {
  // A move that an earlier run left unfinished is completed before the walk.
  if (areas::RecoverPendingMove() != 0) return -1;
  msgbase::ScanWalk walk;
  if (msgbase::OpenScan(walk) != 0) return -1;
  const char* path = frame::g_config.MessageBase;
  frame::ConsolePrintf(frame::Msg(29), path);
  frame::LogUsage(frame::Msg(30), path);
  int result = WalkMessages(walk);
  frame::ConsolePuts("\n");
  frame::DosClose(walk.base);
  return result;
}

}  // namespace entry
