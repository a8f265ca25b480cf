// The spool service: the main loop (cleaning, claims left by an earlier
// service, waiting requests in order of arrival, notifications), one request's
// run from claim to answer, and the log line of each request on standard error.
#include "bridge/service.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "bridge/bridge_host.h"
#include "bridge/request.h"
#include "bridge/texts.h"
#include "frame/dos.h"
#include "frame/host.h"

namespace bridge {

namespace {

// What the spool holds for one stem: the names as found (DOS may have made
// them in any case) and the times that order and age them.
struct StemFiles {
  std::string answer, tmp, req, run, rsv;  // names, "" when missing
  std::int64_t answer_mtime = 0, answer_size = 0, tmp_mtime = 0, req_mtime = 0, rsv_mtime = 0;
  std::vector<std::string> host_files;  // .OUT .ERR .STS .HST names
  std::string special;  // a name of the stem that is no plain file (a link, a
                        // FIFO, a device, a directory): the stem is not served
};

using SpoolIndex = std::map<std::string, StemFiles>;

struct Paths {
  std::string answer, req, run, out, err, sts, hst;
};

std::string g_spool;
// Stems this service could not finish with (a claim or request it cannot
// rename or delete): skipped, so that one bad file never stops the others.
std::set<std::string> g_skipped;
// Names that were no plain file, already reported on standard error.
std::set<std::string> g_reported;
int g_limit_seconds = kLimitDefault;
// The trailer of every final answer: the drives that the service maps, which
// are those that karvelo can change.
std::string g_drives_trailer;

// The service's own texts and log lines on standard error (code page 437).
void Say(const std::string& text) { PutText(text, stderr); }

Paths PathsOf(const std::string& stem, const StemFiles& files) {
  Paths p;
  p.answer = frame::HostJoinPath(g_spool, files.answer.empty() ? stem : files.answer);
  p.req = frame::HostJoinPath(g_spool, files.req.empty() ? stem + ".REQ" : files.req);
  p.run = frame::HostJoinPath(g_spool, files.run.empty() ? stem + ".RUN" : files.run);
  p.out = frame::HostJoinPath(g_spool, stem + ".OUT");
  p.err = frame::HostJoinPath(g_spool, stem + ".ERR");
  p.sts = frame::HostJoinPath(g_spool, stem + ".STS");
  p.hst = frame::HostJoinPath(g_spool, stem + ".HST");
  return p;
}

int ReadSpool(SpoolIndex* index) {
  index->clear();
  std::vector<frame::HostEntry> files;
  if (frame::HostListEntries(g_spool, &files) != 0) return -1;
  for (const frame::HostEntry& f : files) {
    std::string stem;
    int kind = SpoolName(f.name, &stem);
    if (kind == kNotOurs) continue;
    // The DOS side's reservation is a directory; every other name a regular
    // file. Only a host account makes links, FIFOs or devices (DOS cannot):
    // such a name is never opened, and its stem is not served.
    if (f.special || (f.directory && kind != kReserved)) {
      StemFiles& s = (*index)[stem];
      if (s.special.empty()) s.special = f.name;
      if (g_reported.insert(f.name).second)
        Say(BothTexts(kSpoolSpecial, f.name.c_str(), g_spool.c_str(), stem.c_str()));
      continue;
    }
    if (f.directory != (kind == kReserved)) continue;
    StemFiles& s = (*index)[stem];
    switch (kind) {
      case kAnswer: s.answer = f.name; s.answer_mtime = f.mtime_ns; s.answer_size = f.size; break;
      case kWriting: s.tmp = f.name; s.tmp_mtime = f.mtime_ns; break;
      case kWaiting: s.req = f.name; s.req_mtime = f.mtime_ns; break;
      case kClaimed: s.run = f.name; break;
      case kReserved: s.rsv = f.name; s.rsv_mtime = f.mtime_ns; break;
      default: s.host_files.push_back(f.name); break;
    }
  }
  return 0;
}

std::string Stamp() {
  frame::DosDateTime t = frame::DosLocalTime(frame::DosTime());
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month + 1, t.day, t.hour,
                t.minute, t.second);
  return text;
}

// One line per request: time, stem, the caller's directory and arguments,
// the errorlevel and the time taken, then a note when there is one.
void LogRequest(const std::string& stem, const Request& request, int errorlevel, std::int64_t start_ns,
                const char* note) {
  std::string line = Stamp() + " " + stem + " [" + request.directory + "]";
  for (const std::string& a : request.args) line += " " + a;
  char tail[96];
  std::snprintf(tail, sizeof tail, " -> errorlevel %d, %.3f s", errorlevel & 0xFF,
                static_cast<double>(frame::HostNowNs() - start_ns) / 1e9);
  line += tail;
  if (note && *note) line += std::string(" (") + note + ")";
  Say(line + "\n");
}

// Why the last PutAnswer failed.
std::string g_put_failure;

// Replaces the answer file's content through the host temporary renamed over
// it; where that finds no room (a full disk), over the start of the file in
// place, when the bytes fit in it (a heartbeat does: the file holds the DOS
// side's room or an earlier heartbeat). Returns 0, 1 when the caller is gone
// (its answer file no longer exists), or -1 (why in g_put_failure).
int PutAnswer(const Paths& p, const std::string& bytes) {
  if (!frame::HostNameExists(p.answer)) return 1;
  int replaced = frame::HostWriteFresh(p.hst, bytes) == 0 ? frame::HostReplaceExisting(p.hst, p.answer) : -1;
  if (replaced >= 0) return replaced;
  g_put_failure = frame::HostLastReason();
  frame::HostRemoveFile(p.hst);
  return frame::HostWriteInPlace(p.answer, bytes) == 0 ? 0 : -1;
}

void DropHostFiles(const Paths& p) {
  for (const std::string* f : {&p.run, &p.out, &p.err, &p.sts, &p.hst}) frame::HostRemoveFile(*f);
}

// Puts the final answer in place (when the caller still waits) and removes
// the request's host files. On a full disk the room that the run's files
// held is freed first (they are read already); failing that the caller gets
// the errorlevel alone, written in place, and is told that the output was
// lost. Returns the note for the log line.
const char* Deliver(const Paths& p, int errorlevel, const std::string& out, const std::string& err) {
  const std::string bytes = EncodeAnswer(errorlevel, out, err) + g_drives_trailer;
  int put = PutAnswer(p, bytes);
  if (put < 0) {
    for (const std::string* f : {&p.out, &p.err, &p.sts}) frame::HostRemoveFile(*f);
    put = PutAnswer(p, bytes);
  }
  const char* note = "";
  if (put < 0) {
    Say(Stamp() + " cannot write " + p.answer + ": " + g_put_failure + "\n");
    bool lost = frame::HostWriteInPlace(p.answer, EncodeLost(errorlevel)) == 0;
    note = lost ? "no room for the answer: its errorlevel alone was written in place"
                : "the answer could not be written";
  }
  DropHostFiles(p);
  return put == 1 ? "the caller is gone, answer dropped" : note;
}

// The heartbeat of a running request: the next counter after what the answer
// file holds, so that a restarted service changes the bytes too.
struct Heartbeat {
  std::uint32_t counter = 0;
  void Start(const Paths& p) {
    std::string now;
    if (frame::HostReadRegular(p.answer, kHeartbeatLength, &now) == 0 && HeartbeatCounter(now) >= 0)
      counter = static_cast<std::uint32_t>(HeartbeatCounter(now)) + 1;
    Beat(p);
  }
  void Beat(const Paths& p) { PutAnswer(p, EncodeHeartbeat(counter++)); }
};

// The calls that wait behind the one in hand get a heartbeat of their own,
// so that their callers know a service is there and wait as long as it
// takes: KARVELO_WAIT runs only while no service looks at the spool.
std::map<std::string, std::uint32_t> g_queue_beats;
std::int64_t g_last_queue_beat = 0;

void BeatQueued(const std::string& running) {
  if (frame::HostNowNs() - g_last_queue_beat < kHeartbeatMs * 1000000LL) return;
  g_last_queue_beat = frame::HostNowNs();
  SpoolIndex index;
  if (ReadSpool(&index) != 0) return;
  for (const auto& [stem, s] : index) {
    if (stem == running || s.req.empty() || s.answer.empty() || !s.special.empty() || g_skipped.count(stem))
      continue;
    PutAnswer(PathsOf(stem, s), EncodeQueued(g_queue_beats[stem]++));
  }
}

// The answer that a run's files tell: the errorlevel and the two streams,
// with the service's message added to standard error where karvelo did not
// end by itself.
struct Outcome {
  int errorlevel = 255;
  std::string out, err;
  std::string message;  // also shown on the service's standard error
};

Outcome OutcomeOf(const Paths& p, const RunPlan& plan, const std::string& dos_dir) {
  Outcome o;
  std::string status;
  bool started = frame::HostNameExists(p.out);
  frame::HostReadRegular(p.out, kOutputMax, &o.out);
  frame::HostReadRegular(p.err, kOutputMax, &o.err);
  RunEnd end = frame::HostReadRegular(p.sts, 64, &status) == 0 ? ParseStatus(status) : RunEnd{};
  switch (end.kind) {
    case kEndExit: o.errorlevel = end.code & 0xFF; return o;
    case kEndLimit: o.message = BothTexts(kOverLimit, end.code); break;
    case kEndSignal: o.message = BothTexts(kSignalled, end.code); break;
    case kEndNoStart: o.message = BothTexts(kCannotStart, plan.program.c_str(), std::strerror(end.code)); break;
    case kEndNoDirectory:
      o.message = BothTexts(kNoDirectory, dos_dir.c_str(), plan.cwd.c_str(), std::strerror(end.code));
      break;
    default: o.message = BothTexts(started ? kInterrupted : kNotStarted); break;
  }
  o.err += o.message;
  return o;
}

// Checks a claimed request and finds what karvelo needs. Returns 0, or 255
// with the refusal's text in *message.
int Prepare(const std::string& bytes, Request* request, RunPlan* plan, std::string* message) {
  int status = ParseRequest(bytes, request);
  if (status == kRequestOk) status = KarveloArguments(*request, &plan->args);
  if (status != kRequestOk) {
    *message = RefusalText(status);
    return 255;
  }
  // karvelo runs in the caller's directory. A caller on a drive without a
  // mapping (DOSBox's own Z:) is served when nothing of its call is relative
  // to that drive: karvelo then runs in its configuration's directory, or,
  // for the forms that read none, in the spool.
  std::string run_dir = request->directory;
  char drive = run_dir[0];
  if (!frame::DriveAvailable(drive)) {
    bool reads_config = NamesConfiguration(*request);
    if (reads_config && plan->args[0][0] != drive) run_dir = DosDirectoryOf(plan->args[0]);
    else if (!reads_config) run_dir.clear();
    drive = run_dir.empty() ? '\0' : run_dir[0];
  }
  if (run_dir.empty()) {
    plan->cwd = g_spool;
  } else if (!frame::DriveAvailable(drive)) {
    *message = BothTexts(kUnmapped, drive, drive);
    return 255;
  } else if (!frame::HostPath(run_dir.c_str(), &plan->cwd)) {
    // A directory on the way to it cannot be read.
    *message = BothTexts(kNoDirectory, run_dir.c_str(), run_dir.c_str(), std::strerror(errno));
    return 255;
  }
  plan->program = frame::ProgramBeside("karvelo");
  return 0;
}

// Claims a waiting request: renames it to its .RUN name, never over one
// there. The claim is on the disk before karvelo starts (as the rename's
// write-through makes it on Windows): after a power cut the request is found
// claimed, never waiting, so that it cannot run a second time. A failed flush
// is only reported by the next step that needs the disk. Returns 0 or -1
// (frame::HostLastReason tells why; a missing request gives -1 too).
int ClaimRequest(const Paths& p) {
  if (frame::HostRenameNew(p.req, p.run) != 0) return -1;
  int saved = errno;
  frame::HostSyncDirectoryOf(p.run);
  errno = saved;
  return 0;
}

// One waiting request, from claim to answer.
void Answer(const std::string& stem, const StemFiles& files) {
  Paths p = PathsOf(stem, files);
  std::int64_t start = frame::HostNowNs();
  // The claim: a request that its caller withdrew (or another service took)
  // is gone, and nothing else happens.
  if (ClaimRequest(p) != 0) {
    if (frame::HostNameExists(p.req)) {
      Say(Stamp() + " " + stem + ": cannot claim " + p.req + ": " + frame::HostLastReason() + "\n");
      g_skipped.insert(stem);
    }
    return;
  }
  g_queue_beats.erase(stem);
  Heartbeat beat;
  beat.Start(p);
  std::string bytes;
  Request request;
  RunPlan plan;
  std::string message;
  int refused = frame::HostReadRegular(p.run, kRequestMax + 1, &bytes) != 0
                    ? (message = BothTexts(kSpoolCannot, p.run.c_str(), frame::HostLastReason().c_str()), 255)
                    : Prepare(bytes, &request, &plan, &message);
  if (refused) {
    Say(message);
    LogRequest(stem, request, 255, start, Deliver(p, 255, "", message));
    return;
  }
  plan.claim = p.run;
  plan.out = p.out;
  plan.err = p.err;
  plan.status = p.sts;
  plan.limit_seconds = g_limit_seconds;
  Run run;
  std::string why;
  if (StartRun(plan, &run, &why) != 0) {
    message = BothTexts(kCannotStart, plan.program.c_str(), why.c_str());
    Say(message);
    LogRequest(stem, request, 255, start, Deliver(p, 255, "", message));
    return;
  }
  while (!WaitRun(run, kHeartbeatMs)) {
    beat.Beat(p);
    BeatQueued(stem);
  }
  Outcome o = OutcomeOf(p, plan, request.directory);
  if (!o.message.empty()) Say(o.message);
  LogRequest(stem, request, o.errorlevel, start, Deliver(p, o.errorlevel, o.out, o.err));
}

// A claim left by a service that stopped: it never runs again. Waits while
// its run still lives (keeping the caller's heartbeat going), then answers
// what its files tell. Returns false when a stop came first (the claim stays
// for the next service).
bool Recover(const std::string& stem, const StemFiles& files) {
  Paths p = PathsOf(stem, files);
  std::int64_t start = frame::HostNowNs();
  // The service that stopped may have put the final answer in place already
  // (the run had ended): the caller may be reading it, so it stays as it is.
  const std::string word = std::string(kAnswerMagic) + " ";
  std::string head;
  bool answered = frame::HostReadRegular(p.answer, word.size(), &head) == 0 && head == word;
  Heartbeat beat;
  if (!answered && frame::HostNameExists(p.answer)) beat.Start(p);
  std::int64_t last_beat = frame::HostNowNs();
  while (!answered && ClaimHeld(p.run)) {
    if (StopRequested()) return false;
    if (frame::HostNowNs() - last_beat >= kHeartbeatMs * 1000000LL) {
      beat.Beat(p);
      last_beat = frame::HostNowNs();
    }
    BeatQueued(stem);
    WaitChange(kClaimLookMs);
  }
  std::string bytes;
  Request request;
  RunPlan plan;
  std::string message;
  frame::HostReadRegular(p.run, kRequestMax + 1, &bytes);
  if (ParseRequest(bytes, &request) == kRequestOk) {
    KarveloArguments(request, &plan.args);
    frame::HostPath(request.directory.c_str(), &plan.cwd);
  }
  plan.program = frame::ProgramBeside("karvelo");
  Outcome o = OutcomeOf(p, plan, request.directory);
  if (!o.message.empty()) Say(o.message);
  std::string note = "claimed by a service that stopped";
  if (answered) {
    DropHostFiles(p);
    note += "; answered before it stopped";
  } else if (const char* delivered = Deliver(p, o.errorlevel, o.out, o.err); *delivered) {
    note += std::string("; ") + delivered;
  }
  LogRequest(stem, request, o.errorlevel, start, note.c_str());
  if (frame::HostNameExists(p.run)) g_skipped.insert(stem);
  return true;
}

// Deletes what no caller and no run will use: half-written requests, answer
// files, reservations and requests of callers gone for an hour, and host
// files of no claim.
void Clean(const SpoolIndex& index) {
  std::int64_t old = frame::HostNowNs() - kLeftoverAgeNs;
  for (const auto& [stem, s] : index) {
    Paths p = PathsOf(stem, s);
    if (!s.tmp.empty() && s.tmp_mtime < old) frame::HostRemoveFile(frame::HostJoinPath(g_spool, s.tmp));
    if (s.run.empty())
      for (const std::string& name : s.host_files) frame::HostRemoveFile(frame::HostJoinPath(g_spool, name));
    // A request that waited an hour with an answer file unchanged for as
    // long (no service beat for it) has a caller that gave up long ago (it
    // withdraws after KARVELO_WAIT seconds): it must not run now. One without
    // an answer file has no caller at all, whatever its age: the DOS side
    // makes the answer file before the request and deletes it after it, so
    // only a hand or a fault leaves one; left, it would start a path unit
    // again and again.
    // A stem that holds a name that is no plain file is not served: its
    // request goes at once.
    const char* why = s.req.empty()                               ? nullptr
                      : !s.special.empty()                        ? "a name of the call is no plain file"
                      : s.answer.empty()                          ? "no answer file"
                      : s.req_mtime < old && s.answer_mtime < old ? "waited over an hour, its caller is gone"
                                                                    : nullptr;
    bool stale_request = why != nullptr;
    if (stale_request && frame::HostRemoveFile(p.req) == 0)
      Say(Stamp() + " " + stem + ": request dropped unrun (" + why + ")\n");
    bool waiting = (!s.req.empty() && !stale_request) || !s.run.empty();
    if (!s.answer.empty() && !waiting && s.answer_mtime < old) frame::HostRemoveFile(p.answer);
    if (!s.rsv.empty() && !waiting && s.rsv_mtime < old) frame::HostRemoveDirectory(frame::HostJoinPath(g_spool, s.rsv));
  }
}

// The next claim to recover, else the oldest waiting request with an answer
// file. Answers false when there is neither.
bool NextWork(const SpoolIndex& index, std::string* stem, bool* recover) {
  for (const auto& [name, s] : index) {
    if (!s.special.empty()) continue;
    if (!s.run.empty() && !g_skipped.count(name)) {
      *stem = name;
      *recover = true;
      return true;
    }
  }
  const std::string* best = nullptr;
  std::int64_t best_time = 0;
  for (const auto& [name, s] : index) {
    if (s.req.empty() || s.answer.empty() || !s.special.empty() || g_skipped.count(name)) continue;
    if (!best || s.req_mtime < best_time) {  // the map's order breaks ties by name
      best = &name;
      best_time = s.req_mtime;
    }
  }
  if (!best) return false;
  *stem = *best;
  *recover = false;
  return true;
}

}  // namespace

int LimitSeconds(const char* value) {
  if (value == nullptr || *value == '\0') return kLimitDefault;
  long seconds = 0;
  for (const char* c = value; *c; ++c) {
    if (*c < '0' || *c > '9' || seconds > kLimitMax) return -1;
    seconds = seconds * 10 + (*c - '0');
  }
  return seconds >= 1 && seconds <= kLimitMax ? static_cast<int>(seconds) : -1;
}

int Serve(const std::string& spool, bool once, int limit_seconds) {
  g_spool = spool;
  g_limit_seconds = limit_seconds;
  std::string letters;
  for (char letter = 'A'; letter < 'Z'; ++letter)
    if (frame::DriveAvailable(letter)) letters += letter;
  g_drives_trailer = EncodeDrives(letters);
  std::string why;
  RestrictNewFiles();
  int prepared = frame::HostPrepareSharedDirectory(spool, &why);
  if (prepared != 0) {
    Say(prepared > 0 ? BothTexts(kSpoolOpen, spool.c_str(), why.c_str())
                     : BothTexts(kSpoolCannot, spool.c_str(), why.c_str()));
    return 1;
  }
  int lock = LockSpool(frame::HostJoinPath(spool, kSpoolLockName));
  if (lock != 0) {
    Say(lock > 0 ? BothTexts(kSpoolBusy, spool.c_str())
                 : BothTexts(kSpoolCannot, spool.c_str(), frame::HostLastReason().c_str()));
    return 1;
  }
  OpenWatch(spool);  // without notifications, the loop looks every kPollMs
  std::int64_t last_clean = 0;
  SpoolIndex index;
  while (!StopRequested()) {
    if (ReadSpool(&index) != 0) {
      Say(BothTexts(kSpoolCannot, spool.c_str(), frame::HostLastReason().c_str()));
      return 1;
    }
    if (frame::HostNowNs() - last_clean >= kCleanEverySeconds * 1000000000LL) {
      Clean(index);
      last_clean = frame::HostNowNs();
      ReadSpool(&index);
    }
    std::string stem;
    bool recover = false;
    if (NextWork(index, &stem, &recover)) {
      if (recover) {
        if (!Recover(stem, index[stem])) break;
      } else {
        Answer(stem, index[stem]);
      }
      continue;
    }
    if (once || StopRequested()) break;
    WaitChange(kPollMs);
    if (StopRequested()) break;
  }
  return 0;
}

}  // namespace bridge
