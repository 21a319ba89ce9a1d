/*
 * Turns the enabled rows of the read and write tables into BACnet read requests and gives each row
 * a result. Check_Devices encodes the rows through the bank compiler, enters every enabled one in
 * the report, and hands those that can be asked to a Checker, which groups them by address and
 * route. The Checker then drives one request pool until its rows are finished, the user cancels or
 * the socket fails; the answer callbacks store values and errors in the Work entries and write the
 * verdict to the report row by index. All rows must therefore be added before Run, since the
 * callbacks rely on indices into vectors that no longer change. The functions at the end turn the
 * finished rows into CSV, JSON, a summary line and a status number.
 */
#include "device_check/device_check.h"

#include "bacnet_access/code_tables.h"
#include "bacnet_client/messages.h"
#include "bacnet_client/request_pool.h"
#include "bacnet_client/routing.h"
#include "bacnet_client/value_text.h"
#include "common/convert.h"
#include "common/delimited.h"
#include "common/parsers.h"
#include "common/text.h"
#include "common/xml.h"
#include "image_compiler/bank_compiler.h"
#include "texts/text_table.h"

#include <pugixml.hpp>

#include <array>
#include <deque>
#include <map>
#include <optional>
#include <tuple>

namespace kt {

namespace {

namespace bn = kt::bacnet;

// Texts of the results and their details.
constexpr int Txt_Result_First = 2433;    // "OK" ... "Not checked", in Check_Result order
constexpr int Txt_Type_Mismatch = 2423;   // "the Data Type is %1, the device gives %2"
constexpr int Txt_Not_Commandable = 2425; // priority %1, value %2
constexpr int Txt_Only_IP = 2444;
constexpr int Txt_Bad_Address = 2445;
constexpr int Txt_Bad_Port = 2446;
constexpr int Txt_Bad_Object = 2447;
constexpr int Txt_Bad_Route = 2448;
constexpr int Txt_Cancelled = 2443;

// Only these two codes get a result of their own; other refusals are reported as Refused with the
// full failure text.
constexpr std::uint32_t Error_Unknown_Object = 31;
constexpr std::uint32_t Error_Unknown_Property = 32;
// Refusals of this class speak about the service and not about one object, so Multiple_Done takes
// them as a sign that the device does not support ReadPropertyMultiple.
constexpr std::uint32_t Error_Class_Services = 5;
// An object identifier holds the type in 10 bits, so 1023 is the largest that can be sent.
constexpr int Max_Object_Type = 1023;

// ---- What is asked of each row ----------------------------------------------

struct Read_Result {
    // Set when an answer for this property has been taken, be it values or an error. It stays
    // false for a property that a combined answer left out, which is how such a property is found
    // and asked again.
    bool done = false;
    bn::Client_Error error;
    std::vector<bn::Value> values;
};

// One row to ask, with everything its verdict needs. It is finished once the value, and for a
// commanded row the priority array too, is done.
struct Work {
    std::size_t row = 0; // index into the report's rows
    std::size_t target = 0;
    bn::Object_Id object;
    std::uint32_t property = 0;
    bool write = false;
    int data_type = 0;
    int priority = 0;
    // Set for write rows with a priority of 1 to 16: an object that can be commanded at a priority
    // has a priority array, so the array is read as proof.
    bool needs_priority_array = false;
    Read_Result value;
    Read_Result priority_array;
    // Guards against a second verdict for the row, which would count it twice in done_ and end the
    // loop in Run too early.
    bool finished = false;
};

/// One device as the requests reach it: its address, and its route when it sits
/// behind a router at that address.
struct Target {
    bn::Endpoint to;
    std::optional<bn::Route> route;
    // Unknown until the first combined request is answered; while it is, only one request at a
    // time goes to the device, so that a device without the service refuses one batch and not
    // several.
    enum class Multiple { Unknown, Yes, No } multiple = Multiple::Unknown;
    std::deque<std::size_t> rows;                     // works not asked yet
    std::deque<std::pair<std::size_t, bool>> singles; // (work, priority array) by ReadProperty
    // Kept so that Kill can withdraw the other requests as soon as one of them shows that the
    // device is silent.
    std::vector<std::uint64_t> handles;               // requests under way
    bool dead = false;
};

bool Usable_Address(const Ip_Bytes& ip) {
    // Not "this network", not multicast or broadcast: a confirmed request needs
    // one device to answer.
    return ip[0] != 0 && ip[0] < 224;
}

/// The error of one property of a ReadPropertyMultiple answer.
bn::Client_Error Property_Error(std::uint32_t error_class, std::uint32_t error_code) {
    // Built in the same form as a refused ReadProperty, so that Error_Result treats both ways of
    // asking alike.
    bn::Client_Error e;
    e.failure = bn::Failure::Refused;
    e.detail = bn::Error_Name(error_class, error_code);
    e.error_class = error_class;
    e.error_code = error_code;
    return e;
}

// Asks the added rows and writes their results into the caller's report. The report and the
// options are held by reference and must outlive the object.
class Checker {
public:
    Checker(Check_Report& report, const Check_Options& options)
        : report_(report), options_(options) {}

    void Add(std::size_t row, const bn::Endpoint& to, const std::optional<bn::Route>& route,
             Work work) {
        // Address, port and route together identify a device: two devices behind the same router
        // share the address but get separate targets, so silence of one does not finish the rows
        // of the other.
        std::size_t t = 0;
        for (; t < targets_.size(); ++t) {
            if (targets_[t].to == to && targets_[t].route == route) {
                break;
            }
        }
        if (t == targets_.size()) {
            Target target;
            target.to = to;
            target.route = route;
            targets_.push_back(std::move(target));
        }
        work.row = row;
        work.target = t;
        works_.push_back(std::move(work));
        targets_[t].rows.push_back(works_.size() - 1);
    }

    // Each turn fills the free request slots of all targets and then polls. Finish moves done_ on,
    // from within the answer callbacks, until it reaches total_. With no rows the function returns
    // before a socket is opened.
    void Run() {
        total_ = static_cast<int>(works_.size());
        if (works_.empty()) {
            return;
        }
        if (const bn::Client_Error e = pool_.Open(options_.local_port); e) {
            // No row was asked at this point, so each one gets the socket's failure as its detail.
            report_.error = bn::Failure_Text(e);
            Leave_Unfinished(report_.error);
            return;
        }
        pool_.Set_Timeout_Ms(options_.timeout_ms);
        pool_.Set_Retries(options_.retries);
        while (done_ < total_) {
            // Tested on every turn, so a cancel takes effect between two polls. Rows already
            // finished keep their results.
            if (options_.cancel && options_.cancel->load()) {
                report_.cancelled = true;
                Leave_Unfinished(Txt(Txt_Cancelled));
                return;
            }
            // Every device gets its turn before the poll, which is what lets the devices be asked
            // side by side instead of one after the other.
            for (std::size_t t = 0; t < targets_.size(); ++t) {
                Send_More(t);
            }
            if (pool_.Outstanding() == 0) {
                break; // nothing under way and nothing that could be sent
            }
            if (const bn::Client_Error e = pool_.Poll(20); e) {
                report_.error = bn::Failure_Text(e);
                Leave_Unfinished(report_.error);
                return;
            }
        }
    }

private:
    /// Rows that could not be asked keep "not checked", with the reason.
    void Leave_Unfinished(const std::string& reason) {
        // The result itself is not touched: it is still the Not_Checked that Row_Check starts
        // with. These rows are not counted in done_ and cause no progress call.
        for (Work& w : works_) {
            if (!w.finished) {
                report_.rows[w.row].detail = reason;
            }
        }
    }

    void Send_More(std::size_t t) {
        // The reference stays valid because targets_ does not grow once Run has started.
        Target& target = targets_[t];
        // At least one request is allowed even when the option is 0 or negative; otherwise nothing
        // would be sent and the rows would never finish.
        const int limit = target.multiple == Target::Multiple::Unknown
                              ? 1
                              : std::max(1, options_.requests_per_device);
        while (!target.dead && static_cast<int>(target.handles.size()) < limit &&
               pool_.Can_Send(target.to)) {
            // Once the device is known not to take combined requests, its waiting rows are all
            // turned into single reads, so the batch branch below is not reached for it again.
            if (target.multiple == Target::Multiple::No) {
                while (!target.rows.empty()) {
                    Queue_Singles(target, target.rows.front());
                    target.rows.pop_front();
                }
            }
            // Single reads go first: they complete rows that a combined request has already been
            // tried for, before new rows are begun.
            if (!target.singles.empty()) {
                const auto [w, priority_array] = target.singles.front();
                target.singles.pop_front();
                Send_Single(t, w, priority_array);
            } else if (!target.rows.empty()) {
                // With 16 rows per request, 40 rows make batches of 16, 16 and 8. The first goes
                // out alone while the device is still Unknown, the other two may then be under way
                // together.
                std::vector<std::size_t> batch;
                while (!target.rows.empty() &&
                       static_cast<int>(batch.size()) < std::max(1, options_.rows_per_request)) {
                    batch.push_back(target.rows.front());
                    target.rows.pop_front();
                }
                Send_Multiple(t, std::move(batch));
            } else {
                break;
            }
        }
    }

    void Queue_Singles(Target& target, std::size_t w) {
        // Only what is still open is queued: if a combined answer gave the value but not the
        // priority array, just the array is asked.
        if (!works_[w].value.done) {
            target.singles.emplace_back(w, false);
        }
        if (works_[w].needs_priority_array && !works_[w].priority_array.done) {
            target.singles.emplace_back(w, true);
        }
    }

    bn::Bytes Routed(const Target& target, bn::Bytes datagram) const {
        // For a routed target the endpoint is the router, so the datagram must carry the
        // destination network and address; a device reached directly gets it unchanged.
        return target.route ? bn::Add_Route(datagram, *target.route) : datagram;
    }

    void Track(std::size_t t, std::uint64_t handle) {
        // A handle of 0 stands for no request and must not take up one of the device's slots.
        if (handle != 0) {
            targets_[t].handles.push_back(handle);
        }
    }
    void Untrack(std::size_t t, std::uint64_t handle) {
        auto& h = targets_[t].handles;
        std::erase(h, handle);
    }

    void Send_Multiple(std::size_t t, std::vector<std::size_t> batch) {
        // The specs are in batch order, and Multiple_Done matches the answer's objects to the rows
        // by that position.
        std::vector<bn::Read_Access_Spec> specs;
        for (const std::size_t w : batch) {
            bn::Read_Access_Spec spec{works_[w].object, {{works_[w].property, std::nullopt}}};
            if (works_[w].needs_priority_array) {
                spec.properties.push_back({bn::Prop_Priority_Array, std::nullopt});
            }
            specs.push_back(std::move(spec));
        }
        // The callback needs the handle, but Send returns it only after the callback has been
        // made. The shared number is filled in afterwards and read when the answer comes.
        auto handle = std::make_shared<std::uint64_t>(0);
        const std::uint64_t h = pool_.Send(
            targets_[t].to, bn::Service_Read_Property_Multiple,
            [this, t, specs](std::uint8_t id) {
                // The specs are captured by value, because encoding may take place after this
                // method has returned.
                return Routed(targets_[t], bn::Encode_Read_Property_Multiple(id, specs));
            },
            [this, t, batch, handle](const bn::Client_Error& e, const bn::Message& answer) {
                // The slot is freed first, so that Send_More can refill it and Kill does not have
                // to withdraw a request that has just ended.
                Untrack(t, *handle);
                Multiple_Done(t, batch, e, answer);
            });
        *handle = h;
        Track(t, h);
    }

    void Send_Single(std::size_t t, std::size_t w, bool priority_array) {
        const bn::Object_Id object = works_[w].object;
        const std::uint32_t property =
            priority_array ? bn::Prop_Priority_Array : works_[w].property;
        auto handle = std::make_shared<std::uint64_t>(0);
        const std::uint64_t h = pool_.Send(
            targets_[t].to, bn::Service_Read_Property,
            [this, t, object, property](std::uint8_t id) {
                return Routed(targets_[t], bn::Encode_Read_Property(id, object, property));
            },
            [this, t, w, priority_array, object, property, handle](const bn::Client_Error& e,
                                                                   const bn::Message& answer) {
                Untrack(t, *handle);
                // Silence or a socket failure says something about the device and not about this
                // property, so all its open rows end here. Any other failure is stored as the
                // answer for this one property.
                if (e.failure == bn::Failure::No_Answer || e.failure == bn::Failure::Socket) {
                    return Kill(t, e);
                }
                Read_Result& r = priority_array ? works_[w].priority_array : works_[w].value;
                // Set for errors as well, since Try_Finish waits for it and an error is a valid
                // outcome.
                r.done = true;
                r.error = e;
                if (!e) {
                    bn::Property_Value pv;
                    // The decoder returns an empty string on success and a description of the
                    // fault otherwise.
                    if (std::string d = bn::Decode_Read_Property_Ack(answer.data, pv); !d.empty()) {
                        r.error = bn::Make_Error(bn::Failure::Malformed, d);
                    } else if (!(pv.object == object) || pv.property != property) {
                        r.error = bn::Make_Error(bn::Failure::Malformed,
                                                 "the answer is about another property");
                    } else {
                        r.values = std::move(pv.values);
                    }
                }
                Try_Finish(w);
            });
        *handle = h;
        Track(t, h);
    }

    void Multiple_Done(std::size_t t, const std::vector<std::size_t>& batch,
                       const bn::Client_Error& e, const bn::Message& answer) {
        Target& target = targets_[t];
        if (e.failure == bn::Failure::No_Answer || e.failure == bn::Failure::Socket) {
            return Kill(t, e);
        }
        std::vector<bn::Object_Result> results;
        bn::Client_Error failure = e;
        if (!e) {
            // The number of objects must equal the batch size before the results are matched by
            // position; the loop below indexes results with the batch's index.
            if (std::string d = bn::Decode_Read_Property_Multiple_Ack(answer.data, results);
                !d.empty()) {
                failure = bn::Make_Error(bn::Failure::Malformed, d);
            } else if (results.size() != batch.size()) {
                failure = bn::Make_Error(bn::Failure::Malformed,
                                         "the answer lists another number of objects");
            }
        }
        if (failure) {
            // The device does not take ReadPropertyMultiple (or not this one): the rows
            // are asked one by one.
            const bool refuses_service = failure.failure == bn::Failure::Rejected ||
                                         failure.failure == bn::Failure::Malformed ||
                                         (failure.failure == bn::Failure::Refused &&
                                          failure.error_class == Error_Class_Services);
            // Other failures, such as a refusal with another error class, leave the setting as it
            // was: this batch is asked row by row, but later rows are still tried in batches.
            if (refuses_service) {
                target.multiple = Target::Multiple::No;
            }
            for (const std::size_t w : batch) {
                // Nothing of this batch has been stored yet, so each row queues its value and,
                // where needed, its priority array.
                Queue_Singles(target, w);
            }
            return;
        }
        // From here on Send_More allows the full number of requests for this device.
        target.multiple = Target::Multiple::Yes;
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Work& work = works_[batch[i]];
            const bn::Object_Result& o = results[i];
            for (const bn::Property_Result& p : o.results) {
                // An object that is not the one asked at this position gives nothing to the row,
                // which is then asked on its own.
                if (!(o.object == work.object)) {
                    break;
                }
                // The test of value.done matters when the row's own property is the priority
                // array: the first result then fills the value and the second one the array.
                Read_Result* r =
                    p.property == work.property && !work.value.done ? &work.value
                    : p.property == bn::Prop_Priority_Array && work.needs_priority_array
                        ? &work.priority_array
                        : nullptr;
                if (!r) {
                    continue;
                }
                r->done = true;
                if (p.error) {
                    r->error = Property_Error(p.error_class, p.error_code);
                } else {
                    r->values = p.values;
                }
            }
            if (!work.value.done || (work.needs_priority_array && !work.priority_array.done)) {
                Queue_Singles(target, batch[i]); // left out of the answer: asked on its own
            } else {
                Try_Finish(batch[i]);
            }
        }
    }

    /// A device that gave no answer: every row of it not finished is reported now.
    void Kill(std::size_t t, const bn::Client_Error& e) {
        Target& target = targets_[t];
        // Later calls for the same device have nothing left to do, as the first one finished all
        // its rows.
        if (target.dead) {
            return;
        }
        target.dead = true;
        // Withdrawing the remaining requests spares a wait for each of their time-outs.
        for (const std::uint64_t h : target.handles) {
            pool_.Forget(h);
        }
        target.handles.clear();
        target.rows.clear();
        target.singles.clear();
        const std::string detail = bn::Failure_Text(e);
        // All works are searched and not just the queues, because rows whose requests were under
        // way are no longer in any queue.
        for (std::size_t w = 0; w < works_.size(); ++w) {
            if (works_[w].target == t && !works_[w].finished) {
                Finish(w, Check_Result::No_Device, detail);
            }
        }
    }

    void Finish(std::size_t w, Check_Result result, std::string detail) {
        // Callers make sure that the work is not finished yet, so that done_ counts each row once
        // and ends at total_.
        Work& work = works_[w];
        work.finished = true;
        Row_Check& row = report_.rows[work.row];
        row.result = result;
        row.detail = std::move(detail);
        ++done_;
        if (options_.progress) {
            options_.progress(done_, total_);
        }
    }

    static Check_Result Error_Result(const bn::Client_Error& e, std::string& detail) {
        // The error code is only looked at for a refusal. Refusals with other codes fall through,
        // and the detail is replaced by the complete failure text.
        if (e.failure == bn::Failure::Refused) {
            detail = e.detail;
            if (e.error_code == Error_Unknown_Object) {
                return Check_Result::Unknown_Object;
            }
            if (e.error_code == Error_Unknown_Property) {
                return Check_Result::Unknown_Property;
            }
        }
        detail = bn::Failure_Text(e);
        return Check_Result::Refused;
    }

    // Called after every stored answer and does nothing until all parts of the row are there. The
    // order of the tests sets which problem is reported: an error on the value hides one on the
    // priority array, and that hides a wrong data type.
    void Try_Finish(std::size_t w) {
        Work& work = works_[w];
        if (work.finished || !work.value.done ||
            (work.needs_priority_array && !work.priority_array.done)) {
            return;
        }
        std::string detail;
        if (work.value.error) {
            const Check_Result r = Error_Result(work.value.error, detail);
            return Finish(w, r, detail);
        }
        const std::string value = bn::Values_Text(work.value.values);
        if (work.needs_priority_array && work.priority_array.error) {
            const bn::Client_Error& e = work.priority_array.error;
            // The value was read, so the object exists; a missing priority array then means that
            // it cannot be commanded at the row's priority. The value goes into the text to show
            // what was read.
            if (e.failure == bn::Failure::Refused && e.error_code == Error_Unknown_Property) {
                std::string text = Txt(Txt_Not_Commandable);
                Replace_Arg(text, "%1", std::to_string(work.priority));
                Replace_Arg(text, "%2", value);
                return Finish(w, Check_Result::Not_Commandable, text);
            }
            const Check_Result r = Error_Result(e, detail);
            return Finish(w, r, "Priority_Array: " + detail);
        }
        // Only write rows state a type that must fit. An empty value has no tag to compare and
        // passes.
        if (work.write && !work.value.values.empty()) {
            const int tag = bn::Application_Tag(work.value.values.front());
            // The row's data type is an application tag number: a row with 4 (REAL) fails when the
            // device answers with tag 2 (Unsigned). Only the first value is compared.
            if (tag != work.data_type) {
                std::string text = Txt(Txt_Type_Mismatch);
                const std::string name = bn::Application_Type_Name(work.data_type);
                Replace_Arg(text, "%1", name.empty() ? std::to_string(work.data_type) : name);
                Replace_Arg(text, "%2", value);
                return Finish(w, Check_Result::Type_Mismatch, text);
            }
        }
        // The value read becomes the detail of a good row.
        Finish(w, Check_Result::Ok, value);
    }

    Check_Report& report_;
    const Check_Options& options_;
    bn::Request_Pool pool_;
    std::vector<Work> works_;
    std::vector<Target> targets_;
    int done_ = 0;
    int total_ = 0;
};

} // namespace

// The words stand in the order of Check_Result and are picked by its number, so a new or moved
// enumerator needs the same change here.
std::string_view Check_Result_Word(Check_Result r) {
    static constexpr std::array<std::string_view, Check_Result_Count> words = {
        "ok",      "unknown-object",  "unknown-property", "no-device",
        "refused", "not-commandable", "type-mismatch",    "not-checked"};
    return words[static_cast<std::size_t>(r)];
}

int Check_Result_Text(Check_Result r) {
    // The text table must hold the results as one run in enum order: Not_Commandable is the sixth,
    // so its text is 2433 + 5 = 2438.
    return Txt_Result_First + static_cast<int>(r);
}

int Check_Result_Rank(Check_Result r) {
    // The order differs from the enum's on purpose: Ok is 0 there but ranks last here.
    switch (r) {
    case Check_Result::No_Device:
        return 0;
    case Check_Result::Unknown_Object:
        return 1;
    case Check_Result::Unknown_Property:
        return 2;
    case Check_Result::Not_Commandable:
        return 3;
    case Check_Result::Type_Mismatch:
        return 4;
    case Check_Result::Refused:
        return 5;
    case Check_Result::Not_Checked:
        return 6;
    case Check_Result::Ok:
        return 7;
    }
    // Reached only for a number outside the enum, which then sorts with the good rows.
    return 7;
}

std::uint16_t Device_Port(const std::filesystem::path& par_gen_file) {
    pugi::xml_document doc;
    std::string error;
    bool missing = false;
    // Stays in force when the file cannot be loaded, whether missing or not well-formed, and when
    // the element is absent; the error text is not passed on.
    std::int32_t port = bn::Default_Port;
    if (Load_Xml_File(par_gen_file, doc, error, &missing)) {
        const pugi::xml_node root = First_Node(doc);
        if (root) {
            if (const auto text = Child_Text(root, "BACnet_Master_Port")) {
                port = Str_To_Int_Def(*text, bn::Default_Port);
            }
        }
    }
    // The range is tested before the cast, which would otherwise turn 70000 into the valid-looking
    // port 4464.
    return port >= 1 && port <= 65535 ? static_cast<std::uint16_t>(port) : 0;
}

Check_Report Check_Devices(const BACnet_Access_Tables& tables, std::uint16_t device_port,
                           const Check_Options& options) {
    Check_Report report;
    Checker checker(report, options);
    const int bank_type = tables.App_BACnet_Type;

    // The rows as the file holds them, so that the compiler reads each one.
    pugi::xml_document doc;
    // Both tables go into one document, whose row elements are walked below in step with the
    // table's own row index.
    Build_Access_Document(tables.read, tables.write, bank_type, doc);
    const pugi::xml_node root = doc.document_element();
    Bank_Compiler compiler;

    for (const Access_Kind kind : {Access_Kind::Read, Access_Kind::Write}) {
        const bool write = kind == Access_Kind::Write;
        const Access_Table& table = write ? tables.write : tables.read;
        const int enable = write ? int{Write_Col::Enable} : int{Read_Col::Enable};
        const int device = write ? int{Write_Col::Device} : int{Read_Col::Device};
        int r = 0;
        for (const pugi::xml_node row :
             root.child(write ? "BACnet_Write" : "BACnet_Read").children("row")) {
            // Counted for skipped rows too, so that index keeps pointing at the same row in the
            // table and in the document. Row numbers in the report are index + 1 and can have
            // gaps.
            const int index = r++;
            // The rows the compiler leaves out.
            if (Same_Text_Ascii(Trim_View(table.Cell(index, enable)), "N")) {
                continue;
            }
            Access_Record record;
            const bool encoded = compiler.Encode_Row(row, write, bank_type, index + 1, record);
            Row_Check check;
            check.table = kind;
            check.row = index + 1;
            check.device = std::string(Trim_View(table.Cell(index, device)));
            check.object_type = record.Object_Type;
            check.instance = record.Instance;
            check.property = record.Property;
            // Entered before any test, so that a row that cannot be asked still appears with its
            // reason. It is addressed by position from here on, because the vector may move its
            // elements as it grows.
            report.rows.push_back(check);
            const std::size_t at = report.rows.size() - 1;
            auto not_checked = [&](std::string reason) {
                report.rows[at].result = Check_Result::Not_Checked;
                report.rows[at].detail = std::move(reason);
            };

            // The tests run from the general to the particular and stop at the first that fails,
            // so a row shows one reason only.
            if (bank_type != Bank_Type_IP) {
                not_checked(Txt(Txt_Only_IP));
                continue;
            }
            if (!encoded) {
                not_checked(compiler.Error());
                continue;
            }
            bn::Endpoint to;
            to.port = device_port;
            // A true return from Split_IP counts as a failure here; the usability test looks at
            // the address only after it has been split.
            if (Split_IP(check.device, to.ip) || !Usable_Address(to.ip)) {
                not_checked(Txt(Txt_Bad_Address));
                continue;
            }
            // Device_Port gives 0 for a port out of range.
            if (device_port == 0) {
                not_checked(Txt(Txt_Bad_Port));
                continue;
            }
            // Larger numbers do not fit the object identifier of a request.
            if (record.Object_Type > Max_Object_Type || record.Instance > bn::Max_Instance) {
                not_checked(Txt(Txt_Bad_Object));
                continue;
            }
            std::optional<bn::Route> route;
            if (record.Options & Option_Destination) {
                const int length = record.Destination_Length;
                // Network 0 and 65535 (the broadcast network) name no single remote network, and
                // an empty address would mean every device on it. The length is also held to the
                // size of the array before it is used to cut it.
                if (record.Destination_Network == 0 || record.Destination_Network == 0xFFFF ||
                    length == 0 || length > static_cast<int>(record.Destination_Address.size())) {
                    not_checked(Txt(Txt_Bad_Route));
                    continue;
                }
                // Only the used bytes are taken: with a length of 1 the route gets just the first
                // byte of the stored address.
                route = bn::Route{record.Destination_Network,
                                  {record.Destination_Address.begin(),
                                   record.Destination_Address.begin() + length}};
            }
            Work work;
            work.object = {record.Object_Type, record.Instance};
            work.property = record.Property;
            work.write = write;
            work.data_type = record.Data_Type;
            work.priority = record.Priority;
            // A write row without a priority in this range is checked for its value and type only.
            work.needs_priority_array = write && record.Priority >= 1 && record.Priority <= 16;
            checker.Add(at, to, route, std::move(work));
        }
    }
    // Run comes after both tables are read, so rows of one device from either table share its
    // target, and report.rows no longer grows.
    checker.Run();
    return report;
}

namespace {

const char* Table_Word(Access_Kind k) {
    return k == Access_Kind::Read ? "read" : "write";
}

} // namespace

std::string Check_Csv(const std::vector<Row_Check>& rows) {
    // No heading line is written, and each row ends with a line feed, so an empty list gives an
    // empty text.
    std::string s;
    for (const Row_Check& r : rows) {
        s += Table_Word(r.table);
        s += ';' + std::to_string(r.row) + ';' + Csv_Field(r.device) + ';' +
             std::to_string(r.object_type) + ';' + std::to_string(r.instance) + ';' +
             std::to_string(r.property) + ';' + std::string(Check_Result_Word(r.result)) + ';' +
             Csv_Field(r.detail) + '\n';
    }
    return s;
}

std::string Check_Json(const std::vector<Row_Check>& rows) {
    std::string s = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row_Check& r = rows[i];
        // The separator is written before each object, so no comma follows the last one. An empty
        // list gives "[]" and a line feed.
        s += i == 0 ? "\n" : ",\n";
        s += "  {\"table\": \"" + std::string(Table_Word(r.table)) +
             "\", \"row\": " + std::to_string(r.row) + ", \"device\": " + Json_String(r.device) +
             ", \"object\": " + std::to_string(r.object_type) +
             ", \"instance\": " + std::to_string(r.instance) +
             ", \"property\": " + std::to_string(r.property) + ", \"result\": \"" +
             std::string(Check_Result_Word(r.result)) + "\", \"detail\": " + Json_String(r.detail) +
             "}";
    }
    s += rows.empty() ? "]\n" : "\n]\n";
    return s;
}

std::string Check_Summary(const std::vector<Row_Check>& rows) {
    // The counters are indexed by the number of the result, so the summary lists results in enum
    // order and not by rank.
    std::array<int, Check_Result_Count> counts{};
    for (const Row_Check& r : rows) {
        ++counts[static_cast<std::size_t>(r.result)];
    }
    std::string s;
    for (int i = 0; i < Check_Result_Count; ++i) {
        if (counts[static_cast<std::size_t>(i)] == 0) {
            continue;
        }
        if (!s.empty()) {
            s += ", ";
        }
        s += std::string(Check_Result_Word(static_cast<Check_Result>(i))) + ": " +
             std::to_string(counts[static_cast<std::size_t>(i)]);
    }
    return s;
}

int Check_Status(const std::vector<Row_Check>& rows) {
    // A not-checked row counts as a problem but not as checked: one ok row beside one not-checked
    // row gives 1, while not-checked rows alone or an empty list give 3.
    bool checked = false;
    bool problem = false;
    for (const Row_Check& r : rows) {
        checked = checked || r.result != Check_Result::Not_Checked;
        problem = problem || r.result != Check_Result::Ok;
    }
    if (!checked) {
        return 3;
    }
    return problem ? 1 : 0;
}

} // namespace kt
