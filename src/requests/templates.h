// Template replies: expanding a template file with its placeholders and posting
// the result to the requester.
#pragma once

namespace requests {

constexpr int kTemplateStream = 5280;  // stream buffer of a template read

// Expands the template at path into out (kMessageText + 1 bytes, zero-filled by
// the caller). Returns 0, or -1 when it cannot be opened (message 21 on the
// console) or the text exceeds 12,512 characters (message 40 in the error log).
int ExpandTemplate(const char* path, char* out);

// Expands the template and posts it to the requester. Returns what PostMessage
// answers, or -1 when no reply could be built.
int ReplyFromTemplate(const char* path);

}  // namespace requests
