#pragma once
// A server call that failed for a reason the user is to be told. It is the
// automation error the call throws, so every caller handles it as before,
// and it carries the failure whole, so a driver passes on what the server
// knew instead of a description made for the debug channel.
#include <cstdint>
#include <utility>

#include "contract/ConversionFailure.h"
#include "platform/Automation.h"

namespace office {

class ServerFailure : public platform::automation::AutomationError {
  public:
    explicit ServerFailure(contract::ConversionFailure failure,
                           std::int32_t hresult = platform::automation::DISP_E_EXCEPTION)
        : AutomationError(hresult, failure.Describe()), m_failure(std::move(failure)) {}

    const contract::ConversionFailure& Failure() const { return m_failure; }

  private:
    contract::ConversionFailure m_failure;
};

}  // namespace office
