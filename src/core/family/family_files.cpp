/*
 * Ties each table file's declaration to its check and, where needed, to its own load and save, so
 * that callers can handle a file knowing only its name. The list is built once and searched from
 * the front.
 */
#include "family/family_files.h"

#include "family/can/can_frames.h"
#include "family/canopen/canopen_tables.h"
#include "family/devicenet/devicenet_network.h"
#include "family/dmx/dmx_default_values.h"
#include "family/knx/knx_access.h"
#include "family/modbus_master/modbus_master.h"
#include "family/nmea_j1939/frame_tables.h"
#include "family/snmp/snmp_trap.h"

namespace kt::family {

namespace {

// Gives the SNMP check exactly the signature that File_Kind::check points to.
std::string Check_SNMP_Trap(const File_Data& data) {
    return SNMP_Trap_Check(data);
}

} // namespace

const std::vector<File_Kind>& File_Kinds() {
    // Entries that leave out load or save get nullptr there: DeviceNet brings only a load, DMX
    // both.
    static const std::vector<File_Kind> kinds{
        {&Modbus_Master_File, &Modbus_Master_Check},
        {&Modbus_TCP_Master_File, &Modbus_TCP_Master_Check},
        {&CAN_Receive_File, &CAN_Receive_Check},
        {&CAN_Transmit_File, &CAN_Transmit_Check},
        {&SDO_Server_File, &SDO_Server_Check},
        {&SDO_Client_File, &SDO_Client_Check},
        {&PDO_Access_File, &PDO_Access_Check},
        {&DeviceNet_Network_File, &DeviceNet_Network_Check, &Load_DeviceNet_Network},
        {&NMEA_Receive_File, &NMEA_Receive_Check},
        {&NMEA_Transmit_File, &NMEA_Transmit_Check},
        {&J1939_Receive_File, &J1939_Receive_Check},
        {&J1939_Transmit_File, &J1939_Transmit_Check},
        {&KNX_Access_File, &KNX_Access_Check},
        {&SNMP_Trap_File, &Check_SNMP_Trap},
        {&DMX_File, &DMX_Check, &Load_DMX_Default_Values, &Save_DMX},
    };
    return kinds;
}

const File_Kind* Find_File_Kind(std::string_view file_name) {
    for (const File_Kind& k : File_Kinds()) {
        if (k.file().file_name == file_name) {
            // Points into the static list, so it stays valid after the return.
            return &k;
        }
    }
    return nullptr;
}

} // namespace kt::family
