#include "updater/updater.h"

#include <cstdlib>
#include <curl/curl.h>
#include <iostream>

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const int status = kt::updater::Main(args, std::getenv(kt::updater::Port_Env_Var), std::cout);
    std::cout.flush();
    curl_global_cleanup();
    return status;
}
