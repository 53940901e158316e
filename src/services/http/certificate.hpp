#pragma once

#include <filesystem>
#include <string>

namespace lumaquill::services {

/// Makes sure that `file` holds a key and its self-signed certificate for localhost and 127.0.0.1. They
/// share a file so that they can only be replaced together, which happens when the certificate runs out.
void ensure_loopback_identity(const std::filesystem::path& file);

/// The first certificate in a PEM file, without any key that is stored beside it.
[[nodiscard]] std::string certificate_pem(const std::filesystem::path& file);

}  // namespace lumaquill::services
