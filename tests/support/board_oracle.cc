// The fault suites' oracle: the base and its index after one run, the whole
// board after one run, and the board after the clean run that follows.
// Sections: the base, one run, the next run.
#include "support/board_oracle.h"

#include <algorithm>
#include <utility>

#include "areas/journal.h"
#include "msgbase/mbf.h"
#include "support/msgbase_fixture.h"

namespace karvelo_test {

namespace {

constexpr std::size_t kBlock = 128;       // a base header, a message header, a body block
constexpr std::size_t kRecord = 64;       // an index record
constexpr std::size_t kActiveFlag = 120;  // a message header's active flag
constexpr unsigned char kRetiredFlag = 226;

std::string Masked(std::string bytes, std::size_t from, std::size_t count) {
  if (bytes.size() >= from + count) bytes.replace(from, count, std::string(count, '#'));
  return bytes;
}

// A message with its number and date masked, as two runs' postings compare.
std::string MaskedMessage(const std::string& message) { return Masked(Masked(message, 1, 4), 10, 13); }

// An index record with its offset, number and day masked.
std::string MaskedRecord(const std::string& record) { return Masked(Masked(record, 0, 8), 59, 2); }

// The length of the message whose header lies at base[at], from its block count.
std::size_t MessageLength(const std::string& base, std::size_t at) {
  return std::max(1, static_cast<int>(static_cast<unsigned char>(base[at + 9]))) * kBlock;
}

bool Helper(const std::string& rel) {
  return rel.ends_with("/KARVELO+.MOV") || rel.ends_with("/KARVELO+.LS1") ||
         rel.ends_with("/KARVELO+.LS2");
}

// Offset and length of a message in a base.
using Piece = std::pair<std::size_t, std::size_t>;

}  // namespace

std::string Get(const Snapshot& s, const std::string& key, bool* present) {
  auto it = s.find(key);
  if (present != nullptr) *present = it != s.end();
  return it == s.end() ? std::string() : it->second;
}

std::string JournalNames(const Expectations& e, const Snapshot& got) {
  bool present = false;
  std::string bytes = Get(got, e.journal, &present);
  areas::Journal j;
  if (!present || areas::ParseJournal(bytes.data(), bytes.size(), &j) != areas::kJournalComplete) return "";
  return j.file_name;
}

// ---------------------------------------------------------------- the base

std::int32_t Int32At(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return static_cast<std::int32_t>(v);
}

std::set<std::size_t> RetiredByScan(const BaseFacts& before, const BaseFacts& after) {
  std::set<std::size_t> offsets;
  for (const auto& m : ParseBase(before.base)) {
    std::size_t flag = static_cast<std::size_t>(m.offset) + kActiveFlag;
    if (before.base[flag] != after.base[flag]) offsets.insert(static_cast<std::size_t>(m.offset));
  }
  return offsets;
}

std::size_t RecordOf(const BaseFacts& before, std::size_t offset) {
  for (std::size_t at = 0; at + kRecord <= before.index.size(); at += kRecord) {
    if (static_cast<std::size_t>(Int32At(before.index, at)) == offset) return at;
  }
  return std::string::npos;
}

namespace {

// The facts of one base check, and what it found.
struct BaseCheck {
  const BaseFacts& before;
  const BaseFacts& after;
  const BaseFacts& got;
  std::set<std::size_t> retired;  // by the clean run
  BaseVerdict v;
  void Bad(const std::string& text) { v.violations.push_back(text); }
};

// The bytes that were there before the run: unchanged but for the retired
// flags of the messages the clean run retired. False at the first change.
bool OldBytesKept(BaseCheck& c) {
  for (std::size_t i = 0; i < c.before.base.size(); ++i) {
    bool flag = i >= kBlock && c.retired.count(i - kActiveFlag) > 0;
    if (i < kBlock || c.got.base[i] == c.before.base[i]) continue;
    if (flag && static_cast<unsigned char>(c.got.base[i]) == kRetiredFlag) continue;
    c.Bad("base byte " + std::to_string(i) + " changed");
    return false;
  }
  return true;
}

// The postings of the clean run, behind the old end of the base.
std::vector<Piece> CleanPostings(const std::string& after, std::size_t old_end) {
  std::vector<Piece> expected;
  for (std::size_t at = old_end; at + kBlock <= after.size();) {
    std::size_t length = MessageLength(after, at);
    expected.emplace_back(at, length);
    at += length;
  }
  return expected;
}

// The whole messages appended behind old_end; *partial: a piece follows them.
std::vector<Piece> WholeMessages(const std::string& base, std::size_t old_end, bool* partial) {
  std::vector<Piece> appended;
  *partial = false;
  for (std::size_t at = old_end; at < base.size();) {
    std::size_t length = at + kBlock <= base.size() ? MessageLength(base, at) : 0;
    if (length == 0 || at + length > base.size()) {
      *partial = true;
      break;
    }
    appended.emplace_back(at, length);
    at += length;
  }
  return appended;
}

// Each appended message: numbered on, one of the clean run's postings in
// their order, and its index record (if written) describing it. False when
// a message is none of the clean run's postings.
bool PostingsInOrder(BaseCheck& c, const std::vector<Piece>& appended) {
  std::vector<Piece> expected = CleanPostings(c.after.base, c.before.base.size());
  std::int32_t highest0 = BaseHighest(c.before.base);
  std::size_t next = 0;  // the next posting of the clean run that may follow
  for (std::size_t k = 0; k < appended.size(); ++k) {
    std::string message = c.got.base.substr(appended[k].first, appended[k].second);
    std::int32_t number = highest0 + static_cast<std::int32_t>(k) + 1;
    if (msgbase::MbfToInt(reinterpret_cast<const unsigned char*>(message.data()) + 1) != number) {
      c.Bad("posted message " + std::to_string(k + 1) + " has a wrong number");
    }
    std::string shown = MaskedMessage(message);
    while (next < expected.size() &&
           MaskedMessage(c.after.base.substr(expected[next].first, expected[next].second)) != shown) {
      ++next;
    }
    if (next == expected.size()) {
      c.Bad("posted message " + std::to_string(k + 1) + " is none of the clean run's postings");
      return false;
    }
    std::size_t record = c.before.index.size() + kRecord * k;
    std::size_t clean_record = c.before.index.size() + kRecord * next;
    if (record + kRecord <= c.got.index.size() && clean_record + kRecord <= c.after.index.size()) {
      std::string want = c.after.index.substr(clean_record, kRecord);
      std::string have = c.got.index.substr(record, kRecord);
      bool ok = Int32At(have, 0) == static_cast<std::int32_t>(appended[k].first) && Int32At(have, 4) == number &&
                MaskedRecord(have) == MaskedRecord(want);
      if (!ok) c.Bad("index record of posted message " + std::to_string(k + 1) + " is wrong");
    }
    ++next;
  }
  return true;
}

// Whole messages, messages the base header counts and index records agree,
// but for one posting that a kill tore. False when the base header is damaged.
bool CountsAgree(BaseCheck& c, std::size_t whole, bool partial, bool killed) {
  std::int32_t highest0 = BaseHighest(c.before.base);
  std::int64_t counted = static_cast<std::int64_t>(BaseHighest(c.got.base)) - highest0;
  std::int64_t counted2 = static_cast<std::int64_t>(BaseCount(c.got.base)) - BaseCount(c.before.base);
  std::size_t indexed = (c.got.index.size() - c.before.index.size()) / kRecord;
  bool header_rest = c.got.base.compare(4, 4, c.before.base, 4, 4) == 0 &&
                     c.got.base.compare(12, 116, c.before.base, 12, 116) == 0;
  if (!header_rest || counted != counted2 || counted < 0) {
    c.Bad("base header damaged");
    return false;
  }
  std::size_t n = static_cast<std::size_t>(counted);
  bool consistent = !partial && whole == n && indexed == n;
  // A posting writes its index record, then its header and body, then the base header.
  bool torn = indexed == n + 1 && (whole == n || (whole == n + 1 && !partial));
  if (!consistent && !(killed && torn)) {
    c.Bad("postings not whole: " + std::to_string(whole) + " messages" + (partial ? " and a piece" : "") + ", " +
          std::to_string(n) + " counted, " + std::to_string(indexed) + " indexed");
  }
  c.v.torn = !consistent && killed && torn;
  return true;
}

// The old index records: only the offsets of retired messages may change,
// and a message is never retired in the index alone.
void RetirementsKept(BaseCheck& c) {
  for (std::size_t at = 0; at < c.before.index.size(); at += kRecord) {
    std::string was = c.before.index.substr(at, kRecord);
    std::string is = c.got.index.substr(at, kRecord);
    if (was == is) continue;
    std::int32_t offset = Int32At(was, 0);
    bool may = offset > 0 && c.retired.count(static_cast<std::size_t>(offset)) > 0 && Int32At(is, 0) == -offset &&
               was.compare(4, 60, is, 4, 60) == 0;
    if (!may) c.Bad("index record " + std::to_string(at / kRecord) + " changed");
  }
  for (std::size_t offset : c.retired) {
    bool in_header = static_cast<unsigned char>(c.got.base[offset + kActiveFlag]) == kRetiredFlag;
    std::size_t record = RecordOf(c.before, offset);
    bool in_index = record != std::string::npos && Int32At(c.got.index, record) < 0;
    if (in_index && !in_header) c.Bad("message at " + std::to_string(offset) + " retired in the index only");
    if (in_header && !in_index) c.v.header_only.push_back(offset);
  }
}

}  // namespace

BaseVerdict CheckBase(const BaseFacts& before, const BaseFacts& after, const BaseFacts& got, bool killed) {
  BaseCheck c{before, after, got, RetiredByScan(before, after), {}};
  if (got.base.size() < before.base.size() || got.index.size() < before.index.size() ||
      got.index.size() % kRecord != 0) {
    c.Bad("base or index cut short or not in whole records");
    return c.v;
  }
  if (!OldBytesKept(c)) return c.v;
  bool partial = false;
  std::vector<Piece> appended = WholeMessages(got.base, before.base.size(), &partial);
  if (!PostingsInOrder(c, appended)) return c.v;
  if (!CountsAgree(c, appended.size(), partial, killed)) return c.v;
  RetirementsKept(c);
  return c.v;
}

// ---------------------------------------------------------------- one run
// After every run the board must be in a state that the move and the postings
// allow: lists and files whole, old or new; the base and the index before or
// after each posting; no success reported for a failed step; nothing left
// behind but the ruled leftovers.

namespace {

// The names of the entry lines of a list (its header line's first word too).
std::set<std::string> ListedNames(const std::string& list) {
  std::set<std::string> names;
  for (std::size_t at = 0; at < list.size();) {
    std::size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    std::size_t word = list.find_first_of(" \t\r", at);
    if (list[at] != ' ' && list[at] != '\r' && list[at] != '\n') {
      names.insert(list.substr(at, std::min(word, end) - at));
    }
    at = end + 1;
  }
  return names;
}

// The facts of one run's check, and what it found.
struct RunCheck {
  const Expectations& e;
  const Snapshot& got;
  bool killed;
  std::vector<std::string> errors;  // the error log's lines
  bool journal_left = false;        // the run left a move journal
  Verdict v;
  void Bad(const std::string& text) { v.violations.push_back(text); }
};

// Every file listed before is listed after, in one list at least, unless
// the journal names it: its new list then waits in a temporary or helper file.
void EveryFileListed(RunCheck& c, int status) {
  const Expectations& e = c.e;
  std::string pending = JournalNames(e, c.got);
  c.journal_left = e.before.count(e.journal) == 0 && c.got.count(e.journal) > 0;
  std::set<std::string> listed_after;
  for (const std::string& list : e.lists) {
    for (const std::string& name : ListedNames(Get(c.got, list))) listed_after.insert(name);
  }
  for (const std::string& list : e.lists) {
    for (const std::string& name : ListedNames(Get(e.before, list))) {
      if (listed_after.count(name) == 0 && name != pending) c.Bad(name + " is in no list");
    }
  }
  if (c.journal_left && !c.killed && pending.empty()) c.Bad("a journal that is not complete left behind");
  // A done move whose journal cannot be deleted says so; the next run finishes it again.
  if (c.journal_left && !c.killed && status == 0 && !e.scenario.scan && c.errors.empty()) {
    c.Bad("status 0 with a journal left and no error-log line");
  }
}

// Lists: each one whole, old or new. True when all are new.
bool ListsWhole(RunCheck& c) {
  bool lists_after = true;
  for (const std::string& list : c.e.lists) {
    bool present = false;
    std::string bytes = Get(c.got, list, &present);
    if (bytes != Get(c.e.after, list)) lists_after = false;
    if (!present || (bytes != Get(c.e.before, list) && bytes != Get(c.e.after, list))) {
      c.Bad(list + (present ? " is neither the old nor the new list" : " is missing"));
    }
  }
  return lists_after;
}

// The moved file: whole, in the origin or the target directory. True when
// it is in its target (beside its kept source, when the run said so).
bool FileWhole(RunCheck& c, bool both_allowed, bool source_kept) {
  bool in_origin = false, in_target = false;
  std::string whole = Get(c.e.before, c.e.origin);
  std::string at_origin = Get(c.got, c.e.origin, &in_origin);
  std::string at_target = Get(c.got, c.e.target, &in_target);
  if (!in_origin && !in_target) c.Bad("the moved file is lost");
  if (in_origin && at_origin != whole) c.Bad("the file in the origin directory is not whole");
  if (in_target && at_target != whole) c.Bad("the file in the target directory is not whole");
  if (in_origin && in_target && !both_allowed) c.Bad("the file is in both directories");
  return in_target && (!in_origin || (source_kept && !c.errors.empty()));
}

// The base and the index (mail-scan mode). True when both are as after the clean run.
bool BaseAsAllowed(RunCheck& c, int status) {
  const Expectations& e = c.e;
  BaseFacts before{Get(e.before, e.base), Get(e.before, e.index)};
  BaseFacts after{Get(e.after, e.base), Get(e.after, e.index)};
  BaseFacts now{Get(c.got, e.base), Get(c.got, e.index)};
  BaseVerdict b = CheckBase(before, after, now, c.killed);
  for (const std::string& text : b.violations) c.Bad(text);
  c.v.torn = b.torn;
  bool base_after = now.base.size() == after.base.size() && now.index.size() == after.index.size() &&
                    b.header_only.empty();
  if (!c.killed && !b.header_only.empty()) {
    // The scan goes on after a failed index update, which it logs.
    bool logged = false;
    for (const std::string& line : c.errors) logged |= line.find("index") != std::string::npos;
    if (!logged) c.Bad("a message retired in its header only, without an error-log line");
    c.v.header_only = logged;
  }
  for (std::size_t offset : RetiredByScan(before, after)) {
    if (status == 0 && !c.killed && static_cast<unsigned char>(now.base[offset + kActiveFlag]) != kRetiredFlag) {
      c.Bad("status 0 with a selected message not retired");
    }
  }
  return base_after;
}

// Whether rel is a file the run may change or leave (the board's own files,
// the journals, the logs, the debug copy), which the other checks look at.
bool RuledFile(const Expectations& e, const std::string& rel) {
  return e.lists.count(rel) || rel == e.origin || rel == e.target || rel == e.base || rel == e.index ||
         rel == e.lock || rel == e.journal || rel == e.scan_journal || rel == e.error_log || rel == e.usage_log ||
         rel.ends_with("/USER.LOG") || rel == e.debug_copy;
}

// Leftovers: the temporary files, the lock file, backups of the old lists,
// the logs and the debug copy; a helper copy only after a kill. True when a
// temporary file is left.
bool LeftoversRuled(RunCheck& c) {
  const Expectations& e = c.e;
  std::set<std::string> names;
  for (const auto& [k, _] : e.before) names.insert(k);
  for (const auto& [k, _] : c.got) names.insert(k);
  bool temps_left = false;
  for (const std::string& rel : names) {
    if (RuledFile(e, rel)) continue;
    bool present = false;
    std::string bytes = Get(c.got, rel, &present);
    if (rel == e.temp1 || rel == e.temp2) {
      temps_left |= present;
      continue;
    }
    if (e.backups.count(rel)) {
      std::string list = rel.substr(0, rel.size() - 4) + ".LST";
      if (present && bytes != Get(e.before, list)) c.Bad(rel + " is not the old list");
      continue;
    }
    if (Helper(rel) && present) {
      if (!c.killed && !c.journal_left) c.Bad(rel + " left behind after a failure");
      continue;
    }
    bool was = false;
    std::string old = Get(e.before, rel, &was);
    if (present != was || bytes != old) c.Bad(rel + (present ? (was ? " changed" : " left behind") : " deleted"));
  }
  return temps_left;
}

// The reports: a status 255 comes with an error-log line, status 0 and the
// usage line of a move only with everything in place.
void ReportsTrue(RunCheck& c, int status, bool move_after, bool base_after, const std::string& root) {
  const Expectations& e = c.e;
  bool moved_logged = false;
  for (const std::string& line : LogEvents(root + e.usage_log)) {
    if (line.rfind("MOVE ", 0) == 0) moved_logged = true;
  }
  if (moved_logged && !move_after) c.Bad("the move is logged as done but is not complete");
  if (c.killed) {
    if (status != kKilled) c.Bad("the run was not killed (status " + std::to_string(status) + ")");
    return;
  }
  if (status != 0 && status != 255) c.Bad("status " + std::to_string(status));
  if (status == 255 && c.errors.empty()) c.Bad("status 255 without an error-log line");
  if (!e.scenario.scan && status == 0 && !move_after) c.Bad("status 0 but the move is not complete");
  if (e.scenario.scan && c.errors.empty() && !(move_after && base_after)) {
    c.Bad("a step of the scan failed without an error-log line");
  }
}

}  // namespace

Verdict CheckRun(const Expectations& e, const Snapshot& got, int status, bool killed, bool both_allowed,
                 bool source_kept, const std::string& root) {
  RunCheck c{e, got, killed, LogEvents(root + e.error_log), false, {}};
  EveryFileListed(c, status);
  bool lists_after = ListsWhole(c);
  bool file_after = FileWhole(c, both_allowed, source_kept);
  bool base_after = e.scenario.scan ? BaseAsAllowed(c, status) : true;
  bool temps_left = LeftoversRuled(c);
  bool move_after = lists_after && file_after && !temps_left;
  if (e.scenario.debug && move_after) {
    for (const std::string& rel : e.backups) {
      if (Get(got, rel) != Get(e.after, rel)) move_after = false;
    }
  }
  ReportsTrue(c, status, move_after, base_after, root);
  return c.v;
}

// ---------------------------------------------------------------- the next run

namespace {

// The messages a scan appended to a base that ended at from, each with its
// number and date masked, sorted.
std::vector<std::string> Postings(const std::string& base, std::size_t from) {
  std::vector<std::string> found;
  for (std::size_t at = from; at + kBlock <= base.size();) {
    std::size_t length = MessageLength(base, at);
    found.push_back(MaskedMessage(base.substr(at, length)));
    at += length;
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The index records after from, with their offset, number and day masked, sorted.
std::vector<std::string> PostedRecords(const std::string& index, std::size_t from) {
  std::vector<std::string> found;
  for (std::size_t at = from; at + kRecord <= index.size(); at += kRecord) {
    found.push_back(MaskedRecord(index.substr(at, kRecord)));
  }
  std::sort(found.begin(), found.end());
  return found;
}

// The lists and the files in the area directories (helpers aside).
Snapshot BoardFiles(const Expectations& e, const Snapshot& s) {
  Snapshot files;
  for (const auto& [rel, bytes] : s) {
    bool in_area = false;
    for (const std::string& dir : e.area_dirs) in_area |= rel.starts_with(dir);
    if ((e.lists.count(rel) > 0 || in_area) && !Helper(rel)) files[rel] = bytes;
  }
  return files;
}

// The board after the clean scan that followed: as one clean scan leaves it.
std::vector<std::string> CheckNextScan(const Expectations& e, const Snapshot& got, const RunResult& next,
                                       bool source_kept, int check_status) {
  std::vector<std::string> found;
  if (next.status != 0) {
    std::string err = next.err;
    for (char& ch : err) {
      if (ch == '\n' || ch == '\r') ch = '|';
    }
    found.push_back("the next scan ended with status " + std::to_string(next.status) + ": " + err);
  }
  if (got.count(e.journal) > 0) found.push_back("the next scan left the move journal");
  if (got.count(e.scan_journal) > 0) found.push_back("the next scan left the scan journal");
  Snapshot now = BoardFiles(e, got);
  if (source_kept && now.count(e.target) > 0) now.erase(e.origin);
  if (now != BoardFiles(e, e.after)) found.push_back("after the next scan the lists or files are not the clean scan's");
  std::string base = Get(got, e.base), index = Get(got, e.index);
  std::string clean_base = Get(e.after, e.base), clean_index = Get(e.after, e.index);
  std::size_t old_end = Get(e.before, e.base).size(), old_index = Get(e.before, e.index).size();
  if (base.compare(0, old_end, clean_base, 0, old_end) != 0) {
    found.push_back("after the next scan the messages are not in the clean scan's states");
  } else if (Postings(base, old_end) != Postings(clean_base, old_end)) {
    found.push_back("after the next scan the replies are not the clean scan's, each once");
  }
  if (index.compare(0, old_index, clean_index, 0, old_index) != 0 ||
      PostedRecords(index, old_index) != PostedRecords(clean_index, old_index)) {
    found.push_back("after the next scan the index is not the clean scan's");
  }
  if (check_status >= 0 && check_status != e.clean_check) {
    found.push_back("after the next scan karvelo-check ends with " + std::to_string(check_status) +
                    ", on the clean board with " + std::to_string(e.clean_check));
  }
  return found;
}

}  // namespace

std::vector<std::string> CheckNextRun(const Expectations& e, const Snapshot& got, const RunResult& next,
                                      bool source_kept, int check_status) {
  if (e.next_scans) return CheckNextScan(e, got, next, source_kept, check_status);
  std::vector<std::string> found;
  if (next.status != 10) found.push_back("the next run ended with status " + std::to_string(next.status));
  if (got.count(e.journal) > 0) found.push_back("the next run left the journal");
  Snapshot now = BoardFiles(e, got);
  if (source_kept && now.count(e.target) > 0) now.erase(e.origin);
  if (now != BoardFiles(e, e.before) && now != BoardFiles(e, e.after)) {
    found.push_back("after the next run the board is neither as before nor as after the move");
  }
  return found;
}

}  // namespace karvelo_test
