/*
 * Turns a page's input into the prompt for one model call, before any model is asked. A chat
 * becomes system text plus alternately sent turns, with its attachments put on the last learner
 * message; structured work becomes a single message holding the instruction and the input as JSON.
 * Both take pictures through the same check, which throws a bad request when it fails.
 */
#include "services/ai/actions/generation_prompt.hpp"

#include "services/ai/texts.hpp"
#include "support/crypto.hpp"

namespace lumaquill::services::ai {
namespace {

constexpr double kChatTemperature = 0.6;

/// Only the picture's own bytes are taken: an address would have the provider fetch it.
Image image_of(const std::string& data_url) {
  for (const auto* type : {"image/jpeg", "image/png", "image/webp"}) {
    const auto prefix = fmt::format("data:{};base64,", type);
    if (!data_url.starts_with(prefix)) continue;
    const auto base64 = data_url.substr(prefix.size());
    // Base64 that does not decode, or decodes to nothing, ends in the refusal below; the encoded
    // text itself is what is passed on.
    if (!from_base64(base64, Base64::standard).value_or("").empty()) return {type, base64};
  }
  throw bad_request("图片格式不受支持，请选择 JPG、PNG 或 WebP");
}

void attach(Message& message, const Json& material) {
  const auto name = text_member(material, "name");
  if (member(material, "image").is_null()) {
    message.text += fmt::format("\n\n【附件：{}】\n{}\n【附件结束】", name, text_member(material, "text"));
    return;
  }
  // The picture is stored before its label is written, so size() numbers from 1: the second
  // picture is labelled 2.
  message.images.push_back(image_of(text_member(material, "image")));
  message.text += fmt::format("\n\n【图片 {}：{}】", message.images.size(), name);
}

}  // namespace

Prompt chat_prompt(const std::string& instruction, const Json& input) {
  Prompt prompt = {.system = prompt_text("chat") + "\n\n" + instruction, .temperature = kChatTemperature};
  if (member(input, "autoRoute") == true) {
    prompt.system += "\n\n" + fmt::format(fmt::runtime(prompt_text("chat-hand-over")), kHandOver);
  }
  for (const auto& entry : list_member(input, "conversation")) {
    const bool is_reply = member(entry, "role") == "assistant";
    // Providers want the learner to speak first.
    if (is_reply && prompt.messages.empty()) continue;
    prompt.messages.push_back(
        {is_reply ? Message::From::assistant : Message::From::user, text_member(entry, "content")});
  }
  // This also guarantees that back() exists for the attachments below.
  if (prompt.messages.empty() || prompt.messages.back().from != Message::From::user) {
    throw bad_request("没有需要回复的消息");
  }
  for (const auto& material : list_member(input, "materials")) attach(prompt.messages.back(), material);
  return prompt;
}

Prompt structured_prompt(const std::string& instruction, Json input) {
  Message message;
  if (input.contains("image")) message.images.push_back(image_of(text_member(input, "image")));
  // The picture is already attached, so its data must not appear again in the JSON text. The input
  // is a copy, and the caller's keeps its image.
  input.erase("image");
  message.text = fmt::format("{}\n\ninput = {}", instruction, to_json_text(input));
  return {.system = prompt_text("generation"), .messages = {message}};
}

}  // namespace lumaquill::services::ai
