#pragma once
// Values read from a device as the user reads them: the BACnet application type
// in capitals and the value, for example `REAL 21.5`, `ENUMERATED 1` or
// `CHARACTER STRING "Hall"`.

#include "bacnet_client/codec.h"

#include <string>
#include <vector>

namespace kt::bacnet {

/// The application tag number of a value's kind (Real 4, Enumerated 9, ...);
/// -1 for constructed data.
int Application_Tag(const Value& v);

/// The name of an application type in capitals ("REAL"); empty for an unknown tag.
std::string Application_Type_Name(int tag);

/// One value with its type: "REAL 21.5", "UNSIGNED 3", "BIT STRING 0100",
/// "DATE 2026-12-18", "OBJECT IDENTIFIER (0, 1)".
std::string Value_Text(const Value& v);

/// The values of one property, ", "-separated (an array or a list gives several).
std::string Values_Text(const std::vector<Value>& values);

} // namespace kt::bacnet
