#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "support/crypto.hpp"

namespace lumaquill::search_pack {

/// Holds bytes that arrive in pieces to the size and digest that a manifest promised.
class ExpectedContent {
 public:
  ExpectedContent(std::uint64_t bytes, std::string sha256)
      : missing_bytes_(bytes), sha256_(std::move(sha256)) {}

  /// False for a piece that would go past the promised size.
  [[nodiscard]] bool accept(std::string_view piece) {
    if (piece.size() > missing_bytes_) return false;
    missing_bytes_ -= piece.size();
    digest_.update(piece);
    return true;
  }

  /// Whether everything promised has arrived. Ask once, after the last piece.
  [[nodiscard]] bool finish() { return missing_bytes_ == 0 && digest_.finish_hex() == sha256_; }

 private:
  std::uint64_t missing_bytes_;
  std::string sha256_;
  Sha256 digest_;
};

}  // namespace lumaquill::search_pack
