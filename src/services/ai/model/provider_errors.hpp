#pragma once

#include "services/ai/model/model.hpp"
#include "support/http_client.hpp"

namespace lumaquill::services::ai {

/// What an answer with an error status means for the learner. A provider's 401 is never passed on as one,
/// because the page would take it for the end of the learner's own session.
[[nodiscard]] ModelFailure failure_of_status(const HttpResponse& response, bool sent_images);

[[nodiscard]] Refusal content_filtered();

}  // namespace lumaquill::services::ai
