/*
 * Runs one WebSocket on the thread of its connection, from the handshake to the close.
 * `serve_websocket` builds a channel over the TLS stream, starts the accept and then blocks in the
 * loop until no work is left. Each finished read starts the next one, and writes drain a queue one
 * text at a time. Other threads get only a handle, which posts its calls to the loop, so the
 * channel's state needs no lock.
 */
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

#include "services/core/failures.hpp"
#include "services/http/connection.hpp"

namespace lumaquill::services {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using namespace std::chrono_literals;

constexpr auto kHandshakeLimit = 10s;
// A ping goes out after half of this, so only a peer that has vanished reaches it.
constexpr auto kSilenceLimit = 120s;

/// The state of one WebSocket, touched only by its connection's thread.
class Channel {
 public:
  Channel(TlsStream& stream, const WebSocketSession& session) : socket_(stream), session_(session) {}

  void accept(const WireRequest& upgrade, const Headers& headers, std::shared_ptr<WebSocket> handle) {
    // The WebSocket layer keeps its own timers, and a deadline left on the TCP stream would cut
    // the connection off in spite of them.
    beast::get_lowest_layer(socket_).expires_never();
    socket_.set_option(websocket::stream_base::timeout{kHandshakeLimit, kSilenceLimit, true});
    socket_.set_option(websocket::stream_base::decorator([headers](websocket::response_type& head) {
      for (const auto& [name, value] : headers) head.set(name, value);
    }));
    socket_.read_message_max(session_.max_message_bytes);
    socket_.async_accept(upgrade, [this, handle](beast::error_code error) {
      if (error) return end();
      open_ = true;
      guarded([&] { session_.opened(handle); });
      read_next();
    });
  }

  void send(std::string text) {
    // Text is dropped before the handshake is done and once a close has been asked for.
    if (!open_ || close_reason_) return;
    outgoing_.push_back(std::move(text));
    // Only one write may run at a time. The text being written stays in the queue until it is out,
    // so a size of 1 means that no write is running; otherwise the running chain gets to this
    // text.
    if (outgoing_.size() == 1) write_next();
  }

  /// What was sent before still goes out.
  void close(const websocket::close_reason& reason) {
    if (!open_ || close_reason_) return;
    close_reason_ = reason;
    // With texts still queued, the write chain sends the close itself when it runs empty.
    if (outgoing_.empty()) write_next();
  }

 private:
  void read_next() {
    socket_.async_read(incoming_, [this](beast::error_code error, std::size_t) {
      if (error) return end();
      auto text = beast::buffers_to_string(incoming_.data());
      // A read appends to the buffer, so the next message would otherwise begin with this one.
      incoming_ = {};
      // Binary messages, and texts that come after a close was asked for, are dropped. Reading
      // goes on all the same, because a failed read is what leads to `end`.
      if (socket_.got_text() && !close_reason_) guarded([&] { session_.received(std::move(text)); });
      read_next();
    });
  }

  void write_next() {
    if (outgoing_.empty()) {
      if (close_reason_) socket_.async_close(*close_reason_, [](beast::error_code) {});
      return;
    }
    // The buffer only points at the string, so the string must stay at the front until the write
    // is done. Adding to the back of a deque does not move it.
    socket_.async_write(asio::buffer(outgoing_.front()), [this](beast::error_code error, std::size_t) {
      if (error) return;
      outgoing_.pop_front();
      write_next();
    });
  }

  void end() {
    // Without time limits there is no timer left to keep the loop running.
    socket_.set_option(websocket::stream_base::timeout{websocket::stream_base::none(),
                                                       websocket::stream_base::none(), false});
    beast::get_lowest_layer(socket_).close();
    // `closed` runs at most once, and not at all when the handshake failed and `opened` was never
    // called.
    if (std::exchange(open_, false)) guarded(session_.closed);
  }

  void guarded(const std::function<void()>& callback) {
    // An exception that left a callback would come out of the loop's `run`. Here it costs this
    // client its connection with an internal error code.
    try {
      callback();
    } catch (const std::exception& error) {
      log_failure("serving a WebSocket", error.what());
      close(websocket::close_code::internal_error);
    }
  }

  websocket::stream<TlsStream&, false> socket_;
  const WebSocketSession& session_;
  beast::flat_buffer incoming_;
  std::deque<std::string> outgoing_;
  // Once set, it also marks that no more text is taken in either direction.
  std::optional<websocket::close_reason> close_reason_;
  bool open_ = false;
};

/// Hands each call over to the connection's thread.
class Handle final : public WebSocket {
 public:
  Handle(std::weak_ptr<asio::io_context> loop, std::weak_ptr<Channel> channel)
      : loop_(std::move(loop)), channel_(std::move(channel)) {}

  void send(std::string text) override {
    post([text = std::move(text)](Channel& channel) mutable { channel.send(std::move(text)); });
  }

  void close(int code, std::string reason) override {
    // A close frame has room for 123 bytes of reason, so a longer one is cut.
    reason.resize(std::min(reason.size(), websocket::reason_string::max_size_n));
    const websocket::close_reason frame(static_cast<websocket::close_code>(code), reason);
    post([frame](Channel& channel) { channel.close(frame); });
  }

 private:
  void post(std::function<void(Channel&)> action) {
    const auto loop = loop_.lock();
    if (!loop) return;
    // The channel is looked up when the action runs, not when it is posted, so a call that comes
    // too late does nothing.
    asio::post(*loop, [weak = channel_, action = std::move(action)] {
      if (const auto channel = weak.lock()) action(*channel);
    });
  }

  std::weak_ptr<asio::io_context> loop_;
  std::weak_ptr<Channel> channel_;
};

}  // namespace

void serve_websocket(const std::shared_ptr<asio::io_context>& loop, TlsStream& stream,
                     const WireRequest& upgrade, const Response& response) {
  // The channel's handlers hold a bare `this`. That works because this pointer keeps the channel
  // alive until `run` has returned.
  const auto channel = std::make_shared<Channel>(stream, *response.websocket);
  channel->accept(upgrade, response.headers, std::make_shared<Handle>(loop, channel));
  // A loop that has run out of work stays stopped, and `run` would return at once without this.
  loop->restart();
  loop->run();
}

}  // namespace lumaquill::services
