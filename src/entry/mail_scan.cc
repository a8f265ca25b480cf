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
#include "msgbase/post.h"
#include "msgbase/scan.h"
#include "requests/debug_copy.h"
#include "requests/process.h"

namespace entry {

namespace {

// A scan posts at most this many messages: replies that set off requests (a
// template that holds a request line, a ToField the scan does not recognise
// as its own) cannot grow the base without end. A message is begun only while
// its postings (a reply per request line carried out, the reply about the
// lines left out) still fit; the messages after it stay for the next scan.
constexpr long kMostPostings = 1000;
constexpr long kMostPostingsOfAMessage = 21;

// The usage-log line of a scan that stopped at its limit, with how many
// selected messages it left: [0] French, [1] English (code page 437).
const char* const kPostingsLimit[2] = {
    "Limite de 1000 messages post\x82s par scan atteinte : %ld message(s) laiss\x82(s) au scan suivant",
    "Limit of 1000 messages posted by one scan reached: %ld message(s) left for the next scan",
};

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
  long posted_before = msgbase::g_posted;
  for (;;) {
    int next = msgbase::NextSelected(walk);
    if (next <= 0) return next;
    if (msgbase::g_posted - posted_before > kMostPostings - kMostPostingsOfAMessage) break;
    if (HandleMessage(walk, body.get()) != 0) return -1;
  }
  // The limit is reached: the selected messages from here on stay active.
  long left = 0;
  int next = 1;
  for (; next > 0; next = msgbase::NextSelected(walk)) ++left;
  frame::LogUsage(kPostingsLimit[frame::FrenchCurrent() ? 0 : 1], left);
  return next;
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
