#pragma once
// The connection check of the update window: echo requests to the device until it
// has answered twice or ten seconds have passed; the last attempt decides.

#include "device_update/icmp_echo.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kt {

inline constexpr std::int64_t Check_Limit_Ms = 10000;
inline constexpr int Check_Successes = 2;

enum class Check_Result {
    Found,     // the last attempt got a reply
    Not_Found, // the last attempt got none
    Error,     // an attempt could not be made
};

/// What the check needs from its surroundings; tests give a scripted clock.
struct Check_Hooks {
    std::function<std::int64_t()> Now_Ms; // a millisecond tick
    std::function<void(int)> Sleep_Ms;    // pause the thread
    std::function<void()> Process_Events; // let the windows handle pending events
    std::function<bool()> Stop_Requested; // ends the check early (window closed)
};

/// The steady clock, a real sleep and no event handling.
Check_Hooks Default_Check_Hooks();

struct Check_Outcome {
    Check_Result Result = Check_Result::Not_Found;
    int Attempts = 0;
    int Successes = 0;
    std::string Error;
};

/// Runs the check against `host`. Each attempt carries the text `data()` returns at
/// that moment and waits up to 400 ms for its reply; events are processed between
/// pauses of 10 ms. A check that is stopped early ends as Not_Found.
Check_Outcome Run_Connection_Check(Echo_Client& client, const std::string& host,
                                   const std::function<std::string()>& data,
                                   const Check_Hooks& hooks);

} // namespace kt
