// The words and numbers of the spool protocol as C++ constants, made from
// bridge/protocol_table.h, the one place where they are written.
#pragma once

#include <cstddef>

namespace bridge {

#define KV_WORD(name, dos_name, text) inline constexpr char name[] = text;
#define KV_NUMBER(type, name, dos_name, value) inline constexpr type name = value;
#include "bridge/protocol_table.h"
#undef KV_WORD
#undef KV_NUMBER

}  // namespace bridge
