#pragma once
// TCP_30418_Update: the updater the configurator starts to send the firmware and
// the configuration images to a device, and to read them back.
//
// Command line (nine arguments):
//   <address> <boot port> FW|NO FR|NO PW|NO PR|NO <bank type> <firmware image> <images folder>
// The address is a literal dotted IPv4 address; the images folder holds bank1.bin
// and bank2.bin.
//
// Transfer: TFTP (RFC 1350) over UDP to the device address at the boot port given
// on the command line (2007 from the configurator); the environment variable
// KT30418_TFTP_PORT chooses another port (tests, bench devices).
//
// Remote file names on the device:
//   firmware:          sim30418.sim
//   configuration:     bank1_type<T>.bin and bank2_type<T>.bin, T being the bank type
// so the device learns the bank type from the name of the images it receives.
//
// Steps, in this order, each only when asked: FW writes the firmware image; FR
// reads it back and compares it byte for byte with the local file; PW writes both
// images; PR reads both back and compares them. The first failing step ends the
// run. Exit status: 0 every asked step succeeded, 1 a step failed, 2 the command
// line was not accepted.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace kt::updater {

inline constexpr const char* Port_Env_Var = "KT30418_TFTP_PORT";
inline constexpr const char* Remote_Firmware_Name = "sim30418.sim";

struct Request {
    std::string Address; // normalised dotted IPv4 address
    int Boot_Port = 0;
    bool Firmware_Write = false;
    bool Firmware_Read = false;
    bool Conf_Write = false;
    bool Conf_Read = false;
    int Bank_Type = 0;
    std::filesystem::path Firmware_Image;
    std::filesystem::path Images_Folder;
};

/// Checks the nine arguments (argv without the program name). Empty optional and
/// a message when they are not accepted.
std::optional<Request> Parse_Arguments(const std::vector<std::string>& args, std::string& error);

/// The TFTP port: KT30418_TFTP_PORT when it holds a number 1..65535, else the
/// boot port of the command line. Empty optional when the variable is set to
/// anything else.
std::optional<int> Tftp_Port(const char* env_value, int boot_port);

/// bank<N>_type<T>.bin
std::string Remote_Bank_Name(int bank, int bank_type);

/// The TFTP side of a run; tests of the steps can replace it.
class Transfer {
public:
    virtual ~Transfer() = default;
    /// Writes `data` to the device as `remote_name`. False and a message on failure.
    virtual bool Put(const std::string& remote_name, const std::string& data,
                     std::string& error) = 0;
    /// Reads `remote_name` from the device.
    virtual bool Get(const std::string& remote_name, std::string& data, std::string& error) = 0;
};

/// TFTP through libcurl to address:port, one file per request.
class Tftp_Transfer : public Transfer {
public:
    Tftp_Transfer(std::string address, int port) : address_(std::move(address)), port_(port) {}
    bool Put(const std::string& remote_name, const std::string& data, std::string& error) override;
    bool Get(const std::string& remote_name, std::string& data, std::string& error) override;

private:
    std::string Url(const std::string& remote_name) const;
    std::string address_;
    int port_;
};

/// Runs the asked steps, printing each one to `out`. True when all succeeded.
bool Run(const Request& request, Transfer& transfer, std::ostream& out);

/// The whole program: arguments (argv without the program name), the value of
/// KT30418_TFTP_PORT (may be null), output stream. Returns the exit status.
int Main(const std::vector<std::string>& args, const char* port_env, std::ostream& out);

} // namespace kt::updater
