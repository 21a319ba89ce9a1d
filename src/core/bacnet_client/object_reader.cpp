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

/// The device answered, but not with what was asked: a refusal of some kind or
/// an answer that cannot be read. Other failures (no answer, cancel, socket)
/// end the reading.
bool Answered_Otherwise(const Client_Error& e) {
    return e.failure == Failure::Refused || e.failure == Failure::Rejected ||
           e.failure == Failure::Aborted || e.failure == Failure::Malformed;
}

constexpr std::uint32_t Error_Class_Object = 1;
constexpr std::uint32_t Error_Class_Property = 2;
constexpr std::uint32_t Error_Unknown_Object = 31;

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

/// The first character string of the values; true when some of it could not
/// be decoded.
bool Take_Text(const std::vector<Value>& values, std::string& text) {
    for (const Value& v : values) {
        if (v.kind == Value::Kind::Text) {
            text = v.text;
            return v.lossy;
        }
    }
    text.clear();
    return false;
}

/// How one property of one object came back.
enum class Outcome { Value, Missing, Unknown_Object, Problem };

Outcome Outcome_Of(bool error, std::uint32_t error_class, std::uint32_t error_code) {
    if (!error) {
        return Outcome::Value;
    }
    if (error_code == Error_Unknown_Object) {
        return Outcome::Unknown_Object;
    }
    if (error_class == Error_Class_Object || error_class == Error_Class_Property) {
        return Outcome::Missing;
    }
    return Outcome::Problem;
}

/// The three properties asked of one object.
struct Object_Answer {
    Outcome name = Outcome::Missing;
    Outcome description = Outcome::Missing;
    Outcome priority = Outcome::Missing;
    bool lossy = false;
};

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
        Client_Error e = Read_All();
        if (e) {
            e.device_instance = device_id_.instance;
        }
        return e;
    }

private:
    Client_Error Read_All() {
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
        missing_.assign(out_.objects.size(), false);
        if (Client_Error e = Read_Properties(); e) {
            return e;
        }
        // Objects the device does not have are left out.
        std::vector<TBACnet_Var> kept;
        kept.reserve(out_.objects.size());
        for (std::size_t k = 0; k < out_.objects.size(); ++k) {
            if (missing_[k]) {
                ++out_.missing_objects;
            } else {
                kept.push_back(std::move(out_.objects[k]));
            }
        }
        out_.objects = std::move(kept);
        return {};
    }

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
        if (!Answered_Otherwise(e)) {
            return e;
        }
        // Element by element, the count first: whatever the refusal of the whole
        // array, only a failed count ends the reading.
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
            e = client_.Read_Property(device_, device_id_, Prop_Object_List, i, values);
            if (e && !Answered_Otherwise(e)) {
                return e;
            }
            // One element the device refuses or gives as something else is
            // counted and skipped; the others are still read.
            if (e || values.size() != 1 || values[0].kind != Value::Kind::Object) {
                ++out_.property_problems;
            } else {
                ids.push_back(values[0].object);
            }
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
        int batch_failures = 0;
        while (next < out_.objects.size()) {
            if (multiple) {
                const std::size_t n = std::min<std::size_t>(batch, out_.objects.size() - next);
                Client_Error e = Read_Batch(next, n);
                if (!e) {
                    out_.used_read_multiple = true;
                    batch_failures = 0;
                    next += n;
                    continue;
                }
                if (Too_Big_For_One_Answer(e) && batch > 1) {
                    batch = std::max(1, batch / 2);
                    continue;
                }
                if (!Answered_Otherwise(e)) {
                    return e;
                }
                // A device that does not know the service rejects it; one that
                // fails on a batch (an object it does not have, a value that
                // cannot be read) gets those objects asked one at a time. After
                // a second failure in a row it is asked one property at a time.
                if (e.failure == Failure::Rejected || ++batch_failures >= 2) {
                    multiple = false;
                    continue;
                }
                for (std::size_t k = next; k < next + n; ++k) {
                    if (Client_Error one = Read_One(k); one) {
                        return one;
                    }
                    ++done_;
                    Report();
                }
                next += n;
                continue;
            }
            if (Client_Error e = Read_One(next); e) {
                return e;
            }
            ++next;
            ++done_;
            Report();
        }
        return {};
    }

    /// Fills object k from the outcome of its three properties.
    void Settle(std::size_t k, const Object_Answer& a) {
        TBACnet_Var& v = out_.objects[k];
        if (a.name == Outcome::Unknown_Object && a.description == Outcome::Unknown_Object &&
            a.priority == Outcome::Unknown_Object) {
            missing_[k] = true;
            return;
        }
        // priority-array's absence only means "not commandable".
        for (Outcome o : {a.name, a.description}) {
            if (o == Outcome::Problem || o == Outcome::Unknown_Object) {
                ++out_.property_problems;
            }
        }
        if (a.lossy) {
            ++out_.lossy_texts;
        }
        v.commandable = a.priority == Outcome::Value;
        Set_Marks(v);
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
            if (!(results[k].object == specs[k].object)) {
                return Malformed("the answer is about another object");
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            TBACnet_Var& v = out_.objects[first + k];
            Object_Answer a;
            for (const Property_Result& p : results[k].results) {
                const Outcome o = Outcome_Of(p.error, p.error_class, p.error_code);
                if (p.property == Prop_Object_Name) {
                    a.name = o;
                    if (o == Outcome::Value) {
                        a.lossy |= Take_Text(p.values, v.object_name);
                    }
                } else if (p.property == Prop_Description) {
                    a.description = o;
                    if (o == Outcome::Value) {
                        a.lossy |= Take_Text(p.values, v.description);
                    }
                } else if (p.property == Prop_Priority_Array) {
                    a.priority = o;
                }
            }
            Settle(first + k, a);
        }
        done_ += static_cast<int>(n);
        Report();
        return {};
    }

    /// One property by ReadProperty. A refusal or an unreadable answer is an
    /// outcome of this property; only the failures that end the reading are
    /// returned.
    Client_Error Read_Field(Object_Id id, std::uint32_t property,
                            std::optional<std::uint32_t> index, Outcome& outcome, std::string* text,
                            bool& lossy) {
        std::vector<Value> values;
        const Client_Error e = client_.Read_Property(device_, id, property, index, values);
        if (e && !Answered_Otherwise(e)) {
            return e;
        }
        if (!e) {
            outcome = Outcome::Value;
            if (text) {
                lossy |= Take_Text(values, *text);
            }
        } else if (e.failure == Failure::Refused) {
            outcome = Outcome_Of(true, e.error_class, e.error_code);
        } else {
            outcome = Outcome::Problem;
        }
        return {};
    }

    Client_Error Read_One(std::size_t k) {
        TBACnet_Var& v = out_.objects[k];
        const Object_Id id{v.object_type, static_cast<std::uint32_t>(v.object_instance)};
        Object_Answer a;
        v.object_name.clear();
        v.description.clear();
        if (Client_Error e =
                Read_Field(id, Prop_Object_Name, std::nullopt, a.name, &v.object_name, a.lossy);
            e) {
            return e;
        }
        if (Client_Error e = Read_Field(id, Prop_Description, std::nullopt, a.description,
                                        &v.description, a.lossy);
            e) {
            return e;
        }
        if (Client_Error e = Read_Field(id, Prop_Priority_Array, 0, a.priority, nullptr, a.lossy);
            e) {
            return e;
        }
        Settle(k, a);
        return {};
    }

    Client& client_;
    Endpoint device_;
    Object_Id device_id_;
    Object_List_Result& out_;
    const Progress_Fn& progress_;
    int done_ = 0;
    int total_ = 0;
    std::vector<bool> missing_; // per object: the device does not have it
};

} // namespace

Client_Error Read_Device_Objects(Client& client, const Endpoint& device,
                                 std::uint32_t device_instance, Object_List_Result& out,
                                 const Progress_Fn& progress) {
    return Reader_Run(client, device, device_instance, out, progress).Run();
}

} // namespace kt::bacnet
