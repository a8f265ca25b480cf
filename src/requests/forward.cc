// Forwarding a request of an under-privileged sender: the catalogue's preface
// (message 35, copied as text) followed by as much of the request's body as
// fits in one message, posted from the ToField name to the validating user.
#include "requests/forward.h"
#include "requests/templates.h"

#include <cstring>
#include <memory>
#include <new>

#include "areas/move_request.h"
#include "frame/catalogue.h"
#include "frame/config.h"
#include "frame/log.h"
#include "msgbase/formats.h"
#include "msgbase/post.h"

namespace requests {

namespace {

constexpr int kPrefaceMessage = 35;
constexpr unsigned char kForwardStatus = 42;   // '*'
constexpr unsigned char kForwardStatus2 = 32;  // ' '

}  // namespace

int ForwardRequest(unsigned char* body) {
  constexpr std::size_t kText = msgbase::kMessageText;
  std::unique_ptr<char[]> text(new (std::nothrow) char[kText + 1]());
  if (!text) {
    frame::LogError(frame::Msg(frame::kMsgNoMemory), static_cast<int>(kText));
    return kNoText;
  }
  const char* preface = frame::Msg(kPrefaceMessage);
  std::size_t preface_length = std::strlen(preface);
  if (preface_length > kText) preface_length = kText;
  std::memcpy(text.get(), preface, preface_length);
  // The body ends at its first zero byte, or at the end of its buffer; what
  // does not fit behind the preface is dropped.
  std::size_t room = kText - preface_length;
  std::size_t body_length = strnlen(reinterpret_cast<const char*>(body), kText);
  if (body_length > room) body_length = room;
  std::memcpy(text.get() + preface_length, body, body_length);
  text[preface_length + body_length] = '\0';
  return msgbase::PostMessage(kForwardStatus, kForwardStatus2, frame::g_config.ToField,
                              frame::g_config.ForwardUser, areas::g_move.requester,
                              text.get(), frame::g_config.MessageBase) == 0
             ? kPosted
             : kNotPosted;
}

}  // namespace requests
