// The service of karvelo-bridge: watches the spool, claims each complete
// request in order of arrival, runs karvelo for it and writes the answer over
// the caller's answer file; answers truthfully for a claim that an earlier
// service left; cleans leftovers by age.
#pragma once

#include <cstdint>
#include <string>

#include "bridge/protocol.h"

namespace bridge {

// kHeartbeatMs, the heartbeats' period, is shared with the DOS side
// (bridge/protocol_table.h).
constexpr int kPollMs = 1000;            // the longest sleep between looks at the spool
constexpr int kClaimLookMs = 100;        // between looks at a claim an earlier run holds
constexpr int kCleanEverySeconds = 60;   // between two cleanings of the spool
constexpr std::int64_t kLeftoverAgeNs = 3600LL * 1000000000;  // one hour
constexpr std::size_t kOutputMax = 64u << 20;  // bytes of karvelo's output kept per stream

// The name of the file whose lock keeps a second service off the spool. Its
// extension is none of the protocol's, so nothing else takes it for a request.
constexpr char kSpoolLockName[] = "KVBRIDGE.LCK";

// KARVELO_BRIDGE_LIMIT: the longest run of karvelo, in seconds. The default
// is the longest KARVELO_WAIT, so that no call waits behind a hung run for
// longer than a caller could be told to wait; a day at most.
constexpr int kLimitDefault = kWaitMax;
constexpr int kLimitMax = 86400;

// The seconds that a KARVELO_BRIDGE_LIMIT value gives: kLimitDefault when
// value is null or empty, -1 when it is no whole number from 1 to kLimitMax.
int LimitSeconds(const char* value);

// Serves the spool at the host path until a stop is asked for, or (once)
// until nothing waits; each run of karvelo is stopped after limit_seconds.
// Returns the exit status: 0, or 1 when the spool cannot be made, read or
// locked, or every user may write it (a message on standard error says why).
int Serve(const std::string& spool, bool once, int limit_seconds);

}  // namespace bridge
