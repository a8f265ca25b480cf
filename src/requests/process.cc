// Placeholder definitions until this file is written.
#include "requests/process.h"

#include <utility>

namespace requests {

bool g_request_failed;
char g_message_date[9];
char g_message_time[6];
void ProcessRequest(const unsigned char*, unsigned char*) {}

}  // namespace requests
