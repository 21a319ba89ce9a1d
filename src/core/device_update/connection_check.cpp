#include "device_update/connection_check.h"

#include <chrono>
#include <thread>

namespace kt {

Check_Hooks Default_Check_Hooks() {
    Check_Hooks h;
    h.Now_Ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    };
    h.Sleep_Ms = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
    return h;
}

Check_Outcome Run_Connection_Check(Echo_Client& client, const std::string& host,
                                   const std::function<std::string()>& data,
                                   const Check_Hooks& hooks) {
    Check_Outcome out;
    const auto stop = [&] { return hooks.Stop_Requested && hooks.Stop_Requested(); };
    const std::function<void()> idle = hooks.Process_Events;

    // ping_: 0 none yet, 1 a reply was received, 2 no reply. It is not reset
    // between attempts: the last attempt decides.
    int ping = 0;
    const std::int64_t start = hooks.Now_Ms();
    do {
        const Echo_Outcome echo = client.Echo(host, data ? data() : host, Echo_Timeout, idle);
        ++out.Attempts;
        if (echo.Status == Echo_Status::Error) {
            out.Result = Check_Result::Error;
            out.Error = echo.Error;
            return out;
        }
        ping = echo.Status == Echo_Status::Reply ? 1 : 2;
        // The echo client has already waited for the reply (handling events as it
        // went); one more pause lets the windows catch up before the next attempt.
        hooks.Sleep_Ms(10);
        if (hooks.Process_Events) {
            hooks.Process_Events();
        }
        if (ping == 1) {
            ++out.Successes;
        }
        if (stop()) {
            out.Result = Check_Result::Not_Found;
            return out;
        }
    } while (out.Successes < Check_Successes && hooks.Now_Ms() - start <= Check_Limit_Ms);

    out.Result = ping == 1 ? Check_Result::Found : Check_Result::Not_Found;
    return out;
}

} // namespace kt
