// The service of karvelo-bridge: watches the spool, claims each complete
// request in order of arrival, runs karvelo for it and writes the answer over
// the caller's answer file; answers truthfully for a claim that an earlier
// service left; cleans leftovers by age.
#pragma once

#include <cstdint>
#include <string>

namespace bridge {

constexpr int kHeartbeatMs = 2000;       // a running request's heartbeat period
constexpr int kPollMs = 1000;            // the longest sleep between looks at the spool
constexpr int kClaimLookMs = 100;        // between looks at a claim an earlier run holds
constexpr int kCleanEverySeconds = 60;   // between two cleanings of the spool
constexpr std::int64_t kLeftoverAgeNs = 3600LL * 1000000000;  // one hour
constexpr std::size_t kOutputMax = 64u << 20;  // bytes of karvelo's output kept per stream

// The name of the file whose lock keeps a second service off the spool. Its
// extension is none of the protocol's, so nothing else takes it for a request.
constexpr char kSpoolLockName[] = "KVBRIDGE.LCK";

// Serves the spool at the host path until a stop is asked for, or (once)
// until nothing waits. Returns the exit status: 0, or 1 when the spool
// cannot be made, read or locked (a message on standard error says why).
int Serve(const std::string& spool, bool once);

}  // namespace bridge
