#include "bacnet_client/object_reader.h"

#include "bacnet_access/code_tables.h"

#include <algorithm>

namespace kt::bacnet {

namespace {

// An object-list longer than this is not believed (every object of a device
// has its own identifier; a device with a million objects is a decoding fault).
constexpr std::uint64_t Max_Object_List = 1'000'000;

bool Too_Big_For_One_Answer(const Client_Error& e) {
    return e.failure == Failure::Aborted &&
           (e.reason == Abort_Segmentation_Not_Supported || e.reason == Abort_Apdu_Too_Long ||
            e.reason == 1 /* buffer overflow */);
}

Client_Error Malformed(std::string detail) {
    Client_Error e;
    e.failure = Failure::Malformed;
    e.detail = std::move(detail);
    return e;
}

TBACnet_Var Make_Var(std::uint32_t device_instance, Object_Id id) {
    TBACnet_Var v;
    v.device_obj_instance = static_cast<int>(device_instance);
    v.object_type = id.type;
    v.object_instance = static_cast<int>(id.instance);
    v.keyname = std::to_string(device_instance) + "_" + std::to_string(id.type) + "_" +
                std::to_string(id.instance);
    return v;
}

std::string First_Text(const std::vector<Value>& values) {
    for (const Value& v : values) {
        if (v.kind == Value::Kind::Text) {
            return v.text;
        }
    }
    return {};
}

void Set_Marks(TBACnet_Var& v) {
    v.import = true;
    v.read = true;
    v.write = v.commandable;
}

class Reader_Run {
public:
    Reader_Run(Client& c, const Endpoint& d, std::uint32_t inst, Object_List_Result& o,
               const Progress_Fn& p)
        : client_(c), device_(d), device_id_{Object_Device, inst}, out_(o), progress_(p) {}

    Client_Error Run() {
        out_ = Object_List_Result{};
        std::vector<Object_Id> ids;
        if (Client_Error e = Read_Object_List(ids); e) {
            return e;
        }
        for (const Object_Id& id : ids) {
            if (Find_Object_Type_Number(id.type) != nullptr) {
                out_.objects.push_back(Make_Var(device_id_.instance, id));
            } else {
                ++out_.other_objects;
            }
        }
        total_ = done_ + static_cast<int>(out_.objects.size());
        Report();
        return Read_Properties();
    }

private:
    void Report() {
        if (progress_) {
            progress_(done_, total_);
        }
    }

    Client_Error Read_Object_List(std::vector<Object_Id>& ids) {
        std::vector<Value> values;
        Client_Error e =
            client_.Read_Property(device_, device_id_, Prop_Object_List, std::nullopt, values);
        if (!e) {
            for (const Value& v : values) {
                if (v.kind != Value::Kind::Object) {
                    return Malformed("object-list holds a value that is no object identifier");
                }
                ids.push_back(v.object);
            }
            return {};
        }
        if (!Too_Big_For_One_Answer(e)) {
            return e;
        }
        // Element by element, the count first.
        out_.read_by_index = true;
        if (e = client_.Read_Property(device_, device_id_, Prop_Object_List, 0, values); e) {
            return e;
        }
        if (values.size() != 1 || values[0].kind != Value::Kind::Unsigned) {
            return Malformed("object-list element 0 is not a count");
        }
        const std::uint64_t count = values[0].u;
        if (count > Max_Object_List) {
            return Malformed("object-list claims " + std::to_string(count) + " elements");
        }
        total_ = static_cast<int>(count);
        for (std::uint32_t i = 1; i <= count; ++i) {
            if (e = client_.Read_Property(device_, device_id_, Prop_Object_List, i, values); e) {
                return e;
            }
            if (values.size() != 1 || values[0].kind != Value::Kind::Object) {
                return Malformed("object-list element " + std::to_string(i) +
                                 " is not an object identifier");
            }
            ids.push_back(values[0].object);
            ++done_;
            if (done_ % 32 == 0) {
                Report();
            }
        }
        return {};
    }

    Client_Error Read_Properties() {
        std::size_t next = 0;
        int batch = Max_Batch_Objects;
        bool multiple = true;
        while (next < out_.objects.size()) {
            if (multiple) {
                const std::size_t n = std::min<std::size_t>(batch, out_.objects.size() - next);
                Client_Error e = Read_Batch(next, n);
                if (!e) {
                    out_.used_read_multiple = true;
                    next += n;
                    continue;
                }
                if (Too_Big_For_One_Answer(e) && batch > 1) {
                    batch = std::max(1, batch / 2);
                    continue;
                }
                // A device that does not know the service rejects it or answers
                // with an error: go on one property at a time.
                if (e.failure == Failure::Rejected || e.failure == Failure::Refused ||
                    Too_Big_For_One_Answer(e)) {
                    multiple = false;
                    continue;
                }
                return e;
            }
            if (Client_Error e = Read_One(out_.objects[next]); e) {
                return e;
            }
            ++next;
            ++done_;
            Report();
        }
        return {};
    }

    Client_Error Read_Batch(std::size_t first, std::size_t n) {
        std::vector<Read_Access_Spec> specs;
        for (std::size_t k = first; k < first + n; ++k) {
            const TBACnet_Var& v = out_.objects[k];
            specs.push_back({{v.object_type, static_cast<std::uint32_t>(v.object_instance)},
                             {{Prop_Object_Name, std::nullopt},
                              {Prop_Description, std::nullopt},
                              {Prop_Priority_Array, 0}}});
        }
        std::vector<Object_Result> results;
        if (Client_Error e = client_.Read_Property_Multiple(device_, specs, results); e) {
            return e;
        }
        if (results.size() != n) {
            return Malformed("the answer lists " + std::to_string(results.size()) +
                             " objects for " + std::to_string(n) + " asked");
        }
        for (std::size_t k = 0; k < n; ++k) {
            TBACnet_Var& v = out_.objects[first + k];
            if (!(results[k].object == specs[k].object)) {
                return Malformed("the answer is about another object");
            }
            for (const Property_Result& p : results[k].results) {
                if (p.property == Prop_Object_Name && !p.error) {
                    v.object_name = First_Text(p.values);
                } else if (p.property == Prop_Description && !p.error) {
                    v.description = First_Text(p.values);
                } else if (p.property == Prop_Priority_Array) {
                    v.commandable = !p.error;
                }
            }
            Set_Marks(v);
        }
        done_ += static_cast<int>(n);
        Report();
        return {};
    }

    /// A property the object does not have is an Error answer naming the
    /// property (or object) class; anything else ends the reading.
    static bool Missing_Property(const Client_Error& e) {
        return e.failure == Failure::Refused && (e.error_class == 1 || e.error_class == 2);
    }

    Client_Error Read_One(TBACnet_Var& v) {
        const Object_Id id{v.object_type, static_cast<std::uint32_t>(v.object_instance)};
        std::vector<Value> values;
        Client_Error e = client_.Read_Property(device_, id, Prop_Object_Name, std::nullopt, values);
        if (e && !Missing_Property(e)) {
            return e;
        }
        v.object_name = e ? std::string() : First_Text(values);
        e = client_.Read_Property(device_, id, Prop_Description, std::nullopt, values);
        if (e && !Missing_Property(e)) {
            return e;
        }
        v.description = e ? std::string() : First_Text(values);
        e = client_.Read_Property(device_, id, Prop_Priority_Array, 0, values);
        if (e && !Missing_Property(e)) {
            return e;
        }
        v.commandable = !e;
        Set_Marks(v);
        return {};
    }

    Client& client_;
    Endpoint device_;
    Object_Id device_id_;
    Object_List_Result& out_;
    const Progress_Fn& progress_;
    int done_ = 0;
    int total_ = 0;
};

} // namespace

Client_Error Read_Device_Objects(Client& client, const Endpoint& device,
                                 std::uint32_t device_instance, Object_List_Result& out,
                                 const Progress_Fn& progress) {
    return Reader_Run(client, device, device_instance, out, progress).Run();
}

} // namespace kt::bacnet
