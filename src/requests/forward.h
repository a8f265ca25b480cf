// Forwarding a request of an under-privileged sender to the validating user:
// the catalogue's preface and the request's body, posted as one message.
#pragma once

namespace requests {

// Posts the preface followed by the body (zero-terminated, or the whole
// kMessageText-byte buffer) to ForwardUser, with the requester as subject;
// what does not fit in 12,512 bytes is dropped. Returns kPosted, kNotPosted,
// or kNoText when the text buffer cannot be had (logged, message 31); see
// requests/templates.h.
int ForwardRequest(unsigned char* body);

}  // namespace requests
