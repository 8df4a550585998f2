/*
 * Implements the recording servers behind the driver tests. Invoke turns each call into a line
 * such as "app.Put 23 [Bool:false]" using Describe, appends it to the shared CallLog, throws if
 * its index is failAtCall, and otherwise runs any action and returns the prepared answer. Make
 * records every object as a weak pointer in the log, so AllReleased can later confirm that the
 * driver dropped them all. ScopedClass puts a factory into the class table for its own lifetime,
 * HandOut yields its object once, and NotInstalled always fails as an unregistered class.
 */
#include "RecordingServer.h"

namespace scrivola::testing {

using platform::automation::AutomationError;
using platform::automation::VarType;

// By-reference values recurse on the referenced value, so a by-ref I2 zero renders "ref(I2:0)"; a
// missing optional argument renders "Missing" rather than its error code, and a type not listed
// renders "?".
std::string Describe(const Variant& value) {
    switch (value.Type()) {
        case VarType::Empty:
            return "Empty";
        case VarType::I2:
            return "I2:" + std::to_string(value.AsI2());
        case VarType::I4:
            return "I4:" + std::to_string(value.AsI4());
        case VarType::Bool:
            return value.AsBool() ? "Bool:true" : "Bool:false";
        case VarType::BStr:
            return "BStr:" + value.AsBStr();
        case VarType::Error:
            return value.IsMissing() ? "Missing" : "Error:" + std::to_string(value.AsError());
        case VarType::Dispatch:
            return "Object";
        case VarType::ByRef:
            return "ref(" + Describe(value.Referenced()) + ")";
    }
    return "?";
}

// True only when every object handed out is gone; an empty list also counts as released.
bool CallLog::AllReleased() const {
    for (const auto& object : objects) {
        if (!object.expired()) {
            return false;
        }
    }
    return true;
}

// Objects are tracked only when built here or through AnswerObject, so anything made another way
// escapes AllReleased.
std::shared_ptr<RecordingServer> RecordingServer::Make(const std::string& name,
                                                       const std::shared_ptr<CallLog>& log) {
    auto object = std::make_shared<RecordingServer>(name, log);
    log->objects.push_back(object);
    return object;
}

// The child shares the parent's log, so its calls and its release are checked alongside the
// parent's.
std::shared_ptr<RecordingServer> RecordingServer::AnswerObject(std::int32_t dispid, InvokeKind kind,
                                                               const std::string& name) {
    auto object = Make(name, m_log);
    Answer(dispid, kind, Variant::Object(object));
    return object;
}

Variant RecordingServer::Invoke(std::int32_t dispid, InvokeKind kind,
                                const std::vector<Variant>& arguments) {
    // The label is chosen by the kind's numeric value.
    static const char* const kKinds[] = {"Method", "Get", "Put"};
    std::string line =
        m_name + "." + kKinds[static_cast<int>(kind)] + " " + std::to_string(dispid) + " [";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        line += (i ? ", " : "") + Describe(arguments[i]);
    }
    line += "]";
    // The line is logged before the failure check, so the failing call itself appears in the log;
    // its index is size() - 1, and failAtCall = 0 fails the very first call.
    m_log->calls.push_back(line);
    if (m_log->failAtCall && *m_log->failAtCall == m_log->calls.size() - 1) {
        // failWith is meant to throw; if it returns, the ordinary failure below is thrown anyway.
        if (m_log->failWith) {
            m_log->failWith();
        }
        throw AutomationError(platform::automation::DISP_E_EXCEPTION, "failing on purpose");
    }
    // Actions run only on calls that did not fail, after the call was recorded and before its
    // answer is returned.
    if (const auto action = m_actions.find({dispid, kind}); action != m_actions.end()) {
        action->second();
    }
    const auto answer = m_answers.find({dispid, kind});
    return answer == m_answers.end() ? Variant() : answer->second;
}

ScopedClass::ScopedClass(std::string progId, platform::automation::Factory factory)
    : m_progId(std::move(progId)) {
    platform::automation::ClassTable::Instance().Register(m_progId, std::move(factory));
}

// Removes the registration by class name when the scope ends.
ScopedClass::~ScopedClass() {
    platform::automation::ClassTable::Instance().Unregister(m_progId);
}

// Copies of the factory share this slot; the first creation moves the object out and leaves it
// null, and any later creation throws "created twice".
platform::automation::Factory HandOut(std::shared_ptr<RecordingServer> object) {
    auto slot = std::make_shared<std::shared_ptr<RecordingServer>>(std::move(object));
    return [slot]() -> std::shared_ptr<Dispatch> {
        if (!*slot) {
            throw AutomationError(platform::automation::DISP_E_EXCEPTION, "created twice");
        }
        return std::move(*slot);
    };
}

// The description "not installed" is what the driver tests expect as the failure reason.
platform::automation::Factory NotInstalled() {
    return []() -> std::shared_ptr<Dispatch> {
        throw AutomationError(platform::automation::REGDB_E_CLASSNOTREG, "not installed");
    };
}

}  // namespace scrivola::testing
