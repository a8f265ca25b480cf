// Template replies: expanding a template file with its placeholders and posting
// the result to the requester.
#pragma once

namespace requests {

constexpr int kTemplateStream = 5280;  // stream buffer of a template read

// What an expansion met, for the board check.
struct TemplateDiagnostic {
  int unknown = 0;             // names between two '%' that are no placeholder
  int unknown_line = 0;        // line of the first of them, from 1
  char unknown_name[16] = {};  // the first of them (cut to 15 characters)
  int unclosed_line = 0;       // line of a '%' that no second '%' closes, 0 none
  long length = 0;             // characters written (up to the limit when too long)
  bool too_long = false;       // the text went past 12,512 characters
};

// Expands the template at path into out (kMessageText + 1 bytes, zero-filled by
// the caller). Returns 0, or -1 when it cannot be opened (message 21 on the
// console) or the text exceeds 12,512 characters (message 40 in the error log).
// With a diagnostic, also records in it what the expansion met.
int ExpandTemplate(const char* path, char* out, TemplateDiagnostic* diagnostic = nullptr);

// What a reply or a forward answers.
constexpr int kPosted = 0;
constexpr int kNoText = -1;     // no text could be built (a template missing, unreadable, too long)
constexpr int kNotPosted = -2;  // the base or the index took nothing (logged)

// Expands the template and posts it to the requester. Returns kPosted,
// kNoText or kNotPosted.
int ReplyFromTemplate(const char* path);

// Posts a reply of the program's own text (no template) to the requester, with
// the subject of every reply. Returns kPosted or kNotPosted.
int ReplyWithText(const char* text);

}  // namespace requests
