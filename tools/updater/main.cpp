#include "updater/updater.h"

#include <cstdlib>
#include <curl/curl.h>
#include <iostream>
#include <streambuf>
#include <string>

namespace {

/// Passes everything on to another buffer and keeps a copy.
class Copy_Buffer final : public std::streambuf {
public:
    explicit Copy_Buffer(std::streambuf* out) : out_(out) {}
    const std::string& Text() const { return copy_; }

protected:
    int overflow(int c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) {
            return traits_type::not_eof(c);
        }
        copy_.push_back(traits_type::to_char_type(c));
        return out_->sputc(traits_type::to_char_type(c));
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        copy_.append(s, static_cast<std::size_t>(n));
        return out_->sputn(s, n);
    }
    int sync() override { return out_->pubsync(); }

private:
    std::streambuf* out_;
    std::string copy_;
};

} // namespace

int main(int argc, char** argv) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // The report goes to standard output as it happens; when the update fails
    // it is repeated on standard error, where the configurator reads why.
    Copy_Buffer copy(std::cout.rdbuf());
    std::ostream out(&copy);
    const int status = kt::updater::Main(args, std::getenv(kt::updater::Port_Env_Var), out);
    out.flush();
    if (status != 0) {
        std::cerr << copy.Text() << std::flush;
    }
    curl_global_cleanup();
    return status;
}
