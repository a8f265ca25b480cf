// Mail-scan mode: finishes a pending move, opens the base, finishes the step
// that the scan journal records, announces the scan, and for every message
// the walk selects clears RequestFailed, hands the message to request
// processing from the step after those carried out, appends its debug copy
// when one is due and retires it. A request that a system error stopped
// leaves its message active, and how far it got in the journal.
#include "entry/mail_scan.h"

#include <cstdint>
#include <memory>
#include <new>

#include "areas/move.h"
#include "areas/move_request.h"
#include "entry/texts.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/console.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "msgbase/mbf.h"
#include "msgbase/post.h"
#include "msgbase/scan.h"
#include "msgbase/scan_journal.h"
#include "requests/debug_copy.h"
#include "requests/process.h"

namespace entry {

namespace {

// The most postings one message sets off: a reply per request line carried
// out and the reply about the lines left out.
constexpr long kMostPostingsOfAMessage = requests::kMostRequestLines + 1;

// What became of a message the walk stopped at.
constexpr int kRetired = 0;
constexpr int kLeftActive = 1;  // a system error of its request: the scan goes on
constexpr int kScanStops = 2;   // a fault of the board: the scan stops

// Leaves the message active for the next scan, with its steps carried out.
int Defer(msgbase::ScanWalk& walk, std::int32_t number, int step, bool copy_due, int outcome) {
  int handled = step > 0 ? step - 1 : 0;
  if (copy_due) handled = step;
  frame::LogError(EntryText(kScanDeferred, frame::FrenchCurrent()), static_cast<long>(number),
                  areas::g_move.requester, copy_due ? step + 1 : (step > 0 ? step : 1));
  if (msgbase::JournalDeferral(walk.at, number, handled, copy_due) != 0) return kScanStops;
  return outcome == requests::kRequestStopped ? kScanStops : kLeftActive;
}

// Handles the message the walk stopped at, from the step after those that an
// earlier scan carried out.
int HandleMessage(msgbase::ScanWalk& walk, unsigned char* body) {
  std::int32_t number = msgbase::MbfToInt(walk.header + msgbase::kHdrNumber);
  const msgbase::TakenMessage* taken = msgbase::FindTaken(walk.at, number);
  int resume_after = taken != nullptr ? taken->handled : 0;
  bool copy_due = taken != nullptr && taken->copy_due;
  msgbase::ScanJournal& journal = msgbase::g_scan_journal;
  journal.current_offset = walk.at;
  journal.current_number = number;
  journal.current_line = 0;
  msgbase::ReadSelectedBody(walk, body);
  requests::g_request_failed = false;
  int step = 0;
  int outcome = requests::ProcessRequest(walk.header, body, resume_after, &step);
  if (outcome != requests::kRequestDone) return Defer(walk, number, step, false, outcome);
  // Request processing may have changed the buffer: the copy shows the body
  // as stored. It is written before the retirement, which would lose it.
  msgbase::ReadSelectedBody(walk, body);
  if (frame::DebugOn() || requests::g_request_failed || copy_due) {
    if (requests::DumpDebugMessage(body, msgbase::BodyLength(walk.header)) != 0) {
      return Defer(walk, number, step, true, requests::kRequestDeferred);
    }
  }
  return msgbase::RetireSelected(walk) == 0 ? kRetired : kScanStops;
}

// Walks the base. *to_end: the walk reached the base's end. Returns 0, or -1
// when a request was left for the next scan or the walk stopped (*to_end false).
int WalkMessages(msgbase::ScanWalk& walk, bool* to_end) {
  std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[msgbase::kMessageText]);
  if (!body) {
    frame::LogError(frame::Msg(frame::kMsgNoMemory), static_cast<int>(msgbase::kMessageText));
    return -1;
  }
  if (msgbase::StartWalk(walk) != 0) return -1;
  long posted_before = msgbase::g_posted;
  int status = 0;
  for (;;) {
    // A log that takes nothing (a full disk) is the board's trouble.
    if (frame::g_log_failed) {
      frame::LogError(EntryText(kScanLogLost, frame::FrenchCurrent()));
      return -1;
    }
    int next = msgbase::NextSelected(walk);
    if (next < 0) return -1;
    if (next == 0) {
      *to_end = true;
      return status;
    }
    if (msgbase::g_posted - posted_before > kMostPostings - kMostPostingsOfAMessage) break;
    int handled = HandleMessage(walk, body.get());
    if (handled == kScanStops) return -1;
    if (handled == kLeftActive) status = -1;
  }
  // The limit is reached: the selected messages from here on stay active.
  long left = 0;
  int next = 1;
  for (; next > 0; next = msgbase::NextSelected(walk)) {
    msgbase::FindTaken(walk.at, msgbase::MbfToInt(walk.header + msgbase::kHdrNumber));
    ++left;
  }
  frame::LogUsage(EntryText(kScanPostingsLimit, frame::FrenchCurrent()), left);
  if (next < 0) return -1;
  *to_end = true;
  return status;
}

}  // namespace

int ScanMessages() {
  // A move that an earlier run left unfinished is completed before the walk.
  if (areas::RecoverPendingMove() != 0) return -1;
  msgbase::ScanWalk walk;
  if (msgbase::OpenScan(walk) != 0) return -1;
  // So is the step of the base that an earlier scan left under way; a scan
  // whose journal cannot be written carries out nothing.
  if (msgbase::BeginScanJournal() != 0) {
    frame::DosClose(walk.base);
    return -1;
  }
  const char* path = frame::g_config.MessageBase;
  frame::ConsolePrintf(frame::Msg(frame::kMsgScanBanner), path);
  frame::LogUsage(frame::Msg(frame::kMsgScanStart), path);
  bool to_end = false;
  int result = WalkMessages(walk, &to_end);
  frame::ConsolePuts("\n");
  frame::DosClose(walk.base);
  if (msgbase::EndScanJournal(to_end, !to_end) != 0) result = -1;
  return result;
}

}  // namespace entry
