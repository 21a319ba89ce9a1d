/*
 * Sends a firmware image and two configuration images to a device over TFTP and reads them back
 * for comparison. Main turns the arguments into a Request, settles the port and hands both on to
 * Run, which carries out the asked steps in a fixed order and ends at the first failure. The steps
 * reach the device only through the Transfer interface; Tftp_Transfer implements it with a new
 * libcurl handle for each file. Failures travel up as a bool or an empty optional with a message
 * text, and the function that holds the output stream prints it.
 */
#include "updater/updater.h"

#include "common/convert.h"
#include "common/text.h"
#include "options/version_check.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <memory>

namespace kt::updater {

namespace {

// The comparison is exact, so "fw" is refused. On an error the value stays untouched and the
// position is named counting from 1: "PW" as third argument gives: argument 3 must be FW or NO,
// not "PW".
bool Flag(const std::string& arg, const char* yes, bool& value, std::string& error, int position) {
    if (arg == yes) {
        value = true;
        return true;
    }
    if (arg == "NO") {
        value = false;
        return true;
    }
    error =
        "argument " + std::to_string(position) + " must be " + yes + " or NO, not \"" + arg + "\"";
    return false;
}

// Lets the smart pointer release the libcurl handle on each way out of Put and Get, including the
// error returns.
struct Curl_Deleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
using Curl_Ptr = std::unique_ptr<CURL, Curl_Deleter>;

// The string is borrowed and must outlive the transfer. The offset counts the bytes already handed
// to libcurl and never exceeds the string's size.
struct Upload_Source {
    const std::string* data;
    std::size_t offset = 0;
};

// Called by libcurl whenever it wants more data. With 1000 bytes and room for 512 it delivers 512,
// then 488, then 0, and 0 tells libcurl that the file has ended.
std::size_t Read_Upload(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* src = static_cast<Upload_Source*>(user);
    const std::size_t n = std::min(size * count, src->data->size() - src->offset);
    src->data->copy(buffer, n, src->offset);
    src->offset += n;
    return n;
}

// The user pointer must be the std::string set in Get. The full count is returned because libcurl
// aborts the transfer on any other number.
std::size_t Write_Download(char* buffer, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(buffer, size * count);
    return size * count;
}

// Sets what uploads and downloads have in common. The error buffer needs CURL_ERROR_SIZE bytes and
// must live as long as the handle, which is why the callers declare it first. The URL may be a
// temporary, since libcurl copies it.
Curl_Ptr New_Handle(const std::string& url, char* error_buffer) {
    Curl_Ptr c(curl_easy_init());
    if (!c) {
        return c;
    }
    curl_easy_setopt(c.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(c.get(), CURLOPT_PROTOCOLS_STR, "tftp");
    // Keeps libcurl from using signals for its timeouts.
    curl_easy_setopt(c.get(), CURLOPT_NOSIGNAL, 1L);
    // The device must answer the first request within 5 s; a whole file may take
    // up to 2 minutes, inside the configurator's wait of 150 s.
    curl_easy_setopt(c.get(), CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(c.get(), CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(c.get(), CURLOPT_ERRORBUFFER, error_buffer);
    // Plain RFC 1350: no option negotiation (libcurl cannot read an empty file
    // when the server acknowledges options).
    curl_easy_setopt(c.get(), CURLOPT_TFTP_NO_OPTIONS, 1L);
    return c;
}

// libcurl does not fill the buffer for every error, so an empty one falls back to the general text
// for the code. This needs a buffer that starts out zeroed.
std::string Curl_Error(CURLcode rc, const char* buffer) {
    return buffer[0] != '\0' ? std::string(buffer) : std::string(curl_easy_strerror(rc));
}

bool Compare(const std::string& local, const std::string& remote, std::string& error) {
    if (local == remote) {
        return true;
    }
    // Counts from 0. When one file is the beginning of the other, the loop stops at the shorter
    // length: "abc" against "ab" differs at byte 2, and the two sizes in the message show why.
    std::size_t i = 0;
    while (i < local.size() && i < remote.size() && local[i] == remote[i]) {
        ++i;
    }
    error = "differs from the local file at byte " + std::to_string(i) + " (local " +
            std::to_string(local.size()) + " bytes, device " + std::to_string(remote.size()) +
            " bytes)";
    return false;
}

// Writing and reading back use the same list of these pairs, so a file is compared under the name
// it was written to.
struct Step_File {
    std::filesystem::path local;
    std::string remote;
};

// Each file is read completely before its transfer starts, so an unreadable file sends nothing.
// Files sent earlier in the list stay on the device: when the second bank fails, the first has
// already been written.
bool Write_Files(const char* step, const std::vector<Step_File>& files, Transfer& transfer,
                 std::ostream& out) {
    for (const Step_File& f : files) {
        out << step << ": writing " << f.local.string() << " as " << f.remote << std::endl;
        std::string error;
        const auto data = Read_File_Bytes(f.local, Read_Kind::Data, &error);
        if (!data) {
            out << step << ": FAILED, cannot read " << f.local.string() << ": " << error
                << std::endl;
            return false;
        }
        if (!transfer.Put(f.remote, *data, error)) {
            out << step << ": FAILED, " << error << std::endl;
            return false;
        }
        out << step << ": " << data->size() << " bytes written" << std::endl;
    }
    return true;
}

// Does not depend on a write in the same run; asked for alone, it compares what the device holds
// with the local files. The local file is read first, so a missing one is reported without a
// transfer.
bool Read_Back(const char* step, const std::vector<Step_File>& files, Transfer& transfer,
               std::ostream& out) {
    for (const Step_File& f : files) {
        out << step << ": reading " << f.remote << " back" << std::endl;
        std::string error;
        const auto local = Read_File_Bytes(f.local, Read_Kind::Data, &error);
        if (!local) {
            out << step << ": FAILED, cannot read " << f.local.string() << ": " << error
                << std::endl;
            return false;
        }
        std::string remote;
        if (!transfer.Get(f.remote, remote, error)) {
            out << step << ": FAILED, " << error << std::endl;
            return false;
        }
        if (!Compare(*local, remote, error)) {
            out << step << ": FAILED, " << f.remote << " " << error << std::endl;
            return false;
        }
        out << step << ": " << remote.size() << " bytes, identical to " << f.local.string()
            << std::endl;
    }
    return true;
}

} // namespace

std::optional<Request> Parse_Arguments(const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 9) {
        error = "expected 9 arguments, got " + std::to_string(args.size());
        return std::nullopt;
    }
    Request r;
    in_addr addr{};
    // Accepts four decimal numbers only, so a host name is refused here and no lookup takes place.
    // The address is then written back as text, and that form goes into the URL.
    if (inet_pton(AF_INET, args[0].c_str(), &addr) != 1) {
        error = "\"" + args[0] + "\" is not a dotted IPv4 address";
        return std::nullopt;
    }
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &addr, text, sizeof text);
    r.Address = text;

    const auto port = Try_Str_To_Int(args[1]);
    // The test for an empty result must come first, as the range tests read the value.
    if (!port || *port < 1 || *port > 65535) {
        error = "\"" + args[1] + "\" is not a port number";
        return std::nullopt;
    }
    r.Boot_Port = *port;
    // The chain stops at the first bad switch, so the message is the one for that argument.
    if (!Flag(args[2], "FW", r.Firmware_Write, error, 3) ||
        !Flag(args[3], "FR", r.Firmware_Read, error, 4) ||
        !Flag(args[4], "PW", r.Conf_Write, error, 5) ||
        !Flag(args[5], "PR", r.Conf_Read, error, 6)) {
        return std::nullopt;
    }
    const auto bank_type = Try_Str_To_Int(args[6]);
    if (!bank_type || *bank_type < 0 || *bank_type > 2) {
        error = "\"" + args[6] + "\" is not a bank type (0, 1 or 2)";
        return std::nullopt;
    }
    r.Bank_Type = *bank_type;
    // Only empty texts are refused here. Whether the files exist shows when a step reads them.
    if (args[7].empty() || args[8].empty()) {
        error = "the firmware image and the images folder must be given";
        return std::nullopt;
    }
    r.Firmware_Image = args[7];
    r.Images_Folder = args[8];
    return r;
}

// A null and an empty value both count as not set. A value such as "70000" gives an empty result
// instead of the boot port, so a mistyped setting cannot silently send the files to another port.
std::optional<int> Tftp_Port(const char* env_value, int boot_port) {
    if (env_value == nullptr || env_value[0] == '\0') {
        return boot_port;
    }
    const auto port = Try_Str_To_Int(env_value);
    if (!port || *port < 1 || *port > 65535) {
        return std::nullopt;
    }
    return *port;
}

std::string Remote_Bank_Name(int bank, int bank_type) {
    return "bank" + std::to_string(bank) + "_type" + std::to_string(bank_type) + ".bin";
}

// The name is not escaped. Those passed by Run consist of letters, digits, underscores and dots,
// which a URL takes as they are.
std::string Tftp_Transfer::Url(const std::string& remote_name) const {
    return "tftp://" + address_ + ":" + std::to_string(port_) + "/" + remote_name;
}

bool Tftp_Transfer::Put(const std::string& remote_name, const std::string& data,
                        std::string& error) {
    char buffer[CURL_ERROR_SIZE] = {};
    Curl_Ptr c = New_Handle(Url(remote_name), buffer);
    if (!c) {
        error = "libcurl could not be initialised";
        return false;
    }
    // Holds only a pointer to the caller's data, which is enough because curl_easy_perform returns
    // after the transfer has ended.
    Upload_Source src{&data};
    curl_easy_setopt(c.get(), CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c.get(), CURLOPT_READFUNCTION, Read_Upload);
    curl_easy_setopt(c.get(), CURLOPT_READDATA, &src);
    curl_easy_setopt(c.get(), CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(data.size()));
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) {
        error = "TFTP write of " + remote_name + " failed: " + Curl_Error(rc, buffer);
        return false;
    }
    return true;
}

bool Tftp_Transfer::Get(const std::string& remote_name, std::string& data, std::string& error) {
    char buffer[CURL_ERROR_SIZE] = {};
    Curl_Ptr c = New_Handle(Url(remote_name), buffer);
    if (!c) {
        error = "libcurl could not be initialised";
        return false;
    }
    // The callback appends, so the string must start empty. After a failure it may hold the part
    // received so far.
    data.clear();
    curl_easy_setopt(c.get(), CURLOPT_WRITEFUNCTION, Write_Download);
    curl_easy_setopt(c.get(), CURLOPT_WRITEDATA, &data);
    const CURLcode rc = curl_easy_perform(c.get());
    if (rc != CURLE_OK) {
        error = "TFTP read of " + remote_name + " failed: " + Curl_Error(rc, buffer);
        return false;
    }
    return true;
}

// Each read-back follows its own write, so it checks what was just sent, and the configuration is
// not touched when a firmware step has failed. With all four switches at NO nothing is transferred
// and the result is true.
bool Run(const Request& r, Transfer& transfer, std::ostream& out) {
    const std::vector<Step_File> firmware = {{r.Firmware_Image, Remote_Firmware_Name}};
    const std::vector<Step_File> banks = {
        {r.Images_Folder / "bank1.bin", Remote_Bank_Name(1, r.Bank_Type)},
        {r.Images_Folder / "bank2.bin", Remote_Bank_Name(2, r.Bank_Type)}};
    if (r.Firmware_Write && !Write_Files("FW", firmware, transfer, out)) {
        return false;
    }
    if (r.Firmware_Read && !Read_Back("FR", firmware, transfer, out)) {
        return false;
    }
    if (r.Conf_Write && !Write_Files("PW", banks, transfer, out)) {
        return false;
    }
    if (r.Conf_Read && !Read_Back("PR", banks, transfer, out)) {
        return false;
    }
    return true;
}

// The version and help switches count only as the sole argument and are handled before the check
// for nine arguments, which would refuse them. Both ways to status 2 return before the transfer
// object exists, so the device has not been contacted by then.
int Main(const std::vector<std::string>& args, const char* port_env, std::ostream& out) {
    if (args.size() == 1 && args[0] == "--version") {
        out << "TCP_30418_Update " << Program_Version << std::endl;
        return 0;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << "usage: TCP_30418_Update <address> <boot port> FW|NO FR|NO PW|NO PR|NO "
               "<bank type> \"<firmware image>\" \"<images folder>\"\n"
               "Sends the firmware and the configuration images to a device (started by the "
               "configurator's \"Update Device\").\n"
               "Exit status: 0 every step succeeded, 1 the update failed, 2 the command line "
               "is not accepted.\n"
            << std::flush;
        return 0;
    }
    std::string error;
    const auto request = Parse_Arguments(args, error);
    if (!request) {
        out << "TCP_30418_Update: command line not accepted: " << error << "\n"
            << "usage: TCP_30418_Update <address> <boot port> FW|NO FR|NO PW|NO PR|NO "
               "<bank type> \"<firmware image>\" \"<images folder>\""
            << std::endl;
        return 2;
    }
    const auto port = Tftp_Port(port_env, request->Boot_Port);
    if (!port) {
        out << "TCP_30418_Update: " << Port_Env_Var << " is not a port number" << std::endl;
        return 2;
    }
    out << "TCP_30418_Update: device " << request->Address << " (boot port " << request->Boot_Port
        << "), TFTP port " << *port << ", bank type " << request->Bank_Type << std::endl;
    Tftp_Transfer transfer(request->Address, *port);
    if (!Run(*request, transfer, out)) {
        out << "TCP_30418_Update: update FAILED" << std::endl;
        return 1;
    }
    out << "TCP_30418_Update: every step succeeded" << std::endl;
    return 0;
}

} // namespace kt::updater
