// Forwarding a request of an under-privileged sender to the validating user.
#pragma once

namespace requests {

// Puts the preface in front of the body (what does not fit in 12,512 bytes is
// dropped) and posts it to ForwardUser. Returns what PostMessage answers.
int ForwardRequest(unsigned char* body);

}  // namespace requests
