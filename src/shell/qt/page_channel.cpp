#include "shell/qt/page_channel.hpp"

#include <QPointer>
#include <QWebChannel>
#include <QWebEngineScriptCollection>

#include "platform/speech.hpp"
#include "shell/arguments.hpp"
#include "shell/qt/injected_script.hpp"
#include "shell/routing.hpp"
#include "support/crypto.hpp"

namespace lumaquill::shell {

PageChannel::PageChannel(QWebEnginePage& page, std::string window_label, ShellAccess shell,
                         Plugin window_plugin)
    : QObject(&page),
      page_(page),
      window_label_(std::move(window_label)),
      shell_(std::move(shell)),
      plugins_(shell_.blueprint.plugins) {
  plugins_.push_back(event_plugin());
  plugins_.push_back(std::move(window_plugin));

  auto* channel = new QWebChannel(&page);
  channel->registerObject("host", this);
  page.setWebChannel(channel);
  page.scripts().insert(injected_script(plugins_));
}

void PageChannel::send_event(const std::string& event, const std::string& payload_json) {
  if (!listeners_.contains(event) || !is_app_address(page_url())) return;
  Q_EMIT eventSent(QString::fromStdString(event), QString::fromStdString(payload_json));
}

void PageChannel::attach() {
  listeners_.clear();
}

void PageChannel::invoke(const QString& call_id, const QString& command, const QString& arguments_json) {
  const auto answer = answer_to(call_id);
  auto arguments = parse_json(arguments_json.toStdString(), DuplicateKeys::refuse);
  if (!arguments) {
    return answer(
        failure("invalid arguments for command `{}`: {}", command.toStdString(), arguments.error()));
  }
  route_invocation({command.toStdString(), std::move(*arguments), window_label_, shell_.application, answer},
                   page_url(), shell_.blueprint.dispatcher, plugins_);
}

void PageChannel::synthesize(const QString& call_id, const QString& text, const QString& language,
                             double rate, double pitch) {
  const auto answer = answer_to(call_id);
  if (!is_app_address(page_url())) return answer(failure("speech not allowed"));
  const platform::Utterance utterance{text.toStdString(), language.toStdString(), rate, pitch};
  shell_.application.spawn([answer, utterance] {
    const auto as_json = [](const std::string& wav) { return Json(to_base64(wav, Base64::standard)); };
    answer(platform::synthesize_speech(utterance).map(as_json));
  });
}

Plugin PageChannel::event_plugin() {
  const auto listen = [this](const Invocation& call) -> Result<Json> {
    const auto event = string_argument(call, "event");
    RETURN_IF_FAILED(event);
    listeners_.insert(*event);
    return nullptr;
  };
  const auto unlisten = [this](const Invocation& call) -> Result<Json> {
    const auto event = string_argument(call, "event");
    RETURN_IF_FAILED(event);
    listeners_.extract(*event);
    return nullptr;
  };
  return {"event", make_dispatcher({{"listen", Command::Kind::synchronous, listen},
                                    {"unlisten", Command::Kind::synchronous, unlisten}})};
}

std::function<void(Result<Json>)> PageChannel::answer_to(const QString& call_id) {
  return [channel = QPointer(this), post = shell_.post, call_id](const Result<Json>& outcome) {
    const auto text =
        QString::fromStdString(outcome ? to_json_text(*outcome) : to_json_text(outcome.error()));
    post([channel, call_id, ok = outcome.has_value(), text] {
      if (channel) Q_EMIT channel->answered(call_id, ok, text);
    });
  };
}

std::string PageChannel::page_url() const {
  return page_.url().toString().toStdString();
}

}  // namespace lumaquill::shell
