/*
 * Implements the automation shortcuts and the frame every driver runs in. GetProperty, PutProperty
 * and CallMethod pass a dispid and arguments to Dispatch::Invoke with the matching invoke kind.
 * The other helpers shape arguments and check results. RunApplicationDriver creates the
 * application by progId, runs the sequence, attempts the quit call once the application exists,
 * then releases it. A std::exception from creation, sequence or quit is logged to the debug
 * output. Creation and sequence errors become a ConversionFailure, keeping a server's own failure
 * when the error carries one.
 */
#include "AutomationCalls.h"

#include <exception>
#include <utility>

#include "DriverArguments.h"
#include "office/ServerFailure.h"
#include "platform/DebugLog.h"

namespace scrivola::drivers {

using platform::automation::AutomationError;
using platform::automation::InvokeKind;

Variant GetProperty(Dispatch& object, std::int32_t dispid) {
    return object.Invoke(dispid, InvokeKind::PropertyGet, {});
}

void PutProperty(Dispatch& object, std::int32_t dispid, const Variant& value) {
    object.Invoke(dispid, InvokeKind::PropertyPut, {value});
}

Variant CallMethod(Dispatch& object, std::int32_t dispid, const std::vector<Variant>& arguments) {
    return object.Invoke(dispid, InvokeKind::Method, arguments);
}

// Drivers rely on this throw to leave their sequence; RunApplicationDriver turns it into a "print"
// failure.
DispatchPtr ObjectFrom(const Variant& result) {
    DispatchPtr object = result.Value().AsObject();
    if (!object) {
        throw AutomationError(platform::automation::DISP_E_TYPEMISMATCH,
                              "the call returned no object");
    }
    return object;
}

std::vector<Variant> ByReference(const std::vector<Variant>& values) {
    std::vector<Variant> references;
    references.reserve(values.size());
    for (const Variant& value : values) {
        // Each argument gets its own shared copy, so a server writing through the reference
        // changes the copy and never the caller's values.
        references.push_back(Variant::ByRef(std::make_shared<Variant>(value)));
    }
    return references;
}

// A count of 0 returns the values unchanged.
std::vector<Variant> WithMissing(std::vector<Variant> values, std::size_t count) {
    values.insert(values.end(), count, MissingArgument());
    return values;
}

namespace {

void NoteFailure(const std::string& progId, const char* step, const std::exception& error) {
    platform::OutputDebugText(progId + ": " + step + " failed: " + error.what() + "\n");
}

// The failure a call threw: the server's own when it gave one (naming the
// document where it did not), else the error's description for `step`.
contract::ConversionFailure FailureOf(const std::exception& error, const std::string& step,
                                      const std::string& input) {
    // Only a ServerFailure carries the server's own step and reason; every other error falls back
    // to the generic form below.
    if (const auto* server = dynamic_cast<const office::ServerFailure*>(&error)) {
        contract::ConversionFailure failure = server->Failure();
        // The server may not name the document; the input is filled in so that every failure names
        // one.
        if (failure.document.empty()) {
            failure.document = input;
        }
        return failure;
    }
    return {step, input, error.what()};
}

}  // namespace

DriverResult RunApplicationDriver(
    const std::string& progId, const std::string& input,
    const std::function<DriverResult(Dispatch& application)>& sequence,
    const std::function<void(Dispatch& application)>& quit) {
    DispatchPtr application;
    try {
        // Creation can fail in two ways: by throwing, or by returning no object. Both become a
        // "start" failure, and neither reaches the quit call.
        application = platform::automation::CreateObject(progId);
    } catch (const std::exception& error) {
        NoteFailure(progId, "creation", error);
        return FailureOf(error, "start " + progId, input);
    }
    if (!application) {
        return contract::ConversionFailure{"start " + progId, input, progId + " is not available"};
    }

    DriverResult result;
    try {
        result = sequence(*application);
    } catch (const std::exception& error) {
        // Objects the sequence obtained were released as it unwound.
        NoteFailure(progId, "printing", error);
        // Any call in the sequence that throws is reported under the step "print", whichever call
        // it was.
        result = FailureOf(error, "print", input);
    }

    // Quit runs after both success and failure; its own error is only logged and never replaces
    // the result.
    try {
        quit(*application);
    } catch (const std::exception& error) {
        NoteFailure(progId, "quit", error);
    }
    // The application is released only after the quit call, so quit always has a live object.
    application.reset();
    return result;
}

}  // namespace scrivola::drivers
